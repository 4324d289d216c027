// A data file the page cannot fetch, one that arrives damaged, or a
// download that never answers: the page says so (the program's own message
// instead of a blank canvas, with the exit code of the native program; for
// the music, a notice while the show plays on silently).
import test from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { session, openPage, site, ended, startPage, hold } from "./harness.mjs";

const cases = [
  { file: "quillon.pak", damage: "missing", exit: 255, says: "Can't open quillon.pak" },
  { file: "quillon.pak", damage: "cut", exit: 255, says: "quillon.pak could not be extracted" },
  { file: "setup.pcx", damage: "missing", exit: 1, says: "Can't open setup.pcx" },
  { file: "quillon.pak", damage: "silent", exit: 255, says: "quillon.pak: no answer from the server for 2 s" },
  { file: "quillon.wasm", damage: "silent", exit: -1, says: "The program (quillon.wasm) could not be loaded: no answer from the server for 2 s" },
];

// The server's answer for a damaged file: none, a 404, or its first bytes.
function damaged(route, c) {
  if (c.damage === "silent") return;  // the request stays open
  if (c.damage === "missing") return route.fulfill({ status: 404 });
  if (c.damage === "not a module") return route.fulfill({ body: Buffer.alloc(1000, "x") });
  return route.fulfill({ body: fs.readFileSync(path.join(site, c.file)).subarray(0, c.keep ?? 30000) });
}

test("a missing or damaged data file shows its message on the page", async (t) => {
  const { url, browser } = await session(t);
  for (const c of cases) {
    await t.test(`${c.file} ${c.damage}`, async (st) => {
      const page = await openPage(browser);
      st.after(() => page.close());
      await page.route("**/" + c.file, (route) => damaged(route, c));
      await page.goto(url + "?headless=1&wait=2");
      await ended(page, 60000);
      assert.equal(await page.evaluate(() => window.quillonExit), c.exit);
      const overlay = page.locator("#overlay");
      assert.ok(await overlay.isVisible());
      assert.ok((await overlay.textContent()).includes(c.says), await overlay.textContent());
    });
  }
});

// Without its music the show plays on, and the page says why.
const music = [
  { file: "fiction.dmf", damage: "missing", says: /fiction\.dmf: the server answered 404[^]*without music/ },
  { file: "fiction.dmf", damage: "not a module", says: /ERROR loading DMF.*without music/ },
];

test("a missing or damaged music file is said on the page while the show plays", async (t) => {
  const { url, browser } = await session(t);
  for (const c of music) {
    await t.test(`${c.file} ${c.damage}`, async () => {
      const page = await startPage(browser, url, "", { init: undefined, route: ["**/" + c.file, (route) => damaged(route, c)] });
      t.after(() => page.close());
      await hold(page, "Enter");
      const notice = page.locator("#notice");
      await notice.waitFor({ state: "visible", timeout: 10000 });
      assert.match(await notice.textContent(), c.says);
      const n = await page.evaluate(() => window.quillonPresents);
      await page.waitForTimeout(1000);
      assert.ok((await page.evaluate(() => window.quillonPresents)) > n + 20, "the show goes on");
    });
  }
});
