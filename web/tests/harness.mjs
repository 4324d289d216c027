// What every browser test shares: build-web/ served over http on
// 127.0.0.1 (a page must not come from file:// to load its wasm) and
// Debian's chromium driven through playwright-core.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const site = process.env.QUILLON_WEB_DIR || path.join(top, "build-web");

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };

// A static server of the built page; resolves to its base address.
export function serve(dir = site) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() }));
  });
}

// Debian's chromium on a machine without a graphics card, quiet.
export const executable = () => process.env.CHROMIUM || "/usr/bin/chromium";
export const launchFlags = () => [
  "--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--no-first-run", "--disable-quic", "--autoplay-policy=user-gesture-required",
];

export async function launch() {
  return chromium.launch({
    executablePath: executable(),
    args: launchFlags(),
    // playwright adds --no-sandbox itself where chromium needs it (as root)
    chromiumSandbox: process.getuid?.() !== 0,
  });
}

// The server and the browser for one test file, closed after it.
export async function session(t) {
  const server = await serve();
  const browser = await launch();
  t.after(async () => {
    await browser.close();
    server.close();
  });
  return { url: server.url, browser };
}

// A page whose console errors are kept, for the failure message; in a
// browser or a context of its own.
export async function openPage(browser, viewport = { width: 800, height: 600 }) {
  const page = await (typeof browser.pages === "function" ? browser.newPage() : browser.newPage({ viewport }));
  const log = [];
  page.on("console", (m) => log.push(`${m.type()}: ${m.text()}`));
  page.on("pageerror", (e) => log.push(`pageerror: ${e.message}`));
  page.log = log;
  return page;
}

// The golden show's lines ("n step frame hash", "delay MS", "part STEP
// PRESENTS", "exit CODE"), and a trace's JSON lines in that form.
export function goldenLines() {
  return fs.readFileSync(path.join(top, "tests/golden/show.golden"), "utf8")
    .split("\n").filter((l) => l && !l.startsWith("#"));
}
export function goldenForm(traceLines) {
  const out = [];
  for (const line of traceLines) {
    const o = JSON.parse(line);
    if (o.ev === undefined) out.push(`${o.n} ${o.part} ${o.frame} ${o.hash}`);
    else if (o.ev === "delay") out.push(`delay ${o.ms}`);
    else if (o.ev === "part") out.push(`part ${o.part} ${o.presents}`);
    else if (o.ev === "exit") out.push(`exit ${o.code}`);
  }
  return out;
}

export const ended = (page, timeout = 600000) =>
  page.waitForFunction(() => window.quillonExit !== undefined, null, { timeout, polling: 100 });

// Every node that plays into the destination also feeds an analyser, whose
// loudest sample so far the test reads as window.audioPeak.
export function tapAudio() {
  const connect = AudioNode.prototype.connect;
  window.audioPeak = 0;
  AudioNode.prototype.connect = function (dest, ...rest) {
    if (dest instanceof AudioDestinationNode) {
      const analyser = this.context.createAnalyser();
      connect.call(this, analyser);
      const buf = new Float32Array(analyser.fftSize);
      setInterval(() => {
        analyser.getFloatTimeDomainData(buf);
        for (const v of buf) window.audioPeak = Math.max(window.audioPeak, Math.abs(v));
        window.audioState = this.context.state;
      }, 20);
    }
    return connect.call(this, dest, ...rest);
  };
}

// The page started by a click (or a tap), on the setup screen.
export async function startPage(browser, url, query = "", { viewport, touch, init, route } = {}) {
  const page = await openPage(browser, viewport);
  await page.addInitScript(tapAudio);
  if (init) await page.addInitScript(init);
  if (route) await page.route(...route);
  await page.goto(url + query);
  await page.waitForSelector("#overlay:not([hidden])");
  await page.waitForFunction(() => /start/.test(document.getElementById("message").textContent));
  if (touch) await page.tap("#overlay");
  else await page.click("#overlay");  // the gesture that lets the audio start
  await page.waitForFunction(() => window.quillonPresents > 2);
  return page;
}

// A key held long enough for the show to see it between two presentations
// (a press and release in one turn of the page would cancel out).
export async function hold(page, key) {
  await page.keyboard.down(key);
  await page.waitForTimeout(200);
  await page.keyboard.up(key);
}
