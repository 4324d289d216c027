// The whole show headless in the browser: every presentation and event
// as in the golden show, the normal exit, and how long it took.
import test from "node:test";
import assert from "node:assert/strict";
import { session, openPage, goldenLines, goldenForm, ended } from "./harness.mjs";

test("the headless page presents every golden frame and exits 0", async (t) => {
  const { url, browser } = await session(t);
  const page = await openPage(browser);
  const loaded = Date.now();
  await page.goto(url + "?headless=1&trace=1");
  await ended(page);
  const run = await page.evaluate(() => ({
    exit: window.quillonExit,
    trace: window.quillonTrace,
    ms: performance.now() - window.quillonStarted,
    firstFrame: window.quillonFirstFrame,
  }));
  const want = goldenLines();
  const got = goldenForm(run.trace);
  assert.equal(run.exit, 0, page.log.join("\n"));
  // The first line that differs says more than a count.
  const at = want.findIndex((line, i) => got[i] !== line);
  assert.equal(at, -1, `line ${at + 1}: golden "${want[at]}", browser "${got[at]}"`);
  assert.equal(got.length, want.length);
  t.diagnostic(`${want.filter((l) => /^\d/.test(l)).length} presentations match; show ran ${(run.ms / 1000).toFixed(2)} s, ` +
    `first frame ${(run.firstFrame / 1000).toFixed(2)} s after navigation (${Date.now() - loaded} ms in all)`);
});
