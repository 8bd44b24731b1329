// What the knobs and the time control of an explanation share: the setting
// (the programs' own, or the link's, or the knobs'), the engine's what-if
// documents of it (through the worker: the run's end once a setting is
// chosen, and a frame for each step the time control reaches, the latest
// of each alone asked for), the note that says when the references are not
// of the programs' setting, and the panel's address, which names the setting.
import {computeLevel} from "./compute_client.js";
import {computationAddress} from "./address.js";
import {element} from "./page.js";
import {referenceChart} from "./explain_parts.js";
import {latestRequest} from "./latest_request.js";
import {stepsText} from "./mechanism_words.js";
import {shown} from "./figures.js";
import {timeControl} from "./time_control.js";
import {whatIfKnobs} from "./what_if_knobs.js";
import {PROGRAMS_SETTING, SCHEMES, isProgramsSetting, settingAddress, settingFrom, settingQuery}
  from "./what_if_setting.js";

// A setting in words: "M = 900,000 steps of forward Euler on N = 20 intervals".
export const settingWords = (setting) =>
  `M = ${stepsText(setting.steps)} steps ${setting.scheme === "exact" ? "exact in time" : `of ${SCHEMES[setting.scheme]}`} ` +
  `on N = ${setting.intervals} intervals`;

const sameSetting = (one, other) => ["run", "steps", "intervals", "scheme"].every((key) =>
  key === "run" ? Number(one.run) === Number(other.run) : one[key] === other[key]);

// end(doc, programs): the run's end is shown, from doc (the what-if document
// at m = M) or, in the programs' setting, from the file's document (doc null);
// frame(doc) gives {option(ink), text} of the time control's chart.
export function whatIfExplanation({program, level, panel, run, end, frame}) {
  const programs = PROGRAMS_SETTING[program];
  let setting = {...programs, run, step: null};
  const note = element("p", "what-if-note");
  const linked = settingFrom(program, panel.linkedSetting ?? []);
  let linkRefused = "";
  if (linked.why) linkRefused = `The link's setting is not taken: ${linked.why}; the knobs are at the programs' setting.`;
  else setting = {...setting, ...linked.setting};
  let started = false;

  const say = (refusal = "") => {
    note.classList.toggle("why-error", Boolean(refusal || linkRefused));
    const other = !isProgramsSetting(program, setting);
    note.hidden = !refusal && !linkRefused && !other;
    note.textContent = refusal ? `Not computed: ${refusal}.`
      : linkRefused || (other ? `Not the programs' setting: the file's numbers are of the programs' setting ` +
        `(${settingWords(programs)}), and the references below are now of another (${settingWords(setting)}).` : "");
  };
  let addressLater = null;
  const follow = () => {
    if (panel.dataset.address === undefined) return;
    clearTimeout(addressLater);
    addressLater = setTimeout(() => {
      panel.dataset.address = [computationAddress(panel.dataset.program, panel.dataset.reply),
                               settingAddress(program, setting)].filter(Boolean).join("&");
    }, 200);
  };

  const watch = element("div", "why-watch");
  watch.append(element("p", "why-about", "Watch the run: the time control steps through it, drawing the scheme " +
    "after m steps beside the grid exact in time and the particle in the box at t = m·Δt (at m = M in the " +
    "programs' setting, the file's record too), and " +
    (program === 1 ? "the modes below follow it." : "the mode's growth and turn below follow it.")));
  let chart = null;
  let asked = 0;
  const draw = (doc) => {
    const {option, text} = frame(doc);
    if (chart) chart.update(option);
    else chart = referenceChart(watch, option, text);
    chart.setAttribute("aria-label", text);
  };
  const fail = (error) => say(error.message || String(error));
  const words = (doc) => `m = ${stepsText(doc.setting.step)} of ${stepsText(doc.setting.steps)} steps, ` +
                         `t = ${shown(doc.t_over_T)} T`;
  // Frames that the control itself asked for are said; those of a new run or
  // setting are not (the sentences say what changed).
  let quiet = true;
  const frames = latestRequest((query) => {
    asked = performance.now();
    return computeLevel.whatIf(query);
  }, (doc) => {
    control.element.dataset.roundTrip = (performance.now() - asked).toFixed(1);
    if (doc.refusal) return say(doc.refusal);
    if (!sameSetting(doc.setting, setting)) return;
    draw(doc);
    control.shown(words(doc), quiet);
  }, fail);
  const ends = latestRequest((query) => computeLevel.whatIf(query), (doc) => {
    if (doc.refusal) return say(doc.refusal);
    if (!sameSetting(doc.setting, setting) || isProgramsSetting(program, setting)) return;
    end(doc, false);
    if (setting.step === null) {
      draw(doc);
      control.shown(words(doc), true);
    }
  }, fail);
  const control = timeControl((m) => {
    quiet = false;
    setting.step = m === setting.steps ? null : m;
    follow();
    frames(settingQuery(program, level, {...setting, step: m}));
  });
  watch.append(control.element);

  // The run's end of the setting now chosen, and the frame the control stands at.
  const refresh = () => {
    quiet = true;
    say();
    follow();
    control.reset(setting.steps, setting.step);
    const other = !isProgramsSetting(program, setting);
    if (!other) end(null, true);
    if (other) ends(settingQuery(program, level, {...setting, step: null}));
    if (!other || setting.step !== null) frames(settingQuery(program, level, setting));
  };
  const knobs = whatIfKnobs(program, setting, (next) => {
    setting = {...setting, steps: next.steps, intervals: next.intervals, scheme: next.scheme, step: null};
    linkRefused = "";
    refresh();
  });
  return {
    knobs: knobs.element, note, watch,
    setting: () => setting,
    // A run chosen (1D): {run, step}.
    choose: (part) => {
      setting = {...setting, ...part};
      if (started) refresh();
    },
    start: () => {
      started = true;
      refresh();
    },
  };
}
