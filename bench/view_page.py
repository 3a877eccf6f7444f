#!/usr/bin/python3
"""The page of `scengen view` on the longest route: how big it is, how soon
headless Chromium has drawn it, and how long a frame takes while the window
pans and zooms.

usage: view_page.py --build DIR [--length METRES] [--runs N]

DIR holds scengen and scengen_make_scenario (a Release build). The page is
opened N times, each in a fresh browser; a load is timed from the start of
the navigation to the end of the page's first drawing (its own clock,
performance.now()). Frames are timed inside the page, drawing included.
Needs Debian's chromium, chromium-driver and python3-selenium.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service


def browser():
    options = Options()
    for flag in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--window-size=1600,1000",
                 "--user-data-dir=" + tempfile.mkdtemp(prefix="scengen-bench-chromium-")]:
        options.add_argument(flag)
    options.binary_location = "/usr/bin/chromium"
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def wait_ready(driver):
    deadline = time.time() + 30
    while time.time() < deadline:
        if driver.execute_script("return document.documentElement.dataset.ready === 'true'"):
            return
        time.sleep(0.02)
    sys.exit("view_page: the page did not draw within 30 s")


# Pans and zooms over the route, one window a frame, as dragging and the
# wheel do; returns the drawing time of each frame.
FRAMES = """
const done = arguments[arguments.length - 1];
const v = scengenView, spans = arguments[0], steps = arguments[1];
const times = [];
let i = 0;
v.state.frames.length = 0;
function next() {
  if (i >= spans.length * steps) { done(v.frameTimes()); return; }
  const span = spans[Math.floor(i / steps)];
  const centre = 20000 + (i % steps) * (960000 / steps);
  v.setWindow(centre - span / 2, centre + span / 2, true);
  i++;
  requestAnimationFrame(() => requestAnimationFrame(next));
}
next();
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--length", type=int, default=1000000)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    folder = tempfile.mkdtemp(prefix="scengen-bench-view-")
    subprocess.run([os.path.join(build, "scengen_make_scenario"), str(args.length), folder], check=True,
                   stdout=subprocess.DEVNULL)
    started = time.perf_counter()
    subprocess.run([os.path.join(build, "scengen"), "view", "Synthetic_linea.txt", "Synthetic_B 1-.txt",
                    "-o", "synthetic.html"], cwd=folder, check=True, stdout=subprocess.DEVNULL)
    written = time.perf_counter() - started
    page = os.path.join(folder, "synthetic.html")
    size = os.path.getsize(page)
    print("view page of the %d m synthetic route: %.2f MB, written in %.0f ms" % (args.length, size / 1e6, written * 1000))

    loads, first_frames, frames = [], [], []
    for run in range(args.runs):
        driver = browser()
        try:
            driver.get("file://" + page)
            wait_ready(driver)
            loads.append(driver.execute_script("return scengenView.state.readyAt"))
            first_frames.append(driver.execute_script("return scengenView.frameTimes()[0]"))
            if run == 0:
                driver.set_script_timeout(120)
                frames = driver.execute_async_script(FRAMES, [1000000, 100000, 10000, 1000, 150], 40)
        finally:
            driver.quit()
    print("opened and drawn in Chromium: median %.0f ms, max %.0f ms over %d loads (first frame: median %.0f ms)"
          % (statistics.median(loads), max(loads), len(loads), statistics.median(first_frames)))
    frames.sort()
    print("a frame while panning and zooming from the whole route to 150 m: median %.1f ms, 95%% %.1f ms, "
          "max %.1f ms over %d frames" % (statistics.median(frames), frames[int(len(frames) * 0.95)], frames[-1],
                                          len(frames)))


if __name__ == "__main__":
    main()
