// Fullscreen by the bar's button: the page asks for the Escape key (the
// Keyboard Lock API), and Escape then ends exactly one part, as in the
// window, while the page stays fullscreen.
import test from "node:test";
import assert from "node:assert/strict";
import { session, startPage, hold } from "./harness.mjs";

// The keys the page locks, as it asks for them.
function spyOnLock() {
  window.lockedKeys = [];
  const lock = navigator.keyboard.lock.bind(navigator.keyboard);
  navigator.keyboard.lock = (keys) => {
    window.lockedKeys.push(keys);
    return lock(keys);
  };
}

test("Escape in fullscreen ends exactly one part", async (t) => {
  const { url, browser } = await session(t);
  const page = await startPage(browser, url, "?part=PhongPart", { viewport: { width: 1280, height: 960 }, init: spyOnLock });
  await hold(page, "Enter");
  await page.waitForFunction(() => window.quillonStep === "PhongPart", null, { timeout: 20000 });
  await page.mouse.move(640, 480);  // the bar comes back
  await page.click("#fullscreen");
  await page.waitForFunction(() => !!document.fullscreenElement && window.lockedKeys.length > 0);
  assert.deepEqual(await page.evaluate(() => window.lockedKeys), [["Escape"]]);

  await hold(page, "Escape");
  await page.waitForFunction(() => window.quillonStep !== "PhongPart", null, { timeout: 5000 });
  await page.waitForTimeout(1500);
  assert.equal(await page.evaluate(() => window.quillonStep), "quillonmetal", "the next part, and no further");
  assert.ok(await page.evaluate(() => !!document.fullscreenElement), "still fullscreen");

  // Alt+Enter, the window's key, leaves it again.
  await page.keyboard.press("Alt+Enter");
  await page.waitForFunction(() => !document.fullscreenElement, null, { timeout: 5000 });
});
