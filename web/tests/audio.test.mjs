// The music while the page's thread is busy: the main thread blocked for
// 150 ms in the middle of the Intro leaves no gap in the audio output (as
// captured on the audio thread), and the picture and the music stay in
// step around it.
import test from "node:test";
import assert from "node:assert/strict";
import { session, startPage, hold } from "./harness.mjs";

// A recorder beside the page's output, on the audio thread: every sample
// that reaches the speakers, from a mark on.
function captureOutput() {
  const recorder = `registerProcessor("capture", class extends AudioWorkletProcessor {
    constructor() {
      super();
      this.left = new Float32Array(48000 * 8);
      this.n = -1;
      this.port.onmessage = (e) => {
        if (e.data === "mark") this.n = 0;
        else this.port.postMessage(this.left.slice(0, Math.max(0, this.n)));
      };
    }
    process(inputs) {
      const l = inputs[0][0];
      if (this.n >= 0 && l && this.n + l.length <= this.left.length) this.left.set(l, this.n), (this.n += l.length);
      return true;
    }
  });`;
  const url = URL.createObjectURL(new Blob([recorder], { type: "text/javascript" }));
  // The recorder listens to whatever the page plays into the speakers.
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (dest, ...rest) {
    if (dest instanceof AudioDestinationNode && !window.capture) {
      const node = this;
      window.capture = true;
      this.context.audioWorklet.addModule(url).then(() => {
        window.capture = new AudioWorkletNode(node.context, "capture", { numberOfOutputs: 0 });
        connect.call(node, window.capture);
      });
    }
    return connect.call(this, dest, ...rest);
  };
}

// The longest run of samples at exactly zero, in milliseconds.
function longestSilence(samples) {
  let run = 0, longest = 0;
  for (const v of samples) {
    run = v === 0 ? run + 1 : 0;
    longest = Math.max(longest, run);
  }
  return (longest / 48000) * 1000;
}

test("a main thread blocked for 150 ms: no gap in the audio, picture and music in step", async (t) => {
  const { url, browser } = await session(t);
  const page = await startPage(browser, url, "", { init: captureOutput });
  await hold(page, "Enter");
  // Well into the Intro, where the music plays without a pause.
  await page.waitForFunction(() => window.quillonStep === "Intro" && Module._page_seek_current() > 300, null, { timeout: 30000 });
  // A pause and a resume put the picture and the music together (the
  // music goes on from where the picture is), so that the page knows the
  // show's time of the music it plays.
  await page.keyboard.press("Space");
  await page.waitForTimeout(300);
  await page.keyboard.press("Space");
  await page.waitForTimeout(1000);
  // Picture and music: the show's time of the presentation on screen (and
  // the time it has been there), and of the music heard.
  const where = () => page.evaluate(() => ({
    picture: Module._page_seconds_at(Module._page_seek_current()) + (performance.now() - window.quillonPresentedAt) / 1000,
    audio: window.quillonAudio.heard(),
    gaps: window.quillonAudio.gaps,
    resyncs: window.quillonAudio.resyncs,
  }));
  await page.evaluate(() => window.capture.port.postMessage("mark"));
  await page.waitForTimeout(1000);
  const before = await where();
  await page.evaluate((ms) => {
    const until = performance.now() + ms;
    while (performance.now() < until);
  }, Number(process.env.STALL_MS ?? 150));
  await page.waitForTimeout(1500);
  const after = await where();
  const samples = await page.evaluate(() => new Promise((resolve) => {
    window.capture.port.onmessage = (e) => resolve(Array.from(e.data));
    window.capture.port.postMessage("dump");
  }));
  const silence = longestSilence(samples);
  const drift = (after.audio - after.picture) - (before.audio - before.picture);
  t.diagnostic(`captured ${(samples.length / 48000).toFixed(2)} s, longest silence ${silence.toFixed(1)} ms, ` +
    `gaps ${after.gaps - before.gaps} frames, music ahead of the picture by ${((before.audio - before.picture) * 1000).toFixed(0)} ms ` +
    `before and ${((after.audio - after.picture) * 1000).toFixed(0)} ms after the stall`);
  assert.equal(before.resyncs, 0, "picture and music in step without a stall");
  assert.ok(samples.length > 48000 * 2.4, `${samples.length} samples captured`);
  assert.equal(after.gaps, before.gaps, "no frame of the output went without music");
  assert.ok(silence < 5, `a silence of ${silence.toFixed(1)} ms`);
  assert.ok(Math.abs(drift) < 0.05, `the music moved ${(drift * 1000).toFixed(0)} ms against the picture`);
});
