// A what-if setting of the scheme: the step count M, the grid's intervals N,
// the scheme, the run (1D) and the step m of the time control, as the query
// the engine reads (program=1&level=1&run=1.05&steps=90000&…) and as the
// entries of the page's address after the computation they belong to
// (#boxwave_1d=1&steps=900000&scheme=crank-nicolson).  Pure, tested under node.

export const SCHEMES = {"euler": "forward Euler", "crank-nicolson": "Crank–Nicolson", "exact": "exact in time"};
// The programs' own setting of each program (1: boxwave_1d, 2: boxwave_2d).
export const PROGRAMS_SETTING = {1: {run: "1.05", steps: 90000, intervals: 20, scheme: "euler"},
                                 2: {run: "1", steps: 90000, intervals: 10, scheme: "euler"}};
export const INTERVALS = {1: {least: 10, most: 200, by: 2}, 2: {least: 5, most: 50, by: 1}};
// The step count's knob: three decades on a logarithmic scale, a hundred
// places a decade, from 9,000 by way of the programs' 90,000 to 9,000,000.
export const STEPS_LEAST = 9000;
export const STEPS_PLACES = 300;
export const SETTING_KEYS = ["run", "steps", "intervals", "scheme", "step"];

export const stepsAt = (place) => (place % 100 === 0 ? STEPS_LEAST * 10 ** (place / 100)
  : Number((STEPS_LEAST * 10 ** (place / 100)).toPrecision(3)));
export const placeOfSteps = (steps) => Math.round(100 * Math.log10(steps / STEPS_LEAST));

// setting: {run, steps, intervals, scheme, step}; step null is the run's end.
export const isProgramsSetting = (program, setting) =>
  ["steps", "intervals", "scheme"].every((key) => setting[key] === PROGRAMS_SETTING[program][key]);

export function settingQuery(program, level, setting) {
  const run = program === 1 ? `&run=${setting.run}` : "";
  return `program=${program}&level=${level}${run}&steps=${setting.steps}&intervals=${setting.intervals}` +
         `&scheme=${setting.scheme}&step=${setting.step ?? setting.steps}`;
}

// The address entries of what differs from the programs' setting, in the
// order of SETTING_KEYS ("" where nothing does).
export function settingAddress(program, setting) {
  const programs = {...PROGRAMS_SETTING[program], step: null};
  return SETTING_KEYS.filter((key) => setting[key] !== undefined && setting[key] !== programs[key] &&
                                      !(key === "run" && program === 2))
    .map((key) => `${key}=${encodeURIComponent(String(setting[key]))}`).join("&");
}

// A setting from its address entries [[key, value]], over the programs' own:
// {setting} or {why} in words where a value is not one the knobs take.
export function settingFrom(program, entries) {
  const setting = {...PROGRAMS_SETTING[program], step: null};
  const whole = (text) => (/^[0-9]{1,8}$/.test(text) ? Number(text) : NaN);
  const range = INTERVALS[program];
  for (const [key, value] of entries) {
    const number = whole(value);
    const bad = {
      run: () => program !== 1 || !/^[0-9]*\.?[0-9]+$/.test(value) || !(Number(value) > 0 && Number(value) <= 2),
      steps: () => !(number >= 1 && number <= 10000000),
      intervals: () => !(number >= range.least && number <= range.most && (number - range.least) % range.by === 0),
      scheme: () => !Object.hasOwn(SCHEMES, value),
      step: () => !(number >= 0),
    }[key];
    if (bad()) return {why: `the link's ${key}=${value} is not a setting of the scheme's knobs`};
    setting[key] = key === "run" || key === "scheme" ? value : number;
  }
  if (setting.step !== null && setting.step > setting.steps) {
    return {why: `the link's step=${setting.step} is past the run's ${setting.steps} steps`};
  }
  return {setting};
}
