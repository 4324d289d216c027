// The page on phones, a tablet, laptops and desktops: the picture is the
// largest 4:3 size the viewport holds (in device pixels), wholly inside it;
// the control bar's buttons are inside the viewport and not covered; and on
// a touch screen taps alone get from the setup screen into the show.
import test from "node:test";
import assert from "node:assert/strict";
import { session, startPage } from "./harness.mjs";

const viewports = [
  { name: "phone portrait", size: [390, 844], dpr: 3, touch: true },
  { name: "phone landscape", size: [844, 390], dpr: 3, touch: true },
  { name: "tablet", size: [820, 1180], dpr: 2, touch: true },
  { name: "laptop tab", size: [1366, 657], dpr: 1 },
  { name: "desktop", size: [1920, 1080], dpr: 1 },
  { name: "smallest", size: [320, 240], dpr: 1 },
];

// The largest 4:3 rectangle of whole device pixels, centred, in CSS pixels.
function largest([w, h], dpr) {
  const unit = Math.min(Math.floor((w * dpr) / 4), Math.floor((h * dpr) / 3));
  const pw = 4 * unit, ph = 3 * unit;
  return { x: Math.floor((w * dpr - pw) / 2) / dpr, y: Math.floor((h * dpr - ph) / 2) / dpr, width: pw / dpr, height: ph / dpr };
}

test("the picture, the control bar and the setup screen on every viewport", async (t) => {
  const { url, browser } = await session(t);
  for (const v of viewports) {
    await t.test(v.name, async () => {
      const context = await browser.newContext({
        viewport: { width: v.size[0], height: v.size[1] }, deviceScaleFactor: v.dpr, hasTouch: !!v.touch, isMobile: !!v.touch,
      });
      t.after(() => context.close());
      const page = await startPage(context, url, "", { touch: v.touch });
      const box = await page.locator("#picture").boundingBox();
      const want = largest(v.size, v.dpr);
      for (const k of ["x", "y", "width", "height"]) assert.ok(Math.abs(box[k] - want[k]) < 0.01, `${k}: ${JSON.stringify(box)} want ${JSON.stringify(want)}`);

      // Every button of the bar lies inside the viewport, and is what a
      // tap at its centre reaches.
      const buttons = await page.evaluate(() =>
        [...document.querySelectorAll("#controls button, #pad button")].filter((b) => !b.hidden).map((b) => {
          const r = b.getBoundingClientRect();
          const hit = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
          return { id: b.id || b.textContent, r: [r.left, r.top, r.right, r.bottom], reached: hit === b };
        }));
      assert.ok(buttons.length >= 10, JSON.stringify(buttons));
      for (const b of buttons) {
        assert.ok(b.reached, `${b.id} is covered`);
        assert.ok(b.r[0] >= 0 && b.r[1] >= 0 && b.r[2] <= v.size[0] && b.r[3] <= v.size[1], `${b.id} at ${b.r} is outside`);
      }
      if (!v.touch) return;
      // By touch: a value of the setup screen changes (the picture shows
      // it), and Start begins the show.
      assert.equal(await page.evaluate(() => window.quillonStep), "setup");
      const before = await page.locator("#picture").screenshot();
      await page.tap('#pad [aria-label="Right"]');
      await page.waitForTimeout(300);
      assert.ok(!before.equals(await page.locator("#picture").screenshot()), "Right changed the value shown");
      await page.tap("#pad .start");
      await page.waitForFunction(() => window.quillonStep !== "setup", null, { timeout: 5000 });
      assert.ok(await page.locator("#pad").isHidden(), "the setup controls go with the setup screen");
    });
  }
});
