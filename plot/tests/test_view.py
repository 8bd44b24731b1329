"""The viewer page in headless Chromium: loaded from file://, given each case
of the analysis engine's table (plot/analysis/cases.json) through its file
input (and a level given in its panel), it shows the exact kind, record
count, level and notes of the engine's document, or the refusal; it
draws a picture that differs from file to file, with a text for a screen
reader; a file dropped anywhere is drawn; a saved picture carries the
panel's findings; the panels fit a phone and sit side by side on a wide
screen; a level computed in the page is saved as the very Result.txt that
the native program writes, and a reply it refuses gets the program's own
message; an address naming computations computes them; nothing is fetched
and the browser's console stays free of errors.
A screenshot of each case and of each window width is kept in
BOXWAVE_VIEW_ARTIFACTS for a person to look at."""

import base64
import hashlib
import html
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path
from urllib.parse import quote

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import cases  # noqa: E402

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.common.print_page_options import PrintOptions
    from selenium.webdriver.support.select import Select
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    sys.exit(f"test_view.py: no selenium for {sys.executable}: install the Debian packages "
             "chromium, chromium-driver and python3-selenium (scripts/setup.sh test)")

PAGE = Path(os.environ.get("BOXWAVE_VIEW_PAGE", "boxwave-view.html")).resolve()
ARTIFACTS = Path(os.environ.get("BOXWAVE_VIEW_ARTIFACTS", tempfile.gettempdir() + "/boxwave-view-screenshots"))
PROGRAMS = {name: os.environ.get(f"BOXWAVE_{name[-2:].upper()}_BINARY") for name in ("boxwave_1d", "boxwave_2d")}
REFERENCES = os.environ.get("BOXWAVE_REFERENCES_BINARY")
# What encodeURIComponent leaves as it is.
URI_SAFE = "-_.!~*'()"
# Chromium and its driver: as set, or found on the PATH (Debian's otherwise).
CHROMIUM = os.environ.get("BOXWAVE_CHROMIUM") or shutil.which("chromium") or "/usr/bin/chromium"
CHROMEDRIVER = os.environ.get("BOXWAVE_CHROMEDRIVER") or shutil.which("chromedriver") or "/usr/bin/chromedriver"
# No calls home on a machine that may have no network; Chromium will not
# start as root with its sandbox, so only there is the sandbox turned off.
FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--window-size=1800,1300"] + (["--no-sandbox"] if os.geteuid() == 0 else [])


def start_browser(profile, downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in FLAGS + [f"--user-data-dir={profile}"]:
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": str(downloads)})
    return driver


def open_browser(cls, prefix):
    """A test class's browser, with a temporary folder of its own."""
    if not PAGE.is_file():
        raise unittest.SkipTest(f"no page {PAGE}: build with -DBOXWAVE_VIEWER=ON")
    cls.dir = Path(tempfile.mkdtemp(prefix=prefix))
    cls.downloads = cls.dir / "downloads"
    cls.downloads.mkdir()
    cls.driver = start_browser(cls.dir / "profile", cls.downloads)


class ViewTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        open_browser(cls, "boxwave-view-")
        shutil.rmtree(ARTIFACTS, ignore_errors=True)
        ARTIFACTS.mkdir(parents=True)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.dir)

    def setUp(self):
        self.driver.get_log("browser")  # what earlier tests left
        self.driver.get_log("performance")
        self.driver.get(PAGE.as_uri())
        self.addCleanup(self.check_browser)

    def check_browser(self):
        """No error in the console; no request but for the page itself (data:
        URLs are the page's own: the library's inline images, the saved
        files; blob: URLs too: its worker, made from its own text)."""
        errors = [entry["message"] for entry in self.driver.get_log("browser")
                  if entry["level"] in ("SEVERE", "WARNING")]
        self.assertEqual(errors, [])
        requests = set()
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                requests.add(message["params"]["request"]["url"])
        others = {url for url in requests if url.split("#")[0] != PAGE.as_uri()
                  and not url.startswith(self.dir.as_uri() + "/without-")
                  and not url.startswith(("chrome://", "data:", "blob:null/", "about:blank"))}
        self.assertEqual(others, set())

    def case_file(self, case, index):
        directory = self.dir / f"case{index:02d}"
        directory.mkdir(exist_ok=True)
        return cases.write(case, directory)

    def choose(self, *paths):
        """The panels the page adds for these files, once all are done."""
        before = len(self.driver.find_elements(By.CSS_SELECTOR, "#results .result"))
        self.driver.find_element(By.ID, "files").send_keys("\n".join(str(p) for p in paths))
        return self.wait_for_panels(before + len(paths))[before:]

    def wait_for_panels(self, count):
        def done(driver):
            panels = driver.find_elements(By.CSS_SELECTOR, "#results .result")
            states = [panel.get_attribute("data-state") for panel in panels]
            return panels if len(panels) == count and all(s == "done" for s in states) else False
        return WebDriverWait(self.driver, 30).until(done)

    @staticmethod
    def texts(panel, class_name):
        return [p.text for p in panel.find_elements(By.CSS_SELECTOR, f"p.{class_name}")]

    def test_each_case_of_the_table(self):
        pictures = {}  # per picture: the files drawn so
        for index, case in enumerate(cases.engine_table()):
            with self.subTest(case["name"]):
                path = self.case_file(case, index)
                [panel] = self.choose(path)
                name = f"{index:02d}-" + "".join(c if c.isalnum() else "-" for c in case["name"])
                if "refusal" in case:
                    panel.screenshot(str(ARTIFACTS / f"{name}.png"))
                    self.assertEqual(self.texts(panel, "error"), [case["refusal"]])
                    self.assertEqual(panel.find_elements(By.CSS_SELECTOR, ".chart, p.kind"), [])
                    continue
                self.assertEqual(self.texts(panel, "error"), [])
                self.assertEqual(self.texts(panel, "kind"), [cases.summary(case)])
                found = {key: value for key, value in case.items() if key != "given"}
                self.assertEqual(self.texts(panel, "level"), [cases.engine_level_text(found)])
                self.assertEqual(self.texts(panel, "note"), case.get("notes", []))
                if "given" in case:
                    self.give_level(panel, case["given"])
                    section = self.explained(panel)
                    if case["given_n"] is None:
                        self.assertEqual(section.find_element(By.CSS_SELECTOR, ".why-error").text,
                                         f"Not explained: {case['given_refusal']}.")
                    else:
                        self.assertEqual(section.find_element(By.CSS_SELECTOR, ".why-level").text,
                                         f"Level {case['given_n']} ({case['given_how']}).")
                panel.screenshot(str(ARTIFACTS / f"{name}.png"))
                chart = panel.find_element(By.CSS_SELECTOR, ".chart")
                self.assertEqual(chart.get_attribute("role"), "img")
                self.assertGreater(len(chart.get_attribute("aria-label")), 60)
                picture = chart.screenshot_as_png
                # Axes and labels alone cover some 0.5% of the chart; level 0, its
                # NaN left blank and no colour scale, some 1%; the others 5% and more.
                self.assertGreater(self.drawn_share(chart), 0.008)
                # The same records, whatever their line ends, are the same picture.
                records = path.read_bytes().replace(b"\r\n", b"\n")
                files = pictures.setdefault(hashlib.sha256(picture).hexdigest(), {})
                files.setdefault(hashlib.sha256(records).hexdigest(), []).append(case["name"])
        # Levels 3 and -3 write the same file; other files give other pictures.
        alike = [names for files in pictures.values() if len(files) > 1 for names in files.values()]
        self.assertEqual(alike, [], "files drawn as the same picture")

    def give_level(self, panel, reply):
        """The level typed in the panel's "Why these numbers", and Enter."""
        section = self.explained(panel)
        field = section.find_element(By.CSS_SELECTOR, "form.ask-level input[name=level]")
        field.clear()
        self.driver.execute_script("arguments[0].value = arguments[1];", field, reply)
        field.send_keys(Keys.ENTER)
        WebDriverWait(self.driver, 30).until(lambda driver: section.get_attribute("data-state") == "done")

    def drawn_share(self, chart):
        """The share of the chart that is not white, on its layers of canvas together."""
        return self.driver.execute_script("""
            const layers = arguments[0].querySelectorAll('canvas');
            const canvas = document.createElement('canvas');
            [canvas.width, canvas.height] = [layers[0].width, layers[0].height];
            const context = canvas.getContext('2d');
            layers.forEach((layer) => context.drawImage(layer, 0, 0));
            const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
            let drawn = 0;
            for (let k = 0; k < data.length; k += 4) {
              if (data[k + 3] > 0 && (data[k] < 235 || data[k + 1] < 235 || data[k + 2] < 235)) drawn++;
            }
            return drawn / (data.length / 4);""", chart)

    def test_several_files_side_by_side(self):
        golden = cases.GOLDEN
        panels = self.choose(golden / cases.GOLDEN_FILES["1d"], golden / cases.GOLDEN_FILES["2d"])
        self.assertEqual([self.texts(p, "kind") for p in panels],
                         [["1D sweep, 231 records"], ["2D grid, 121 records"]])
        first, second = (p.rect for p in panels)
        self.assertEqual(first["y"], second["y"])
        self.assertGreater(second["x"], first["x"] + first["width"] - 1)
        self.driver.save_screenshot(str(ARTIFACTS / "side-by-side.png"))
        # The grid's text states its pattern and where its extremes lie.
        described = panels[1].find_element(By.CSS_SELECTOR, ".chart").get_attribute("aria-label")
        self.assertIn("Its nodes have the shape of sin(πx)·sin(πy): 1 × 1 lobe. The largest value ", described)
        self.assertRegex(described, r"The largest value [0-9.]+ is at \(0\.5, 0\.5\), the smallest 0 at \(0, 0\)")

    def test_dropped_anywhere(self):
        """A file held over the window outlines all of it; dropped low on an
        empty page, below the drop area, it is drawn."""
        self.assertTrue(self.driver.find_element(By.CSS_SELECTOR, ".drop-area").is_displayed())
        text = (cases.GOLDEN / cases.GOLDEN_FILES["2d"]).read_bytes().decode("ascii")
        held, target = self.driver.execute_script("""
            const transfer = new DataTransfer();
            transfer.items.add(new File([arguments[0]], 'dropped.txt'));
            // Below the body, in its margin: a point that only the document holds.
            const [x, y] = [innerWidth / 2, innerHeight - 4];
            const target = document.elementFromPoint(x, y);
            const event = (type) => new DragEvent(type, {dataTransfer: transfer, bubbles: true,
                                                         cancelable: true, clientX: x, clientY: y});
            target.dispatchEvent(event('dragenter'));
            const over = event('dragover');
            target.dispatchEvent(over);
            const box = document.querySelector('.drop-overlay').getBoundingClientRect();
            const view = document.documentElement;
            const held = [over.defaultPrevented, box.left, box.top, box.right - view.clientWidth,
                          box.bottom - view.clientHeight];
            target.dispatchEvent(event('drop'));
            return [held, target.tagName];""", text)
        self.assertEqual(held, [True, 0, 0, 0, 0])
        self.assertEqual(target, "HTML")
        [panel] = self.wait_for_panels(1)
        self.assertEqual(panel.find_element(By.CSS_SELECTOR, "h2 .name").text, "dropped.txt")
        self.assertEqual(self.texts(panel, "level"), ["level 1, its bytes are those of a run of level 1"])
        self.assertFalse(self.driver.find_element(By.CSS_SELECTOR, ".drop-overlay").is_displayed())
        self.assertFalse(self.driver.find_element(By.CSS_SELECTOR, ".drop-area").is_displayed())

    def test_headings_and_removal(self):
        golden = cases.GOLDEN
        panels = self.choose(golden / cases.GOLDEN_FILES["1d"], golden / cases.GOLDEN_FILES["2d"],
                             self.case_file({"file": {"text": "hello\r\n"}}, 0))
        self.assertEqual([p.find_element(By.CSS_SELECTOR, "h2 .what").text for p in panels],
                         ["1D sweep, level 1, t = 0.05 T to 1.05 T", "2D grid, level 1", "not drawn"])
        self.assertNotIn("No file chosen", self.driver.find_element(By.TAG_NAME, "body").text)
        # A refusal's panel is as tall as its text, not as its row.
        self.assertLess(panels[2].size["height"], panels[0].size["height"] / 3)
        panels[0].find_element(By.CSS_SELECTOR, "button.remove").click()
        names = [p.find_element(By.CSS_SELECTOR, "h2 .name").text
                 for p in self.driver.find_elements(By.CSS_SELECTOR, "#results .result")]
        self.assertEqual(names, [cases.GOLDEN_FILES["2d"], "Result.txt"])
        self.driver.find_element(By.ID, "clear").click()
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "#results .result"), [])
        self.assertTrue(self.driver.find_element(By.CSS_SELECTOR, ".drop-area").is_displayed())

    def test_cut_grid_says_why_in_the_chart(self):
        [case] = [c for c in cases.engine_table() if c["name"] == "2D cut short"]
        [panel] = self.choose(self.case_file(case, 0))
        chart = panel.find_element(By.CSS_SELECTOR, ".chart")
        said = self.driver.execute_script(
            "return echarts.getInstanceByDom(arguments[0]).getOption().graphic[0].elements"
            ".map((e) => e.style.text).join(' ');", chart)
        self.assertIn("not every node is in the file:\nthe 61 nodes from (5, 5) to (10, 10)\n"
                      "are missing (60 of 121 records", said)
        self.assertNotIn("no mode", said)
        self.assertIn("the 61 nodes from (5, 5) to (10, 10) are missing", chart.get_attribute("aria-label"))

    def colour_scale(self, chart, index):
        return self.driver.execute_script("""
            const scale = echarts.getInstanceByDom(arguments[0]).getOption().visualMap[arguments[1]];
            return [scale.formatter(scale.min), scale.formatter(scale.max)];""", chart, index)

    def test_tiny_values_on_the_colour_scale(self):
        # Level 10 leaves rounding noise of some 1e-13: the scale says so.
        path = self.case_file({"file": {"level": 10}}, 0)
        [panel] = self.choose(path)
        low, high = self.colour_scale(panel.find_element(By.CSS_SELECTOR, ".chart"), 0)
        largest = max(abs(float(line[24:])) for line in path.read_text().splitlines())
        self.assertEqual(printed_number(low), -printed_number(high))
        self.assertAlmostEqual(printed_number(high) / largest, 1, places=1)
        self.assertTrue(low.startswith("−"), low)

    def test_scale_without_a_range(self):
        # Level 0: NaN inside the walls, 0 on them; no scale from −1 to 1.
        [panel] = self.choose(self.case_file({"file": {"level": 0}}, 0))
        chart = panel.find_element(By.CSS_SELECTOR, ".chart")
        shown, said = self.driver.execute_script("""
            const option = echarts.getInstanceByDom(arguments[0]).getOption();
            return [option.visualMap[0].show, option.title.map((t) => t.text)];""", chart)
        self.assertFalse(shown)
        self.assertIn("Re ψ: every finite value is 0", said)

    def test_run_coloured_by_its_end_time(self):
        golden = cases.GOLDEN / cases.GOLDEN_FILES["1d"]
        cut = self.case_file({"file": {"golden": "1d", "lines": [0, 100]}}, 0)
        colours = [self.driver.execute_script(
            "return echarts.getInstanceByDom(arguments[0]).getOption().series.map((s) => s.color);",
            panel.find_element(By.CSS_SELECTOR, ".chart")) for panel in self.choose(golden, cut)]
        self.assertEqual(colours[1][:5], colours[0][:5])

    def test_value_on_hover_as_the_file_holds_it(self):
        [panel] = self.choose(cases.GOLDEN / cases.GOLDEN_FILES["2d"])
        chart = panel.find_element(By.CSS_SELECTOR, ".chart")
        self.hover(chart, 0, [5, 5])
        WebDriverWait(self.driver, 10).until(lambda driver: "Re ψ =" in chart.text)
        self.assertIn("x = 0.5, y = 0.5\nRe ψ = 0.9988875", chart.text)
        # The relative difference, worked out from 7 digits, to no more than 7 decimals.
        self.hover(chart, 1, [5, 5])
        WebDriverWait(self.driver, 10).until(lambda driver: "ref − 1 =" in chart.text)
        self.assertRegex(chart.text, r"x = 0\.5, y = 0\.5\nRe ψ / ref − 1 = −0\.\d{3,7}\n?")
        self.assertNotIn("-", chart.text)

    def hover(self, chart, series, node):
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'});", chart)
        x, y = self.driver.execute_script(
            "return echarts.getInstanceByDom(arguments[0]).convertToPixel({seriesIndex: arguments[1]},"
            " arguments[2]);", chart, series, node)
        size = chart.size
        ActionChains(self.driver).move_to_element_with_offset(
            chart, round(x - size["width"] / 2), round(y - size["height"] / 2)).perform()

    def saved(self, name):
        # Chromium may show the file under its name before its bytes are all
        # in it: a download is whole once it has bytes, none of the
        # directory's files is still partial, and its size holds still.
        saved = self.downloads / name
        deadline = time.monotonic() + 20
        size = -1
        while time.monotonic() < deadline:
            now = saved.stat().st_size if saved.exists() else -1
            if now > 0 and now == size and not list(self.downloads.glob("*.crdownload")):
                break
            size = now
            time.sleep(0.1)
        data = saved.read_bytes()
        saved.rename(ARTIFACTS / f"saved-{len(list(ARTIFACTS.glob('saved-*')))}-{name}")
        return data

    def test_picture_saved_with_its_findings(self):
        """The saved PNG has the panel's heading and findings drawn above the
        chart, and the same text in its description."""
        level11 = self.case_file({"file": {"level": 11}}, 0)
        for path, expected in ((level11, "level 11, its bytes are those of a run of level 11"),
                               (cases.GOLDEN / cases.GOLDEN_FILES["1d"], "T: the period of the level")):
            with self.subTest(path.name):
                [panel] = self.choose(path)
                panel.find_element(By.CSS_SELECTOR, "button.save").click()
                png = self.saved(path.with_suffix(".png").name)
                self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
                text = png_text(png)
                self.assertEqual(text["Title"], panel.find_element(By.CSS_SELECTOR, "h2").text
                                 .replace(" · ", ": ", 1))
                lines = [p.text for p in panel.find_elements(By.CSS_SELECTOR, ":scope > p:not(.saved):not(.readout)")]
                self.assertEqual(text["Description"].split("\n"), lines)
                self.assertTrue(any(expected in line for line in lines))
                # Above the chart, as tall as the chart is drawn twice over, a band of text.
                width, height = struct.unpack(">II", png[16:24])
                chart = panel.find_element(By.CSS_SELECTOR, ".chart").size
                self.assertEqual(width, 2 * chart["width"])
                self.assertGreater(height, 2 * chart["height"] + 2 * 19 * len(lines))
                self.driver.find_element(By.ID, "clear").click()
        # A name too long for a file system once the browser adds its own
        # suffix while saving is cut, and the panel says what was saved.
        long_name = self.dir / ("r" * 250 + ".txt")
        shutil.copy(cases.GOLDEN / cases.GOLDEN_FILES["2d"], long_name)
        [panel] = self.choose(long_name)
        panel.find_element(By.CSS_SELECTOR, "button.save").click()
        saved_as = "r" * 120 + "….png"
        self.assertEqual(self.saved(saved_as)[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(self.texts(panel, "saved"), [f"Saved as “{saved_as}”."])
        self.assertIn("r" * 40 + "…", panel.find_element(By.CSS_SELECTOR, "h2").text)

    def test_layout_at_each_width(self):
        """Two panels or more across on a wide screen, one on a phone with nothing cut off."""
        golden = cases.GOLDEN
        files = [golden / cases.GOLDEN_FILES["1d"], golden / cases.GOLDEN_FILES["2d"],
                 self.case_file({"file": {"level": 11}}, 0)]
        self.choose(*files)
        for width, across in ((1920, 3), (1400, 2), (390, 1)):
            with self.subTest(width=width):
                self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": 900, "deviceScaleFactor": 1, "mobile": width < 600})
                self.driver.execute_script("return new Promise((done) => requestAnimationFrame("
                                           "() => requestAnimationFrame(done)));")
                whole_page = self.driver.execute_cdp_cmd(
                    "Page.captureScreenshot", {"format": "png", "captureBeyondViewport": True})
                (ARTIFACTS / f"width-{width}.png").write_bytes(base64.b64decode(whole_page["data"]))
                seen = self.driver.execute_script("""
                    const panels = [...document.querySelectorAll('#results .result')];
                    const rights = [...document.querySelectorAll('#results canvas')]
                      .map((c) => c.getBoundingClientRect().right);
                    return [document.documentElement.scrollWidth, innerWidth,
                            Math.max(...rights), panels.filter((p) => p.offsetTop === panels[0].offsetTop).length];""")
                scroll, inner, right, first_row = seen
                self.assertLessEqual(scroll, inner)
                self.assertLessEqual(right, inner)
                self.assertGreaterEqual(first_row, across) if across > 1 else \
                    self.assertEqual(first_row, 1)
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def emulate(self, width, touch):
        """A window of this width: a phone or tablet (touch) or a desktop."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": 844, "deviceScaleFactor": 1, "mobile": touch})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 5})
        self.driver.execute_cdp_cmd("Emulation.setEmitTouchEventsForMouse", {"enabled": touch})
        self.addCleanup(self.driver.execute_cdp_cmd, "Emulation.clearDeviceMetricsOverride", {})
        self.addCleanup(self.driver.execute_cdp_cmd, "Emulation.setTouchEmulationEnabled", {"enabled": False})
        self.addCleanup(self.driver.execute_cdp_cmd, "Emulation.setEmitTouchEventsForMouse", {"enabled": False})
        self.driver.get(PAGE.as_uri())

    def test_empty_page_reads_right_at_every_width(self):
        """One sentence, its words apart, on one line where it fits; on a
        touch screen an invitation to choose or compute, not to drop."""
        for width, touch, sentence in ((1400, False, "Drop Result.txt files anywhere on this page"),
                                       (768, True, "Choose a Result.txt file, or compute a level above"),
                                       (390, True, "Choose a Result.txt file, or compute a level above")):
            with self.subTest(width=width):
                self.emulate(width, touch)
                area = self.driver.find_element(By.CSS_SELECTOR, ".drop-area")
                self.assertEqual(area.text, sentence)
                # Laid out as one run of text: every word at the same left
                # edge or after the one before, never a column of its own.
                columns = self.driver.execute_script("""
                    const area = document.querySelector('.drop-area');
                    return [...area.children].filter((c) => getComputedStyle(c).display !== 'none').length;""")
                self.assertEqual(columns, 1)

    def test_compute_on_a_phone(self):
        """The new panel comes into view and takes the focus; the form says
        it is busy while levels compute."""
        self.emulate(390, True)
        self.choose(cases.GOLDEN / cases.GOLDEN_FILES["1d"], cases.GOLDEN / cases.GOLDEN_FILES["2d"])
        self.driver.execute_script("window.scrollTo(0, 0);")
        busy = self.driver.execute_script("""
            const form = document.getElementById('compute');
            form.elements.program.value = 'boxwave_2d';
            form.elements.reply.value = '3';
            form.requestSubmit();
            return [document.querySelector('#results .result:last-child').getAttribute('aria-busy'),
                    form.querySelector('.status').textContent];""")
        self.assertEqual(busy, ["true", "computing…"])
        [*_, panel] = self.wait_for_panels(3)
        seen = self.driver.execute_script("""
            const panel = arguments[0];
            const box = panel.getBoundingClientRect();
            // In view to the pixel (scrolled to a fraction of one).
            return [box.top > -1 && box.top < innerHeight, document.activeElement === panel,
                    document.querySelector('#compute .status').textContent, scrollY];""", panel)
        self.assertEqual(seen[:3], [True, True, "boxwave_2d level 3 drawn"])
        self.assertGreater(seen[3], 844)
        self.driver.save_screenshot(str(ARTIFACTS / "phone-computed.png"))

    # ---- Outcomes said, focus kept, landmarks

    def active(self):
        return self.driver.execute_script("return document.activeElement;")

    def test_outcomes_said_once_and_focus_after_removal(self):
        """Files, a computed level and a refusal are each said once in a
        polite status outside anything busy; a refused field points to its
        message; panels of files of one name are named apart; the controls
        sit in one landmark; × and Remove all leave the focus where a
        keyboard goes on from."""
        copies = []
        for k in (1, 2):
            (self.dir / f"same{k}").mkdir(exist_ok=True)
            copies.append(self.dir / f"same{k}" / "Result.txt")
            shutil.copyfile(cases.GOLDEN / cases.GOLDEN_FILES["1d"], copies[-1])
        first, second = self.choose(*copies)
        said = self.driver.find_element(By.ID, "files-said")
        WebDriverWait(self.driver, 10).until(lambda driver: said.text == "2 files drawn")
        self.assertEqual([first.get_attribute("aria-label"), second.get_attribute("aria-label")],
                         ["Result.txt", "Result.txt (2)"])
        form = self.driver.find_element(By.ID, "compute")
        status = form.find_element(By.CSS_SELECTOR, ".status")
        outside_busy = "return arguments[0].closest('[aria-busy=true]') === null && " \
                       "arguments[0].getAttribute('role') === 'status';"
        self.compute("boxwave_1d", "1")
        self.wait_for_panels(3)
        self.assertEqual(status.text, "boxwave_1d level 1 drawn")
        self.assertTrue(self.driver.execute_script(outside_busy, status))
        field = form.find_element(By.NAME, "reply")
        self.assertIsNone(field.get_attribute("aria-invalid"))
        refused = self.compute("boxwave_1d", "0")
        self.wait_for_panels(4)
        self.assertEqual(status.text, "boxwave: severe (180): the energy level must not be 0 " +
                         "Level 0 has no energy and so no period to run for. Type another level, such as 1.")
        self.assertEqual(field.get_attribute("aria-invalid"), "true")
        described = self.driver.find_element(By.ID, field.get_attribute("aria-describedby"))
        self.assertEqual(described.text, "boxwave: severe (180): the energy level must not be 0")
        self.assertEqual(self.driver.execute_script("return arguments[0].closest('.result');", described), refused)
        # Every control is inside one landmark, the page's hint in main.
        self.assertEqual(self.driver.execute_script("""
            return [...document.querySelectorAll('#files, #clear, #files-said, #compute, #study, #cannot-compute, .drop-area')]
              .map((e) => e.closest('section[aria-label], main')?.getAttribute('aria-label') ?? e.closest('main')?.tagName);"""),
            ["Files and levels"] * 6 + ["MAIN"])
        # × of a panel in the middle: the next; of the last: the one before.
        second.find_element(By.CSS_SELECTOR, "button.remove").click()
        panels = self.driver.find_elements(By.CSS_SELECTOR, "#results .result")
        self.assertEqual(self.active(), panels[1])
        refused.find_element(By.CSS_SELECTOR, "button.remove").click()
        self.assertEqual(self.active(), panels[1])
        self.assertIsNone(field.get_attribute("aria-invalid"))
        self.driver.find_element(By.ID, "clear").click()
        self.assertEqual(self.active(), self.driver.find_element(By.ID, "files"))
        self.choose(copies[0])
        self.driver.find_element(By.CSS_SELECTOR, "#results .result button.remove").click()
        self.assertEqual(self.active(), self.driver.find_element(By.ID, "files"))

    def test_study_progress_said_at_milestones(self):
        """A study's bar follows every level, its status says a few
        milestones and the end once; Stop leaves the focus on the status."""
        self.driver.execute_script("""
            window.said = [];
            new MutationObserver(() => {
              const status = document.querySelector('.study-progress');
              if (status && status.textContent !== said.at(-1)) said.push(status.textContent);
            }).observe(document.getElementById('results'), {childList: true, subtree: true, characterData: true});
            location.hash = '#study_boxwave_2d=1..40';""")
        [panel] = self.wait_for_panels(1)
        self.assertEqual(self.driver.execute_script("return said;"),
                         ["starting…", "computed 10 of 40 levels", "computed 20 of 40 levels",
                          "computed 30 of 40 levels", "all 40 levels computed"])
        form = self.driver.find_element(By.ID, "study")
        for name, value in (("first", "1"), ("last", "400")):
            form.find_element(By.NAME, name).clear()
            form.find_element(By.NAME, name).send_keys(value)
        form.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
        study = self.driver.find_elements(By.CSS_SELECTOR, "#results .result")[-1]
        bar = study.find_element(By.CSS_SELECTOR, "progress")
        WebDriverWait(self.driver, 30).until(lambda driver: int(bar.get_attribute("value")) > 0)
        stop = study.find_element(By.CSS_SELECTOR, "button.study-stop")
        stop.send_keys(Keys.ENTER)
        self.wait_for_panels(2)
        self.assertEqual(self.active(), study.find_element(By.CSS_SELECTOR, ".study-progress"))
        # A refused range: said in the form, both fields pointing to the message.
        form.find_element(By.NAME, "last").clear()
        form.find_element(By.NAME, "last").send_keys("0" + Keys.ENTER)
        self.wait_for_panels(3)
        self.assertEqual(form.find_element(By.CSS_SELECTOR, ".status").text,
                         "Not studied: the range is reversed: from 1 down to 0; give the lower level first.")
        for name in ("first", "last"):
            field = form.find_element(By.NAME, name)
            self.assertEqual(field.get_attribute("aria-invalid"), "true")
            self.assertEqual(self.driver.find_element(By.ID, field.get_attribute("aria-describedby")).text,
                             "Not studied: the range is reversed: from 1 down to 0; give the lower level first.")

    def readout_after(self, chart, *keys):
        chart.send_keys(*keys)
        return chart.find_element(By.XPATH, "following-sibling::p[1]")

    def test_readout_by_keys_hover_and_tap(self):
        """A focused chart's arrow keys step node by node and run by run,
        the readout below it says (politely) what the tooltip says; a hover
        and a tap set it too; the explanation's chart reads out the error's
        split, on a phone too, inside the panel."""
        self.emulate(390, True)
        [panel] = self.choose(cases.GOLDEN / cases.GOLDEN_FILES["1d"])
        chart = panel.find_element(By.CSS_SELECTOR, ".chart")
        # The chart's text carries its data: the centre of every run, and its extremes.
        described = chart.get_attribute("aria-label")
        self.assertIn("|ψ(0.5)|² at the end of each run: 0.05 T ", described)
        self.assertIn("; largest 231.9053 at 1.05 T, smallest ", described)
        self.assertEqual(described.count(" T "), 11 + 1)
        readout = self.readout_after(chart, Keys.HOME)
        self.assertEqual(readout.get_attribute("class"), "readout")
        self.assertEqual(chart.get_attribute("aria-describedby"), readout.get_attribute("id"))
        self.assertEqual(readout.text, "t/T = 0.05; x = 0; |ψ|² = 0")
        self.assertEqual(readout.get_attribute("aria-live"), "polite")
        self.readout_after(chart, *[Keys.ARROW_UP] * 10, *[Keys.ARROW_RIGHT] * 10)
        self.assertEqual(readout.text, "t/T = 1.05; x = 0.5; |ψ|² = 231.9053")
        self.readout_after(chart, Keys.ARROW_UP)
        self.assertRegex(readout.text, r"^t/T = 1\.05\d*; \|ψ\(0\.5\)\|² = 231\.9053$")
        self.readout_after(chart, Keys.ARROW_DOWN, Keys.END, Keys.ARROW_LEFT)
        self.assertRegex(readout.text, r"^t/T = 1\.05; x = 0\.95; \|ψ\|² = [0-9.]+$")
        # A tap on a node (a click where the tooltip would show).
        self.driver.execute_script("""
            const chart = echarts.getInstanceByDom(arguments[0]);
            const [x, y] = chart.convertToPixel({seriesIndex: 0}, [0.5, chart.getOption().series[0].data[10][1]]);
            chart.getZr().handler.dispatch('mousemove', {zrX: x, zrY: y});
            chart.getZr().handler.dispatch('click', {zrX: x, zrY: y});""", chart)
        self.assertRegex(readout.text, r"^t/T = [0-9.]+; x = 0\.5; \|ψ\|² = [0-9.]+$")
        self.assertEqual(readout.get_attribute("aria-live"), "off")
        section = self.explained(panel)
        self.driver.execute_script("arguments[0].open = true;", section)
        reference = section.find_element(By.CSS_SELECTOR, ".reference-chart")
        said = self.readout_after(reference, Keys.HOME, *[Keys.ARROW_RIGHT] * 10)
        self.assertIn("x = 0.5; the file: 231.9053", said.text)
        self.assertIn("the file's error: space 0.330489, time step 228.48, rounding 0.000601711", said.text)
        # Its tooltip follows the x axis: a touch between two nodes reads out the nearer one.
        self.driver.execute_script("""
            const chart = echarts.getInstanceByDom(arguments[0]);
            const [x, y] = chart.convertToPixel({seriesIndex: 0}, [0.265, chart.getOption().series[0].data[5][1]]);
            chart.getZr().handler.dispatch('mousemove', {zrX: x, zrY: y - 30});
            chart.getZr().handler.dispatch('click', {zrX: x, zrY: y - 30});""", reference)
        WebDriverWait(self.driver, 10).until(lambda driver: said.text.startswith("x = 0.25; the file: "))
        self.assertIn("the file's error: space ", said.text)
        self.assertEqual(said.get_attribute("aria-live"), "off")
        inside = self.driver.execute_script("""
            const [panel, line] = [arguments[0].getBoundingClientRect(), arguments[1].getBoundingClientRect()];
            return line.left >= panel.left && line.right <= panel.right && line.right <= innerWidth;""", panel, said)
        self.assertTrue(inside)

    def test_compute_form_on_its_own_row_has_no_divider(self):
        """The line that sets the form apart from the file buttons is drawn
        only where they share a row (None: either, by the fonts at hand)."""
        for width, wrapped in ((1400, False), (768, None), (600, True), (390, True)):
            with self.subTest(width=width):
                self.emulate(width, width < 1000)
                below, border, indent = self.driver.execute_script("""
                    const form = document.getElementById('compute');
                    const first = document.querySelector('.choose > .button');
                    return [form.getBoundingClientRect().top >= first.getBoundingClientRect().bottom,
                            getComputedStyle(form).borderLeftWidth, getComputedStyle(form).paddingLeft];""")
                if wrapped is not None:
                    self.assertEqual(below, wrapped)
                self.assertEqual([border, indent == "0px"], ["0px", True] if below else ["1px", False])

    def test_cannot_compute_says_what_is_missing(self):
        """A copy of the page without each thing computing needs: the page
        says what is missing and which browsers compute; files still draw."""
        page = PAGE.read_text(encoding="utf-8")
        removals = {
            "DecompressionStream": ("delete window.DecompressionStream;", False, True),
            "WebAssembly SIMD": ("WebAssembly.validate = () => false;", False, True),
            "WebAssembly": ("delete window.WebAssembly;", False, False),
            "Web Workers": ("delete window.Worker;", False, True),
            "'wasm-unsafe-eval'": ("", True, False),
        }
        for missing, (script, policy, reads) in removals.items():
            with self.subTest(missing=missing):
                copy = self.dir / f"without-{len(list(self.dir.glob('without-*')))}.html"
                copy.write_text(page_without(page, script, policy), encoding="utf-8")
                self.driver.get(copy.as_uri() + "#boxwave_1d=3")
                said = self.driver.find_element(By.ID, "cannot-compute").text
                self.assertTrue(said.startswith(f"This browser cannot compute a level: it lacks {missing}"), said)
                self.assertTrue(said.endswith("Computing needs Safari 16.4, Firefox 113 or Chrome 97 or later; " +
                                              ("drawing a Result.txt still works here." if reads
                                               else "it cannot read a Result.txt either.")), said)
                self.assertFalse(self.driver.find_element(By.CSS_SELECTOR, "#compute button[type=submit]")
                                 .is_enabled())
                # A link's computation says the same; the address keeps it.
                [computed] = self.wait_for_panels(1)
                [chosen] = self.choose(cases.GOLDEN / cases.GOLDEN_FILES["2d"])
                self.assertEqual(self.texts(computed, "error"), [said])
                if reads:
                    # The plain engine draws it, and finds the level where the records alone tell it.
                    self.assertEqual(self.texts(chosen, "kind"), ["2D grid, 121 records"])
                    self.assertEqual(self.texts(chosen, "level"), [
                        "no level found: its nodes are those of level 1 (and 19, 21, 39, …), and the runs "
                        "that would tell which cannot be computed here"])
                else:
                    [error] = self.texts(chosen, "error")
                    self.assertTrue(error.startswith(f"This browser cannot read a Result.txt: it lacks {missing}"),
                                    error)
                self.assertEqual(self.driver.execute_script("return location.hash;"), "#boxwave_1d=3")
                # Only the policy's own refusal of the compile may reach the console.
                logged = [e["message"] for e in self.driver.get_log("browser")]
                if policy:
                    self.assertTrue(all("wasm-unsafe-eval" in m for m in logged), logged)
                else:
                    self.assertEqual(logged, [])

    def test_dark_map_is_dim_near_zero(self):
        """In the dark scheme Re ψ near 0 is drawn a dim grey (apart from the
        background, 3 : 1), not as a bright square; the largest values bright."""
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        self.addCleanup(self.driver.execute_cdp_cmd, "Emulation.setEmulatedMedia", {"features": []})
        self.driver.get(PAGE.as_uri())
        # Level 2: Re ψ is 0 (to rounding) on the line x = 0.5, ±1 at (0.25, 0.25).
        [panel] = self.choose(self.case_file({"file": {"level": 2}}, 0))
        chart = panel.find_element(By.CSS_SELECTOR, ".chart")
        near_zero, largest = (self.pixel_lightness(chart, node) for node in ([5, 3], [3, 3]))
        self.assertLess(near_zero, 0.45)
        self.assertGreater(largest, near_zero + 0.3)

    def pixel_lightness(self, chart, node):
        """The lightness (0 to 1) of the first map where it draws a node."""
        return self.driver.execute_script("""
            const chart = echarts.getInstanceByDom(arguments[0]);
            const [x, y] = chart.convertToPixel({seriesIndex: 0}, arguments[1]);
            const layers = arguments[0].querySelectorAll('canvas');
            const ratio = layers[0].width / arguments[0].clientWidth;
            const canvas = document.createElement('canvas');
            [canvas.width, canvas.height] = [layers[0].width, layers[0].height];
            const context = canvas.getContext('2d');
            layers.forEach((layer) => context.drawImage(layer, 0, 0));
            const [r, g, b] = context.getImageData(Math.round(x * ratio), Math.round(y * ratio), 1, 1).data;
            return (Math.max(r, g, b) + Math.min(r, g, b)) / 510;""", chart, node)

    def test_dark_colour_scheme(self):
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        self.addCleanup(self.driver.execute_cdp_cmd, "Emulation.setEmulatedMedia", {"features": []})
        self.driver.get(PAGE.as_uri())
        golden = cases.GOLDEN
        self.choose(golden / cases.GOLDEN_FILES["1d"], golden / cases.GOLDEN_FILES["2d"])
        self.driver.save_screenshot(str(ARTIFACTS / "dark.png"))
        background = self.driver.execute_script(
            "return getComputedStyle(document.body).backgroundColor;")
        self.assertEqual(background, "rgb(27, 27, 31)")


    # ---- Levels computed in the page

    def compute(self, program, reply, press=Keys.ENTER):
        """The panel of a computation asked for through the form (Enter, or a click)."""
        form = self.driver.find_element(By.ID, "compute")
        Select(form.find_element(By.NAME, "program")).select_by_visible_text(program)
        field = form.find_element(By.NAME, "reply")
        field.clear()
        if press is None:
            field.send_keys(reply)
            form.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
        else:
            field.send_keys(reply + press)
        return self.driver.find_elements(By.CSS_SELECTOR, "#results .result")[-1]

    def saved_result(self, panel):
        """The Result.txt saved from a computed panel, named for its program and level."""
        panel.find_element(By.CSS_SELECTOR, "button.save-file").click()
        return self.saved(panel.find_element(By.CSS_SELECTOR, "h2 .name").text + " Result.txt")

    def test_computed_as_the_programs_compute(self):
        """Every reply asked for at once: each panel gets the file (or the
        refusal) the native program gives that reply, none mixed with another."""
        replies = [("boxwave_1d", r) for r in ("1", "3", "-5", "2147483647", "-2147483648",
                                               " +3 ", "3,", "2*7", "0", "abc")] + \
                  [("boxwave_2d", r) for r in ("0", "1", "2", "5", "-3", "11", " +3 ", "3,", "2*7",
                                               "99999999999", "", "x")]
        asked = time.monotonic()
        panels = [self.compute(program, reply, None if k == 0 else Keys.ENTER)
                  for k, (program, reply) in enumerate(replies)]
        self.wait_for_panels(len(replies))
        print(f"\n{len(replies)} computations asked at once: all drawn "
              f"{time.monotonic() - asked:.2f} s after the first click", file=sys.stderr)
        self.driver.save_screenshot(str(ARTIFACTS / "computed.png"))
        computed = []
        for panel, (program, reply) in zip(panels, replies):
            with self.subTest(program=program, reply=reply):
                result, report = native(program, reply)
                name = panel.find_element(By.CSS_SELECTOR, "h2 .name").text
                if result is None:
                    self.assertEqual(self.texts(panel, "error"), [report])
                    self.assertEqual(len(self.texts(panel, "advice")), 1)
                    self.assertEqual(panel.find_elements(By.CSS_SELECTOR, ".chart, button.save-file"), [])
                    self.assertEqual(name, f"{program} reply “{reply}”")
                else:
                    computed.append((program, reply))
                    self.assertEqual(self.texts(panel, "error"), [])
                    self.assertRegex(name, f"^{program} level -?[0-9]+$")
                    if reply.strip().lstrip("+").lstrip("-").isdigit():
                        self.assertEqual(name, f"{program} level {int(reply)}")
                    self.assertTrue(self.saved_result(panel) == result, "not the program's Result.txt")
        # The address names the computed ones, in order, each reply as it was
        # typed; the refused ones are not kept.
        self.assertEqual(self.driver.execute_script("return location.hash;"), "#" + "&".join(
            f"{program}={quote(reply, safe=URI_SAFE)}" for program, reply in computed))

    def test_long_reply_gets_the_programs_own_report(self):
        """A reply longer than the module's buffer is read as the program
        reads it, and named in the heading by its start and its length; a
        link of more computations than a link takes shows the first ones and
        says so."""
        long_digits, long_blanks = "1" * 70000, " " * 70000 + "3"
        self.driver.get(PAGE.as_uri() + f"#boxwave_2d={long_digits}&boxwave_2d={quote(long_blanks)}")
        refused, computed = self.wait_for_panels(2)
        _, report = native("boxwave_2d", long_digits)
        self.assertIn("severe (64)", report)
        self.assertEqual(self.texts(refused, "error"), [report])
        self.assertEqual(refused.find_element(By.CSS_SELECTOR, "h2 .name").text,
                         f"boxwave_2d reply “{'1' * 40}… (70000 characters)”")
        self.assertEqual(computed.find_element(By.CSS_SELECTOR, "h2 .name").text, "boxwave_2d level 3")
        self.driver.find_element(By.ID, "clear").click()
        self.driver.get(PAGE.as_uri() + "#" + "&".join(f"boxwave_2d={level}" for level in range(1, 43)))
        panels = self.wait_for_panels(41)
        self.assertEqual(self.texts(panels[-1], "error"), [
            "Not all shown: the address names 42 computations and studies; a link takes at most 40: the "
            "first 40 are shown, and the other 2 are left out of the address."])
        self.assertEqual(self.driver.execute_script("return location.hash;"),
                         "#" + "&".join(f"boxwave_2d={level}" for level in range(1, 41)))

    def test_address_names_computations(self):
        """A link computes what it names on opening; a changed address
        computes what it adds; a removed panel leaves the address."""
        self.driver.get("about:blank")
        opened = time.monotonic()
        self.driver.get(PAGE.as_uri() + "#boxwave_1d=%20%2B3%20&boxwave_2d=5&boxwave_3d=1")
        panels = self.wait_for_panels(3)
        print(f"\nopened with two computations: drawn in {time.monotonic() - opened:.2f} s", file=sys.stderr)
        self.assertEqual([p.find_element(By.CSS_SELECTOR, "h2").text for p in panels],
                         ["boxwave_1d level 3 · 1D sweep, level 3, t = 0.05 T to 1.05 T",
                          "boxwave_2d level 5 · 2D grid, level 5",
                          "address entry “boxwave_3d” · not understood"])
        # An entry that names nothing the page knows is refused in words and leaves the address.
        self.assertEqual(self.texts(panels[2], "error"), [
            "Not shown: the address names “boxwave_3d”, which is none of boxwave_1d, boxwave_2d or "
            "study_boxwave_1d, study_boxwave_2d."])
        self.assertEqual(self.driver.execute_script("return location.hash;"), "#boxwave_1d=%20%2B3%20&boxwave_2d=5")
        panels[2].find_element(By.CSS_SELECTOR, "button.remove").click()
        # A panel that changes before the new address is taken (a chart
        # drawn, a readout said) must not write the old address back over it.
        self.driver.execute_script("location.hash = '#boxwave_1d=%20%2B3%20&boxwave_2d=5&boxwave_2d=-3%2C"
                                   "&boxwave_2d=22&boxwave_1d=abc&boxwave_2d=99999999999';"
                                   "document.querySelector('#results .result').append(document.createComment(''));")
        panels = self.wait_for_panels(6)
        # One heading: the level read, and the level whose nodes it has.
        self.assertEqual([p.find_element(By.CSS_SELECTOR, "h2").text for p in panels[2:]], [
            "boxwave_2d level -3 · 2D grid, level -3: its 121 nodes are those of level 3",
            "boxwave_2d level 22 · 2D grid, level 22: its 121 nodes are those of level 2",
            "boxwave_1d reply “abc” · refused", "boxwave_2d reply “99999999999” · refused"])
        self.assertEqual(self.texts(panels[2], "level"), ["level -3, computed here"])
        # Refused replies are shown, and left out of the address.
        self.assertEqual(self.driver.execute_script("return location.hash;"),
                         "#boxwave_1d=%20%2B3%20&boxwave_2d=5&boxwave_2d=-3%2C&boxwave_2d=22")
        panels[0].find_element(By.CSS_SELECTOR, "button.remove").click()
        self.assertEqual(self.driver.execute_script("return location.hash;"),
                         "#boxwave_2d=5&boxwave_2d=-3%2C&boxwave_2d=22")
        self.driver.find_element(By.ID, "clear").click()
        self.assertEqual(self.driver.execute_script("return location.href;"), PAGE.as_uri())

    # ---- Why these numbers

    def explained(self, panel):
        """The panel's "Why these numbers" once it is filled."""
        section = panel.find_element(By.CSS_SELECTOR, "details.why")
        WebDriverWait(self.driver, 60).until(lambda driver: section.get_attribute("data-state") == "done")
        return section

    def test_why_these_numbers_of_level_one(self):
        """The references of level 1 beside the files' values, the error split
        by cause, and the numbers saved as CSV: those of boxwave-references."""
        self.driver.get(PAGE.as_uri() + "#boxwave_1d=1&boxwave_2d=1")
        sweep, grid = self.wait_for_panels(2)
        text = self.explained(sweep).text
        self.assertIn("At x = 0.5, t = 1.05 T: the file holds |ψ|² = 231.905; the explicit steps in exact "
                      "arithmetic give 231.905, the grid exact in time 3.42492, the particle in the box 3.09443.",
                      text)
        self.assertIn("space (the grid) 0.330489, time step 228.48, rounding to single precision 0.000601711", text)
        self.assertIn("1.05\t45.3777\t45.3767", text.replace(" ", "\t"))
        self.assertIn("As a whole, the norm Δx·Σ|ψ|² at t = 1.05 T: the file 45.3777, the explicit steps "
                      "45.3767, the grid 0.95, the particle 1: space −0.05, time step 44.4267, rounding "
                      "0.000992399.", text)
        marked = sweep.find_element(By.CSS_SELECTOR, ".why tr.marked td").text
        self.assertEqual(marked, "17")
        # A hover on x = 0.5 of the last run splits the file's error there.
        run_chart = sweep.find_element(By.CSS_SELECTOR, ".why .reference-chart")
        self.hover(run_chart, 0, [0.5, 231.9053])
        WebDriverWait(self.driver, 10).until(lambda driver: "the file's error" in run_chart.text)
        self.assertIn("the file: 231.9053", run_chart.text)
        self.assertIn("the file's error: space 0.330489, time step 228.48, rounding 0.000601711", run_chart.text)
        text = self.explained(grid).text
        self.assertIn("the explicit steps in exact arithmetic 0.998889, the grid exact in time 0.998674, "
                      "the particle in the box 1.", text)
        ratio_chart = grid.find_element(By.CSS_SELECTOR, ".why .reference-chart")
        middle = self.driver.execute_script(
            "return echarts.getInstanceByDom(arguments[0]).getOption().series[0].data[40];", ratio_chart)
        self.hover(ratio_chart, 0, middle[:2])
        WebDriverWait(self.driver, 10).until(lambda driver: "rounding" in ratio_chart.text)
        self.assertRegex(ratio_chart.text, r"node \(5, 5\): Re ψ/ψ₀ = 0\.9988\d+\n?the file's error: space "
                                           r"−0\.00132622, time step 0\.00021548, rounding −?\d")
        self.assertIn("makes 0.991802 of a turn", text)
        # The charts' texts carry their numbers: the norm's first and last runs,
        # the spread of the grid's ratios against the explicit steps'.
        norm_text = sweep.find_elements(By.CSS_SELECTOR, ".why .reference-chart")[1].get_attribute("aria-label")
        self.assertIn("and 45.3777 at t = 1.05 T; the table below gives every run.", norm_text)
        ratio_text = ratio_chart.get_attribute("aria-label")
        self.assertRegex(ratio_text, r"at each of its 81 inner nodes beside the three references: from 0\.99\d+ to "
                                     r"0\.99\d+, against 0\.998889 for the explicit steps; the readout")
        for panel, program in ((sweep, "1"), (grid, "2")):
            panel.find_element(By.CSS_SELECTOR, "button.save-csv").click()
            name = panel.find_element(By.CSS_SELECTOR, "h2 .name").text
            csv = self.saved(f"{name} numbers.csv").decode()
            golden = cases.GOLDEN / cases.GOLDEN_FILES[f"{program}d"]
            native = subprocess.run([REFERENCES, "records", program, "1", str(golden)], capture_output=True,
                                    text=True, check=True).stdout
            same_table(self, csv, native)
        # The modes follow the run chosen: early on, the first mode has the largest share.
        Select(sweep.find_element(By.CSS_SELECTOR, ".why-run select")).select_by_visible_text("t = 0.05 T")
        WebDriverWait(self.driver, 10).until(
            lambda driver: "The modes of the start at t = 0.05 T" in sweep.find_element(By.CSS_SELECTOR, ".why-modes").text)
        self.assertEqual(sweep.find_element(By.CSS_SELECTOR, ".why tr.marked td").text, "1")
        # So do the sentences above the chart and the chart's text.
        said = [p.text for p in sweep.find_elements(By.CSS_SELECTOR, ".why p.why-split")]
        self.assertTrue(said[0].startswith("At x = 0.5, t = 0.05 T: the file holds |ψ|² = "), said[0])
        self.assertNotIn("231.905", said[0] + said[1])
        run_text = sweep.find_element(By.CSS_SELECTOR, ".why .reference-chart").get_attribute("aria-label")
        self.assertIn("of the run to t = 0.05 T at its 21 nodes", run_text)
        self.assertIn(said[0].split("holds |ψ|² = ")[1].split(";")[0], run_text)

    def test_why_these_numbers_finds_or_asks_the_level(self):
        """A chosen file's level is the one whose run writes its very bytes
        (2D level 22 has the nodes of level 2); where the records cannot tell,
        the panel asks, and a level they contradict is refused in words."""
        level22 = self.case_file({"file": {"level": 22}}, 0)
        edited = self.case_file({"file": {"level_1d": 40, "patch": [[30, 48, "   1.001000    "]]}}, 1)
        grid, sweep = self.choose(level22, edited)
        self.assertIn("Level 22 (its bytes are those of a run of level 22).", self.explained(grid).text)
        self.assertEqual(sweep.find_elements(By.CSS_SELECTOR, ".why-level"), [])
        self.give_level(sweep, "3")
        self.assertEqual(sweep.find_element(By.CSS_SELECTOR, ".why-error").text,
                         "Not explained: level 3 is refused: the densities are not those of level 3.")
        self.give_level(sweep, "40")
        self.assertIn("Level 40 (given).", self.explained(sweep).text)
        self.assertEqual(sweep.find_element(By.CSS_SELECTOR, ".why-error").text, "")
        # Once given, a level can be given again: refused, the one taken stays.
        self.give_level(sweep, "4294967301")
        self.assertTrue(sweep.find_element(By.CSS_SELECTOR, ".why-error").text.startswith(
            "Not explained: the level '4294967301' is refused as the programs refuse it: boxwave: severe (64)"))
        self.assertIn("Level 40 (given).", self.explained(sweep).text)

    # ---- Level studies

    def study_points(self, panel, chart=0):
        """What a study's chart draws: {series name: [[level, value], …]}."""
        chart = panel.find_elements(By.CSS_SELECTOR, ".reference-chart")[chart]
        return self.driver.execute_script("""
            return Object.fromEntries(echarts.getInstanceByDom(arguments[0]).getOption().series
              .map((s) => [s.name, s.data]));""", chart)

    def test_level_study_against_its_prediction(self):
        """A link names two studies, each with its sentences, its charts and
        its table: 1D the norm's excess over the grid's norm on log–log axes,
        falling as 1/n⁴ in the engine's numbers, the levels at or below the
        grid's norm marked at the axis's foot and named; 2D Re ψ/ψ₀ beside
        the grid's and the particle's, the turn of the grid's mode explaining
        the dip at level 9 and the repeat from level 10; the address keeps the
        studies."""
        self.driver.get(PAGE.as_uri() + "#study_boxwave_2d=1..40&study_boxwave_1d=1..30")
        grid, sweep = self.wait_for_panels(2)
        self.assertEqual([p.find_element(By.CSS_SELECTOR, "h2").text for p in (grid, sweep)],
                         ["boxwave_2d levels 1 to 40 · level study", "boxwave_1d levels 1 to 30 · level study"])
        said = {panel: " ".join(p.text for p in panel.find_elements(By.CSS_SELECTOR, "p.study-says"))
                for panel in (grid, sweep)}
        tables = {panel: self.study_table(panel) for panel in (grid, sweep)}

        # 1D: the exact steps' excess and the file's, one point a level (on
        # the axis or at its foot), on the line where a step changes the
        # values by many units in their last place (the low levels).
        series = self.study_points(sweep)
        predicted = dict(map(tuple, series["explicit steps, exact: the excess"]))
        above = dict(map(tuple, series["the file: the excess"]))
        foot = dict(map(tuple, series["the file at or below the grid's norm (foot of the axis)"]))
        self.assertEqual(sorted([*above, *foot]), list(range(1, 31)))
        for level in range(1, 5):
            self.assertLessEqual(abs(above[level] - predicted[level]), 1e-4 * max(1, predicted[level]), level)
        # The floor: once the steps' excess is far below the rounding, the
        # file's excess is the rounding, above the grid's norm or below it.
        floor = dict(map(tuple, series["rounding to single precision: |file − explicit steps|"]))
        for level in range(20, 31):
            excess = above.get(level)
            if excess is not None:
                self.assertLess(abs(excess - floor[level]) / floor[level], 0.02, level)
            self.assertLess(predicted[level], floor[level] / 50, level)
        axis = self.driver.execute_script("""
            const option = echarts.getInstanceByDom(arguments[0]).getOption();
            return [option.xAxis[0].type, option.yAxis[0].type, option.yAxis[0].min];""",
            sweep.find_element(By.CSS_SELECTOR, ".reference-chart"))
        self.assertEqual(axis[:2], ["log", "log"])
        self.assertEqual(set(foot.values()), {axis[2]})
        self.assertLess(axis[2], min([*predicted.values(), *above.values()]))
        # The table holds each level's excesses; those at or below 0 are the
        # levels at the foot, and the sentences name them.
        head, rows = tables[sweep]
        self.assertEqual(head, ["level", "measured", "predicted", "grid", "excess measured", "excess predicted",
                                "rounding"])
        self.assertEqual({row[3] for row in rows}, {"0.95"})
        self.assertEqual(rows[1][5], "0.00567875")
        at_foot = [int(row[0]) for row in rows if printed_number(row[4]) <= 0]
        self.assertEqual(sorted(foot), at_foot)
        self.assertIn(f"At levels {', '.join(map(str, at_foot[:12]))} and {len(at_foot) - 12} more it is below "
                      "the grid's", said[sweep])
        for words in ("less the grid's own, 0.95", "falls as 1/n⁴",
                      "5.7×10⁻³ at level 2, 3.1×10⁻⁴ at 4, 1.9×10⁻⁵ at 8", "the floor of single precision",
                      "a log axis has no place for 0 or less, so these levels are marked at its foot"):
            self.assertIn(words, said[sweep].replace("A log", "a log"))

        # 2D: the file on its prediction where the steps change the values by
        # many units in their last place (below level 10); from level 10 on
        # the rounding takes over (level 22 holds 1.00000 for 0.99874).
        series = self.study_points(grid)
        predicted = dict(map(tuple, series["explicit steps, exact: Re(G^M)"]))
        cosine = dict(map(tuple, series["grid, exact in time: cos(ω·T)"]))
        self.assertEqual({value for _, value in series["particle in the box: 1"]}, {1})
        measured = series["the file"] + series["the file, frozen by single precision"]
        self.assertEqual(len(measured), 36)
        for level, value in measured:
            if level < 10:
                self.assertLessEqual(abs(value - predicted[level]), 1e-4, level)
        self.assertAlmostEqual(cosine[9], -0.997209, places=6)
        turns = dict(map(tuple, self.study_points(grid, 1)["turn of the grid's mode in one period, ω·T/2π"]))
        self.assertAlmostEqual(turns[9], 0.488107, places=6)
        self.assertAlmostEqual(turns[1], 0.991802, places=6)
        for words in ("Re ψ/ψ₀ is lowest at level 9: there the grid's mode makes 0.488107 of a turn where the "
                      "particle makes a whole one, about half a turn short, so Re ψ/ψ₀ is cos(ω·T) = −0.997209 for "
                      "the grid and −0.997261 for the explicit steps.",
                      "From level 10 the pattern repeats", "m ≡ ±n (mod 20)",
                      "Levels 10, 20, 30, … are 0 at every node"):
            self.assertIn(words, said[grid])
        self.assertEqual(grid.find_element(By.CSS_SELECTOR, ".study-progress").text, "all 40 levels computed")
        head, rows = tables[grid]
        self.assertEqual(head, ["level", "measured", "predicted", "grid: cos(ω·T)", "turn: ω·T/2π", "rounding"])
        self.assertEqual([row[0] for row in rows], [str(level) for level in range(1, 41)])
        self.assertEqual(rows[9][1], "ψ₀ is 0 at every node")
        self.assertEqual(rows[0][2:5], ["0.998889", "0.998674", "0.991802"])
        self.assertIn("ψ₀ is 0 at every node of levels 10, 20, 30, 40", grid.find_element(By.CSS_SELECTOR, ".study-note").text)
        self.assertEqual(self.driver.execute_script("return location.hash;"),
                         "#study_boxwave_2d=1..40&study_boxwave_1d=1..30")

    def study_table(self, panel):
        """A study's table, opened: its heading and its rows of cells."""
        table = panel.find_element(By.CSS_SELECTOR, "details.study-table")
        table.find_element(By.TAG_NAME, "summary").click()
        head = [cell.text for cell in table.find_elements(By.TAG_NAME, "th")]
        rows = [[cell.text for cell in row.find_elements(By.TAG_NAME, "td")]
                for row in table.find_elements(By.CSS_SELECTOR, "tr")[1:]]
        return head, rows

    def test_a_stopped_study_keeps_its_levels(self):
        form = self.driver.find_element(By.ID, "study")
        Select(form.find_element(By.NAME, "program")).select_by_visible_text("boxwave_1d")
        for name, value in (("first", "1"), ("last", "400")):
            form.find_element(By.NAME, name).clear()
            form.find_element(By.NAME, name).send_keys(value)
        form.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
        panel = self.driver.find_elements(By.CSS_SELECTOR, "#results .result")[-1]
        progress = panel.find_element(By.CSS_SELECTOR, ".study-progress")
        WebDriverWait(self.driver, 30).until(lambda driver: progress.text.startswith("computed"))
        panel.find_element(By.CSS_SELECTOR, "button.study-stop").click()
        [panel] = self.wait_for_panels(1)
        kept = int(re.match(r"stopped: (\d+) of 400 levels computed$", progress.text).group(1))
        self.assertTrue(0 < kept < 400, progress.text)
        series = self.study_points(panel)
        self.assertEqual(sum(len(points) for name, points in series.items() if name.startswith("the file")), kept)
        # The sentences follow the levels drawn, and no other.
        said = " ".join(p.text for p in panel.find_elements(By.CSS_SELECTOR, "p.study-says"))
        named = re.search(r"t levels? ([\d, ]+?)(?: and \d+ more)? it is below", said)
        self.assertTrue(named, said)
        self.assertLessEqual(max(map(int, named.group(1).split(", "))), kept)
        self.assertEqual(self.driver.execute_script("return location.hash;"), "#study_boxwave_1d=1..400")

    def test_study_bad_input_says_why(self):
        for program, first, last, why in (
                ("boxwave_1d", "30", "1", "the range is reversed: from 30 down to 1; give the lower level first"),
                ("boxwave_1d", "-3", "3", "the range holds level 0, which boxwave_1d refuses (it has no period): "
                                          "study levels above 0"),
                ("boxwave_2d", "1", "1001", "the range holds 1001 levels; a study takes at most 1000"),
                ("boxwave_2d", "", "5", "a study needs the first and the last level, as whole numbers")):
            with self.subTest(first=first, last=last):
                self.driver.get("about:blank")
                self.driver.get(PAGE.as_uri() + f"#study_{program}={quote(first)}..{quote(last)}")
                [panel] = self.wait_for_panels(1)
                self.assertEqual(self.texts(panel, "error"), [f"Not studied: {why}."])
                self.assertEqual(panel.find_elements(By.CSS_SELECTOR, ".reference-chart"), [])
                self.assertEqual(self.driver.execute_script("return location.hash;"), "")

    # The texts that lead to a chart or a table: each panel's heading, and
    # for each chart and table the text nearest before it (not a control,
    # nor a readout).
    LEAD_INS = """
        const quiet = (e) => e.matches("button, select, input, label, form, progress, .readout, .print-picture, " +
                                       ".what-if, .time-control") || !e.textContent.trim();
        const before = (e) => {
          for (let at = e; at && !at.matches("#results"); at = at.parentElement) {
            for (let sibling = at.previousElementSibling; sibling; sibling = sibling.previousElementSibling) {
              if (!quiet(sibling)) return sibling;
            }
          }
          return null;
        };
        const texts = [...document.querySelectorAll("#results .result h2")].map((h) => h.textContent);
        for (const figure of document.querySelectorAll("#results .chart, #results .reference-chart, #results table")) {
          const lead = before(figure);
          const figures = ".chart, .reference-chart, table";
          if (lead && !lead.matches(figures) && !lead.querySelector(figures)) {
            texts.push(lead.textContent);
          }
        }
        return texts.map((t) => t.replace(/\\s+/g, " ").trim());"""

    def last_line(self, pdf, page):
        """The last line of text on a page of the PDF, and whether anything
        (a chart's picture, a table's rule) is drawn below it."""
        boxes = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), "-bbox", str(pdf), "-"],
                               capture_output=True, text=True, check=True).stdout
        height = float(re.search(r'<page width="[\d.]+" height="([\d.]+)"', boxes).group(1))
        words = [(float(top), float(bottom), html.unescape(word)) for top, bottom, word in
                 re.findall(r'<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>', boxes)]
        if not words:
            return "", True
        lowest = max(top for top, _, _ in words)
        line = [w for w in words if abs(w[0] - lowest) < 2]
        bottom = max(b for _, b, _ in line)
        picture = self.dir / f"page-{page}"
        subprocess.run(["pdftoppm", "-r", "20", "-gray", "-f", str(page), "-l", str(page), "-singlefile", str(pdf),
                        str(picture)], check=True)
        _, size, _, pixels = picture.with_suffix(".pgm").read_bytes().split(b"\n", 3)
        columns, rows = map(int, size.split())
        below = pixels[(int(bottom / height * rows) + 2) * columns:]
        return " ".join(word for _, _, word in line), any(p < 160 for p in below)

    def test_printed_handout(self):
        """Printing computed panels, a chosen file and two studies to PDF, A4
        and Letter, from a 1920 px window in the dark scheme: headings,
        findings, references and charts on light paper; no page ends with a
        heading or a caption whose chart or table starts the next; an
        explanation closed on the screen prints open, and is closed again
        after; each panel says where it leads back to (its address, or the
        file it came from); none of the page's controls."""
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        self.addCleanup(self.driver.execute_cdp_cmd, "Emulation.setEmulatedMedia", {"features": []})
        self.driver.set_window_size(1920, 1300)
        self.addCleanup(self.driver.set_window_size, 1800, 1300)
        addresses = ["boxwave_1d=1", "boxwave_2d=1", "study_boxwave_2d=1..40", "study_boxwave_1d=1..30"]
        self.driver.get(PAGE.as_uri() + "#" + "&".join(addresses))
        panels = self.wait_for_panels(4)
        [chosen] = self.choose(cases.GOLDEN / cases.GOLDEN_FILES["2d"])
        for panel in panels[:2] + [chosen]:
            self.explained(panel)
        # The 2D panel's explanation closed on the screen.
        closed = panels[1].find_element(By.CSS_SELECTOR, "details.why")
        closed.find_element(By.TAG_NAME, "summary").click()
        self.assertIsNone(closed.get_attribute("open"))
        lead_ins = self.driver.execute_script(self.LEAD_INS)
        for paper, (width, height) in (("A4", (21.0, 29.7)), ("Letter", (21.59, 27.94))):
            with self.subTest(paper=paper):
                options = PrintOptions()
                options.page_width, options.page_height = width, height
                pdf = self.dir / f"handout-{paper}.pdf"
                pdf.write_bytes(base64.b64decode(self.driver.print_page(options)))
                shutil.copy(pdf, ARTIFACTS / pdf.name)
                text = subprocess.run(["pdftotext", "-layout", str(pdf), "-"], capture_output=True, text=True,
                                      check=True).stdout
                for said in ("boxwave_1d level 1", "boxwave_2d level 1", "boxwave_2d levels 1 to 40",
                             "boxwave_1d levels 1 to 30", "Why these numbers",
                             "At x = 0.5, t = 1.05 T: the file holds |ψ|² = 231.905",
                             "the grid exact in time 3.42492, the particle in the box 3.09443",
                             "0.991802 of a turn", "all 40 levels computed"):
                    self.assertIn(said, text)
                # The closed explanation printed open: both computed levels'.
                with self.subTest(check="explanation open"):
                    self.assertEqual(text.count("Level 1 (computed here)."), 2)
                # Each panel's way back to the page: its address, or its file.
                with self.subTest(check="addresses"):
                    joined = text.replace("\n", "")
                    for address in addresses:
                        self.assertIn(f"{PAGE.as_uri()}#{address}", joined)
                    self.assertIn(f"From the file “{cases.GOLDEN_FILES['2d']}”, chosen on this page", text)
                with self.subTest(check="controls"):
                    for control in ("Choose files", "Energy level ?", "Save as PNG", "Save numbers as CSV",
                                    "Remove all", "Compute", "Table of the levels", "Stop", "Run:",
                                    "What if: the scheme's own knobs", "Step back", "Step forward"):
                        self.assertNotIn(control, text)
                # No page ends with a heading or a caption with nothing drawn
                # below it: what it leads to would start the next page.
                count = int(re.search(r"^Pages:\s+(\d+)", subprocess.run(
                    ["pdfinfo", str(pdf)], capture_output=True, text=True, check=True).stdout, re.M).group(1))
                for page in range(1, count):
                    last, drawn_below = self.last_line(pdf, page)
                    with self.subTest(check="parted", page=page):
                        parted = [lead for lead in lead_ins if len(last) >= 4 and last in lead]
                        self.assertFalse(parted and not drawn_below, f"page {page} of {count} ends with “{last}”")
                # Every page light: few dark pixels, where a dark page has nearly all.
                pages = self.dir / f"handout-{paper}"
                subprocess.run(["pdftoppm", "-r", "20", "-gray", str(pdf), str(pages)], check=True)
                for page in sorted(self.dir.glob(f"handout-{paper}-*.pgm")):
                    pixels = page.read_bytes().split(b"\n", 3)[3]
                    self.assertLess(sum(1 for p in pixels if p < 96) / len(pixels), 0.1, page.name)
                # Pictures of the charts: the panels' charts and the studies'.
                self.assertGreaterEqual(len(re.findall(rb"/Subtype\s*/Image", pdf.read_bytes())), 9)
        # After printing, the screen is as it was: no pictures, no addresses,
        # and the explanation closed again.
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, ".print-picture, .print-address"), [])
        self.assertIsNone(closed.get_attribute("open"))

    def test_computed_beside_a_chosen_file(self):
        [chosen] = self.choose(cases.GOLDEN / cases.GOLDEN_FILES["2d"])
        clicked = time.monotonic()
        computed = self.compute("boxwave_1d", "1", None)
        self.wait_for_panels(2)
        print(f"\nclick to drawn panel, boxwave_1d level 1: {time.monotonic() - clicked:.2f} s", file=sys.stderr)
        self.assertLess(time.monotonic() - clicked, 10)
        self.assertEqual([self.texts(p, "kind") for p in (chosen, computed)],
                         [["2D grid, 121 records"], ["1D sweep, 231 records"]])
        self.assertEqual(self.saved_result(computed), (cases.GOLDEN / cases.GOLDEN_FILES["1d"]).read_bytes())
        self.assertEqual(chosen.find_elements(By.CSS_SELECTOR, "button.save-file"), [])
        self.driver.save_screenshot(str(ARTIFACTS / "computed-beside-chosen.png"))



class StudentPathTests(unittest.TestCase):
    """A student's path through "Why these numbers" of boxwave_1d level 1:
    the mechanism in words and the growth chart, the Run choice followed by
    every sentence, the what-if knobs with the issue's figures, the time
    control by keys, and the link that reopens a setting."""

    @classmethod
    def setUpClass(cls):
        open_browser(cls, "boxwave-student-")

    tearDownClass = ViewTests.__dict__["tearDownClass"]
    setUp = ViewTests.setUp
    check_browser = ViewTests.check_browser
    wait_for_panels = ViewTests.wait_for_panels
    explained = ViewTests.explained
    compute = ViewTests.compute

    def sentences(self, section):
        """What the explanation says of the run chosen: its sentences, and the
        texts of its run and growth charts."""
        said = [p.text for p in section.find_elements(By.CSS_SELECTOR, "p.why-split, .why-modes > p")]
        charts = section.find_elements(By.CSS_SELECTOR, ".why-numbers > .reference-chart, .why-modes .reference-chart")
        return said + [chart.get_attribute("aria-label") for chart in charts]

    def test_mechanism_in_words_and_the_growth_chart(self):
        self.compute("boxwave_1d", "1")
        [panel] = self.wait_for_panels(1)
        section = self.explained(panel)
        words = " ".join(p.text for p in section.find_elements(By.CSS_SELECTOR, "p.why-mechanism"))
        for said in ("explicit (forward Euler) step", "Δt = t/M", "M = 90,000", "ω_k = (2/Δx²)·sin²(kπ/2N)",
                     "G_k = 1 − i·Δt·ω_k", "|G_k| = √(1 + (Δt·ω_k)²)", "unstable for any step",
                     "The first step only sets the walls to 0", "c_k = (2/N)·cot(kπ/2N)", "the other M − 1 steps",
                     "(1 + (Δt·ω_k)²)^((M−1)/2) ≈ exp(t·ω_k²·Δt/2)", "fewer, longer steps"):
            self.assertIn(said, words)
        # Each symbol is said where it is first used.
        for symbol, defined in (("Δt", "time step Δt"), ("M", "M steps"), ("k", "sine modes k"),
                                ("ω_k", "ω_k = "), ("G_k", "G_k = "), ("c_k", "c_k = ")):
            used = re.search(rf"(?<!\w){re.escape(symbol)}(?!\w)", words).start()
            self.assertLessEqual(words.index(defined), used, symbol)
        modes = section.find_element(By.CSS_SELECTOR, ".why-modes")
        self.assertIn("mode 17 has the largest share of ψ", modes.text)
        self.assertIn("mode 19 the largest growth (531.849 times)", modes.text)
        growth = modes.find_element(By.CSS_SELECTOR, ".reference-chart")
        names = self.driver.execute_script(
            "return echarts.getInstanceByDom(arguments[0]).getOption().series.map((s) => [s.name, s.data]);", growth)
        self.assertIn(["largest share: mode 17", [[17, 7.037858577035538]]], names)
        self.assertIn(["largest growth: mode 19", [[19, 531.8486173092255]]], names)
        self.assertEqual(self.driver.execute_script(
            "return echarts.getInstanceByDom(arguments[0]).getOption().yAxis[0].type;", growth), "log")

    def test_every_sentence_follows_the_run_choice(self):
        self.driver.get(PAGE.as_uri() + "#boxwave_1d=1")
        [panel] = self.wait_for_panels(1)
        section = self.explained(panel)
        select = Select(section.find_element(By.CSS_SELECTOR, ".why-run select"))
        last = self.sentences(section)
        for run in ("0.55", "0.05", "1.05"):
            select.select_by_visible_text(f"t = {run} T")
            said = self.sentences(section)
            # None keeps the last run's numbers: |ψ(0.5)|², its time step's part, its norm.
            for number in ("231.905", "228.48", "chosen marked (t = 1.05 T", "norm Δx·Σ|ψ|² at t = 1.05 T"):
                if run != "1.05":
                    self.assertEqual([text for text in said if number in text], [], number)
            for text in said:
                self.assertIn(f"t = {run} T", text)
            self.assertTrue(all(a != b for a, b in zip(said, last)) or run == "1.05", said)
            self.assertEqual(section.find_element(By.CSS_SELECTOR, ".why-norms tr.chosen td").text, run)
            last = said


    def said_at_the_middle(self, section, pattern, figure=None):
        """The sentence of x = 0.5 once it matches pattern; figure: the issue's
        figure of the scheme there, to its digits ("8.4e49": 8.4·10⁴⁹)."""
        WebDriverWait(self.driver, 30).until(lambda driver: re.search(pattern, section.find_element(
            By.CSS_SELECTOR, "p.why-split").text))
        said = section.find_element(By.CSS_SELECTOR, "p.why-split").text
        if figure:
            given = printed_number(re.search(r"the scheme in exact arithmetic gives ([^,]+),", said).group(1))
            digits = len(figure.split("e")[0].replace(".", ""))
            self.assertEqual(float(f"{given:.{digits - 1}e}"), float(figure), said)
        return said

    def frame(self, section):
        """What the time control's chart draws: {series name: [[x, value], …]}."""
        chart = section.find_element(By.CSS_SELECTOR, ".why-watch .reference-chart")
        return self.driver.execute_script("""
            return Object.fromEntries(echarts.getInstanceByDom(arguments[0]).getOption().series
              .map((s) => [s.name, s.data]));""", chart)

    def test_what_if_knobs_and_the_time_control(self):
        self.compute("boxwave_1d", "1")
        [panel] = self.wait_for_panels(1)
        section = self.explained(panel)
        knobs = section.find_element(By.CSS_SELECTOR, "fieldset.what-if")
        steps, intervals = (knobs.find_element(By.NAME, name) for name in ("steps", "intervals"))
        note = section.find_element(By.CSS_SELECTOR, ".what-if-note")
        self.assertFalse(note.is_displayed())
        self.assertEqual(steps.get_attribute("aria-valuetext"), "M = 90,000 (the programs')")
        # The step count by its keys: Home is 9,000, then up two decades to 900,000.
        steps.send_keys(Keys.HOME)
        said = self.said_at_the_middle(section, r"M = 9,000 steps", "8.4e49")
        self.assertIn("with M = 9,000 steps of forward Euler on N = 20 intervals, the scheme in exact arithmetic", said)
        self.assertIn("Not the programs' setting: the file's numbers are of the programs' setting", note.text)
        steps.send_keys(*[Keys.ARROW_RIGHT] * 200)
        self.assertEqual(steps.get_attribute("aria-valuetext"), "M = 900,000")
        self.said_at_the_middle(section, r"M = 900,000 steps .*, the grid exact in time 3\.42492", "3.70")
        steps.send_keys(*[Keys.ARROW_LEFT] * 100)
        self.said_at_the_middle(section, r"^At x = 0\.5, t = 1\.05 T: the file holds \|ψ\|² = 231\.905; the explicit "
                                         r"steps in exact arithmetic give 231\.905")
        self.assertFalse(note.is_displayed())
        # A finer grid blows up harder; Crank–Nicolson does not blow up.
        intervals.send_keys(*[Keys.ARROW_RIGHT] * 10)
        self.said_at_the_middle(section, r"N = 40 intervals, the scheme", "4.5e82")
        modes = section.find_element(By.CSS_SELECTOR, ".why-modes")
        self.assertIn("mode 39 has both the largest share of ψ", modes.text)
        intervals.send_keys(*[Keys.ARROW_LEFT] * 10)
        knobs.find_element(By.CSS_SELECTOR, "input[value=crank-nicolson]").click()
        self.said_at_the_middle(section, r"M = 90,000 steps of Crank–Nicolson on N = 20 intervals, the scheme", "3.41")
        WebDriverWait(self.driver, 10).until(lambda driver: "no mode grows more than another" in modes.text)
        WebDriverWait(self.driver, 10).until(
            lambda driver: driver.execute_script("return location.hash;") == "#boxwave_1d=1&scheme=crank-nicolson")
        # Steps exact in time fall one step short of the grid's t: the first
        # only sets the walls, and that step is all of their time step's part.
        knobs.find_element(By.CSS_SELECTOR, "input[value=exact]").click()
        self.said_at_the_middle(section, r"M = 90,000 steps exact in time on N = 20 intervals, the scheme in exact "
                                         r"arithmetic gives 3\.41782, the grid exact in time 3\.42492")
        split = section.find_elements(By.CSS_SELECTOR, "p.why-split")[1].text
        self.assertIn("time step −0.00709257 (steps exact in time still spend the first on setting the walls", split)
        knobs.find_element(By.CSS_SELECTOR, "button.what-if-reset").click()
        self.said_at_the_middle(section, r"the file holds \|ψ\|² = 231\.905; the explicit steps")
        # The time control by its keys: m = 0, the uniform start; m = M, the file's record.
        control = section.find_element(By.CSS_SELECTOR, ".time-control")
        scrub = control.find_element(By.CSS_SELECTOR, "input[type=range]")
        said = control.find_element(By.CSS_SELECTOR, ".time-said")
        self.assertEqual(said.get_attribute("aria-live"), "off")  # not said on opening
        scrub.send_keys(Keys.HOME)
        WebDriverWait(self.driver, 10).until(lambda driver: said.text == "m = 0 of 90,000 steps, t = 0 T")
        self.assertEqual(said.get_attribute("aria-live"), "polite")
        frame = self.frame(section)
        self.assertEqual({value for _, value in frame["forward Euler, exact"]}, {1})
        self.assertNotIn("the file", frame)
        self.assertIn("After m = 0 of 90,000 steps (t = 0 T), mode 1 has the largest share", modes.text)
        scrub.send_keys(Keys.END)
        WebDriverWait(self.driver, 10).until(lambda driver: said.text == "m = 90,000 of 90,000 steps, t = 1.05 T")
        self.assertEqual(self.frame(section)["the file"][10], [0.5, 231.9053])
        scrub.send_keys(Keys.ARROW_LEFT)
        WebDriverWait(self.driver, 10).until(lambda driver: said.text.startswith("m = 89,550 of 90,000 steps, t = 1.04"))
        self.assertNotIn("the file", self.frame(section))
        print(f"\na frame's round trip: {control.get_attribute('data-round-trip')} ms", file=sys.stderr)
        # Play from the start, then pause: the control stands still.
        scrub.send_keys(Keys.HOME)
        play = control.find_element(By.CSS_SELECTOR, "button.time-play")
        play.click()
        self.assertEqual(play.text, "Pause")
        WebDriverWait(self.driver, 10).until(lambda driver: int(scrub.get_attribute("value")) >= 20)
        play.click()
        self.assertEqual(play.text, "Play")
        stood = scrub.get_attribute("value")
        time.sleep(0.5)
        self.assertEqual(scrub.get_attribute("value"), stood)
        self.assertLess(int(stood), 200)
        # The link names the setting and reopens it.
        scrub.send_keys(Keys.END)
        Select(section.find_element(By.CSS_SELECTOR, ".why-run select")).select_by_visible_text("t = 0.55 T")
        steps.send_keys(*[Keys.ARROW_RIGHT] * 100)
        WebDriverWait(self.driver, 10).until(
            lambda driver: driver.execute_script("return location.hash;") == "#boxwave_1d=1&run=0.55&steps=900000")
        link = self.driver.execute_script("return location.href;")
        self.driver.get("about:blank")
        self.driver.get(link)
        [panel] = self.wait_for_panels(1)
        section = self.explained(panel)
        self.said_at_the_middle(section, r"^At x = 0\.5, t = 0\.55 T: .* with M = 900,000 steps of forward Euler")
        self.assertEqual(section.find_element(By.NAME, "steps").get_attribute("aria-valuetext"), "M = 900,000")
        self.assertEqual(Select(section.find_element(By.CSS_SELECTOR, ".why-run select")).first_selected_option.text,
                         "t = 0.55 T")
        self.assertEqual(self.driver.execute_script("return location.hash;"), "#boxwave_1d=1&run=0.55&steps=900000")


    def test_sizes_beyond_a_double(self):
        """Where the explicit step grows |ψ|² past the largest double (N = 200;
        M = 9,000 with N = 100) the page gives its size from the engine's
        log10, "about 4.46×10³⁴⁴⁰⁵", in the sentences, the tables and the
        charts' texts, never "Infinity"."""
        self.compute("boxwave_1d", "1")
        [panel] = self.wait_for_panels(1)
        section = self.explained(panel)
        knobs = section.find_element(By.CSS_SELECTOR, "fieldset.what-if")
        steps, intervals = (knobs.find_element(By.NAME, name) for name in ("steps", "intervals"))
        size = r"about (−?)(\d(?:\.\d+)?)×10([⁰¹²³⁴⁵⁶⁷⁸⁹]+)"
        for keys, words, query in (
                ([(intervals, [Keys.END])], "M = 90,000 steps of forward Euler on N = 200 intervals",
                 "program=1&level=1&intervals=200"),
                ([(steps, [Keys.HOME]), (intervals, [Keys.ARROW_LEFT] * 50)],
                 "M = 9,000 steps of forward Euler on N = 100 intervals",
                 "program=1&level=1&steps=9000&intervals=100")):
            for knob, pressed in keys:
                knob.send_keys(*pressed)
            said = self.said_at_the_middle(section, re.escape(words) + ", the scheme in exact arithmetic gives about")
            native = json.loads(subprocess.run([REFERENCES, "what-if", query], capture_output=True, text=True,
                                               check=True).stdout)
            self.assertEqual(native["middle"]["scheme"], "Infinity")
            # The size's exponent and digits are the engine's log10.
            for found, log10 in ((re.search(r"the scheme in exact arithmetic gives " + size, said),
                                  native["middle"]["log10"]["scheme"]),
                                 (re.search(r"time step " + size, section.find_elements(
                                     By.CSS_SELECTOR, "p.why-split")[1].text), native["middle"]["log10"]["time_step"])):
                self.assertIsNotNone(found, said)
                sign, mantissa, power = found.groups()
                self.assertEqual(sign, "")
                self.assertGreater(log10, 300)
                self.assertEqual(int(power.translate(SUPERSCRIPTS)), math.floor(log10 + 1 - math.log10(9.995)), query)
                self.assertAlmostEqual(int(power.translate(SUPERSCRIPTS)) + math.log10(float(mantissa)), log10,
                                       delta=0.003)
            # Nothing of the explanation says "Infinity": sentences, tables, the charts' texts.
            WebDriverWait(self.driver, 10).until(lambda driver: re.search(
                r"the largest growth \(" + size + " times\)",
                section.find_element(By.CSS_SELECTOR, ".why-modes").text))
            texts = self.driver.execute_script("""
                return [arguments[0].textContent, ...[...arguments[0].querySelectorAll("[aria-label]")]
                  .map((e) => e.getAttribute("aria-label"))];""", section)
            for text in texts:
                self.assertNotIn("Infinity", text)
            self.assertRegex(texts[0], r"As a whole, the norm Δx·Σ\|ψ\|² .* the scheme " + size)
            # The growth chart takes log₁₀ on a linear axis, every mode on it.
            growth = section.find_element(By.CSS_SELECTOR, ".why-modes .reference-chart")
            axis, points = self.driver.execute_script("""
                const option = echarts.getInstanceByDom(arguments[0]).getOption();
                return [[option.yAxis[0].type, option.yAxis[0].name], option.series[0].data];""", growth)
            self.assertEqual(axis, ["value", "log₁₀ of the factor"])
            self.assertEqual(len(points), len(native["modes"]["k"]))
            for (_, value), log10 in zip(points, native["modes"]["log10"]["growth"]):
                self.assertAlmostEqual(value, log10, delta=1e-9 * max(1, log10))
            # The time control's chart leaves the scheme out and says so.
            chart = section.find_element(By.CSS_SELECTOR, ".why-watch .reference-chart")
            self.assertRegex(chart.get_attribute("aria-label"), r"beyond the largest double")
            self.assertIn("forward Euler, exact: beyond a double, left out", self.frame(section))

    def test_a_grid_what_if_and_its_time_control(self):
        """2D: the link's setting gives the engine's Re ψ/ψ₀; the time control
        draws Re ψ along the middle row, the file's record at m = M."""
        query = "program=2&level=1&steps=9000&intervals=16&scheme=crank-nicolson"
        native = json.loads(subprocess.run([REFERENCES, "what-if", query], capture_output=True, text=True,
                                           check=True).stdout)
        self.driver.get(PAGE.as_uri() + "#boxwave_2d=1&steps=9000&intervals=16&scheme=crank-nicolson")
        [panel] = self.wait_for_panels(1)
        section = self.explained(panel)
        self.assertIn("n the level", section.find_element(By.CSS_SELECTOR, "p.why-mechanism:nth-of-type(2)").text)
        ratio = native["ratio"]["scheme"]
        said = self.said_at_the_middle(section, r"^Re ψ/ψ₀ with M = 9,000 steps of Crank–Nicolson on N = 16 intervals")
        self.assertAlmostEqual(printed_number(re.search(r"the scheme in exact arithmetic ([^,]+),", said).group(1)),
                               ratio, delta=1e-5 * abs(ratio))
        scrub = section.find_element(By.CSS_SELECTOR, ".time-control input[type=range]")
        mode = section.find_element(By.CSS_SELECTOR, "p.why-mode")
        scrub.send_keys(Keys.HOME)
        WebDriverWait(self.driver, 10).until(lambda driver: mode.text.startswith("After m = 0 of 9,000 steps"))
        self.assertIn("grown |G|^m = 1 times and made 0 of a turn", mode.text)
        frame = self.frame(section)
        self.assertEqual(len(frame["Crank–Nicolson, exact"]), 17)
        knobs = section.find_element(By.CSS_SELECTOR, "fieldset.what-if")
        knobs.find_element(By.CSS_SELECTOR, "button.what-if-reset").click()
        WebDriverWait(self.driver, 10).until(lambda driver: "the file" in self.frame(section))
        self.assertEqual(len(self.frame(section)["the file"]), 11)


def same_table(test, page_csv, native_csv):
    """Two CSV texts of the references: the same header and rows, each value
    to within a few ulps (the browser's and the system's sin, cos and exp
    differ by one for a few per cent of arguments)."""
    ours, theirs = ([line.split(",") for line in text.strip().split("\n")] for text in (page_csv, native_csv))
    test.assertEqual(ours[0], theirs[0])
    test.assertEqual(len(ours), len(theirs))
    for row, other in zip(ours[1:], theirs[1:]):
        for a, b in zip(row, other):
            if a != b:
                test.assertLessEqual(abs(float(a) - float(b)), 2e-9 * max(abs(float(a)), abs(float(b))), (row, other))


def page_without(page, script, policy):
    """The page with script run before its own (its hash let in by the
    policy), or without 'wasm-unsafe-eval' in its policy."""
    if policy:
        return page.replace(" 'wasm-unsafe-eval'", "", 1)
    digest = base64.b64encode(hashlib.sha256(script.encode()).digest()).decode()
    page = page.replace("script-src ", f"script-src 'sha256-{digest}' ", 1)
    return page.replace("<title>", f"<script>{script}</script><title>", 1)


def native(program, reply):
    """What the native program makes of the reply typed at its prompt: the
    bytes of its Result.txt, or None and the first line of its report.  The
    reply is its whole input, as in the page; the program's last read, for
    a key, then meets the end of input after the file is saved."""
    with tempfile.TemporaryDirectory() as directory:
        run = subprocess.run([PROGRAMS[program]], input=f"{reply}\n".encode(), cwd=directory,
                             capture_output=True, timeout=120)
        if b"Result is saved as Result.txt" in run.stdout:
            return Path(directory, "Result.txt").read_bytes(), None
        return None, run.stderr.decode("latin-1").split("\n")[0]


SUPERSCRIPTS = str.maketrans("⁻⁰¹²³⁴⁵⁶⁷⁸⁹", "-0123456789")


def printed_number(text):
    """A number as the page prints it (−, ×10⁻¹³) back as a float."""
    return float(text.replace("−", "-").replace("×10", "e").translate(SUPERSCRIPTS))


def png_text(png):
    """The iTXt chunks of a PNG: {keyword: text}."""
    text, at = {}, 8
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        if kind == b"iTXt":
            keyword, rest = png[at + 8:at + 8 + length].split(b"\0", 1)
            # Compression flag and method, then language and translated keyword, each ended by 0.
            text[keyword.decode()] = rest[2:].split(b"\0", 2)[2].decode()
        at += 12 + length
    return text


if __name__ == "__main__":
    unittest.main()
