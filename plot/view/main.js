// The page's code, one bundle: the page and its panels, then the forms that
// compute levels and studies.
import "./page.js";
import "./study.js";
import "./compute_form.js";

// The page's engine by name (boxwaveView.computeLevel) for the benchmarks
// that time it in the page (bench/page_bench.py).
export {computeLevel} from "./compute_client.js";
