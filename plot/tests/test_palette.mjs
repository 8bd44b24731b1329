// The charts' colours against the panels they are drawn on: every line,
// marker and map colour at least 3 : 1 (WCAG's non-text contrast), in the
// light scheme (and on paper, which is light) and in the dark one; and runs
// told apart by more than colour.
import {test} from "node:test";
import assert from "node:assert/strict";
import {DIVERGING, LEAST_CONTRAST, PANEL, RUNS, RUN_DASHES, RUN_MARKS, SEQUENTIAL, SERIES, contrast, runDash, runMark}
  from "../view/palette.js";

test("contrast as WCAG computes it", () => {
  assert.equal(contrast("#000000", "#ffffff"), 21);
  assert.equal(contrast("#ffffff", "#ffffff"), 1);
  // The grey that WCAG's examples give 4.5 : 1 on white.
  assert.equal(contrast("#767676", "#ffffff").toFixed(2), "4.54");
});

test("every colour stands out from its panel in both schemes", () => {
  for (const scheme of ["light", "dark"]) {
    const colours = {runs: RUNS[scheme], sequential: SEQUENTIAL[scheme], diverging: DIVERGING[scheme],
                     series: Object.values(SERIES)};
    for (const [name, list] of Object.entries(colours)) {
      for (const colour of list) {
        const ratio = contrast(colour, PANEL[scheme]);
        assert.ok(ratio >= LEAST_CONTRAST, `${scheme} ${name} ${colour}: ${ratio.toFixed(2)} : 1`);
      }
    }
  }
});

test("the eleven runs of a sweep differ in mark or dash, not colour alone", () => {
  const looks = new Set(Array.from({length: 11}, (_, run) => `${runMark(run)} ${runDash(run)}`));
  assert.equal(looks.size, 11);
  assert.equal(new Set(RUN_MARKS).size, RUN_MARKS.length);
  assert.ok(RUN_DASHES.length > 1);
});
