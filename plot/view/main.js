// The page's code, one bundle: the page and its panels, then the forms that
// compute levels and studies.
import "./page.js";
import "./study.js";
import "./compute_form.js";
