// The seek bar: a tap at half its width lands on the presentation its tip
// names, and the frames from there are the golden show's. (Frames are
// matched by step and frame within it: the run's presentation numbers
// count the setup screen's presentations, which a headless golden show
// does not have.)
import test from "node:test";
import assert from "node:assert/strict";
import { session, startPage, hold, goldenLines } from "./harness.mjs";

test("a tap at 50 % of the seek bar lands on the presentation it names, with the golden frames from there", async (t) => {
  const golden = new Map(goldenLines().filter((l) => /^\d/.test(l)).map((l) => l.split(" ")).map((f) => [`${f[1]} ${f[2]}`, f[3]]));
  const { url, browser } = await session(t);
  const page = await startPage(browser, url, "?trace=1", { viewport: { width: 1280, height: 960 } });
  await hold(page, "Enter");
  await page.waitForSelector("#track:not(.off)", { timeout: 30000 });
  const chapters = await page.locator("#track .chapter").count();
  assert.ok(chapters >= 13, `${chapters} chapters marked`);

  await page.mouse.move(640, 480);  // the bar comes back
  const box = await page.locator("#track").boundingBox();
  await page.mouse.click(box.x + box.width * 0.5, box.y + box.height / 2);
  const named = Number(await page.locator("#tip").getAttribute("data-n"));
  const [first, last] = await page.evaluate(() => [Module._page_seek_first(), Module._page_seek_last()]);
  assert.ok(named > first && named < last, `named ${named} of ${first}..${last}`);
  // Half the show's time: the tip's clock says it too.
  const total = await page.evaluate(() => Module._page_seconds_at(Module._page_seek_last()) - Module._page_seconds_at(Module._page_seek_first()));
  const at = await page.evaluate((n) => Module._page_seconds_at(n) - Module._page_seconds_at(Module._page_seek_first()), named);
  assert.ok(Math.abs(at - total / 2) < 0.1, `${at} s of ${total} s`);

  const seen = await (await page.waitForFunction((to) => {
    const tr = window.quillonTrace;
    const i = tr.findIndex((l) => l.startsWith('{"ev":"seek"') && JSON.parse(l).to === to);
    if (i < 0) return false;
    const after = tr.slice(i + 1).filter((l) => l.startsWith('{"n"')).map((l) => JSON.parse(l));
    return after.length >= 60 && after;
  }, named, { timeout: 30000, polling: 100 })).jsonValue();
  assert.equal(seen[0].n, named, "the first presentation after the seek");
  for (const f of seen) assert.equal(f.hash, golden.get(`${f.part} ${f.frame}`), `presentation ${f.n} (${f.part} ${f.frame})`);
  t.diagnostic(`landed on ${named} (${at.toFixed(2)} s of ${total.toFixed(2)} s), ${seen.length} frames as golden`);
});
