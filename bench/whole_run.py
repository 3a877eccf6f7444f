#!/usr/bin/env python3
"""Whole-run benchmark: scengen processes against processes that only copy
the same bytes.

Measures, pair by pair, two whole processes side by side:

  (a) `scengen` with no arguments (the embedded scenario, six files written
      next to the executable) against `cp` of those six files, prepared by an
      earlier run, into an empty folder;
  (b) `scengen compile` of a synthetic scenario against `cp` of its three
      output files, at 100,000, 300,000 and 1,000,000 m of route.

Every process starts in a fresh, empty folder; the two of a pair run one
right after the other, in alternating order, so that a slow spell of the
machine falls on both. Prints the median wall-clock time of each, the ratio
of the medians, the peak resident memory, and whether the targets are met:
both ratios at most 2.0, and the peak memory of (b) at 1,000,000 m at most
the size of its line data file plus 16 MiB. The median processor time
(user + system) of each is printed beside it: on a busy machine the
wall-clock figures wait on other processes, the processor time does not.
For (b) it then fits a straight line to each figure against route length,
to show that time and memory grow linearly.

Usage: whole_run.py --build DIR [--runs N] [--strict]
  DIR holds scengen, scengen_measure and scengen_make_scenario (a Release
  build). --strict makes a missed target exit with status 1.
"""

import argparse
import filecmp
import os
import shutil
import statistics
import subprocess
import sys

RATIO_LIMIT = 2.0
RATIO_AIM = 1.3
MEMORY_MARGIN_KIB = 16 * 1024
LENGTHS = (100000, 300000, 1000000)
ROUTE, TRAIN = "Synthetic", "B 1"
OUTPUTS_B = (ROUTE + "_linea.dat", ROUTE + "_" + TRAIN + ".sim", ROUTE + "_" + TRAIN + ".dat")


class Bench:
    def __init__(self, build):
        self.build = os.path.abspath(build)
        self.scengen = os.path.join(self.build, "scengen")
        self.measure = os.path.join(self.build, "scengen_measure")
        self.generator = os.path.join(self.build, "scengen_make_scenario")
        for tool in (self.scengen, self.measure, self.generator):
            if not os.access(tool, os.X_OK):
                sys.exit("whole_run.py: %s is missing; build the bench targets first" % tool)
        self.cp = shutil.which("cp") or "/bin/cp"
        self.root = os.path.join(self.build, "whole_run")
        shutil.rmtree(self.root, ignore_errors=True)
        os.makedirs(self.root)
        self.serial = 0

    def fresh_folder(self):
        self.serial += 1
        path = os.path.join(self.root, "run%05d" % self.serial)
        os.makedirs(path)
        return path

    def place_scengen(self, folder):
        """Puts the executable into `folder`: a run with no arguments writes
        next to itself. A hard link costs nothing; a copy where links fail."""
        target = os.path.join(folder, "scengen")
        try:
            os.link(self.scengen, target)
        except OSError:
            shutil.copy2(self.scengen, target)
        return target

    def run(self, folder, argv):
        """One measured process: (seconds, peak KiB, exit status, CPU seconds)."""
        out = subprocess.run([self.measure, folder] + argv, check=True, capture_output=True, text=True).stdout
        seconds, peak, status, cpu = out.split()
        return float(seconds), int(peak), int(status), float(cpu)


def require(condition, message):
    if not condition:
        sys.exit("whole_run.py: " + message)


def same_files(folder_a, folder_b, names):
    return all(filecmp.cmp(os.path.join(folder_a, n), os.path.join(folder_b, n), shallow=False) for n in names)


def measure_pair(bench, runs, subject, baseline, check_names, reference):
    """Runs `subject` and `baseline` (each a function folder -> argv, which
    prepares the folder) `runs` times each, alternating which goes first.
    The subject's files of its first run are compared with `reference`."""
    samples = {"subject": [], "baseline": []}
    for i in range(runs + 1):  # the first pair warms the caches and is not counted
        order = [("subject", subject), ("baseline", baseline)]
        if i % 2:
            order.reverse()
        for name, prepare in order:
            folder = bench.fresh_folder()
            argv = prepare(folder)
            result = bench.run(folder, argv)
            require(result[2] == 0, "%s exited with status %d in %s" % (argv[0], result[2], folder))
            if name == "subject" and i == 0:
                require(same_files(folder, reference, check_names),
                        "the files written in %s differ from those in %s" % (folder, reference))
            if i > 0:
                samples[name].append(result)
            shutil.rmtree(folder)
    return summarise(samples["subject"]), summarise(samples["baseline"])


def summarise(samples):
    return {
        "median": statistics.median(s[0] for s in samples),
        "cpu": statistics.median(s[3] for s in samples),
        "peak": max(s[1] for s in samples),
        "runs": len(samples),
    }


def fit_line(xs, ys):
    """Least-squares slope and intercept."""
    mx, my = statistics.mean(xs), statistics.mean(ys)
    slope = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)
    return slope, my - slope * mx


def ms(seconds):
    return "%8.1f ms" % (seconds * 1e3)


def mib(kib):
    return "%6.1f MiB" % (kib / 1024)


def print_pair(label, subject, baseline, baseline_label):
    ratio = subject["median"] / baseline["median"]
    print("%-44s %s  %s  peak %s" % (label, ms(subject["median"]), "          ", mib(subject["peak"])))
    print("%-44s %s  ratio %4.2f  peak %s" % ("  baseline: " + baseline_label, ms(baseline["median"]), ratio,
                                               mib(baseline["peak"])))
    print("%-44s processor time (user + system) %s / %s, ratio %4.2f" % (
        "", ms(subject["cpu"]).strip(), ms(baseline["cpu"]).strip(), subject["cpu"] / max(baseline["cpu"], 1e-6)))
    return ratio


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=21, help="measured pairs per figure (default 21)")
    parser.add_argument("--strict", action="store_true", help="exit with status 1 when a target is missed")
    args = parser.parse_args()
    bench = Bench(args.build)
    runs = max(1, args.runs)
    missed = []

    print("whole-run benchmark: median wall-clock time of %d runs each, run in alternating pairs;" % runs)
    print("peak = the largest peak resident memory of those runs")
    print()

    # (a) The embedded scenario, against a copy of the six files it leaves.
    prepared_a = bench.fresh_folder()
    result = bench.run(prepared_a, [bench.place_scengen(prepared_a)])
    require(result[2] == 0, "scengen exited with status %d in %s" % (result[2], prepared_a))
    os.remove(os.path.join(prepared_a, "scengen"))
    files_a = sorted(os.listdir(prepared_a))
    require(len(files_a) == 6, "scengen left %d files instead of 6: %s" % (len(files_a), files_a))
    paths_a = [os.path.join(prepared_a, n) for n in files_a]
    bytes_a = sum(os.path.getsize(p) for p in paths_a)
    subject, baseline = measure_pair(
        bench, runs,
        lambda folder: [bench.place_scengen(folder)],
        lambda folder: [bench.cp] + paths_a + [folder],
        files_a, prepared_a)
    ratio_a = print_pair("(a) scengen, embedded scenario (%.1f MiB)" % (bytes_a / 2**20), subject, baseline,
                         "cp of its 6 files")
    if ratio_a > RATIO_LIMIT:
        missed.append("(a) ratio %.2f > %.1f" % (ratio_a, RATIO_LIMIT))
    print()

    # (b) Synthetic scenarios of growing length, against a copy of the three
    # binary files each compiles to.
    scale = []
    for length in LENGTHS:
        inputs = bench.fresh_folder()
        counts = subprocess.run([bench.generator, str(length), inputs], check=True, capture_output=True,
                                text=True).stdout.split()
        counts = dict(zip(counts[0::2], (int(c) for c in counts[1::2])))
        line = os.path.join(inputs, ROUTE + "_linea.txt")
        train = os.path.join(inputs, ROUTE + "_" + TRAIN + "-.txt")

        def compile_argv(folder):
            return [bench.scengen, "compile", "--line", line, "--train", train, "-o", folder]

        prepared_b = bench.fresh_folder()
        result = bench.run(prepared_b, compile_argv(prepared_b))
        require(result[2] == 0, "scengen compile of the %d m scenario exited with status %d (a fault?)"
                % (length, result[2]))
        require(sorted(os.listdir(prepared_b)) == sorted(OUTPUTS_B), "unexpected files in " + prepared_b)
        paths_b = [os.path.join(prepared_b, n) for n in OUTPUTS_B]
        line_data_kib = os.path.getsize(paths_b[0]) / 1024
        subject, baseline = measure_pair(
            bench, runs, compile_argv, lambda folder: [bench.cp] + paths_b + [folder], OUTPUTS_B, prepared_b)
        label = "(b) scengen compile, %d m, %d records" % (length, counts["total"])
        ratio = print_pair(label, subject, baseline, "cp of its 3 files")
        limit_kib = line_data_kib + MEMORY_MARGIN_KIB
        print("%-44s line data file %s; peak limit %s: %s" % (
            "", mib(line_data_kib).strip(), mib(limit_kib).strip(),
            "met" if subject["peak"] <= limit_kib else "MISSED"))
        print()
        if ratio > RATIO_LIMIT:
            missed.append("(b) %d m: ratio %.2f > %.1f" % (length, ratio, RATIO_LIMIT))
        if length == LENGTHS[-1] and subject["peak"] > limit_kib:
            missed.append("(b) %d m: peak %s > %s" % (length, mib(subject["peak"]).strip(), mib(limit_kib).strip()))
        scale.append((length, counts, subject, baseline, line_data_kib))
        shutil.rmtree(prepared_b)
        shutil.rmtree(inputs)

    print("scale of (b): time and memory against route length")
    print("%10s %8s %11s %11s %11s %6s %11s %12s %12s" % (
        "route m", "records", "line data", "scengen", "cp", "ratio", "peak", "ms/100 km", "MiB/100 km"))
    for length, counts, subject, baseline, line_data_kib in scale:
        print("%10d %8d %11s %11s %11s %6.2f %11s %12.1f %12.2f" % (
            length, counts["total"], mib(line_data_kib), ms(subject["median"]), ms(baseline["median"]),
            subject["median"] / baseline["median"], mib(subject["peak"]),
            subject["median"] * 1e3 / (length / 1e5), subject["peak"] / 1024 / (length / 1e5)))
    # A straight line through the three lengths: a fixed part (the process
    # itself) plus a part per metre; linear growth leaves small residuals.
    for what, values, unit, scale_to in (("time", [s[2]["median"] * 1e3 for s in scale], "ms", 1),
                                         ("processor time", [s[2]["cpu"] * 1e3 for s in scale], "ms", 1),
                                         ("peak memory", [s[2]["peak"] / 1024 for s in scale], "MiB", 1)):
        xs = [s[0] / 1e5 for s in scale]
        slope, intercept = fit_line(xs, values)
        worst = max(abs(v - (intercept + slope * x)) / v for x, v in zip(xs, values))
        print("  %-15s %7.2f %s + %6.2f %s per 100 km; largest deviation from the line %3.0f%%" % (
            what, intercept, unit, slope, unit, worst * 100))
    print()

    print("targets: ratios at most %.1f (aim %.1f); peak of (b) at %d m at most its line data file + 16 MiB"
          % (RATIO_LIMIT, RATIO_AIM, LENGTHS[-1]))
    if missed:
        print("targets MISSED: " + "; ".join(missed))
    else:
        print("targets met")
    shutil.rmtree(bench.root, ignore_errors=True)
    return 1 if missed and args.strict else 0


if __name__ == "__main__":
    sys.exit(main())
