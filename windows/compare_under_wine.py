#!/usr/bin/env python3
"""make windows-test: scengen.exe under Wine against the Linux build of the
same commit.

Each case of the table runs both programs in two copies of one folder and
compares the exit status, standard output and standard error, and every file
the two folders hold afterwards, byte for byte. The paths the programs print
are compared with "\\" read as "/" (each system writes its own separator)
and the folder of the case read as FOLDER; a JSON summary must also parse.

Then the checks that only Windows has:
  - the executable imports only DLLs that come with Windows;
  - the folder lock holds a second process off until the first lets go, for
    every spelling of the folder, goes with a process that is killed, and
    leaves no file behind;
  - a stop (Ctrl+C) ends a run with status 130 and leaves no temporary, and
    the files are the earlier ones or the new ones;
  - a system error is told in words;
  - the compile command that `new` prints works as printed in cmd;
  - on a console of its own (a double-click), the messages in UTF-8, the
    wait indicator, and Enter asked for before the window closes.

Wine runs headless, with its debug output off, in a prefix of its own under
the work folder; the first start makes the prefix (tens of seconds).

Usage: compare_under_wine.py --linux-build DIR --windows-build DIR --work DIR
  The Linux build holds scengen and scengen_make_scenario (Release), the
  Windows build scengen.exe and scengen_hold_lock.exe (make windows).
"""

import argparse
import json
import os
import pty
import select
import shutil
import signal
import subprocess
import sys
import time

# The DLLs a Windows installation has: nothing of the compiler's runtime.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "shell32.dll", "user32.dll", "advapi32.dll", "ntdll.dll"}

SHIPPED_ROUTE = "Tarsenna"
SHIPPED_TRAIN = "IR 7713"

# Small descriptions, Windows-1252 with CR LF, for the faults.
LINE_OK = (b"[generale]\r\nlunghezza percorso, 10000\r\n[curve]\r\ncurvad3, 1000, 100\r\n"
           b"cartello_indicatore, 2000, (x)\r\n[fine]\r\n")
TRAIN_OK = b"[generale]\r\nnumero vetture, 5\r\n[fine]\r\n"
LINE_FAULT_6 = (b"[generale]\r\nlunghezza percorso, 10000\r\n[curve]\r\n"
                b"cartello_indicatore, 2000, (x)\r\ncartello_indicatore, 2010, (y)\r\n[fine]\r\n")
LINE_HEADER_1250 = b"[generale]\r\nlunghezza percorso, 10000\r\n[curve]\r\ncartello_indicatore, 0, (x)\r\n[fine]\r\n"
# A slow-down whose start takes cell 1 with no speed but a d_v value.
TRAIN_HEADER_1251 = b"[generale]\r\nnumero vetture, 5\r\n[rallentamenti]\r\nrallentamento, 0, 0, 100, 0, 0, 7\r\n[fine]\r\n"
LINE_NO_LENGTH = b"nothing here\r\n"


class Failure(Exception):
    pass


class Wine:
    """Runs Windows programs in a private, headless Wine prefix."""

    def __init__(self, work):
        self.loader = shutil.which("wine64") or "/usr/lib/wine/wine64"
        self.server = shutil.which("wineserver") or "/usr/lib/wine/wineserver64"
        self.prefix = os.path.join(work, "wineprefix")
        self.env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LC_CTYPE", "LANGUAGE"):
            self.env.pop(name, None)
        # Arguments and file names go between Linux and Windows as UTF-8.
        self.env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all", LANG="C.UTF-8", WINEARCH="win64",
                        WINEDLLOVERRIDES="mscoree=;mshtml=")

    def start(self):
        """Makes the prefix when there is none; returns the seconds it took."""
        began = time.monotonic()
        if not os.path.exists(os.path.join(self.prefix, "system.reg")):
            subprocess.run([self.loader, "wineboot", "--init"], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=600)
        made = time.monotonic() - began
        # One server for every run, rather than one started for each (it
        # says so when one runs already).
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([self.server, "-p"], env=self.env, **quiet)
        # The first program of a server starts Wine's services, which live
        # as long as it and keep the standard streams they were given: here
        # none of the runs' pipes, which would otherwise never end.
        subprocess.run([self.loader, "cmd", "/c", "exit"], env=self.env, timeout=120, **quiet)
        return made

    def stop(self):
        subprocess.run([self.server, "-k"], env=self.env)

    def command(self, exe, args):
        return [self.loader, exe] + args

    @staticmethod
    def path(linux_path):
        """The Windows path of a Linux path: Wine's drive Z: is the root."""
        return "Z:" + os.path.abspath(linux_path).replace("/", "\\")


class Result:
    def __init__(self, status, out, err):
        self.status, self.out, self.err = status, out, err


def run(command, cwd, env=None, timeout=120):
    p = subprocess.run(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=timeout)
    return Result(p.returncode, p.stdout, p.stderr)


def files_in(folder, leave_out=()):
    """Every file under `folder` by its path from there, with its bytes."""
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            relative = os.path.relpath(path, folder)
            if relative not in leave_out:
                with open(path, "rb") as f:
                    found[relative] = f.read()
    return found


def normalised(text, folder, windows):
    """Output as both systems should agree on it: the case's folder as
    FOLDER, JSON's escaped backslash and the separator "\\" as "/"."""
    text = text.decode("utf-8", "replace")
    text = text.replace(Wine.path(folder) if windows else os.path.abspath(folder), "FOLDER")
    text = text.replace("\\\\", "\\").replace("\\", "/")
    # The commands printed for pasting quote a word as the system's command
    # line does: in single quotes on Linux, double quotes on Windows.
    return text.replace("'", '"')


class Case:
    """One command on both systems. `windows_args` defaults to `args`;
    `setup(folder)` fills each folder first; `exe_in_folder` puts a copy of
    each program into its folder and runs that one (the run with no
    arguments writes beside the executable)."""

    def __init__(self, name, args, windows_args=None, setup=None, exe_in_folder=False, json_out=False,
                 status=None):
        self.name, self.args, self.setup = name, args, setup
        self.windows_args = args if windows_args is None else windows_args
        self.exe_in_folder, self.json_out, self.status = exe_in_folder, json_out, status


class Comparison:
    def __init__(self, options):
        self.linux_exe = os.path.abspath(os.path.join(options.linux_build, "scengen"))
        self.make_scenario = os.path.abspath(os.path.join(options.linux_build, "scengen_make_scenario"))
        self.windows_exe = os.path.abspath(os.path.join(options.windows_build, "scengen.exe"))
        self.hold_lock = os.path.abspath(os.path.join(options.windows_build, "scengen_hold_lock.exe"))
        self.work = os.path.abspath(options.work)
        self.cases = os.path.join(self.work, "cases")
        self.wine = Wine(self.work)
        self.failures = []
        self.rows = []

    # Fixtures, made with the Linux build: both systems get the same bytes.

    def shipped_documents(self, folder):
        target = os.path.join(folder, "docs")
        os.makedirs(target, exist_ok=True)
        r = run([self.linux_exe, "documents", "-o", target], folder)
        if r.status != 0:
            raise Failure("documents for the fixture: " + r.err.decode())

    def shipped_outputs(self, folder):
        self.shipped_documents(folder)
        os.makedirs(os.path.join(folder, "out"), exist_ok=True)
        r = run([self.linux_exe, "compile", "--line", "docs/Tarsenna_linea.txt", "--train", "docs/Tarsenna_IR 7713-.txt",
                 "-o", "out"], folder)
        if r.status != 0:
            raise Failure("compile for the fixture: " + r.err.decode())

    def synthetic(self, folder):
        r = run([self.make_scenario, "1000000", folder], folder)
        if r.status != 0:
            raise Failure("scengen_make_scenario: " + r.err.decode())
        os.makedirs(os.path.join(folder, "out"), exist_ok=True)

    @staticmethod
    def files(named=None):
        """A setup that writes the files `named` (name: bytes) and makes the
        folder "out"."""
        def setup(folder):
            os.makedirs(os.path.join(folder, "out"), exist_ok=True)
            for name, content in (named or {}).items():
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(content)
        return setup

    # The table.

    def table(self):
        line_out = ["-o", "out", "--json"]
        shipped = ["compile", "--line", "docs/Tarsenna_linea.txt", "--train", "docs/Tarsenna_IR 7713-.txt"]
        accented = "Ponte \u00e0 Moriano"

        def accented_files(folder):
            self.shipped_documents(folder)
            os.makedirs(os.path.join(folder, "out"), exist_ok=True)
            shutil.copy(os.path.join(folder, "docs", "Tarsenna_linea.txt"),
                        os.path.join(folder, accented + "_linea.txt"))
            shutil.copy(os.path.join(folder, "docs", "Tarsenna_IR 7713-.txt"),
                        os.path.join(folder, accented + "_Regionale \u00e8-.txt"))

        def shipped_documents(folder):
            self.shipped_documents(folder)
            os.makedirs(os.path.join(folder, "out"))

        def stale_temporaries(folder):
            # Left by a run killed before it could remove them: the next run
            # into the folder removes them.
            for name in (".Tarsenna_linea.txt.Ab12Cd", ".Tarsenna_IR 7713.sim.zz99ZZ"):
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(b"left over")

        def long_folder(folder):
            self.shipped_documents(folder)
            os.makedirs(os.path.join(folder, "o" * 100, "u" * 100, "t" * 60), exist_ok=True)

        def input_in_the_way(folder):
            self.files()(folder)
            with open(os.path.join(folder, "out", "R_T.dat"), "wb") as f:
                f.write(LINE_OK)
            with open(os.path.join(folder, "train.txt"), "wb") as f:
                f.write(TRAIN_OK)
            os.link(os.path.join(folder, "train.txt"), os.path.join(folder, "out", "Q_linea.dat"))

        return [
            Case("run with no arguments", [], exe_in_folder=True, setup=stale_temporaries),
            Case("run -o DIR", ["-o", "out"], ["-o", "out\\"], setup=self.files()),
            Case("help", ["--help"]),
            Case("help faults", ["help", "faults"]),
            Case("compile --help", ["compile", "--help"]),
            Case("version", ["--version"]),
            Case("documents", ["documents", "-o", "docs"], setup=lambda f: os.makedirs(os.path.join(f, "docs"))),
            Case("compile: shipped", shipped + line_out, setup=shipped_documents, json_out=True, status=0),
            Case("compile: shipped, \\ paths", shipped + ["-o", "./out/"],
                 ["compile", "--line", "docs\\Tarsenna_linea.txt", "--train", "docs\\Tarsenna_IR 7713-.txt", "-o",
                  ".\\out\\"], setup=shipped_documents, status=0),
            Case("compile: fault 6", ["compile", "--line", "bad_linea.txt", "--train", "R_T-.txt", "--route", "R"]
                 + line_out, setup=self.files({"bad_linea.txt": LINE_FAULT_6, "R_T-.txt": TRAIN_OK}), json_out=True,
                 status=3),
            Case("compile: fault 6, text", ["compile", "--line", "bad_linea.txt", "--train", "R_T-.txt", "--route",
                                            "R", "-o", "out"],
                 setup=self.files({"bad_linea.txt": LINE_FAULT_6, "R_T-.txt": TRAIN_OK}), status=3),
            Case("compile: header error 1250", ["compile", "--line", "zero_linea.txt", "--train", "R_T-.txt", "--route",
                                                "Z", "--train-name", "T"] + line_out,
                 setup=self.files({"zero_linea.txt": LINE_HEADER_1250, "R_T-.txt": TRAIN_OK}), json_out=True, status=2),
            Case("compile: header error 1251", ["compile", "--line", "R_linea.txt", "--train", "R_T-.txt"] + line_out,
                 setup=self.files({"R_linea.txt": LINE_OK, "R_T-.txt": TRAIN_HEADER_1251}), json_out=True, status=2),
            Case("compile: no route length", ["compile", "--line", "none_linea.txt", "--train", "R_T-.txt", "--route",
                                              "N", "--train-name", "T"] + line_out,
                 setup=self.files({"none_linea.txt": LINE_NO_LENGTH, "R_T-.txt": TRAIN_OK}), json_out=True, status=3),
            Case("compile: accented names", ["compile", "--line", accented + "_linea.txt", "--train",
                                             accented + "_Regionale \u00e8-.txt"] + line_out,
                 setup=accented_files, json_out=True, status=0),
            Case("compile: 1,000,000 m", ["compile", "--line", "Synthetic_linea.txt", "--train", "Synthetic_B 1-.txt"]
                 + line_out, setup=self.synthetic, json_out=True, status=0),
            Case("compile: long path", ["compile", "--line", "docs/Tarsenna_linea.txt", "--train",
                                        "docs/Tarsenna_IR 7713-.txt", "--route", "R" * 150, "--train-name", "T" * 40,
                                        "-o", "/".join(["o" * 100, "u" * 100, "t" * 60])],
                 setup=long_folder, status=0),
            Case("compile: an input it would replace", ["compile", "--line", "out/R_T.dat", "--train", "train.txt",
                                                        "--route", "R", "--train-name", "T", "-o", "./out"],
                 ["compile", "--line", "out\\R_T.dat", "--train", "train.txt", "--route", "R", "--train-name", "T",
                  "-o", "./out"], setup=input_in_the_way, status=1),
            Case("compile: a hard link it would replace", ["compile", "--line", "out/R_T.dat", "--train", "train.txt",
                                                           "--route", "Q", "--train-name", "T", "-o", "out"],
                 setup=input_in_the_way, status=1),
            Case("compile: route CON", ["compile", "--line", "R_linea.txt", "--train", "R_T-.txt", "--route", "CON"],
                 setup=self.files({"R_linea.txt": LINE_OK, "R_T-.txt": TRAIN_OK}), status=1),
            Case("compile: train a:b", ["compile", "--line", "R_linea.txt", "--train", "R_T-.txt", "--train-name",
                                        "a:b"], setup=self.files({"R_linea.txt": LINE_OK, "R_T-.txt": TRAIN_OK}), status=1),
            Case("compile: a folder as the line file", ["compile", "--line", "out", "--train", "R_T-.txt", "--route",
                                                        "R"],
                 setup=self.files({"R_T-.txt": TRAIN_OK}), status=1),
            Case("compile: missing output folder", ["compile", "--line", "R_linea.txt", "--train", "R_T-.txt", "-o",
                                                    "nowhere"],
                 setup=self.files({"R_linea.txt": LINE_OK, "R_T-.txt": TRAIN_OK}), status=1),
            Case("new: accented names", ["new", accented, "Regionale \u00e8", "-o", "out"], setup=self.files(),
                 status=0),
            Case("new: names Windows refuses", ["new", "R.", "T", "-o", "out"], setup=self.files(), status=1),
            Case("new: device name", ["new", "R", "lpt1.txt", "-o", "out"], setup=self.files(), status=1),
            Case("dump: line data", ["dump", "out/Tarsenna_linea.dat"], setup=self.shipped_outputs, status=0),
            Case("dump: track data, all, JSON", ["dump", "out/Tarsenna_IR 7713.dat", "--json", "--all"],
                 setup=self.shipped_outputs, json_out=True, status=0),
            Case("dump: scenario data", ["dump", "out/Tarsenna_IR 7713.sim", "--all"], setup=self.shipped_outputs,
                 status=0),
            Case("plot: descriptions", ["plot", "docs/Tarsenna_linea.txt", "docs/Tarsenna_IR 7713-.txt", "-o",
                                        "out/plan.svg"], setup=self.shipped_outputs, status=0),
            Case("plot: binary files", ["plot", "out/Tarsenna_IR 7713.dat", "out/Tarsenna_IR 7713.sim",
                                        "out/Tarsenna_linea.dat", "-o", "out/plan.svg"], setup=self.shipped_outputs,
                 status=0),
            Case("view: descriptions", ["view", "docs/Tarsenna_linea.txt", "docs/Tarsenna_IR 7713-.txt", "-o",
                                        "out/page.html"], setup=self.shipped_outputs, status=0),
            Case("view: binary files", ["view", "out/Tarsenna_IR 7713.dat", "out/Tarsenna_IR 7713.sim",
                                        "out/Tarsenna_linea.dat", "-o", "out/page.html"], setup=self.shipped_outputs,
                 status=0),
        ]

    def run_case(self, case):
        base = os.path.join(self.cases, "".join(c if c.isalnum() else "_" for c in case.name))
        folders = {"linux": os.path.join(base, "linux"), "windows": os.path.join(base, "windows")}
        results = {}
        for system, folder in folders.items():
            os.makedirs(folder)
            if case.setup:
                case.setup(folder)
            if system == "linux":
                exe = self.linux_exe
                if case.exe_in_folder:
                    exe = os.path.join(folder, "scengen")
                    shutil.copy(self.linux_exe, exe)
                results[system] = run([exe] + case.args, folder)
            else:
                exe = self.windows_exe
                if case.exe_in_folder:
                    exe = os.path.join(folder, "scengen.exe")
                    shutil.copy(self.windows_exe, exe)
                results[system] = run(self.wine.command(exe, case.windows_args), folder, self.wine.env)
        linux, windows = results["linux"], results["windows"]
        problems = []
        if linux.status != windows.status:
            problems.append("exit status %d on Linux, %d on Windows" % (linux.status, windows.status))
        if case.status is not None and linux.status != case.status:
            problems.append("exit status %d, not %d" % (linux.status, case.status))
        for stream in ("out", "err"):
            a = normalised(getattr(linux, stream), folders["linux"], False)
            b = normalised(getattr(windows, stream), folders["windows"], True)
            if a != b:
                problems.append("standard %s differs:\n--- Linux\n%s\n--- Windows\n%s" %
                                ("output" if stream == "out" else "error", a[:3000], b[:3000]))
        if case.json_out:
            try:
                json.loads(windows.out.decode("utf-8"))
            except ValueError as e:
                problems.append("the JSON of Windows does not parse: %s" % e)
        leave_out = ("scengen", "scengen.exe")
        linux_files = files_in(folders["linux"], leave_out)
        windows_files = files_in(folders["windows"], leave_out)
        if sorted(linux_files) != sorted(windows_files):
            problems.append("the folders differ: only on Linux %s, only on Windows %s" %
                            (sorted(set(linux_files) - set(windows_files)),
                             sorted(set(windows_files) - set(linux_files))))
        different = [name for name in linux_files if name in windows_files and linux_files[name] != windows_files[name]]
        if different:
            problems.append("different bytes in %s" % different)
        written = sum(len(content) for content in windows_files.values())
        self.record(case.name, windows.status, "%d files, %d bytes" % (len(windows_files), written), problems)

    def record(self, name, status, what, problems):
        self.rows.append((name, status, what, "same" if not problems else "DIFFERENT"))
        for problem in problems:
            self.failures.append("%s: %s" % (name, problem))

    # Windows alone.

    def check_imports(self):
        objdump = shutil.which("x86_64-w64-mingw32-objdump") or "objdump"
        p = subprocess.run([objdump, "-p", self.windows_exe], stdout=subprocess.PIPE, check=True, text=True)
        dlls = sorted(line.split(":", 1)[1].strip() for line in p.stdout.splitlines() if "DLL Name:" in line)
        others = [dll for dll in dlls if dll.lower() not in SYSTEM_DLLS]
        self.record("imports only system DLLs", 0, ", ".join(dlls),
                    ["it needs DLLs that Windows does not have: %s" % others] if others else [])

    def check_folder_lock(self):
        folder = os.path.join(self.cases, "folder_lock")
        os.makedirs(os.path.join(folder, "held"))
        problems = []
        # Every spelling of the folder is the one lock.
        for spelling in ("held", "held\\", ".\\held", Wine.path(os.path.join(folder, "held"))):
            holder = subprocess.Popen(self.wine.command(self.hold_lock, [spelling]), cwd=folder, env=self.wine.env,
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            if holder.stdout.readline().strip() != b"locked":
                problems.append("the lock tool did not take the lock: %s" % holder.stderr.read().decode())
                holder.kill()
                break
            waiting = subprocess.Popen(self.wine.command(self.windows_exe, ["-o", "held"]), cwd=folder,
                                       env=self.wine.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE)
            time.sleep(1.5)
            if waiting.poll() is not None:
                problems.append("with the lock taken as '%s', a run into the folder did not wait" % spelling)
            # The first time the folder is empty: nothing may come into it
            # while the lock is held.
            written_while_held = os.listdir(os.path.join(folder, "held"))
            if spelling == "held" and written_while_held:
                problems.append("written while the lock was held: %s" % written_while_held)
            holder.stdin.write(b"\n")
            holder.stdin.close()
            holder.wait(timeout=60)
            out, err = waiting.communicate(timeout=120)
            if waiting.returncode != 0:
                problems.append("the run after the lock failed (%d): %s" % (waiting.returncode, err.decode()))
        # A holder that is killed gives the lock up with its process.
        holder = subprocess.Popen(self.wine.command(self.hold_lock, ["held"]), cwd=folder, env=self.wine.env,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        holder.stdout.readline()
        holder.kill()
        holder.wait()
        r = run(self.wine.command(self.windows_exe, ["-o", "held"]), folder, self.wine.env, timeout=60)
        if r.status != 0:
            problems.append("after a holder was killed, the run ended with %d: %s" % (r.status, r.err.decode()))
        left = sorted(os.listdir(os.path.join(folder, "held")))
        expected = sorted(["Tarsenna_linea.dat", "Tarsenna_IR 7713.dat", "Tarsenna_IR 7713.sim",
                           "Tarsenna_IR 7713_note.txt", "Tarsenna_IR 7713_rallentamenti.txt",
                           "Tarsenna_IR 7713_scheda_treno.txt"])
        if left != expected:
            problems.append("the folder holds %s, not the run's six files alone" % left)
        self.record("folder lock across processes", 0, "4 spellings of the folder, a killed holder", problems)

    def check_stops(self):
        """Ctrl+C while a long compile writes its files: the signal goes out
        once a temporary is seen, after a pause that differs from run to
        run. A stop that comes too late finds the files in place."""
        folder = os.path.join(self.cases, "stops")
        os.makedirs(folder)
        self.synthetic(folder)
        args = ["compile", "--line", "Synthetic_linea.txt", "--train", "Synthetic_B 1-.txt", "-o", "out", "-w"]
        r = run([self.linux_exe] + args, folder)
        reference = files_in(os.path.join(folder, "out"))
        problems = [] if r.status == 0 else ["the Linux reference failed"]
        output = os.path.join(folder, "out")
        stopped = 0
        pauses = [0.0, 0.002, 0.005, 0.01, 0.02, 0.04, 0.08]
        for pause in pauses:
            shutil.rmtree(output)
            os.makedirs(output)
            p = subprocess.Popen(self.wine.command(self.windows_exe, args), cwd=folder, env=self.wine.env,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            while p.poll() is None and not any(name.startswith(".") for name in os.listdir(output)):
                time.sleep(0.0005)
            time.sleep(pause)
            p.send_signal(signal.SIGINT)
            status = p.wait(timeout=120)
            stopped += status == 130
            # A file deleted while open goes when its handle is closed, which
            # Wine's server does a moment after the process has ended.
            settled = time.monotonic() + 5
            while any(name.startswith(".") for name in os.listdir(output)) and time.monotonic() < settled:
                time.sleep(0.05)
            left = files_in(output)
            if status not in (0, 130):
                problems.append("stopped %.3f s into the writing, the exit status is %d" % (pause, status))
            for name, content in left.items():
                if name not in reference or content != reference[name]:
                    problems.append("stopped %.3f s into the writing (status %d), '%s' is left, not one of the "
                                    "files whole" % (pause, status, name))
            if status == 0 and left != reference:
                problems.append("a run that finished %.3f s into the writing wrote other files" % pause)
        if stopped == 0:
            problems.append("no run was stopped: the check did not reach the writing")
        self.record("Ctrl+C while a compile writes", 130, "%d of %d runs stopped" % (stopped, len(pauses)),
                    problems)

    def check_reason_in_words(self):
        folder = os.path.join(self.cases, "reason_in_words")
        self.files({"R_T-.txt": TRAIN_OK})(folder)
        r = run(self.wine.command(self.windows_exe, ["compile", "--line", "nofile_linea.txt", "--train", "R_T-.txt"]),
                folder, self.wine.env)
        err = r.err.decode("utf-8", "replace")
        start = "scengen: error: cannot read 'nofile_linea.txt': "
        reason = err[len(start):].strip() if err.startswith(start) else ""
        problems = []
        if r.status != 1 or not reason or not reason[0].isalpha() or "system error" in reason:
            problems.append("the message is not the system's reason in words: %r (status %d)" % (err, r.status))
        self.record("system errors in words", r.status, reason, problems)

    def check_printed_command(self):
        """The compile command that `new` prints, pasted into cmd."""
        folder = os.path.join(self.cases, "printed_command")
        os.makedirs(os.path.join(folder, "my routes"))
        r = run(self.wine.command(self.windows_exe, ["new", "Rete Nord", "Treno 1", "-o", "my routes"]), folder,
                self.wine.env)
        lines = [line.strip() for line in r.out.decode("utf-8").splitlines() if line.strip().startswith("scengen ")]
        problems = []
        if r.status != 0 or len(lines) != 1:
            problems.append("new printed no command to paste (%d): %s" % (r.status, r.out.decode()))
        else:
            printed = lines[0]
            command = '"%s"%s' % (Wine.path(self.windows_exe), printed[len("scengen"):])
            with open(os.path.join(folder, "printed.bat"), "w", newline="") as f:
                f.write("@echo off\r\n%s\r\nexit /b %%errorlevel%%\r\n" % command)
            r = run(self.wine.command("cmd", ["/c", "printed.bat"]), folder, self.wine.env)
            made = sorted(os.listdir(os.path.join(folder, "my routes")))
            if r.status != 0 or "Rete Nord_Treno 1.dat" not in made:
                problems.append("cmd ran %r with status %d: %s %s" % (printed, r.status, r.err.decode(), made))
        self.record("command printed by new, in cmd", r.status, lines[0] if lines else "", problems)

    def check_own_console(self):
        """A console of the program's own, as a double-click gives it (and
        as Wine gives a program started from a Linux terminal): the messages
        reach it in UTF-8, the wait indicator stands there while the run
        works, and the window waits for Enter before it closes."""
        folder = os.path.join(self.cases, "own_console")
        os.makedirs(os.path.join(folder, "out"))
        problems = []
        shown = b""
        for args, expected in ((["-o", "out"], ["Attendere", "scengen: wrote the scenario"]),
                               (["new", "Ponte \u00e0 Moriano", "Treno \u00e8", "-o", "out"],
                                ["Ponte \u00e0 Moriano_Treno \u00e8-.txt"])):
            master, terminal = pty.openpty()
            p = subprocess.Popen(self.wine.command(self.windows_exe, args), cwd=folder, env=self.wine.env,
                                 stdin=terminal, stdout=terminal, stderr=terminal, close_fds=True)
            os.close(terminal)
            shown, answered, began = b"", 0.0, time.monotonic()
            while p.poll() is None and time.monotonic() - began < 60:
                if select.select([master], [], [], 0.1)[0]:
                    try:
                        shown += os.read(master, 65536)
                    except OSError:
                        break
                # Enter, again every half second: Wine reads the terminal
                # raw only once the program reads, and a key that comes
                # before is not Enter.
                if b"Press Enter to close this window." in shown and time.monotonic() - answered > 0.5:
                    os.write(master, b"\r")
                    answered = time.monotonic()
            if p.poll() is None:
                p.kill()
                problems.append("%s: still waiting after a minute" % args)
            os.close(master)
            text = shown.decode("utf-8", "replace")
            for part in expected + ["Press Enter to close this window."]:
                if part not in text:
                    problems.append("%s: the console does not show %r: %r" % (args, part, text[-500:]))
            if p.wait() != 0:
                problems.append("%s: exit status %d" % (args, p.returncode))
        self.record("a console of its own", 0, "UTF-8, Attendere, Enter to close", problems)

    def main(self):
        if os.path.exists(self.cases):
            shutil.rmtree(self.cases)
        os.makedirs(self.cases)
        made = self.wine.start()
        print("Wine prefix %s in %.1f s" % ("made" if made > 1 else "ready", made))
        began = time.monotonic()
        try:
            self.check_imports()
            for case in self.table():
                self.run_case(case)
            self.check_folder_lock()
            self.check_stops()
            self.check_reason_in_words()
            self.check_printed_command()
            self.check_own_console()
        finally:
            self.wine.stop()
        width = max(len(row[0]) for row in self.rows)
        for name, status, what, verdict in self.rows:
            print("%-*s  %4s  %-9s  %s" % (width, name, status, verdict, what))
        print("%d checks in %.1f s" % (len(self.rows), time.monotonic() - began))
        for failure in self.failures:
            print("FAILED: " + failure, file=sys.stderr)
        return 1 if self.failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--linux-build", required=True)
    parser.add_argument("--windows-build", required=True)
    parser.add_argument("--work", required=True)
    return Comparison(parser.parse_args()).main()


if __name__ == "__main__":
    sys.exit(main())
