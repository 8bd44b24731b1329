// Where a form wraps to the start of a row it loses its dividing line.
// Whether it does is always measured with the line, so that taking the line
// away (which narrows the form) cannot bring it back up and start over.
export function followWrapping(form) {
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
