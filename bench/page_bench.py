"""Level 1 of each program computed in the viewer page, in headless Chromium
from file://: from the request to the worker to Result.txt's bytes back on
the page's main thread, and from the form's submission to the panel drawn
(and painted); a study of 60 levels; and the largest link and the largest
choice of files the page takes.  The first request is made as soon as the page has loaded,
while the worker still unpacks and compiles the module; the others once it
is idle.

    /usr/bin/python3 page_bench.py boxwave-view.html"""

import os
import shutil
import statistics
import sys
import tempfile
from pathlib import Path

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
except ImportError:
    sys.exit("page_bench.py: no selenium: install chromium, chromium-driver and python3-selenium "
             "(scripts/setup.sh test)")

CHROMIUM = os.environ.get("BOXWAVE_CHROMIUM") or shutil.which("chromium") or "/usr/bin/chromium"
CHROMEDRIVER = os.environ.get("BOXWAVE_CHROMEDRIVER") or shutil.which("chromedriver") or "/usr/bin/chromedriver"
# Chromium will not start as root with its sandbox: only there is it off.
FLAGS = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--window-size=1600,1200"] + (
            ["--no-sandbox"] if os.geteuid() == 0 else [])

REQUESTS = """
const [program, count, done] = arguments;
(async () => {
  const times = [];
  for (let k = 0; k < count; k++) {
    const start = performance.now();
    await boxwaveView.computeLevel(program, "1");
    times.push(performance.now() - start);
  }
  done(times);
})();"""

# The form submitted as Enter does; the time to the first frame after the
# panel is drawn.
DRAWN = """
const [program, done] = arguments;
const form = document.getElementById("compute");
form.elements.program.value = program;
form.elements.reply.value = "1";
const start = performance.now();
form.requestSubmit();
const panel = [...document.querySelectorAll("#results .result")].pop();
const check = () => {
  if (panel.dataset.state !== "done") return requestAnimationFrame(check);
  requestAnimationFrame(() => {
    const time = performance.now() - start;
    panel.querySelector("button.remove").click();
    done(time);
  });
};
check();"""


def main():
    page = Path(sys.argv[1]).resolve()
    with tempfile.TemporaryDirectory(prefix="boxwave-page-bench-") as profile:
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in FLAGS + [f"--user-data-dir={profile}"]:
            options.add_argument(flag)
        driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        try:
            driver.set_script_timeout(120)
            driver.get(page.as_uri())
            [first] = driver.execute_async_script(REQUESTS, "boxwave_1d", 1)
            version = driver.capabilities.get("browserVersion", "?")
            for program, what in (("boxwave_1d", "1D level 1"), ("boxwave_2d", "2D level 1")):
                steady = statistics.median(driver.execute_async_script(REQUESTS, program, 7))
                drawn = statistics.median(driver.execute_async_script(DRAWN, program) for _ in range(5))
                opening = f"; first request on opening {first:.0f} ms" if program == "boxwave_1d" else ""
                print(f"{what:<11} page    {steady:7.2f} ms request to bytes (median of 7, Chromium {version}"
                      f"{opening}); click to drawn panel {drawn:.0f} ms (median of 5)")
            for program in ("boxwave_1d", "boxwave_2d"):
                took = driver.execute_async_script(STUDY, program)
                print(f"{program[-2:].upper()} levels 1…60 page study {took / 1000:5.2f} s (Chromium {version})")
            for program in ("boxwave_1d", "boxwave_2d"):
                driver.get("about:blank")
                link = "&".join(f"{program}={level}" for level in range(1, LARGEST_LINK + 1))
                driver.get(f"{page.as_uri()}#{link}")
                took, longest, heap = driver.execute_async_script(LINK, LARGEST_LINK)
                print(f"{program[-2:].upper()} link of {LARGEST_LINK} levels {took / 1000:5.2f} s to all drawn, "
                      f"longest task {longest:.0f} ms, JS heap {heap / 2 ** 20:.0f} MiB (Chromium {version})")
            golden = Path(os.environ.get("BOXWAVE_GOLDEN_DIR", Path(__file__).resolve().parent.parent / "tests" / "golden"))
            for program in ("boxwave_1d", "boxwave_2d"):
                driver.get("about:blank")
                driver.get(page.as_uri())
                copies = Path(profile) / f"chosen-{program}"
                copies.mkdir()
                for k in range(LARGEST_LINK):
                    shutil.copy(golden / f"{program}.level1.Result.txt", copies / f"{k:02d} Result.txt")
                driver.execute_script(START_CHOICE)
                driver.find_element("id", "files").send_keys("\n".join(str(p) for p in sorted(copies.iterdir())))
                took, longest, heap = driver.execute_async_script(LINK, LARGEST_LINK)
                took -= driver.execute_script("return window.chosenAt;")
                print(f"{program[-2:].upper()} choice of {LARGEST_LINK} files {took / 1000:5.2f} s to all drawn, "
                      f"longest task {longest:.0f} ms, JS heap {heap / 2 ** 20:.0f} MiB (Chromium {version})")
        finally:
            driver.quit()


# A study of 60 levels through the page's own study, from the request to its
# end, while the page keeps drawing each level's row as it comes.
STUDY = """
const [program, done] = arguments;
const start = performance.now();
const {done: finished} = boxwaveView.computeLevel.study(program, 1, 60, () => {});
finished.then(() => done(performance.now() - start));"""


# The largest link the page takes (address.js, MOST_LINKED): from the page's
# start to every panel drawn, the longest task on its main thread meanwhile
# (a task over 200 ms is a stall a user feels), and the heap it then holds.
LARGEST_LINK = 40
LINK = """
const [count, done] = arguments;
let longest = 0;
new PerformanceObserver((list) => {
  for (const entry of list.getEntries()) longest = Math.max(longest, entry.duration);
}).observe({type: "longtask", buffered: true});
const check = () => {
  const panels = document.querySelectorAll("#results .result");
  if (panels.length < count || [...panels].some((p) => p.dataset.state !== "done")) return setTimeout(check, 20);
  requestAnimationFrame(() => done([performance.now(), longest, performance.memory?.usedJSHeapSize ?? 0]));
};
check();"""


# The moment files are chosen: the input's change.
START_CHOICE = """
document.getElementById("files").addEventListener("change", () => { window.chosenAt = performance.now(); },
                                                  {capture: true, once: true});"""


if __name__ == "__main__":
    main()
