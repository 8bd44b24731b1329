"""The viewer page in headless Chromium: loaded from file://, given each case
of the table (cases.json) through its file input, it shows the exact kind,
record count, level and notes that boxwave-plot gives, or the refusal; it
draws a picture that differs from file to file; nothing is fetched and the
browser's console stays free of errors.  A screenshot of each case is kept
in BOXWAVE_VIEW_ARTIFACTS for a person to look at."""

import hashlib
import json
import os
import shutil
import sys
import tempfile
import time
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import cases  # noqa: E402

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    sys.exit(f"test_view.py: no selenium for {sys.executable}: install the Debian packages "
             "chromium, chromium-driver and python3-selenium (scripts/setup.sh test)")

PAGE = Path(os.environ.get("BOXWAVE_VIEW_PAGE", "boxwave-view.html")).resolve()
ARTIFACTS = Path(os.environ.get("BOXWAVE_VIEW_ARTIFACTS", tempfile.gettempdir() + "/boxwave-view-screenshots"))
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--window-size=1800,1300"]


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


class ViewTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not PAGE.is_file():
            raise unittest.SkipTest(f"no page {PAGE}: build with -DBOXWAVE_VIEWER=ON")
        cls.dir = Path(tempfile.mkdtemp(prefix="boxwave-view-"))
        cls.downloads = cls.dir / "downloads"
        cls.downloads.mkdir()
        cls.driver = start_browser(cls.dir / "profile", cls.downloads)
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
        URLs are the page's own: the library's inline images, the saved PNG)."""
        errors = [entry["message"] for entry in self.driver.get_log("browser")
                  if entry["level"] in ("SEVERE", "WARNING")]
        self.assertEqual(errors, [])
        requests = set()
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                requests.add(message["params"]["request"]["url"])
        others = {url for url in requests if url != PAGE.as_uri()
                  and not url.startswith(("chrome://", "data:"))}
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
        for index, case in enumerate(cases.table()):
            with self.subTest(case["name"]):
                path = self.case_file(case, index)
                [panel] = self.choose(path)
                name = f"{index:02d}-" + "".join(c if c.isalnum() else "-" for c in case["name"])
                panel.screenshot(str(ARTIFACTS / f"{name}.png"))
                if "error" in case:
                    self.assertEqual(self.texts(panel, "error"), [case["error"]])
                    self.assertEqual(panel.find_elements(By.CSS_SELECTOR, ".chart, p.kind"), [])
                    continue
                self.assertEqual(self.texts(panel, "error"), [])
                self.assertEqual(self.texts(panel, "kind"), [cases.summary(case)])
                level = cases.level_text(case)
                self.assertEqual(self.texts(panel, "level"), [level] if level else [])
                if case.get("level"):
                    n = case["level"]
                    self.assertEqual(self.texts(panel, "alike"), [
                        f"or {20 - n}, {20 + n}, {40 - n}, …: "
                        "the 11 × 11 nodes cannot tell these levels apart"])
                self.assertEqual(self.texts(panel, "note"), case.get("notes", []))
                chart = panel.find_element(By.CSS_SELECTOR, ".chart")
                picture = chart.screenshot_as_png
                # Axes and labels alone cover some 1% of the chart; level 0, its
                # NaN left blank, some 2.5%; the others 5% and more.
                self.assertGreater(self.drawn_share(chart), 0.02)
                files = pictures.setdefault(hashlib.sha256(picture).hexdigest(), {})
                files.setdefault(hashlib.sha256(path.read_bytes()).hexdigest(), []).append(case["name"])
        # Levels 3 and -3 write the same file; other files give other pictures.
        alike = [names for files in pictures.values() if len(files) > 1 for names in files.values()]
        self.assertEqual(alike, [], "files drawn as the same picture")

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

    def test_dropped_file(self):
        text = (cases.GOLDEN / cases.GOLDEN_FILES["2d"]).read_bytes().decode("ascii")
        self.driver.execute_script("""
            const transfer = new DataTransfer();
            transfer.items.add(new File([arguments[0]], 'dropped.txt'));
            document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true}));
            """, text)
        [panel] = self.wait_for_panels(1)
        self.assertEqual(panel.find_element(By.CSS_SELECTOR, "h2").text, "dropped.txt")
        self.assertEqual(self.texts(panel, "level"), ["level 1, found in the records"])

    def test_value_on_hover(self):
        [panel] = self.choose(cases.GOLDEN / cases.GOLDEN_FILES["2d"])
        chart = panel.find_element(By.CSS_SELECTOR, ".chart")
        x, y = self.driver.execute_script(
            "return echarts.getInstanceByDom(arguments[0]).convertToPixel({seriesIndex: 0}, [5, 5]);",
            chart)
        size = chart.size
        ActionChains(self.driver).move_to_element_with_offset(
            chart, round(x - size["width"] / 2), round(y - size["height"] / 2)).perform()
        WebDriverWait(self.driver, 10).until(lambda driver: "Re ψ =" in chart.text)
        self.assertIn("x = 0.5, y = 0.5\nRe ψ = 0.9988875", chart.text)

    def test_picture_saved_as_png(self):
        [panel] = self.choose(cases.GOLDEN / cases.GOLDEN_FILES["1d"])
        panel.find_element(By.CSS_SELECTOR, "button.save").click()
        saved = self.downloads / "boxwave_1d.level1.Result.png"
        deadline = time.monotonic() + 20
        while not saved.exists() and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(saved.read_bytes()[:8], b"\x89PNG\r\n\x1a\n")


if __name__ == "__main__":
    unittest.main()
