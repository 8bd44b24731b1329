// The frame the explanation's newer charts share: a title, a legend below
// that toggles nothing, and room for the axes' names.
export function chartFrame(ink, title) {
  return {animation: false, backgroundColor: "transparent",
          title: {text: title, left: "center", textStyle: {fontSize: 13, color: ink.text}},
          legend: {bottom: 0, selectedMode: false, textStyle: {fontSize: 11, color: ink.text}},
          grid: {left: 64, right: 20, top: 36, bottom: 64}};
}
