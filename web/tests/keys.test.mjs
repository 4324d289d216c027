// The viewer's keys in the page, as in the native window: pause and resume
// (the music pauses too), the frame step while paused, mute, and Q, which
// ends the show through its normal shutdown.
import test from "node:test";
import assert from "node:assert/strict";
import { session, startPage, hold, ended } from "./harness.mjs";

// Each key, then what the page does in the second after it (once the sound
// already queued for the output has played out): whether it presents, and
// whether it is heard. A step, from a paused show, presents exactly one
// frame and stays paused.
const steps = [
  { key: "Space", says: "paused", presents: false, sound: false },
  { key: ".", says: "one frame stepped", stepped: 1, presents: false, sound: false },
  { key: ".", says: "another frame stepped", stepped: 1, presents: false, sound: false },
  { key: "p", says: "resumed", presents: true, sound: true },
  { key: "m", says: "muted, the show goes on", presents: true, sound: false },
  { key: "m", says: "heard again", presents: true, sound: true },
];

test("pause, frame step, mute and quit in the page", async (t) => {
  const { url, browser } = await session(t);
  const page = await startPage(browser, url);
  await hold(page, "Enter");  // leaves the setup screen: the music starts
  await page.waitForFunction(() => window.audioPeak > 0.01, null, { timeout: 15000 });
  const presents = () => page.evaluate(() => window.quillonPresents);
  const log = [];
  for (const s of steps) {
    const before = await presents();
    await page.keyboard.press(s.key);
    await page.waitForTimeout(400);
    const got = await page.evaluate(async () => {
      const n0 = window.quillonPresents;
      window.audioPeak = 0;
      await new Promise((r) => setTimeout(r, 1000));
      return { n0, presents: window.quillonPresents - n0, peak: window.audioPeak };
    });
    log.push(`${s.key}: ${got.n0 - before} + ${got.presents} presentations, peak ${got.peak.toFixed(3)}`);
    const what = `${s.says} (${s.key}): ${log.join("; ")}\n${page.log.join("\n")}`;
    if (s.stepped !== undefined) assert.equal(got.n0 - before, s.stepped, what);
    if (s.presents) assert.ok(got.presents >= 15, what);
    else assert.equal(got.presents, 0, what);
    if (s.sound) assert.ok(got.peak > 0.01, what);
    else assert.equal(got.peak, 0, what);
  }
  assert.equal(await page.evaluate(() => window.quillonExit), undefined, "still running before Q");

  // Q: exit 0 through the shutdown, which removes the extracted files.
  const extracted = () => page.evaluate(() => Module.FS.readdir("/tmp").filter((f) => f.startsWith("quillon-")).length);
  assert.equal(await extracted(), 1);
  await page.keyboard.press("q");
  await ended(page, 15000);
  assert.equal(await page.evaluate(() => window.quillonExit), 0, page.log.join("\n"));
  assert.equal(await extracted(), 0, "the extraction directory is removed");
  assert.match(await page.locator("#overlay").textContent(), /The show has ended/);
  assert.match(await page.locator("#status").textContent(), /ended \(exit 0\)/);
  t.diagnostic(log.join("; "));
});

test("mute is remembered by the browser for the next visit", async (t) => {
  const { url, browser } = await session(t);
  const context = await browser.newContext();
  t.after(() => context.close());
  const first = await startPage(context, url);
  await hold(first, "Enter");
  await first.waitForFunction(() => window.audioPeak > 0.01, null, { timeout: 15000 });
  await first.keyboard.press("m");
  await first.waitForFunction(() => window.quillonAudio.muted);
  await first.close();

  const again = await startPage(context, url);
  await hold(again, "Enter");
  await again.waitForFunction(() => window.quillonAudio.node && window.quillonAudio.played > 48000, null, { timeout: 15000 });
  assert.equal(await again.evaluate(() => window.audioPeak), 0, "muted from the start");
  await again.keyboard.press("m");
  await again.waitForFunction(() => window.audioPeak > 0.01, null, { timeout: 15000 });
});
