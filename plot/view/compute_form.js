// The form that computes a level, and the page's address (address.js).
// Opening an address, or changing it, computes what it names that is not
// shown yet; the address then follows the computed panels as they come and
// go, so that a bookmark or a link shows them again.  A reply that the
// program refuses, and an entry that names nothing the page knows, is shown
// once and leaves the address.
import {ADDRESS_PROGRAMS, boundedEntries, computationAddress, parseAddress} from "./address.js";
import {computeLevel} from "./compute_client.js";
import {followWrapping} from "./form_wrapping.js";
import {addPanel, cutText, draw, element, markRefused, settle, showAsked} from "./page.js";
import {showStudy} from "./study.js";

// A panel is named by the reply while it computes, by the level read once
// it is computed.
const replyName = (program, reply) => `${program} reply “${cutText(reply)}”`;

// The panel of a level computed here; asked: from the form, whose user is
// shown the new panel (it may be far below, on a phone) and given its focus.
// A link's what-if setting of its explanation: setting ([[key, value]]),
// and the address that names the computation with it.
function showComputation(program, reply, asked = false, setting = [], address = computationAddress(program, reply)) {
  const panel = addPanel(replyName(program, reply));
  panel.dataset.program = program;
  panel.dataset.reply = reply;
  panel.dataset.address = address;
  panel.linkedSetting = setting;
  const busy = element("p", "computing", "computing…");
  panel.append(busy);
  panel.setAttribute("aria-busy", "true");
  const form = document.getElementById("compute");
  const status = form.querySelector(".status");
  status.textContent = "computing…";
  let drawn = null;
  const drawing = computeLevel(program, reply).then(async ({bytes, level}) => {
    panel.rename(`${program} level ${level}`);
    const doc = await computeLevel.analyse(bytes, String(level), true);
    busy.remove();
    draw(panel, doc, bytes, {program, level});
    drawn = `${program} level ${level} drawn`;
  });
  settle(panel, drawing.finally(() => busy.remove()), () => {
    panel.removeAttribute("aria-busy");
    // Each outcome is said once, in the form's status: the level drawn, or
    // the refusal's words, with the field that was refused marked so.
    status.textContent = drawn ?? panel.refusal ?? "";
    if (asked) markRefused([form.elements.reply], drawn ? null : panel);
  });
  if (asked) showAsked(panel);
  return panel;
}

// The entries of the address with what shows each: {address, show}, address
// as the panel it makes will name itself (null: none, the panel refuses).
function namedInAddress(hash) {
  const {entries, beyond} = boundedEntries(parseAddress(hash));
  const named = entries.map((entry) => {
    if (entry.compute) {
      const {program, reply, setting} = entry.compute;
      return {address: entry.address, show: () => showComputation(program, reply, false, setting, entry.address)};
    }
    if (entry.study) {
      const {program, first, last} = entry.study;
      return {address: entry.address, show: () => showStudy(program, first, last)};
    }
    return {address: null, show: () => showUnknown(entry.unknown)};
  });
  if (beyond) named.push({address: null, show: () => showBeyond(beyond)});
  return named;
}

// What a link names beyond its bound: one panel that says so.
function showBeyond(words) {
  const panel = addPanel("address");
  panel.what("not all shown");
  panel.append(element("p", "error", `Not all shown: ${words}.`));
  panel.classList.add("refused", "reply-refused");
  panel.dataset.state = "done";
}

// An entry of the address that names nothing the page knows: refused in
// words, and left out of the address.
function showUnknown(text) {
  const panel = addPanel(`address entry “${cutText(text)}”`);
  panel.what("not understood");
  panel.append(element("p", "error", `Not shown: the address names “${cutText(text)}”, which is none of ` +
                                     `${ADDRESS_PROGRAMS.join(", ")} or study_${ADDRESS_PROGRAMS.join(", study_")}.`));
  panel.classList.add("refused", "reply-refused");
  panel.dataset.state = "done";
}

// The address the panels were last matched to.  A new one (typed, or set
// by a script) waits for its hashchange to be computed; until then the
// panels' changes must not write the old address back over it.
let addressMatched = null;

function computeAddress() {
  addressMatched = location.hash;
  const shown = [...document.querySelectorAll("#results .result[data-address]")].map((p) => p.dataset.address);
  for (const {address, show} of namedInAddress(location.hash)) {
    const at = address === null ? -1 : shown.indexOf(address);
    if (at >= 0) shown.splice(at, 1);
    else show();
  }
}

function followAddress() {
  if (location.hash !== addressMatched) return;
  const hash = [...document.querySelectorAll("#results .result[data-address]:not(.reply-refused)")]
    .map((panel) => panel.dataset.address).join("&");
  const address = location.href.replace(/#.*$/s, "") + (hash ? `#${hash}` : "");
  if (address !== location.href) history.replaceState(null, "", address);
  addressMatched = location.hash;
}

function startComputeForm() {
  const form = document.getElementById("compute");
  if (computeLevel.unavailable) {
    form.querySelector("button[type=submit]").disabled = true;
    document.getElementById("cannot-compute").textContent = computeLevel.unavailable;
  }
  form.elements.reply.addEventListener("input", () => markRefused([form.elements.reply], null));
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    if (computeLevel.unavailable) return;
    showComputation(form.elements.program.value, form.elements.reply.value, true);
  });
  new MutationObserver(followAddress).observe(document.getElementById("results"),
                                              {childList: true, subtree: true, attributeFilter: ["class", "data-address"]});
  window.addEventListener("hashchange", computeAddress);
  followWrapping(form);
  computeAddress();
}

startComputeForm();
