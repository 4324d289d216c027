// The page around the show: fetches the data set into the program's file
// system, starts the program after a click or a key (browsers let audio
// start only after a gesture), scales the canvas, and hands the run's
// trace and exit code to whoever watches the page.
//
// Query options, as on the command line:
//   ?fps=N      present at most N frames a second (default 30; 0: no limit)
//   ?headless=1 no window and no sound; waits take no time; starts at once
//   ?trace=1    window.quillonTrace: the trace's JSON lines as they come
//               (complete up to the last wait, and whole at the end)
// window.quillonExit is the exit code once the show has ended;
// window.quillonPresents counts the presentations.
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const headless = params.get("headless") === "1";
  const tracing = params.get("trace") === "1";
  const fps = params.get("fps");
  const dataFiles = ["quillon.pak", "fiction.dmf", "font24.dat", "setup.pcx"];
  const tracePath = "/trace.jsonl";

  const canvas = document.getElementById("canvas");
  const overlay = document.getElementById("overlay");
  const status = document.getElementById("status");
  const stage = document.getElementById("stage");
  const output = [];  // what the program wrote on standard output and error

  window.quillonPresents = 0;
  window.quillonOutput = output;
  if (tracing) window.quillonTrace = [];

  // The largest whole multiple of 640 x 480 that fits the stage, centred on
  // whole pixels so that no pixel of the show is split between two.
  function layout() {
    const w = stage.clientWidth, h = stage.clientHeight;
    const k = Math.max(1, Math.floor(Math.min(w / 640, h / 480)));
    canvas.style.width = 640 * k + "px";
    canvas.style.height = 480 * k + "px";
    canvas.style.left = Math.max(0, Math.floor((w - 640 * k) / 2)) + "px";
    canvas.style.top = Math.max(0, Math.floor((h - 480 * k) / 2)) + "px";
  }
  window.addEventListener("resize", layout);
  document.addEventListener("fullscreenchange", layout);
  layout();

  document.getElementById("fullscreen").addEventListener("click", (e) => {
    e.currentTarget.blur();  // Enter must reach the show, not press the button again
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen();  // the bar stays, with its button
  });

  // F11 and Alt+S are the browser's (its own fullscreen) and not the
  // show's: the window's fit scaling would resize the canvas under the
  // page's own layout.
  for (const type of ["keydown", "keyup"]) {
    window.addEventListener(type, (e) => {
      if (e.key === "F11" || (e.altKey && e.code === "KeyS")) e.stopImmediatePropagation();
    }, true);
  }

  function showMessage(text, isError) {
    overlay.textContent = text;
    overlay.classList.toggle("error", !!isError);
    overlay.hidden = false;
  }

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
    status.textContent = `ended (exit ${code}) after ${window.quillonPresents} presentations`;
    if (code !== 0) {
      showMessage(output.join("\n").trim() || `The show ended with exit code ${code}.`, true);
    } else {
      // The canvas keeps the last picture under the message; a click loads
      // the page again for another show.
      showMessage("The show has ended. Click to watch it again.");
      overlay.addEventListener("click", () => location.reload(), { once: true });
    }
  }

  let traceTimer = 0;
  function start() {
    overlay.hidden = true;
    canvas.focus();
    const args = ["--data", "/data"];
    if (headless) args.push("--headless");
    else args.push("--scale", "1");
    // The page's default is 30 (the program's own in a window); a window
    // is told even 0, which is no limit there.
    const pace = fps !== null ? fps : headless ? "0" : "30";
    if (pace !== "0" || !headless) args.push("--fps", pace);
    if (tracing) args.push("--trace", tracePath);
    status.textContent = headless ? "running headless" : "playing";
    window.quillonStarted = performance.now();
    traceTimer = setInterval(readTrace, 250);
    Module.callMain(args);
  }

  function waitForGesture() {
    showMessage("Click or press a key to start");
    status.textContent = "ready";
    const go = (e) => {
      e.preventDefault();
      overlay.removeEventListener("click", go);
      window.removeEventListener("keydown", go, true);
      start();
    };
    overlay.addEventListener("click", go);
    window.addEventListener("keydown", go, true);
  }

  // Fetches the data set into /data before the program starts. A file that
  // can't be fetched is left out: the program then says what is missing.
  function fetchData() {
    Module.addRunDependency("data");
    Module.FS.mkdir("/data");
    Promise.all(dataFiles.map((name) =>
      fetch(name).then((r) => (r.ok ? r.arrayBuffer() : null)).catch(() => null).then((buf) => {
        if (buf) Module.FS.writeFile("/data/" + name, new Uint8Array(buf));
      }))).then(() => Module.removeRunDependency("data"));
  }

  window.Module = {
    canvas: canvas,
    arguments: [],
    preRun: [fetchData],
    print: (line) => { output.push(line); console.log(line); },
    printErr: (line) => { output.push(line); console.warn(line); },
    onRuntimeInitialized: () => (headless ? start() : waitForGesture()),
    onPresent: (n) => {
      window.quillonPresents = n;
      if (n === 1) window.quillonFirstFrame = performance.now();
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
  };
})();
