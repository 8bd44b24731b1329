// The what-if knobs of an explanation: the step count M on a logarithmic
// scale (the programs' 90,000 marked), the grid's intervals N and the
// scheme, with a way back to the programs' setting.  Each is a native
// control: a range moved by keys, touch or mouse, radio buttons for the
// scheme; each change is given to onChange once it is made.
import {element} from "./page.js";
import {stepsText} from "./mechanism_words.js";
import {INTERVALS, PROGRAMS_SETTING, SCHEMES, STEPS_PLACES, isProgramsSetting, placeOfSteps, stepsAt}
  from "./what_if_setting.js";

let made = 0;

function range(name, least, most, by) {
  const input = element("input");
  Object.assign(input, {type: "range", name, min: String(least), max: String(most), step: String(by)});
  return input;
}

// setting: {steps, intervals, scheme, …}; onChange(setting) with the new one.
export function whatIfKnobs(program, setting, onChange) {
  const id = ++made;
  const programs = PROGRAMS_SETTING[program];
  const knobs = element("fieldset", "what-if");
  knobs.append(element("legend", "", "What if: the scheme's own knobs"));
  let now = {...setting};

  const steps = range("steps", 0, STEPS_PLACES, 1);
  const stepsSaid = element("output", "what-if-value");
  const marks = element("datalist");
  marks.id = `steps-marks-${id}`;
  for (const place of [0, placeOfSteps(programs.steps), STEPS_PLACES]) {
    marks.append(Object.assign(element("option"), {value: String(place), label: stepsText(stepsAt(place))}));
  }
  steps.setAttribute("list", marks.id);
  const stepsLabel = element("label", "what-if-knob", "Steps M ");
  stepsLabel.append(steps, stepsSaid, marks);

  const {least, most, by} = INTERVALS[program];
  const intervals = range("intervals", least, most, by);
  const intervalsSaid = element("output", "what-if-value");
  const intervalsLabel = element("label", "what-if-knob", "Intervals N ");
  intervalsLabel.append(intervals, intervalsSaid);

  const schemes = element("div", "what-if-schemes");
  schemes.setAttribute("role", "radiogroup");
  schemes.setAttribute("aria-label", "Scheme");
  schemes.append(element("span", "", "Scheme: "));
  const radios = Object.entries(SCHEMES).map(([value, name]) => {
    const label = element("label");
    const radio = Object.assign(element("input"), {type: "radio", name: `scheme-${id}`, value});
    label.append(radio, ` ${name}${value === programs.scheme ? " (the programs')" : ""}`);
    schemes.append(label);
    return radio;
  });

  const reset = element("button", "what-if-reset", "The programs' setting");
  reset.type = "button";

  const say = () => {
    const M = stepsAt(Number(steps.value));
    stepsSaid.textContent = `${stepsText(M)}${M === programs.steps ? " (the programs')" : ""}`;
    steps.setAttribute("aria-valuetext", `M = ${stepsSaid.textContent}`);
    const N = Number(intervals.value);
    intervalsSaid.textContent = `${N}${N === programs.intervals ? " (the programs')" : ""}`;
    intervals.setAttribute("aria-valuetext", `N = ${intervalsSaid.textContent}`);
  };
  const show = (setting) => {
    now = {...setting};
    steps.value = String(placeOfSteps(setting.steps));
    intervals.value = String(setting.intervals);
    radios.forEach((radio) => { radio.checked = radio.value === setting.scheme; });
    say();
    // The slider's place may stand for a step count other than the one
    // shown (a link's 12345): the text says the one in use.
    if (stepsAt(Number(steps.value)) !== setting.steps) stepsSaid.textContent = stepsText(setting.steps);
    reset.title = isProgramsSetting(program, setting) ? "The knobs are at the programs' setting" : "";
  };
  const changed = (next) => {
    show(next);
    onChange(now);
  };
  steps.addEventListener("input", say);
  intervals.addEventListener("input", say);
  steps.addEventListener("change", () => changed({...now, steps: stepsAt(Number(steps.value))}));
  intervals.addEventListener("change", () => changed({...now, intervals: Number(intervals.value)}));
  radios.forEach((radio) => radio.addEventListener("change", () => changed({...now, scheme: radio.value})));
  reset.addEventListener("click", () => changed({...now, steps: programs.steps, intervals: programs.intervals,
                                                  scheme: programs.scheme}));

  knobs.append(stepsLabel, intervalsLabel, schemes, reset);
  show(setting);
  return {element: knobs, show};
}
