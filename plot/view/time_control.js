// The time control of an explanation: play, pause, a step back and forward,
// and a scrubber over the run's steps m = 0 … M, in FRAMES places (m the
// nearest whole step to M·place/FRAMES).  The explanation asks the engine
// for the frame of each step the control reaches (onStep(m)) and calls
// shown(words) once it is drawn; playing waits for each frame before the
// next, so that never more than one is asked for at a time.  What the
// control reached is said politely once it rests, not at every frame.
import {element} from "./page.js";
import {stepsText} from "./mechanism_words.js";

export const FRAMES = 200;
// Play goes through the run in FRAMES / PLAY_STRIDE frames, at most one
// every PLAY_PAUSE ms: a few seconds from m = 0 to M.
const PLAY_STRIDE = 2;
const PLAY_PAUSE = 40;
const SAID_AFTER = 400;

export function timeControl(onStep) {
  const control = element("div", "time-control");
  control.setAttribute("role", "group");
  control.setAttribute("aria-label", "Time control");
  const play = element("button", "time-play", "Play");
  play.type = "button";
  const back = element("button", "time-back", "Step back");
  back.type = "button";
  const forward = element("button", "time-forward", "Step forward");
  forward.type = "button";
  const scrub = element("input", "time-scrub");
  Object.assign(scrub, {type: "range", min: "0", max: String(FRAMES), step: "1", value: String(FRAMES)});
  const label = element("label", "time-label", "Step m ");
  label.append(scrub);
  const said = element("p", "time-said");
  said.setAttribute("aria-live", "polite");
  control.append(play, back, label, forward, said);

  let steps = 0;
  let playing = false;
  let lastFrame = 0;
  let sayLater = null;
  const stepOf = (place) => Math.round((steps * place) / FRAMES);
  const place = () => Number(scrub.value);
  const mark = () => scrub.setAttribute("aria-valuetext", `m = ${stepsText(stepOf(place()))} of ${stepsText(steps)}`);
  const go = (to) => {
    scrub.value = String(Math.max(0, Math.min(FRAMES, to)));
    mark();
    lastFrame = performance.now();
    onStep(stepOf(place()));
  };
  const pause = () => {
    playing = false;
    play.textContent = "Play";
  };
  play.addEventListener("click", () => {
    if (playing) {
      pause();
      return;
    }
    playing = true;
    play.textContent = "Pause";
    go(place() >= FRAMES ? 0 : place() + PLAY_STRIDE);
  });
  back.addEventListener("click", () => { pause(); go(place() - 1); });
  forward.addEventListener("click", () => { pause(); go(place() + 1); });
  scrub.addEventListener("input", () => { pause(); go(place()); });

  return {
    element: control,
    // A new run or setting: the control stands at step m (null: its end, M).
    reset: (M, m = null) => {
      pause();
      steps = M;
      scrub.value = String(m === null ? FRAMES : Math.round((FRAMES * m) / M));
      mark();
    },
    // The step the control stands at (M at its end).
    step: () => stepOf(place()),
    // The frame of the step asked for last is drawn: words says where it
    // is (quiet: said to no one, as when the explanation is first filled).
    shown: (words, quiet = false) => {
      if (playing && place() >= FRAMES) pause();
      clearTimeout(sayLater);
      if (playing || quiet) {
        said.setAttribute("aria-live", "off");
        said.textContent = words;
      } else {
        said.setAttribute("aria-live", "polite");
        sayLater = setTimeout(() => { said.textContent = words; }, SAID_AFTER);
      }
      if (playing) {
        setTimeout(() => { if (playing) go(place() + PLAY_STRIDE); },
                   Math.max(0, PLAY_PAUSE - (performance.now() - lastFrame)));
      }
    },
    pause,
  };
}
