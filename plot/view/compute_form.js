// The form that computes a level, and the page's address, which names the
// levels computed and shown: #boxwave_2d=5, several joined by &, each reply
// percent-encoded (#boxwave_1d=%20%2B3%20 is the reply " +3 "), and the
// level studies (#study_boxwave_2d=1..40, study.js).  Opening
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
  panel.dataset.address = `${program}=${encodeURIComponent(reply)}`;
  const busy = element("p", "computing", "computing…");
  panel.append(busy);
  showBusy(+1);
  const drawing = computeLevel(program, reply).then(async ({bytes, level}) => {
    panel.rename(`${program} level ${level}`);
    const doc = await computeLevel.analyse(bytes, String(level), true);
    busy.remove();
    draw(panel, doc, bytes, {program, level});
  });
  settle(panel, drawing.finally(() => busy.remove())).finally(() => showBusy(-1));
  if (asked) showAsked(panel);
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

// The entries of an address that the page knows: {address, show}, address
// as the panel it makes will name itself, show making that panel.
function namedInAddress(hash) {
  return hash.replace(/^#/, "").split("&").flatMap((entry) => {
    const at = entry.indexOf("=");
    try {
      const key = decodeURIComponent(entry.slice(0, at));
      const value = decodeURIComponent(entry.slice(at + 1));
      if (at > 0 && key in PROGRAMS) {
        return [{address: `${key}=${encodeURIComponent(value)}`, show: () => showComputation(key, value)}];
      }
      const program = key.replace(/^study_/, "");
      if (at > 0 && key.startsWith("study_") && program in PROGRAMS) {
        const [, first, last] = /^(.*)\.\.(.*)$/.exec(value) || [null, value, ""];
        const range = studyRange(program, first, last);
        const address = "why" in range ? null : studyAddress(program, range.first, range.last);
        return [{address, show: () => showStudy(program, first, last)}];
      }
      return [];
    } catch {
      return [];  // not percent-encoded text
    }
  });
}

function computeAddress() {
  const shown = [...document.querySelectorAll("#results .result[data-address]")].map((p) => p.dataset.address);
  for (const {address, show} of namedInAddress(location.hash)) {
    const at = address === null ? -1 : shown.indexOf(address);
    if (at >= 0) shown.splice(at, 1);
    else show();
  }
}

function followAddress() {
  const hash = [...document.querySelectorAll("#results .result[data-address]:not(.reply-refused)")]
    .map((panel) => panel.dataset.address).join("&");
  const address = location.href.replace(/#.*$/s, "") + (hash ? `#${hash}` : "");
  if (address !== location.href) history.replaceState(null, "", address);
}

// Where a form wraps to the start of a row it loses its dividing line.
// Whether it does is always measured with the line, so that taking the line
// away (which narrows the form) cannot bring it back up and start over.
function followWrapping(form) {
  const check = () => {
    form.classList.remove("wrapped");
    const row = form.parentElement.getBoundingClientRect().left;
    const start = form.getBoundingClientRect().left - parseFloat(getComputedStyle(form).marginLeft);
    form.classList.toggle("wrapped", start <= row + 1);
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
