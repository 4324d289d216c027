// The show's audio output, on the browser's audio thread: plays the blocks
// of music the page sends ahead of time from its queue, so that a busy page
// (the show's thread) does not gap it. Paused, it plays silence and holds
// the queue; muted, it plays silence while the queue drains as ever; its
// volume scales what it plays. It
// tells the page how many frames it has played (and how many it had to
// leave silent for want of music, a gap) about 6 times a second.
"use strict";

class QuillonOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];   // [left, right] Float32Arrays, oldest first
    this.offset = 0;    // frames of the first block already played
    this.queued = 0;
    this.played = 0;
    this.gaps = 0;      // frames played silent while the music was due
    this.fed = false;   // a gap counts only once music has come
    this.paused = false;
    this.muted = false;
    this.volume = 1;    // the output's level, of what the music kit renders
    this.quanta = 0;
    this.generation = 0;  // counts the flushes: a count told before one is stale
    this.port.onmessage = (e) => {
      const m = e.data;
      // The music moved (a seek, a resume): what is queued is stale. The
      // message brings the first block from the new place with it.
      if (m.flush) {
        this.blocks = [];
        this.offset = this.queued = this.played = 0;
        this.generation = m.flush;
      }
      if (m.left) {
        this.blocks.push([m.left, m.right]);
        this.queued += m.left.length;
        this.fed = true;
      }
      if (m.paused !== undefined) this.paused = m.paused;
      if (m.muted !== undefined) this.muted = m.muted;
      if (m.volume !== undefined) this.volume = m.volume;
    };
  }

  process(inputs, outputs) {
    const left = outputs[0][0], right = outputs[0][1];
    const n = left.length;
    if (!this.paused) {
      let i = 0;
      while (i < n && this.blocks.length) {
        const l = this.blocks[0][0], r = this.blocks[0][1];
        const take = Math.min(n - i, l.length - this.offset);
        if (!this.muted) {
          // Index by index: no views made on the audio thread.
          const v = this.volume, at = this.offset - i;
          for (let k = i; k < i + take; ++k) left[k] = l[at + k] * v, (right[k] = r[at + k] * v);
        }
        i += take;
        this.offset += take;
        if (this.offset === l.length) this.blocks.shift(), (this.offset = 0);
      }
      this.queued -= i;
      this.played += i;
      if (i < n && this.fed) this.gaps += n - i;
    }
    if (++this.quanta % 64 === 0) this.port.postMessage({ played: this.played, gaps: this.gaps, generation: this.generation });
    return true;
  }
}

registerProcessor("quillon-output", QuillonOutput);
