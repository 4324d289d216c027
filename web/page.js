// The page around the show: loads the program and the data set (with a
// progress bar and a time limit), starts the program after a click, a tap
// or a key (browsers let audio start only after a gesture), draws its
// frames on the canvas at the largest 4:3 size, plays its music in blocks
// scheduled ahead of time, and offers by touch what the keyboard
// does: the setup screen, pause, mute, fullscreen, the parts and a seek bar.
// It hands the run's trace and exit code to whoever watches the page.
//
// Query options, as on the command line:
//   ?fps=N      present at most N frames a second (default 30; 0: no limit)
//   ?headless=1 no window and no sound; waits take no time; starts at once
//   ?trace=1    window.quillonTrace: the trace's JSON lines as they come
//               (complete up to the last wait, and whole at the end)
//   ?part=NAME  start at this step (the trace's part names)
//   ?wait=S     a download that brings nothing for S seconds has failed
//               (default 30)
// window.quillonExit is the exit code once the show has ended;
// window.quillonPresents counts the presentations (quillonPresentedAt: the
// time of the last), window.quillonStep is the step on screen,
// window.quillonAudio the audio output's counts.
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const headless = params.get("headless") === "1";
  const tracing = params.get("trace") === "1";
  const fps = params.get("fps");
  const waitSeconds = Number(params.get("wait")) > 0 ? Number(params.get("wait")) : 30;
  const dataFiles = ["quillon.pak", "fiction.dmf", "font24.dat", "setup.pcx"];
  const tracePath = "/trace.jsonl";
  const $ = (id) => document.getElementById(id);

  const canvas = $("canvas"), picture = $("picture"), stage = $("stage"), overlay = $("overlay"), message = $("message");
  const progress = $("progress"), status = $("status"), controls = $("controls"), notice = $("notice");
  const output = [];  // what the program wrote on standard output and error
  const stored = (key, dflt) => {
    try {
      const v = localStorage.getItem("quillon." + key);
      return v === null ? dflt : JSON.parse(v);
    } catch (e) {
      return dflt;
    }
  };
  const store = (key, v) => {
    try {
      localStorage.setItem("quillon." + key, JSON.stringify(v));
    } catch (e) {}  // storage refused: the choice lasts for this visit
  };

  window.quillonPresents = 0;
  window.quillonOutput = output;
  window.quillonStep = "";
  if (tracing) window.quillonTrace = [];

  function showMessage(text, isError) {
    message.textContent = text;
    overlay.classList.toggle("error", !!isError);
    overlay.hidden = false;
    progress.hidden = true;
  }
  // A notice over the picture for a while; notices that come while one is
  // shown are added to it.
  let noticeTimer = 0;
  function showNotice(text) {
    notice.textContent = notice.hidden ? text : notice.textContent + "\n" + text;
    notice.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => (notice.hidden = true), 10000);
  }

  // ---- The picture ----
  // The picture's canvas is the largest 4:3 size that fits the stage, in
  // device pixels. At a whole multiple it holds the frame itself and the
  // browser enlarges it with hard edges, exactly; at any other size the
  // frame is enlarged with hard edges to the next whole multiple and the
  // browser reduces that smoothly ("sharp bilinear"): no column or row of
  // the show's pixels looks wider than its neighbours. Only the part of the
  // frame that changed is drawn again. The canvas is drawn through an
  // OffscreenCanvas on the page's own thread: its frames go to the
  // browser's compositor as they are, without a rendering step of the page
  // and without a copy or a message to another thread. Alt+S (the window's
  // fit key) switches to whole multiples only (the largest that fits, at
  // least one), and back. (The program's own SDL window is the hidden
  // #canvas: it draws nothing there.)
  const surface = picture.transferControlToOffscreen();
  let surfaceCtx = null;
  // Enlarged, the frame is kept at its own size in `frame`, from which the
  // changed part is drawn enlarged; at a whole multiple it goes straight
  // into the picture, and `frame` is behind.
  const frame = new OffscreenCanvas(640, 480);
  const frameCtx = frame.getContext("2d", { alpha: false });
  let wholeOnly = false, enlarge = 0, drawn = false, frameBehind = false;
  function sizeCanvas(m) {
    if (m === enlarge) return;
    if (frameBehind) frameCtx.drawImage(surface, 0, 0);
    frameBehind = false;
    enlarge = m;
    surface.width = 640 * m;
    surface.height = 480 * m;
    surfaceCtx = surface.getContext("2d", { alpha: false });
    surfaceCtx.imageSmoothingEnabled = false;
    if (drawn) surfaceCtx.drawImage(frame, 0, 0, surface.width, surface.height);
  }

  // The largest whole multiple that fits the stage (at least one).
  function wholeScale() {
    const dpr = window.devicePixelRatio || 1;
    return Math.max(1, Math.floor(Math.min((stage.clientWidth * dpr) / 640, (stage.clientHeight * dpr) / 480)));
  }
  function layout() {
    const dpr = window.devicePixelRatio || 1;
    const w = Math.round(stage.clientWidth * dpr), h = Math.round(stage.clientHeight * dpr);
    let pw, ph;
    if (wholeOnly) {
      pw = 640 * wholeScale(), ph = 480 * wholeScale();
    } else {
      const unit = Math.max(1, Math.min(Math.floor(w / 4), Math.floor(h / 3)));
      pw = 4 * unit, ph = 3 * unit;
    }
    const whole = pw % 640 === 0;
    sizeCanvas(whole ? 1 : Math.max(1, Math.ceil(pw / 640)));
    picture.classList.toggle("smooth", !whole);
    picture.style.width = pw / dpr + "px";
    picture.style.height = ph / dpr + "px";
    picture.style.left = Math.floor((w - pw) / 2) / dpr + "px";
    picture.style.top = Math.floor((h - ph) / 2) / dpr + "px";
  }
  // The frame's rectangle x, y, w, h as RGBA pixels, row after row, at
  // `at` in the program's memory (read there, not copied).
  function draw(at, x, y, w, h) {
    const image = new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer, at, w * h * 4), w, h);
    drawn = true;
    if (enlarge === 1) {
      surfaceCtx.putImageData(image, x, y);
      frameBehind = true;
    } else {
      frameCtx.putImageData(image, x, y);
      const k = enlarge;
      surfaceCtx.drawImage(frame, x, y, w, h, x * k, y * k, w * k, h * k);
    }
  }
  window.addEventListener("resize", layout);
  document.addEventListener("fullscreenchange", layout);
  layout();

  // ---- Fullscreen ----
  // In fullscreen the page asks for the Escape key (the Keyboard Lock API,
  // where the browser has it), so that Escape ends a part as in the window
  // instead of leaving fullscreen; holding Escape still leaves it.
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }
  document.addEventListener("fullscreenchange", () => {
    const kb = navigator.keyboard;
    if (!kb || !kb.lock) return;
    if (document.fullscreenElement) kb.lock(["Escape"]).catch(() => {});
    else kb.unlock();
  });

  // ---- Audio ----
  // The music goes to the output in blocks scheduled ahead of time on the
  // audio context's clock (AudioBufferSourceNodes, end to end): the browser
  // plays them on its audio thread without a script there, and a busy page
  // (the show's own thread blocked) goes unheard for up to `audioLead`.
  // Paused, nothing plays and nothing is queued; muted, the queue plays on
  // unheard; the volume is the output's gain.
  const audioLead = 0.25;
  const audio = { ctx: null, node: null, open: false, paused: false, muted: !!stored("muted", false),
                  volume: Math.min(100, Math.max(0, Number(stored("volume", 100)) || 0)),
                  rate: 48000, sent: 0, played: 0, gaps: 0, start: 0, queue: [], unseen: false,
                  since: null, resyncs: 0, origin: null };
  audio.heard = () => (audio.origin === null ? null : audio.origin + playedNow() / audio.rate);
  window.quillonAudio = audio;
  function prepareAudio() {
    if (audio.ctx || headless) return;
    const Ctx = window.AudioContext || window.webkitAudioContext;
    if (Ctx) audio.ctx = new Ctx({ sampleRate: 48000, latencyHint: "playback" });
  }
  // The frames of the queue played by now: `start` is the context's time of
  // the queue's first frame.
  function playedNow() {
    if (!audio.node || audio.paused) return audio.played;
    return Math.min(audio.sent, Math.max(0, (audio.ctx.currentTime - audio.start) * audio.rate));
  }
  // The queued blocks stop at the context's time `at` (at once by default).
  function stopQueue(at) {
    for (const { source } of audio.queue) source.onended = null, source.stop(at);
    audio.queue = [];
  }
  // The first time at which a block can start on time: the audio thread
  // may have rendered up to a buffer of the output beyond currentTime (a
  // browser that does not say how much is given 50 ms).
  const soonest = () => audio.ctx.currentTime + (audio.ctx.baseLatency > 0 ? audio.ctx.baseLatency : 0.045) + 0.005;
  // The music moved: the queue starts again with the next block, from
  // where the music is now, the show's time `origin` (so the music heard is
  // origin + played / rate; window.quillonAudio.heard() says it). What was
  // queued plays up to the first block from there, without a silence.
  function flushAudio(origin) {
    audio.origin = origin;
    audio.since = null;
    audio.sent = audio.played = 0;
    if (!audio.node) return;
    audio.start = soonest();
    stopQueue(audio.start);
  }
  function feedAudio() {
    if (!audio.open || audio.paused || !audio.node) return;
    // Nothing is heard of a seek's way; where it lands, the music is moved.
    if (Module._page_unseen()) {
      audio.unseen = true;
      return;
    }
    if (audio.unseen) {
      audio.unseen = false;
      flushAudio(Module._page_seconds_at(Module._page_seek_current()));
    }
    const ctx = audio.ctx, block = 4096;
    audio.played = playedNow();
    while (audio.queue.length && audio.queue[0].end <= ctx.currentTime) audio.queue.shift();
    if (!audio.queue.length && audio.sent) {
      // The queue ran dry while the music was due: a gap.
      const at = soonest();
      audio.gaps += Math.round((at - audio.start) * audio.rate - audio.sent);
      audio.start = at - audio.sent / audio.rate;
    }
    while (audio.sent - audio.played < audio.rate * audioLead) {
      const at = Module._page_audio_render(block) >> 1;
      const pcm = Module.HEAP16;
      const buffer = ctx.createBuffer(2, block, audio.rate);
      const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
      for (let i = 0; i < block; ++i) {
        left[i] = pcm[at + 2 * i] / 32768;
        right[i] = pcm[at + 2 * i + 1] / 32768;
      }
      const source = ctx.createBufferSource();
      source.buffer = buffer;
      source.connect(audio.node);
      source.start(audio.start + audio.sent / audio.rate);
      audio.sent += block;
      // Each block's end is the page's cue for the next (also while the
      // show waits without presenting).
      source.onended = feedAudio;
      audio.queue.push({ source, end: audio.start + audio.sent / audio.rate });
    }
  }
  // The music plays on in real time from its queue while the page's thread
  // is held up; the picture then gives up the presentations it missed (the
  // pace's rule for a late frame) and falls behind. When it is more than
  // 60 ms behind the time that passed since the picture and the music were
  // last put together, the music goes on from where the picture is, as
  // after a pause. (At the default pace only: the show's times are those
  // of that pace.)
  const defaultPace = fps === null || fps === "30";
  function keepInStep(step) {
    if (!defaultPace || !audio.node || audio.paused || step === "setup" || Module._page_unseen() || !seekInfo()) {
      audio.since = null;
      return;
    }
    const now = performance.now(), at = Module._page_seconds_at(Module._page_seek_current());
    if (!audio.since) {
      audio.since = { now, at };
      return;
    }
    if ((now - audio.since.now) / 1000 - (at - audio.since.at) > 0.06) {
      Module._page_music_to_picture();
      flushAudio(Module._page_seconds_at(Module._page_seek_current() + 1));
      ++audio.resyncs;
    }
  }
  function setAudioState() {
    if (audio.node) audio.node.gain.value = audio.muted ? 0 : audio.volume / 100;
    $("mute").textContent = audio.muted ? "Unmute" : "Mute";
    $("play").innerHTML = audio.paused ? "&#9654;" : "&#10074;&#10074;";
    $("play").title = audio.paused ? "Resume (Space)" : "Pause (Space)";
  }

  // ---- The controls ----
  // A key from a button: pressed, and released once the show has had time
  // to see it (a press and release in one turn of the page cancel out).
  const keyHold = 150;
  function tapKey(scancode) {
    Module._page_key(scancode, 1);
    setTimeout(() => Module._page_key(scancode, 0), keyHold);
  }
  const scan = { escape: 41, p: 19, m: 16, pageup: 75, pagedown: 78 };
  for (const b of $("pad").querySelectorAll("button")) {
    let down = 0;
    b.addEventListener("pointerdown", (e) => {
      e.preventDefault();
      down = performance.now();
      Module._page_key(Number(b.dataset.key), 1);
    });
    const up = () => {
      if (!down) return;
      const held = performance.now() - down;
      down = 0;
      setTimeout(() => Module._page_key(Number(b.dataset.key), 0), Math.max(0, keyHold - held));
    };
    b.addEventListener("pointerup", up);
    b.addEventListener("pointercancel", up);
    b.addEventListener("pointerleave", up);
  }
  // Buttons never keep the focus: Enter and Space belong to the show.
  for (const b of document.querySelectorAll("button")) b.addEventListener("click", () => b.blur());
  $("play").addEventListener("click", () => tapKey(scan.p));
  $("mute").addEventListener("click", () => tapKey(scan.m));
  $("fullscreen").addEventListener("click", toggleFullscreen);
  // A double-click on the picture, as in a video player (and the window).
  picture.addEventListener("dblclick", toggleFullscreen);
  $("keys").addEventListener("click", () => ($("help").hidden = !$("help").hidden));
  // The parts: the window's keys for them (Page Down, Page Up: the next
  // part, this part's start or the one before); Escape where the show
  // cannot seek.
  $("next").addEventListener("click", () => tapKey(seekInfo() ? scan.pagedown : scan.escape));
  $("prev").addEventListener("click", () => seekInfo() && tapKey(scan.pageup));

  // The bar hides itself three seconds after the last touch or movement
  // while the show plays; a tap on the picture only brings it back.
  let hideTimer = 0, started = false;
  function playing() {
    return started && !audio.paused && window.quillonStep !== "setup" && window.quillonExit === undefined;
  }
  function showControls() {
    if (headless || !started) return;
    controls.hidden = false;
    controls.classList.remove("hidden");
    stage.style.cursor = "";
    clearTimeout(hideTimer);
    hideTimer = setTimeout(() => {
      if (playing() && $("help").hidden) {
        controls.classList.add("hidden");
        stage.style.cursor = "none";
      } else showControls();
    }, 3000);
  }
  stage.addEventListener("pointerdown", (e) => {
    if (e.target === picture && controls.classList.contains("hidden")) e.preventDefault();
    showControls();
  });
  stage.addEventListener("pointermove", (e) => {
    if (e.pointerType === "mouse") showControls();
  });

  // ---- The seek bar ----
  // The bar is the show's time (as its music has it); the chapters are the
  // steps of the sequence. A click or tap seeks to the presentation whose
  // time it marks; the tip names it.
  let seekCache = null;
  function seekInfo() {
    if (seekCache) return seekCache;
    if (!Module._page_seek_last) return null;
    const chapters = JSON.parse(Module.UTF8ToString(Module._page_chapters()));
    const first = Module._page_seek_first(), last = Module._page_seek_last();
    if (!chapters.length || last <= first) return null;
    seekCache = { first, last, chapters, start: Module._page_seconds_at(first), end: Module._page_seconds_at(last) };
    const track = $("track");
    track.classList.remove("off");
    for (const ch of chapters) {
      const mark = document.createElement("div");
      mark.className = "chapter";
      mark.style.left = fraction(ch.first) * 100 + "%";
      mark.title = ch.name;
      track.appendChild(mark);
    }
    return seekCache;
  }
  const current = () => Module._page_seek_current();
  function fraction(n) {
    const c = seekCache;
    return (Module._page_seconds_at(n) - c.start) / (c.end - c.start);
  }
  // The first presentation at or after the time a fraction of the bar marks.
  function presentationAt(f) {
    const c = seekInfo();
    return Module._page_at_seconds(c.start + Math.min(1, Math.max(0, f)) * (c.end - c.start));
  }
  const clock = (s) => `${Math.floor(s / 60)}:${String(Math.floor(s % 60)).padStart(2, "0")}`;
  function chapterOf(n) {
    const c = seekInfo();
    return c.chapters.filter((ch) => ch.first <= n).pop() || c.chapters[0];
  }
  function updateSeekBar() {
    const c = seekInfo();
    if (!c) return;
    const n = Math.max(c.first, Math.min(c.last, current()));
    $("played").style.width = fraction(n) * 100 + "%";
    $("time").textContent = `${clock(Module._page_seconds_at(n) - c.start)} / ${clock(c.end - c.start)}`;
  }
  {
    const track = $("track"), tip = $("tip");
    let dragging = false;
    const at = (e) => {
      const r = track.getBoundingClientRect();
      return (e.clientX - r.left) / r.width;
    };
    const name = (e) => {
      const c = seekInfo();
      const n = presentationAt(at(e));
      tip.textContent = `${clock(Module._page_seconds_at(n) - c.start)} ${chapterOf(n).name}`;
      tip.dataset.n = n;
      tip.style.left = Math.min(1, Math.max(0, at(e))) * 100 + "%";
      tip.hidden = false;
      return n;
    };
    track.addEventListener("pointerdown", (e) => {
      if (!seekInfo() || window.quillonStep === "setup") return;
      dragging = true;
      track.setPointerCapture(e.pointerId);
      name(e);
    });
    track.addEventListener("pointermove", (e) => {
      if (seekInfo() && window.quillonStep !== "setup") name(e);
    });
    track.addEventListener("pointerup", (e) => {
      if (!dragging) return;
      dragging = false;
      Module._page_seek(name(e));
      setTimeout(() => (tip.hidden = true), 800);
    });
    track.addEventListener("pointerleave", () => dragging || (tip.hidden = true));
  }

  // ---- A hidden tab ----
  // The show and its music pause while the page is hidden and go on when
  // it is shown again (unless the viewer had paused them).
  let pausedByHiding = false;
  document.addEventListener("visibilitychange", () => {
    if (!started || headless || window.quillonExit !== undefined) return;
    if (document.hidden && !audio.paused) {
      pausedByHiding = true;
      tapKey(scan.p);
    } else if (!document.hidden && pausedByHiding) {
      pausedByHiding = false;
      if (audio.paused) tapKey(scan.p);
    }
  });

  // ---- The run ----
  // Trace lines are read from the program's file as it grows; only whole
  // lines are taken.
  let traceOffset = 0, tracePartial = "";
  const decoder = new TextDecoder();
  function readTrace() {
    if (!tracing) return;
    let stream;
    try {
      stream = Module.FS.open(tracePath, "r");
    } catch (e) {
      return;  // not written yet
    }
    try {
      const size = Module.FS.stat(tracePath).size;
      if (size <= traceOffset) return;
      const buf = new Uint8Array(size - traceOffset);
      const got = Module.FS.read(stream, buf, 0, buf.length, traceOffset);
      traceOffset += got;
      const lines = (tracePartial + decoder.decode(buf.subarray(0, got))).split("\n");
      tracePartial = lines.pop();
      for (const line of lines) window.quillonTrace.push(line);
    } finally {
      Module.FS.close(stream);
    }
  }

  function ended(code) {
    readTrace();
    clearInterval(traceTimer);
    window.quillonExit = code;
    $("pad").hidden = true;
    status.textContent = `ended (exit ${code}) after ${window.quillonPresents} presentations`;
    if (code !== 0) {
      // What could not be downloaded comes first: it says why a file is
      // missing.
      const said = [...problems, ...output].join("\n").trim();
      showMessage(said || `The show ended with exit code ${code}.`, true);
    } else {
      // The canvas keeps the last picture under the message; a click loads
      // the page again for another show.
      showMessage("The show has ended. Click or tap to watch it again.");
      overlay.addEventListener("click", () => location.reload(), { once: true });
    }
  }

  let traceTimer = 0;
  function start() {
    overlay.hidden = true;
    if (document.activeElement) document.activeElement.blur();
    started = true;
    const args = ["--data", "/data"];
    if (headless) args.push("--headless");
    // The page's default is 30 (the program's own in a window); a window
    // is told even 0, which is no limit there.
    const pace = fps !== null ? fps : headless ? "0" : "30";
    if (pace !== "0" || !headless) args.push("--fps", pace);
    if (tracing) args.push("--trace", tracePath);
    if (params.get("part")) args.push("--part", params.get("part"));
    status.textContent = headless ? "running headless" : "playing";
    window.quillonStarted = performance.now();
    traceTimer = setInterval(readTrace, 250);
    showControls();
    Module.callMain(args);
  }

  function waitForGesture() {
    showMessage("Click, tap or press a key to start");
    status.textContent = "ready";
    const go = (e) => {
      e.preventDefault();
      overlay.removeEventListener("click", go);
      window.removeEventListener("keydown", go, true);
      prepareAudio();
      start();
    };
    overlay.addEventListener("click", go);
    window.addEventListener("keydown", go, true);
  }

  // ---- Loading ----
  // The program and the data set, with one progress bar over all their
  // bytes. A download that brings nothing for waitSeconds is given up. A
  // data file that cannot be had is left out (the program then says what
  // is missing; without the music the show plays silently, and the page
  // says so); the program itself is needed.
  const sizes = { "quillon.wasm": 3020000, "quillon.pak": 625000, "fiction.dmf": 342000, "font24.dat": 10000, "setup.pcx": 263000 };
  const got = {};
  const problems = [];
  function showProgress() {
    const want = Object.values(sizes).reduce((a, b) => a + b, 0);
    const have = Object.values(got).reduce((a, b) => a + b, 0);
    progress.firstElementChild.style.width = Math.min(100, (100 * have) / want) + "%";
    message.textContent = `Loading... ${(have / 1e6).toFixed(1)} of ${(want / 1e6).toFixed(1)} MB`;
  }
  async function download(name) {
    const abort = new AbortController();
    let timer = 0;
    const quiet = () => {
      clearTimeout(timer);
      timer = setTimeout(() => abort.abort(), waitSeconds * 1000);
    };
    quiet();
    try {
      const r = await fetch(name, { signal: abort.signal });
      if (!r.ok) throw new Error(`the server answered ${r.status} ${r.statusText}`.trim());
      const length = Number(r.headers.get("Content-Length"));
      if (length > 0) sizes[name] = length;
      const parts = [];
      let have = 0;
      const reader = r.body.getReader();
      for (;;) {
        quiet();
        const { done, value } = await reader.read();
        if (done) break;
        parts.push(value);
        have += value.length;
        got[name] = have;
        showProgress();
      }
      const bytes = new Uint8Array(have);
      let at = 0;
      for (const p of parts) bytes.set(p, at), (at += p.length);
      return bytes;
    } catch (e) {
      throw new Error(abort.signal.aborted ? `no answer from the server for ${waitSeconds} s` : e.message);
    } finally {
      clearTimeout(timer);
    }
  }

  function fetchData() {
    Module.addRunDependency("data");
    Module.FS.mkdir("/data");
    Promise.all(dataFiles.map((name) => dataPromises[name].then((bytes) => {
      Module.FS.writeFile("/data/" + name, bytes);
    }, (e) => {
      problems.push(`${name}: ${e.message}`);
    }))).then(() => {
      if (problems.length) {
        const music = problems.some((p) => p.startsWith("fiction.dmf"));
        showNotice(problems.join("\n") + (music && problems.length === 1 ? "\nThe show plays without music." : ""));
      }
      Module.removeRunDependency("data");
    });
  }
  const dataPromises = {};
  if (!headless) progress.hidden = false;
  for (const name of dataFiles) dataPromises[name] = download(name);

  window.Module = {
    canvas: canvas,
    arguments: [],
    preRun: [fetchData],
    instantiateWasm: (imports, done) => {
      download("quillon.wasm")
        .then((bytes) => WebAssembly.instantiate(bytes, imports))
        .then((r) => done(r.instance, r.module), (e) => {
          showMessage(`The program (quillon.wasm) could not be loaded: ${e.message}`, true);
          window.quillonExit = -1;
        });
      return {};
    },
    print: (line) => { output.push(line); console.log(line); },
    printErr: (line) => {
      output.push(line);
      console.warn(line);
      // The program's own reports of what it could not do (no music, ...)
      // are shown while the show goes on.
      if (/^quillon: /.test(line) && window.quillonExit === undefined && !headless) showNotice(line);
    },
    onRuntimeInitialized: () => (headless ? start() : waitForGesture()),
    onPresent: (n) => {
      window.quillonPresents = n;
      window.quillonPresentedAt = performance.now();
      if (n === 1) window.quillonFirstFrame = performance.now();
      const step = Module.UTF8ToString(Module._page_step());
      if (step !== window.quillonStep) {
        window.quillonStep = step;
        $("pad").hidden = headless || step !== "setup";
        $("track").classList.toggle("off", step === "setup" || !seekInfo());
      }
      if (step !== "setup" && !controls.classList.contains("hidden")) updateSeekBar();
      keepInStep(step);
      feedAudio();
    },
    onExit: ended,
    // A file the program wrote for the viewer (F12's screenshot): the same
    // bytes as a download under its own name.
    onFileSaved: (name, bytes) => {
      const link = document.createElement("a");
      link.href = URL.createObjectURL(new Blob([bytes], { type: name.endsWith(".png") ? "image/png" : "application/octet-stream" }));
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
      status.textContent = "saved " + name;
    },
    onAbort: (what) => {
      showMessage("The show stopped: " + what + "\n" + output.join("\n"), true);
      window.quillonExit = -1;
    },
    setStatus: () => {},

    // What the host asks of the page (platform/host/*_web.cpp).
    pageDraw: draw,
    pageRedraw: () => {},  // the canvas keeps its picture
    pageToggleFullscreen: toggleFullscreen,
    pageToggleFit: () => {
      wholeOnly = !wholeOnly;
      layout();
    },
    pageAudioOpen: (rate) => {
      if (!audio.ctx) return 0;
      audio.rate = rate;
      audio.sent = audio.played = 0;
      audio.open = true;
      audio.node = audio.ctx.createGain();
      audio.node.connect(audio.ctx.destination);
      audio.start = soonest();
      setAudioState();
      audio.ctx.resume();
      feedAudio();
      return 1;
    },
    pageAudioClose: () => {
      audio.open = false;
      stopQueue();
      if (audio.node) audio.node.disconnect();
      audio.node = null;
    },
    pageAudioPause: (p) => {
      // Resumed, the music goes on from where the picture is.
      if (audio.paused && !p) flushAudio(Module._page_seconds_at(Module._page_seek_current() + 1));
      if (!audio.paused && p && audio.node) audio.played = playedNow(), stopQueue();
      audio.paused = !!p;
      audio.since = null;
      setAudioState();
      showControls();
    },
    pageAudioMute: (m) => {
      audio.muted = !!m;
      store("muted", audio.muted);
      setAudioState();
    },
    pageAudioMuted: () => (audio.muted ? 1 : 0),
    // The volume (the window's 9, 0, - and +), remembered like mute.
    pageAudioSetVolume: (percent) => {
      audio.volume = percent;
      store("volume", percent);
      setAudioState();
    },
    pageAudioVolume: () => audio.volume,
    pageModes: () => (document.fullscreenElement ? 1 : 0) | (wholeOnly ? 0 : 2) | (wholeScale() << 8),
  };

  const program = document.createElement("script");
  program.src = "quillon.js";
  program.onerror = () => showMessage("The program (quillon.js) could not be loaded.", true);
  document.body.appendChild(program);
  setAudioState();
})();
