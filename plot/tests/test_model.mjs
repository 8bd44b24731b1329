// The page's model under node, apart from its view: the address and the
// range of a level study, as ES modules of the page.
//
//   node --test test_model.mjs
import assert from "node:assert/strict";
import {test} from "node:test";
import {parseAddress} from "../view/address.js";
import {MOST_STUDY_LEVELS, studyRange} from "../view/study_range.js";
import {PROGRAMS_SETTING, placeOfSteps, settingAddress, settingFrom, settingQuery, stepsAt} from "../view/what_if_setting.js";

test("an address names computations and studies, and nothing else", () => {
  assert.deepEqual(parseAddress("#boxwave_1d=%20%2B3%20&boxwave_2d=5&study_boxwave_2d=1..40"), [
    {compute: {program: "boxwave_1d", reply: " +3 ", setting: []}, address: "boxwave_1d=%20%2B3%20"},
    {compute: {program: "boxwave_2d", reply: "5", setting: []}, address: "boxwave_2d=5"},
    {study: {program: "boxwave_2d", first: "1", last: "40"}, address: "study_boxwave_2d=1..40"},
  ]);
  // Names that an object has of its own kind are no programs.
  for (const key of ["toString", "__proto__", "constructor", "hasOwnProperty", "boxwave_3d", "study_toString"]) {
    assert.deepEqual(parseAddress(`#${key}=1`), [{unknown: key}], key);
  }
  assert.deepEqual(parseAddress("#%E0%A4%A=1&&"), [{unknown: "%E0%A4%A=1"}]);
  assert.deepEqual(parseAddress(""), []);
  // A study refused keeps no address entry.
  assert.deepEqual(parseAddress("#study_boxwave_1d=0..3"),
                   [{study: {program: "boxwave_1d", first: "0", last: "3"}, address: null}]);
});

test("a study's range: whole 32-bit numbers, in order, bounded, without boxwave_1d's level 0", () => {
  assert.deepEqual(studyRange("boxwave_2d", " 1", "40 "), {first: 1, last: 40});
  assert.deepEqual(studyRange("boxwave_2d", "-3", "+3"), {first: -3, last: 3});
  for (const [program, first, last, why] of [
    ["boxwave_2d", "1.5", "3", "a study needs the first and the last level, as whole numbers"],
    ["boxwave_2d", "5", "1", "the range is reversed: from 5 down to 1; give the lower level first"],
    ["boxwave_1d", "-2", "2", "the range holds level 0, which boxwave_1d refuses (it has no period): study levels above 0"],
    ["boxwave_2d", "1", String(MOST_STUDY_LEVELS + 1),
     `the range holds ${MOST_STUDY_LEVELS + 1} levels; a study takes at most ${MOST_STUDY_LEVELS}`],
    ["boxwave_2d", "2147483647", "2147483648", "the levels are 32-bit numbers, from −2147483648 to 2147483647"],
  ]) {
    assert.deepEqual(studyRange(program, first, last), {why}, `${first}..${last}`);
  }
});

test("a what-if setting follows its computation in the address, and names the engine's query", () => {
  assert.deepEqual(parseAddress("#boxwave_1d=1&steps=900000&scheme=crank-nicolson&boxwave_2d=1&study_boxwave_2d=1..3"), [
    {compute: {program: "boxwave_1d", reply: "1", setting: [["steps", "900000"], ["scheme", "crank-nicolson"]]},
     address: "boxwave_1d=1&steps=900000&scheme=crank-nicolson"},
    {compute: {program: "boxwave_2d", reply: "1", setting: []}, address: "boxwave_2d=1"},
    {study: {program: "boxwave_2d", first: "1", last: "3"}, address: "study_boxwave_2d=1..3"},
  ]);
  // A setting with no computation before it names nothing.
  assert.deepEqual(parseAddress("#steps=9000&study_boxwave_1d=1..2&run=0.55"),
                   [{unknown: "steps"}, {study: {program: "boxwave_1d", first: "1", last: "2"},
                                         address: "study_boxwave_1d=1..2"}, {unknown: "run"}]);
  const {setting} = settingFrom(1, [["run", "0.55"], ["steps", "9000"], ["intervals", "40"], ["step", "4500"]]);
  assert.deepEqual(setting, {run: "0.55", steps: 9000, intervals: 40, scheme: "euler", step: 4500});
  assert.equal(settingQuery(1, 1, setting), "program=1&level=1&run=0.55&steps=9000&intervals=40&scheme=euler&step=4500");
  assert.equal(settingAddress(1, setting), "run=0.55&steps=9000&intervals=40&step=4500");
  assert.equal(settingAddress(2, {...PROGRAMS_SETTING[2], step: null}), "");
  assert.equal(settingQuery(2, -3, {...PROGRAMS_SETTING[2], step: null}),
               "program=2&level=-3&steps=90000&intervals=10&scheme=euler&step=90000");
  for (const [program, entries] of [[1, [["intervals", "21"]]], [2, [["intervals", "51"]]], [1, [["scheme", "implicit"]]],
                                    [1, [["steps", "0"]]], [1, [["run", "2.5"]]], [2, [["run", "1"]]],
                                    [1, [["steps", "9000"], ["step", "9001"]]], [1, [["steps", "1e5"]]]]) {
    assert.ok("why" in settingFrom(program, entries), JSON.stringify(entries));
  }
  // The step count's knob: 9,000 to 9,000,000 on a logarithmic scale, the programs' 90,000 on it.
  assert.deepEqual([0, 100, 200, 300].map(stepsAt), [9000, 90000, 900000, 9000000]);
  assert.equal(placeOfSteps(90000), 100);
});
