// A data file the page cannot fetch, or one that arrives damaged: the page
// shows the program's own message instead of a blank canvas, and the exit
// code is the native program's.
import test from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { session, openPage, site, ended } from "./harness.mjs";

const cases = [
  { file: "quillon.pak", damage: "missing", exit: 255, says: "Can't open quillon.pak" },
  { file: "quillon.pak", damage: "cut", exit: 255, says: "quillon.pak could not be extracted" },
  { file: "setup.pcx", damage: "missing", exit: 1, says: "Can't open setup.pcx" },
];

test("a missing or damaged data file shows its message on the page", async (t) => {
  const { url, browser } = await session(t);
  for (const c of cases) {
    await t.test(`${c.file} ${c.damage}`, async (st) => {
      const page = await openPage(browser);
      st.after(() => page.close());
      await page.route("**/" + c.file, (route) =>
        c.damage === "missing"
          ? route.fulfill({ status: 404 })
          : route.fulfill({ body: fs.readFileSync(path.join(site, c.file)).subarray(0, 30000) }));
      await page.goto(url + "?headless=1");
      await ended(page, 60000);
      assert.equal(await page.evaluate(() => window.quillonExit), c.exit);
      const overlay = page.locator("#overlay");
      assert.ok(await overlay.isVisible());
      assert.match(await overlay.textContent(), new RegExp(c.says.replace(/[.']/g, "\\$&")));
    });
  }
});
