#!/usr/bin/python3
"""The page of `scengen view` in a real browser: headless Chromium driven by
chromedriver. Checks the shipped scenario as an author would use it, a faulty
and a hostile description, and the page of the binary files, and saves
screenshots of the shipped scenario at full route, 10 km and cell scale.

usage: view_page_browser_test.py SCENGEN SCREENSHOT_DIR

Needs Debian's chromium, chromium-driver and python3-selenium (`make test`
installs them). Run with /usr/bin/python3, whose packages these are.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

try:
    from selenium import webdriver
    from selenium.common.exceptions import NoAlertPresentException
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    sys.exit("view_page_browser_test: python3-selenium is missing: apt-get install chromium chromium-driver python3-selenium")

SCENGEN = None
SHOTS = None
LINE = "Tarsenna_linea.txt"
TRAIN = "Tarsenna_IR 7713-.txt"
HOSTILE = "</script><img src=x onerror=alert(1)>"


def run(args, cwd, expect=0):
    result = subprocess.run([SCENGEN] + args, cwd=cwd, capture_output=True, text=True)
    if result.returncode != expect:
        raise AssertionError("scengen %s exited %d, not %d:\n%s%s" % (args, result.returncode, expect, result.stdout, result.stderr))
    return result


def chromium():
    options = Options()
    for flag in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--hide-scrollbars", "--window-size=1600,1000",
                 "--user-data-dir=" + tempfile.mkdtemp(prefix="scengen-chromium-")]:
        options.add_argument(flag)
    options.binary_location = "/usr/bin/chromium"
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_window_size(1600, 1000)
    return driver


class ViewPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="scengen-view-")
        run(["documents", "-o", cls.folder], cls.folder)
        run(["view", LINE, TRAIN, "-o", "tarsenna.html"], cls.folder)
        # The ground truth: the cells as `dump` decodes the compiled track file.
        run(["compile", "--line", LINE, "--train", TRAIN, "-o", cls.folder], cls.folder)
        dump = run(["dump", "--json", "Tarsenna_IR 7713.dat"], cls.folder)
        cls.cells = {c["cell"]: c for c in json.loads(dump.stdout)["cells"]}
        cls.driver = chromium()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.folder, ignore_errors=True)

    # ----- helpers -----

    def open(self, name, hash=""):
        url = "file://" + os.path.join(self.folder, name) + hash
        self.driver.get("about:blank")
        self.driver.get(url)
        self.wait_for("document.documentElement.dataset.ready === 'true'")
        self.settle()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_for(self, condition, timeout=10.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.js("return " + condition):
                return
            time.sleep(0.05)
        self.fail("timed out waiting for: " + condition)

    def settle(self):
        # Two animation frames: the page draws on the next one after a change.
        self.driver.execute_async_script(
            "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));")

    def window(self):
        return self.js("return [scengenView.view.m0, scengenView.view.m1]")

    def drawn(self):
        return self.js("return scengenView.state.drawn")

    def assert_no_console_error(self):
        errors = [e for e in self.driver.get_log("browser") if e["level"] in ("SEVERE", "ERROR")]
        self.assertEqual(errors, [], "console errors")
        with self.assertRaises(NoAlertPresentException):
            self.driver.switch_to.alert.text

    def click_lane(self, lane, metre):
        canvas = self.driver.find_element(By.ID, "lanes")
        x = self.js("return scengenView.xOf(arguments[0])", metre)
        y = self.js("return scengenView.laneTop(arguments[0])", lane)
        width, height = canvas.size["width"], canvas.size["height"]
        ActionChains(self.driver).move_to_element_with_offset(canvas, x - width / 2, y - height / 2).click().perform()
        self.settle()

    def side_text(self):
        return self.driver.find_element(By.ID, "tab-cell").text

    def screenshot(self, name):
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            self.driver.save_screenshot(os.path.join(SHOTS, name))

    def first_slowdown(self):
        start = min(k for k, c in self.cells.items() if c["kind"] == 3)
        warning = max(k for k, c in self.cells.items() if c["kind"] == 4 and k < start)
        end = min(k for k, c in self.cells.items() if c["kind"] == 2 and k > start)
        return start, warning, end

    # ----- the shipped scenario -----

    def test_the_whole_route_opens_with_every_station_and_no_console_error(self):
        self.open("tarsenna.html")
        self.assert_no_console_error()
        m0, m1 = self.window()
        self.assertLessEqual(m0, 0)
        self.assertGreaterEqual(m1, 218000)
        self.assertEqual(len(self.drawn()["stations"]), 25)
        self.assertIn("25 stations", self.driver.find_element(By.ID, "in-view").text)
        self.assertEqual(self.driver.title, "Tarsenna — IR 7713 — scengen view")
        self.screenshot("view-full-route.png")

    def test_49_to_51_km_shows_the_first_slowdown_its_warning_board_and_protection_points(self):
        self.open("tarsenna.html", "#m=49000-51000")
        self.assert_no_console_error()
        self.assertEqual([round(v) for v in self.window()], [49000, 51000])
        start, warning, end = self.first_slowdown()
        drawn = self.drawn()
        self.assertIn((start - 1) * 50, drawn["slowdowns"])
        self.assertIn((warning - 1) * 50, drawn["warningBoards"])
        protection = sorted(k for k, c in self.cells.items()
                            if c["kind"] in (12, 13) and 49000 <= (k - 1) * 50 <= 51000)
        self.assertTrue(protection, "the shipped scenario protects its first slow-down")
        self.assertEqual(sorted(drawn["protectionPoints"]), protection)
        # The points before the window are pointed at from its edge.
        before = max((k - 1) * 50 for k, c in self.cells.items() if c["kind"] in (12, 13) and (k - 1) * 50 < 49000)
        self.assertEqual(drawn["hints"]["protection"]["before"], before)
        self.assertIn("1 slow-down", self.driver.find_element(By.ID, "in-view").text)

    def test_a_click_on_a_cell_shows_its_fields_and_the_records_behind_it(self):
        start, _, _ = self.first_slowdown()
        self.open("tarsenna.html", "#m=49000-49600")
        self.click_lane("slowdowns", (start - 1) * 50)
        text = self.side_text()
        self.assertIn("Cell %d" % start, text)
        self.assertIn("slow-down start, %d km/h" % self.cells[start]["value1"], text)
        for field in ["kind", "value1", "value2", "value3", "value4", "signalTime", "approachMark", "mountainType",
                      "speedLimit", "gradient", "adhesion"]:
            self.assertIn(field, text)
        self.assertIn("Tarsenna_IR 7713-.txt:", text)
        self.assertIn("rallentamento,   49250,", text)
        self.assertIn("&cell=%d" % start, self.wait_hash())
        # A click in a profile lane picks the cell whose values hold there.
        self.click_lane("speed", start * 50 + 25)
        self.assertIn("Cell %d" % start, self.side_text())
        # The cells show one by one, numbered, at this scale.
        self.assertTrue(self.drawn()["cellBoxes"])
        self.assertGreater(self.drawn()["cellLabels"], 0)
        self.screenshot("view-cell-scale.png")
        self.assert_no_console_error()

    def wait_hash(self):
        time.sleep(0.3)
        return self.js("return location.hash")

    def test_search_moves_the_window_and_the_address_keeps_it(self):
        self.open("tarsenna.html")
        box = self.driver.find_element(By.ID, "search-box")
        box.send_keys("Latina", Keys.ENTER)
        self.settle()
        m0, m1 = self.window()
        self.assertAlmostEqual((m0 + m1) / 2, 61000, delta=1)
        self.assertIn("Latina", self.driver.find_element(By.ID, "in-view").text)
        hash = self.wait_hash()
        self.assertRegex(hash, r"^#m=\d+-\d+")
        # The address opens the same window.
        self.open("tarsenna.html", hash)
        self.assertEqual([round(v) for v in self.window()], [round(m0), round(m1)])
        # A kilometre and a metre.
        box = self.driver.find_element(By.ID, "search-box")
        box.clear()
        box.send_keys("km 49.5", Keys.ENTER)
        self.settle()
        self.assertAlmostEqual(sum(self.window()) / 2, 49500, delta=1)
        box.clear()
        box.send_keys("12000", Keys.ENTER)
        self.settle()
        self.assertAlmostEqual(sum(self.window()) / 2, 12000, delta=1)
        # A changed address moves the window.
        self.js("location.hash = '#m=100000-110000'")
        self.wait_for("Math.round(scengenView.view.m0) === 100000")
        self.settle()
        self.screenshot("view-10-km.png")
        self.assert_no_console_error()

    def test_wheel_keys_and_drag_move_the_window(self):
        self.open("tarsenna.html", "#m=40000-60000")
        canvas = self.driver.find_element(By.ID, "lanes")
        ActionChains(self.driver).scroll_from_origin(ScrollOrigin.from_element(canvas), 0, -400).perform()
        self.settle()
        m0, m1 = self.window()
        self.assertLess(m1 - m0, 20000 * 0.8)
        lanes = self.driver.find_element(By.ID, "lanes-box")
        lanes.send_keys(Keys.ARROW_RIGHT)
        self.settle()
        self.assertGreater(self.window()[0], m0)
        before = self.window()
        lanes.send_keys("+")
        self.settle()
        self.assertLess(self.window()[1] - self.window()[0], before[1] - before[0])
        before = self.window()
        ActionChains(self.driver).move_to_element(canvas).click_and_hold().move_by_offset(-200, 0).release().perform()
        self.settle()
        self.assertGreater(self.window()[0], before[0])
        # Down to single cells with the button, and back to the whole route with Home.
        self.driver.find_element(By.ID, "zoom-cells").click()
        self.settle()
        self.assertLessEqual(self.window()[1] - self.window()[0], 1000)
        lanes.send_keys(Keys.HOME)
        self.settle()
        self.assertGreaterEqual(self.window()[1], 218000)
        self.assert_no_console_error()

    # ----- faulty, hostile and binary input -----

    def test_a_faulty_description_with_a_hostile_station_name_gives_a_safe_page(self):
        with open(os.path.join(self.folder, TRAIN), encoding="cp1252", newline="") as f:
            train = f.read()
        train = train.replace("segnale,    2550,", "segnale,    1050,")
        train = train.replace(", Latina\r\n", ", Latina" + HOSTILE + "\r\n")
        with open(os.path.join(self.folder, "Tarsenna_X-.txt"), "w", encoding="cp1252", newline="") as f:
            f.write(train)
        run(["view", LINE, "Tarsenna_X-.txt", "-o", "faulty.html"], self.folder, expect=3)
        self.open("faulty.html")
        self.assert_no_console_error()
        self.assertEqual(self.js("return document.querySelectorAll('img').length"), 0)
        self.assertIn("fault 16", self.driver.find_element(By.ID, "problem").text)
        faults = self.driver.find_element(By.ID, "tab-faults").text
        self.assertIn("Tarsenna_X-.txt:67: fault 16:", faults)
        self.assertGreaterEqual(self.drawn()["faults"], 1)
        # The name is shown as it is, as text.
        self.driver.find_element(By.CSS_SELECTOR, '#tabs button[data-tab="scenario"]').click()
        self.assertIn("Latina" + HOSTILE, self.driver.find_element(By.ID, "tab-scenario").text)
        search = self.driver.find_element(By.ID, "search-box")
        search.send_keys("Latina" + HOSTILE, Keys.ENTER)
        self.settle()
        self.assertAlmostEqual(sum(self.window()) / 2, 61000, delta=1)
        self.assert_no_console_error()

    def test_a_line_without_a_route_length_still_gives_a_page_with_its_fault(self):
        with open(os.path.join(self.folder, "Empty_linea.txt"), "w", newline="") as f:
            f.write("no section here\r\n")
        shutil.copy(os.path.join(self.folder, TRAIN), os.path.join(self.folder, "Empty_T-.txt"))
        run(["view", "Empty_linea.txt", "Empty_T-.txt", "-o", "empty.html"], self.folder, expect=3)
        self.open("empty.html")
        self.assert_no_console_error()
        self.assertIn("fault 102", self.driver.find_element(By.ID, "tab-faults").text)

    def test_the_binary_files_give_a_page_with_named_stations(self):
        run(["view", "Tarsenna_IR 7713.dat", "Tarsenna_IR 7713.sim", "Tarsenna_linea.dat", "-o", "binary.html"], self.folder)
        self.open("binary.html", "#m=60000-62000")
        self.assert_no_console_error()
        self.assertEqual(self.drawn()["stations"], ["Latina"])
        run(["view", "Tarsenna_IR 7713.dat", "-o", "track.html"], self.folder)
        self.open("track.html")
        self.assert_no_console_error()
        # Without the scenario data file the stations are their stop cells.
        self.assertEqual(len(self.drawn()["stations"]), sum(1 for c in self.cells.values() if c["kind"] == 10))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    SCENGEN = os.path.abspath(sys.argv[1])
    SHOTS = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
    unittest.main(argv=[sys.argv[0], "-v"])
