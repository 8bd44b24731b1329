// The form that computes a level, and the page's address, which names the
// levels computed and shown: #boxwave_2d=5, several joined by &, each reply
// percent-encoded (#boxwave_1d=%20%2B3%20 is the reply " +3 ").  Opening
// such an address, or changing it, computes what it names that is not shown
// yet; the address then follows the computed panels as they come and go, so
// that a bookmark or a link shows them again.  A reply that the program
// refuses is shown once and leaves the address.
"use strict";

// A panel is named by the reply while it computes, by the level read once
// it is computed.
const replyName = (program, reply) => `${program} reply “${reply}”`;

// The panel of a level computed here; asked: from the form, whose user is
// shown the new panel (it may be far below, on a phone) and given its focus.
function showComputation(program, reply, asked = false) {
  const panel = addPanel(replyName(program, reply));
  panel.dataset.program = program;
  panel.dataset.reply = reply;
  const busy = element("p", "computing", "computing…");
  panel.append(busy);
  showBusy(+1);
  const drawing = computeLevel(program, reply).then(({bytes, level}) => {
    panel.rename(`${program} level ${level}`);
    busy.remove();
    draw(panel, parseResult(bytes), bytes, {program, level});
  });
  settle(panel, drawing.finally(() => busy.remove())).finally(() => showBusy(-1));
  if (asked) panel.focus();
  return panel;
}

// While levels compute, the form says so.
let computing = 0;
function showBusy(change) {
  computing += change;
  const form = document.getElementById("compute");
  form.setAttribute("aria-busy", String(computing > 0));
  form.querySelector(".status").textContent = computing > 0 ? "computing…" : "";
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

const computationsShown = (selector = "") =>
  [...document.querySelectorAll(`#results .result[data-program]${selector}`)]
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
  const hash = computationsShown(":not(.reply-refused)")
    .map(([program, reply]) => `${program}=${encodeURIComponent(reply)}`).join("&");
  const address = location.href.replace(/#.*$/s, "") + (hash ? `#${hash}` : "");
  if (address !== location.href) history.replaceState(null, "", address);
}

// Where the form wraps below the file buttons it loses its dividing line.
// Whether it wraps is always measured with the line, so that taking the line
// away (which narrows the form) cannot bring it back up and start over.
function followWrapping(form) {
  const first = form.parentElement.querySelector(".button");
  const check = () => {
    form.classList.remove("wrapped");
    const below = form.getBoundingClientRect().top >= first.getBoundingClientRect().bottom;
    form.classList.toggle("wrapped", below);
  };
  window.addEventListener("resize", check);
  // "Remove all" comes and goes with the panels, on the same row.
  new MutationObserver(check).observe(document.body, {attributeFilter: ["class"]});
  check();
}

function startComputeForm() {
  const form = document.getElementById("compute");
  if (computeLevel.unavailable) {
    form.querySelector("button[type=submit]").disabled = true;
    document.getElementById("cannot-compute").textContent = computeLevel.unavailable;
  }
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    if (computeLevel.unavailable) return;
    showComputation(form.elements.program.value, form.elements.reply.value, true);
  });
  new MutationObserver(followAddress).observe(document.getElementById("results"),
                                              {childList: true, subtree: true, attributeFilter: ["class"]});
  window.addEventListener("hashchange", computeAddress);
  followWrapping(form);
  computeAddress();
}

startComputeForm();
