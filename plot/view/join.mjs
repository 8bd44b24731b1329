// The page's own scripts as one text, each headed by its name, in the order
// they run: the figures first, the page and its engine last.
import {readFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
export const PAGE_SCRIPTS = ["figures.js", "reference_figures.js", "page.js",
                             "compute_client.js", "explain.js", "study.js", "compute_form.js"];

// Line ends as the HTML parser leaves them in the page.
export const readText = (...path) => readFileSync(join(...path), "utf8").replace(/\r\n?/g, "\n");

export function joinScripts(names = PAGE_SCRIPTS) {
  return names.map((name) => `// ${name}\n${readText(here, name)}`).join("\n");
}
