// The page with its canvas: the pace of the presentations, the music, and
// the picture itself against the native program's dump of the same frame.
import test from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { session, goldenLines, top, startPage, hold } from "./harness.mjs";

// Presentations per second over a few seconds, measured in the page.
const pace = (page, ms) =>
  page.evaluate(async (ms) => {
    const n0 = window.quillonPresents, t0 = performance.now();
    await new Promise((r) => setTimeout(r, ms));
    return ((window.quillonPresents - n0) * 1000) / (performance.now() - t0);
  }, ms);

test("the page presents 30 frames a second and plays the music", async (t) => {
  const { url, browser } = await session(t);
  const page = await startPage(browser, url);
  const onSetup = await pace(page, 4000);
  assert.ok(Math.abs(onSetup - 30) <= 1.5, `setup screen: ${onSetup.toFixed(2)} presentations a second`);
  assert.equal(await page.evaluate(() => window.audioPeak), 0, "no sound before the setup screen is left");

  await hold(page, "Enter");  // the setup's defaults: GRAVIS ULTRASOUND
  await page.waitForFunction(() => window.audioPeak > 0.01, null, { timeout: 15000 });
  assert.equal(await page.evaluate(() => window.audioState), "running");
  const inShow = await pace(page, 4000);
  assert.ok(Math.abs(inShow - 30) <= 1.5, `Intro: ${inShow.toFixed(2)} presentations a second`);
  assert.equal(await page.evaluate(() => window.quillonExit), undefined, page.log.join("\n"));
  t.diagnostic(`setup ${onSetup.toFixed(2)}/s, Intro ${inShow.toFixed(2)}/s, audio peak ${(await page.evaluate(() => window.audioPeak)).toFixed(3)}`);
});

// Decodes two PNG images in the page and counts the pixels that differ,
// the first (a screenshot) being k times the size of the second.
const comparePngs = (page, a, b, k = 1) =>
  page.evaluate(async ([a, b, k]) => {
    const pixels = async (b64) => {
      const bmp = await createImageBitmap(await (await fetch("data:image/png;base64," + b64)).blob());
      const c = new OffscreenCanvas(bmp.width, bmp.height).getContext("2d");
      c.drawImage(bmp, 0, 0);
      return { w: bmp.width, h: bmp.height, d: c.getImageData(0, 0, bmp.width, bmp.height).data };
    };
    const [x, y] = [await pixels(a), await pixels(b)];
    let differ = 0;
    if (x.w === y.w * k && x.h === y.h * k)
      for (let py = 0; py < x.h; ++py)
        for (let px = 0; px < x.w; ++px) {
          const i = (py * x.w + px) * 4, j = (Math.floor(py / k) * y.w + Math.floor(px / k)) * 4;
          if (x.d[i] !== y.d[j] || x.d[i + 1] !== y.d[j + 1] || x.d[i + 2] !== y.d[j + 2]) ++differ;
        }
    return { size: [x.w, x.h, y.w, y.h], differ };
  }, [a, b, k]);

// The native program's dump of presentation n, as base64 PNG.
function nativeDump(t, n) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "quillon-web-"));
  t.after(() => fs.rmSync(work, { recursive: true, force: true }));
  fs.mkdirSync(path.join(work, "temp"));
  fs.mkdirSync(path.join(work, "dump"));
  const bin = process.env.QUILLON_BIN || path.join(top, "build/quillon");
  execFileSync(bin, ["--headless", "--data", path.join(top, "build/data"), "--dump", path.join(work, "dump"), "--dump-at", String(n)],
    { env: { ...process.env, TEMP: path.join(work, "temp") }, stdio: "ignore" });
  return fs.readFileSync(path.join(work, "dump", String(n).padStart(6, "0") + ".png")).toString("base64");
}

// The newest presentation in the page's trace (its numbers are the show's;
// the page's own count includes the setup screen's frames).
const newest = (page) => page.evaluate(() => {
  const tr = window.quillonTrace;
  for (let i = tr.length - 1; i >= 0; --i) if (tr[i].startsWith('{"n":')) return JSON.parse(tr[i]).n;
  return -1;
});

// The picture as the page shows it while the show plays (the control bar
// hidden: it fades), as base64 PNG.
async function pictureShot(page) {
  await page.evaluate(() => document.getElementById("controls").classList.add("hidden"));
  await page.waitForTimeout(400);
  return (await page.locator("#picture").screenshot()).toString("base64");
}

test("the canvas at twice the size and F12's download show what the native program dumps for the same presentation", async (t) => {
  // The first still picture stays on the screen for a 3 s wait: its frame
  // is found in the page's trace by the golden hash of that presentation.
  const still = goldenLines().find((l) => / still 0 /.test(l)).split(" ");
  const [goldenN, hash] = [still[0], still[3]];
  const native = nativeDump(t, goldenN);

  const { url, browser } = await session(t);
  // A viewport of 1280 x 960: a whole multiple, the frame's pixels exactly.
  const page = await startPage(browser, url, "?fps=0&trace=1", { viewport: { width: 1280, height: 960 } });
  await hold(page, "Enter");
  const n = await (await page.waitForFunction((hash) => {
    const tr = window.quillonTrace, at = tr.findIndex((l) => l.includes(`"hash":"${hash}"`));
    return at >= 0 && at + 1 < tr.length && tr[at + 1].startsWith('{"ev":"delay"') && JSON.parse(tr[at]).n;
  }, hash, { timeout: 120000, polling: 50 })).jsonValue();
  assert.equal(await newest(page), n, "the still picture is the newest presentation");
  const shot = await pictureShot(page);
  // F12 in the page: the screenshot file as a download.
  const download = page.waitForEvent("download", { timeout: 10000 });
  await page.keyboard.press("F12");
  const file = await download;
  assert.equal(await newest(page), n, "and still is after the screenshots");
  const cmp = await comparePngs(page, shot, native, 2);
  assert.deepEqual(cmp, { size: [1280, 960, 640, 480], differ: 0 });
  // Byte for byte the native dump: the same writer, with libpng and zlib
  // compiled for the page from the native build's sources.
  assert.equal(file.suggestedFilename(), `quillon-${String(n).padStart(6, "0")}.png`);
  const got = fs.readFileSync(await file.path());
  assert.ok(got.equals(Buffer.from(native, "base64")), `downloaded ${got.length} bytes, --dump wrote ${Buffer.from(native, "base64").length}`);
});

// In the Intro only the rectangle that changed since the last frame is
// drawn (the colours stay): after a few hundred of them the canvas must
// still be the whole frame.
test("paused in the Intro, the canvas is the native program's frame of that presentation", async (t) => {
  const { url, browser } = await session(t);
  const page = await startPage(browser, url, "", { viewport: { width: 1280, height: 960 } });
  await hold(page, "Enter");
  await page.waitForFunction(() => window.quillonStep === "Intro" && Module._page_seek_current() > 250, null, { timeout: 30000 });
  await hold(page, "Space");
  await page.waitForFunction(() => window.quillonAudio.paused);
  const shot = await pictureShot(page);
  // The presentation on screen (the trace is written out at the show's
  // waits: it may not have come to it yet).
  const n = await page.evaluate(() => Module._page_seek_current());
  const cmp = await comparePngs(page, shot, nativeDump(t, n), 2);
  assert.deepEqual(cmp, { size: [1280, 960, 640, 480], differ: 0 }, `presentation ${n}`);
});
