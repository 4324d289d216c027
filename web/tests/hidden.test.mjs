// A hidden tab pauses the show and its music; shown again, both go on (and
// in step). A headless browser never hides a page (its tabs, windows and
// minimised windows all stay "visible"), so the page is told it is hidden
// the way a browser tells it: document.hidden and a visibilitychange event.
import test from "node:test";
import assert from "node:assert/strict";
import { session, startPage, hold } from "./harness.mjs";

function hideable() {
  window.hideTab = (hidden) => {
    window.tabHidden = hidden;
    document.dispatchEvent(new Event("visibilitychange"));
  };
  Object.defineProperty(Document.prototype, "hidden", { get: () => !!window.tabHidden });
  Object.defineProperty(Document.prototype, "visibilityState", { get: () => (window.tabHidden ? "hidden" : "visible") });
}

// Presentations and the loudest sound over the next second.
const second = (page) =>
  page.evaluate(async () => {
    await new Promise((r) => setTimeout(r, 300));  // what was queued plays out
    const n0 = window.quillonPresents;
    window.audioPeak = 0;
    await new Promise((r) => setTimeout(r, 1000));
    return { presents: window.quillonPresents - n0, peak: window.audioPeak };
  });

test("a hidden tab pauses the show and its music, and showing it resumes them", async (t) => {
  const { url, browser } = await session(t);
  const page = await startPage(browser, url, "", { init: hideable });
  await hold(page, "Enter");
  await page.waitForFunction(() => window.quillonStep === "Intro" && window.audioPeak > 0.01, null, { timeout: 30000 });

  await page.evaluate(() => window.hideTab(true));
  const hidden = await second(page);
  assert.deepEqual(hidden, { presents: 0, peak: 0 }, "hidden: nothing presented, nothing heard");
  assert.equal(await page.evaluate(() => window.quillonAudio.paused), true);

  await page.evaluate(() => window.hideTab(false));
  const shown = await second(page);
  assert.ok(shown.presents >= 25 && shown.peak > 0.01, `shown again: ${JSON.stringify(shown)}`);

  // A show the viewer paused stays paused when its tab comes back.
  await page.keyboard.press("Space");
  await page.waitForFunction(() => window.quillonAudio.paused);
  await page.evaluate(() => window.hideTab(true));
  await page.waitForTimeout(300);
  await page.evaluate(() => window.hideTab(false));
  assert.deepEqual(await second(page), { presents: 0, peak: 0 }, "paused by the viewer");
});
