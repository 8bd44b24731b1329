// The form that computes a level, and the page's address, which names the
// computations shown: #boxwave_2d=5, several joined by &, each reply
// percent-encoded (#boxwave_1d=%20%2B3%20 is the reply " +3 ").  Opening
// such an address, or changing it, computes what it names that is not shown
// yet; the address then follows the computed panels as they come and go, so
// that a bookmark or a link shows them again.
"use strict";

function computationName(program, reply) {
  const level = reply.trim();
  return /^[+-]?\d+$/.test(level) ? `${program} level ${level}` : `${program} reply “${reply}”`;
}

// The computed result is drawn as its file would be, and saved as the
// programs save it, as Result.txt.
function showComputation(program, reply) {
  const panel = showResult(computationName(program, reply), computeLevel(program, reply), "Result.txt");
  panel.dataset.program = program;
  panel.dataset.reply = reply;
  return panel;
}

function namedComputations(hash) {
  return hash.replace(/^#/, "").split("&").flatMap((entry) => {
    const at = entry.indexOf("=");
    try {
      const program = decodeURIComponent(entry.slice(0, at));
      return at > 0 && program in PROGRAMS ? [[program, decodeURIComponent(entry.slice(at + 1))]] : [];
    } catch {
      return [];  // not percent-encoded text
    }
  });
}

const computationsShown = () => [...document.querySelectorAll("#results .result[data-program]")]
  .map((panel) => [panel.dataset.program, panel.dataset.reply]);

function computeAddress() {
  const shown = computationsShown().map(([program, reply]) => `${program}=${reply}`);
  for (const [program, reply] of namedComputations(location.hash)) {
    const at = shown.indexOf(`${program}=${reply}`);
    if (at >= 0) shown.splice(at, 1);
    else showComputation(program, reply);
  }
}

function followAddress() {
  const hash = computationsShown()
    .map(([program, reply]) => `${program}=${encodeURIComponent(reply)}`).join("&");
  const address = location.href.replace(/#.*$/s, "") + (hash ? `#${hash}` : "");
  if (address !== location.href) history.replaceState(null, "", address);
}

function startComputeForm() {
  const form = document.getElementById("compute");
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    showComputation(form.elements.program.value, form.elements.reply.value);
  });
  new MutationObserver(followAddress).observe(document.getElementById("results"), {childList: true});
  window.addEventListener("hashchange", computeAddress);
  computeAddress();
}

startComputeForm();
