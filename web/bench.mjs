// The page's processor cost while the show plays: every chromium process's
// share of one core (user + system time from /proc) over a stretch of the
// show at the default pace, by process type, and in all.
//
//   node web/bench.mjs [--width W --height H] [--seconds S] [--part NAME] [--query Q] [--eval JS] [--threads]
//   node web/bench.mjs --floor [--width W --height H] [--seconds S] [--query Q] [--threads]
//
// The viewport is W x H (default 1280 x 960), which the picture fills.
// --floor measures web/floor.html instead of the show: a page that only
// presents a picture at the show's pace and plays a stream of blocks, the
// way the show's page does, so what the browser itself needs for that.
// --threads also prints the busiest threads of each process (their names
// say where a process's time goes: the page's main thread, the compositor,
// the audio threads, raster workers).
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { serve, launchFlags, executable, top } from "./tests/harness.mjs";
import { chromium } from "playwright-core";

const arg = (name, dflt) => {
  const i = process.argv.indexOf("--" + name);
  return i > 0 ? process.argv[i + 1] : dflt;
};
const width = Number(arg("width", 1280)), height = Number(arg("height", 960));
const seconds = Number(arg("seconds", 10));
const query = arg("query", "");
const tick = 100;  // clock ticks a second in /proc (USER_HZ)

function stat(pid, file = `/proc/${pid}/stat`) {
  try {
    const s = fs.readFileSync(file, "utf8");
    const f = s.slice(s.lastIndexOf(")") + 2).split(" ");
    return { ppid: Number(f[1]), cpu: Number(f[11]) + Number(f[12]) };
  } catch {
    return null;
  }
}

// The browser's process and all its descendants, each with its type.
function tree(root) {
  const all = fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d)).map(Number);
  const parent = new Map(all.map((p) => [p, stat(p)?.ppid]));
  const mine = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of all) if (!mine.has(p) && mine.has(parent.get(p))) mine.add(p), (grew = true);
  }
  return [...mine].map((pid) => {
    let cmd = "";
    try {
      cmd = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8");
    } catch {}
    const type = /--type=([\w-]+)/.exec(cmd)?.[1] || (pid === root ? "browser" : "other");
    const sub = /--utility-sub-type=([\w.]+)/.exec(cmd)?.[1];
    return { pid, type: sub ? `${type} (${sub.split(".").pop()})` : type };
  });
}

const floor = process.argv.includes("--floor");
const server = await serve(floor ? path.join(top, "web") : undefined);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "quillon-bench-"));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: executable(),
  headless: true,
  args: launchFlags(),
  viewport: { width, height },
});
try {
  const page = context.pages()[0] || (await context.newPage());
  await page.goto(server.url + (floor ? "floor.html" : "") + query);
  if (floor) await page.click("#picture");
  else {
    await page.waitForSelector("#overlay:not([hidden])");
    await page.click("#overlay");
    await page.waitForFunction(() => window.quillonPresents > 2);
    await page.keyboard.down("Enter");
    await page.waitForTimeout(200);
    await page.keyboard.up("Enter");
  }
  const part = floor ? "" : arg("part", "");
  if (part) await page.waitForFunction((p) => window.quillonStep === p, part, { timeout: 300000 });
  // An experiment: a script run in the page before the measurement.
  if (arg("eval", "")) await page.evaluate(arg("eval", ""));
  await page.waitForTimeout(3000);
  const box = await page.locator("#picture").boundingBox();
  const root = fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d)).map(Number).find((p) => {
    try {
      const c = fs.readFileSync(`/proc/${p}/cmdline`, "utf8");
      return c.includes(profile) && !c.includes("--type=");
    } catch {
      return false;
    }
  });
  const procs = tree(root);
  const before = new Map(procs.map((p) => [p.pid, stat(p.pid)?.cpu ?? 0]));
  const threads = () => {
    const out = new Map();
    for (const p of procs) {
      let tasks = [];
      try {
        tasks = fs.readdirSync(`/proc/${p.pid}/task`);
      } catch {}
      for (const t of tasks) {
        let name = "?";
        try {
          name = fs.readFileSync(`/proc/${p.pid}/task/${t}/comm`, "utf8").trim();
        } catch {}
        out.set(`${p.pid}/${t}`, { type: p.type, name, cpu: stat(0, `/proc/${p.pid}/task/${t}/stat`)?.cpu ?? 0 });
      }
    }
    return out;
  };
  const threadsBefore = process.argv.includes("--threads") ? threads() : null;
  const t0 = process.hrtime.bigint(), n0 = await page.evaluate(() => window.quillonPresents);
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const wall = Number(process.hrtime.bigint() - t0) / 1e9;
  const n1 = await page.evaluate(() => window.quillonPresents);
  const share = new Map();
  let total = 0;
  for (const p of procs) {
    const after = stat(p.pid)?.cpu ?? before.get(p.pid);
    const pct = ((after - before.get(p.pid)) / tick / wall) * 100;
    share.set(p.type, (share.get(p.type) || 0) + pct);
    total += pct;
  }
  console.log(`${floor ? "floor: " : ""}picture ${box.width} x ${box.height}, ${((n1 - n0) / wall).toFixed(2)} presentations/s over ${wall.toFixed(1)} s` +
    (part ? ` in ${part}` : ""));
  for (const [type, pct] of [...share].sort((a, b) => b[1] - a[1])) console.log(`  ${type.padEnd(28)} ${pct.toFixed(1)} %`);
  console.log(`  ${"all".padEnd(28)} ${total.toFixed(1)} % of a core`);
  if (threadsBefore) {
    const byName = new Map();
    for (const [id, t] of threads()) {
      const was = threadsBefore.get(id)?.cpu ?? 0;
      const key = `${t.type}: ${t.name}`;
      byName.set(key, (byName.get(key) || 0) + ((t.cpu - was) / tick / wall) * 100);
    }
    console.log("threads:");
    for (const [k, pct] of [...byName].filter((e) => e[1] >= 0.05).sort((a, b) => b[1] - a[1]))
      console.log(`  ${k.padEnd(40)} ${pct.toFixed(1)} %`);
  }
} finally {
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
