// The colours of the charts, each at least 3 : 1 against the panel it is
// drawn on (the light panel, which paper shares, and the dark one), and the
// marks and dashes that tell the runs of a sweep apart without their colour.
// A pure module: the charts import it, and so does its test under node.

export const PANEL = {light: "#ffffff", dark: "#1b1b1f"};
export const LEAST_CONTRAST = 3;

// The runs of a sweep in order of their end times, first to last: on the
// light panel viridis from teal to its darkest purple, so that the last run
// (the one that grows most) stands out most; on the dark panel from teal to
// yellow, for the same reason.
export const RUNS = {
  light: ["#1f9d89", "#238f8c", "#26818e", "#2c748e", "#31678e", "#38588b", "#3e4889", "#433880", "#482878",
          "#461466", "#440154"],
  dark: ["#287d8e", "#238d8c", "#1f9d89", "#2bac80", "#3cba75", "#5dc762", "#81d24c", "#aadc32", "#d4e228",
         "#fde725"],
};
// A scale of small to large values (the relative difference of a grid from
// its reference): the same viridis, low to high.
export const SEQUENTIAL = {light: [...RUNS.light].reverse(), dark: RUNS.dark};
// Re ψ, negative to positive: blue, a grey at 0, red; every step apart from
// the panel, so that no node of the map is lost in it.
export const DIVERGING = {
  light: ["#053061", "#2166ac", "#4393c3", "#7098ab", "#86939a", "#929292", "#a48e81", "#c18267", "#d6604d",
          "#b2182b", "#67001f"],
  dark: ["#a6d4f2", "#74b4e0", "#4a90c4", "#336e9b", "#546b81", "#6a6a6e", "#836060", "#a55149", "#cc5a45",
         "#ee8a63", "#ffb48a"],
};
// The lines and markers of the explanation's and the study's charts, in both
// schemes: the file, the three references, the values frozen by single
// precision, and a run whose end time is not a number.
export const SERIES = {file: "#d62728", euler: "#1f77b4", grid: "#2ca02c", continuum: "#9467bd",
                       frozen: "#e3710c", none: "#888888"};

// A run's mark and dash by its place in the sweep.
export const RUN_MARKS = ["circle", "rect", "triangle", "diamond", "emptyCircle", "emptyRect", "emptyTriangle",
                          "emptyDiamond", "pin", "arrow", "roundRect"];
export const RUN_DASHES = ["solid", "dashed", "dotted"];
export const runMark = (run) => RUN_MARKS[run % RUN_MARKS.length];
export const runDash = (run) => RUN_DASHES[run % RUN_DASHES.length];

// WCAG's relative luminance of a colour #rrggbb, and the contrast of two.
export function luminance(colour) {
  const [r, g, b] = [1, 3, 5].map((at) => {
    const c = parseInt(colour.slice(at, at + 2), 16) / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

export function contrast(one, other) {
  const [light, dark] = [luminance(one), luminance(other)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}
