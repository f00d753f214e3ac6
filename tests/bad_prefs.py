#!/usr/bin/env python3
"""Starts the game over bad preference files, one case a row: each must start and play on (the
scenario `plays_on.txt` passes), or stop at once with one clear message naming the file; never
crash, hang, or use more than 256 MiB.

    bad_prefs.py --game PATH --work DIR
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "data", "bad-prefs", "plays_on.txt")
MEMORY_LIMIT = 256 * 1024 * 1024
TIME_LIMIT = 120  # seconds: far above a normal run, so only a hang reaches it
GOOD = '{\n  "ADS_ENABLED": 1,\n  "GAME_RATED": 0,\n  "IsPlayerScoreSet": "True",\n  "PlayerScore": 0\n}\n'


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def empty(folder):
    write(os.path.join(folder, "prefs.json"), b"")


def truncated(folder):
    write(os.path.join(folder, "prefs.json"), GOOD[: len(GOOD) // 2])


def random_bytes(folder):
    rng = random.Random(10)
    write(os.path.join(folder, "prefs.json"), bytes(rng.randrange(256) for _ in range(64 * 1024)))


def hundred_megabytes(folder):
    # Valid JSON, so a loader that reads it all also parses it all.
    path = os.path.join(folder, "prefs.json")
    os.makedirs(folder, exist_ok=True)
    with open(path, "wb") as f:
        f.write(b'{"ADS_ENABLED": 1, "pad": "')
        chunk = b"x" * (1024 * 1024)
        for _ in range(100):
            f.write(chunk)
        f.write(b'"}\n')


def deeply_nested(folder):
    depth = 100000
    write(os.path.join(folder, "prefs.json"), '{"ADS_ENABLED": 1, "deep": ' + "[" * depth + "]" * depth + "}")


def a_folder(folder):
    os.makedirs(os.path.join(folder, "prefs.json", "inside"))


def read_only_folder(folder):
    os.makedirs(folder)
    write(os.path.join(folder, "prefs.json"), GOOD.replace('"ADS_ENABLED": 1', '"ADS_ENABLED": 0'))
    os.chmod(folder, 0o500)


# Root may write into any folder whatever its mode, but not into the process's own /proc folders:
# there an existing folder refuses every new file.
NO_WRITES_FOR_ANYONE = "/proc/self/fdinfo"

CASES = [
    # name, how the preference folder is made, the folder the game is given (relative to the case's
    # own folder, or absolute), whether it needs to run without root rights
    ("empty file", empty, "prefs", False),
    ("truncated file", truncated, "prefs", False),
    ("random bytes", random_bytes, "prefs", False),
    ("100 MB file", hundred_megabytes, "prefs", False),
    ("value nested 100,000 deep", deeply_nested, "prefs", False),
    ("a folder in place of the file", a_folder, "prefs", False),
    # the folder cannot be made: its parent is a file
    ("preference folder that cannot be created", lambda f: write(f, "a file"), "prefs/below", False),
    ("preference folder that cannot be written", read_only_folder, "prefs", True),
    ("existing folder that refuses new files", lambda f: None, NO_WRITES_FOR_ANYONE, False),
]


def run_case(game, work, name, make, given, needs_user):
    if needs_user and os.geteuid() == 0:
        return "skipped (root may write anywhere)"
    case_dir = os.path.join(work, name.replace(" ", "-").replace(",", ""))
    if os.path.exists(case_dir):
        for root, dirs, _ in os.walk(case_dir):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o755)
        shutil.rmtree(case_dir)
    os.makedirs(case_dir)
    make(os.path.join(case_dir, "prefs"))
    given = given if os.path.isabs(given) else os.path.join(case_dir, given)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", XDG_PICTURES_DIR=case_dir)
    started = time.monotonic()
    proc = subprocess.Popen(
        [game, "--headless", "--script", SCRIPT, "--prefs-dir", given,
         "--screenshot-dir", case_dir],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, start_new_session=True)
    try:
        out, err = proc.communicate(timeout=TIME_LIMIT)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        return "FAILED: still running after %d s (a hang)" % TIME_LIMIT
    seconds = time.monotonic() - started
    # The child has been reaped by communicate(); its peak memory is in RUSAGE_CHILDREN only as a
    # maximum over all children so far, so each case is measured in its own process below.
    err = err.decode(errors="replace")
    if proc.returncode < 0:
        return "FAILED: killed by signal %d\n%s" % (-proc.returncode, err[-2000:])
    if proc.returncode != 0:
        lines = [l for l in err.splitlines() if l.strip() and not l.startswith("[")]
        if proc.returncode == 1 and len(lines) == 1 and "prefs" in lines[0]:
            return "ok: stopped at once with '%s'" % lines[0]
        return "FAILED: exit status %d\n%s" % (proc.returncode, err[-2000:])
    return "ok: played on (%.1f s)" % seconds


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--case", help="run only this case (by name); used to measure each case's memory alone")
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)
    if a.case:
        for name, make, given, needs_user in CASES:
            if name == a.case:
                print(run_case(a.game, a.work, name, make, given, needs_user))
                return 0
        print("no case named '%s'" % a.case)
        return 2
    failed = 0
    for name, *_ in CASES:
        # One process per case, so that its peak memory is its own.
        child = subprocess.Popen([sys.executable, __file__, "--game", a.game, "--work", a.work, "--case", name],
                                 stdout=subprocess.PIPE)
        out = child.stdout.read().decode(errors="replace").strip()
        _, status, usage = os.wait4(child.pid, 0)
        peak = usage.ru_maxrss * 1024
        verdict = out
        if os.WEXITSTATUS(status) != 0 and not out.startswith("FAILED"):
            verdict = "FAILED: the case itself broke\n" + out
        if peak > MEMORY_LIMIT and not verdict.startswith("FAILED"):
            verdict = "FAILED: peak memory %d MiB is above %d MiB" % (peak >> 20, MEMORY_LIMIT >> 20)
        failed += verdict.startswith("FAILED")
        print("%-45s peak %4d MiB  %s" % (name, peak >> 20, verdict))
    print("%d of %d cases failed" % (failed, len(CASES)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
