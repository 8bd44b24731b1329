// The page's reading and level code under node, over the table of cases
// (cases.json) that boxwave-plot answers too: the same kind, record count,
// level and notes, or the same refusal.  cases.py makes the files.
//
//   node --test test_reading.mjs   (BOXWAVE_PYTHON, BOXWAVE_1D_BINARY, BOXWAVE_2D_BINARY,
//                                   BOXWAVE_GOLDEN_DIR)
import assert from "node:assert/strict";
import {spawnSync} from "node:child_process";
import {mkdtempSync, readFileSync, rmSync} from "node:fs";
import {tmpdir} from "node:os";
import {dirname, join} from "node:path";
import {test} from "node:test";
import {fileURLToPath} from "node:url";
import vm from "node:vm";
import {joinScripts} from "../view/join.mjs";

const here = dirname(fileURLToPath(import.meta.url));

// The reading and level code as the page runs it: one script, one global scope.
function reader() {
  const context = vm.createContext({TextDecoder});
  return vm.runInContext(`${joinScripts(["result_file.js", "level.js", "sweep_level.js"])}
    ({parseResult, ResultFileError, findLevel, findSweepLevel, levelSummary, summary});`, context);
}

function answers(directory) {
  const python = process.env.BOXWAVE_PYTHON || "python3";
  const made = spawnSync(python, ["-B", join(here, "cases.py"), directory], {encoding: "utf8"});
  assert.equal(made.status, 0, made.stderr);
  return JSON.parse(made.stdout);
}

test("each case of the table", async (t) => {
  const directory = mkdtempSync(join(tmpdir(), "boxwave-reading-"));
  t.after(() => rmSync(directory, {recursive: true, force: true}));
  const page = reader();
  for (const answer of answers(directory)) {
    await t.test(answer.name, () => {
      let result;
      try {
        result = page.parseResult(new Uint8Array(readFileSync(answer.path)));
      } catch (error) {
        if (!(error instanceof page.ResultFileError)) throw error;
        assert.equal(error.message, answer.error);
        return;
      }
      assert.equal(answer.error, undefined, "read where refused");
      assert.equal(page.summary(result.reading), answer.summary);
      assert.deepEqual([...result.reading.notes], answer.notes);
      const level = page.levelSummary(result.rePsi ? page.findLevel(result.rePsi) : page.findSweepLevel(result));
      assert.equal(level, answer.level);
    });
  }
});
