#!/usr/bin/env python3
"""One copy of the game plays per preference folder. A second start with the same folder (a double
click) exits 0 with one line while the first plays on; in a window the first copy's window comes
back to the front (here: it is unmapped first, and the second start maps it again). A first copy
killed with SIGKILL leaves no lock behind: the next start plays. And a headless script run ends on
SIGTERM and on SIGINT as a window does, its preferences on disk.

    two_copies.py --game PATH --work DIR
The windowed part needs Xvfb and xdotool and is left out, saying so, without them.
"""
import argparse
import fcntl
import json
import os
import shutil
import signal
import subprocess
import sys
import time

# The virtual display, the consent on disk and the waiting are the real-window test's own.
from real_window import consent_on_disk, start_xvfb, wait_for

ALREADY = "already playing with this preference folder"
# A script that gives the consent (a preference written) and then plays for a day.
LONG_SCRIPT = "tap AgreeButton\nwait 1.2\nexpect front MainMenu\nwait 86400\n"


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def lock_held(prefs):
    """Whether a game process holds the folder's lock (tried the way a second copy tries it)."""
    try:
        fd = os.open(os.path.join(prefs, "quiltora.lock"), os.O_RDWR)
    except OSError:
        return False
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        return False
    except BlockingIOError:
        return True
    finally:
        os.close(fd)


class Checks:
    def __init__(self):
        self.failures = []
        self.passed = 0

    def expect(self, ok, what):
        if ok:
            self.passed += 1
        else:
            self.failures.append(what)
            print("FAILED: " + what, file=sys.stderr)
        return ok


def fresh(work, name):
    path = os.path.join(work, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def start(game, args, env=None):
    return subprocess.Popen([game] + args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def second_start(checks, game, args, env, label):
    """A second start: exits 0 at once with its one line."""
    began = time.monotonic()
    r = subprocess.run([game] + args, env=env, capture_output=True, text=True, timeout=60)
    took = time.monotonic() - began
    lines = r.stdout.splitlines()
    checks.expect(r.returncode == 0, "%s: the second start ended with status %d: %s" % (label, r.returncode, r.stderr[-500:]))
    checks.expect(len(lines) == 1 and ALREADY in lines[0], "%s: the second start said %r" % (label, r.stdout))
    print("%s: the second start ended with status %d in %.2f s: %s" % (label, r.returncode, took, r.stdout.strip()))


def stop(proc):
    if proc.poll() is None:
        proc.kill()
    return proc.communicate()


def headless_copies(checks, game, data, work, env):
    prefs = fresh(work, "headless")
    script = os.path.join(work, "long.txt")
    with open(script, "w") as f:
        f.write(LONG_SCRIPT)
    first = start(game, ["--headless", "--data-dir", data, "--script", script, "--prefs-dir", prefs], env)
    try:
        checks.expect(wait_for(lambda: consent_on_disk(prefs), 120), "headless: the first copy did not start playing")
        checks.expect(lock_held(prefs), "headless: the first copy does not hold the lock")
        second_start(checks, game, ["--headless", "--data-dir", data, "--frames", "30", "--prefs-dir", prefs], env,
                     "headless")
        time.sleep(0.5)
        checks.expect(first.poll() is None, "headless: the first copy ended when the second started")
        # The first copy plays on: its lock is still held, and a SIGTERM ends it as a window's close.
        checks.expect(lock_held(prefs), "headless: the first copy let go of the lock")
        began = time.monotonic()
        first.send_signal(signal.SIGTERM)
        try:
            _, err = first.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            checks.expect(False, "headless: SIGTERM did not end the script run within 30 s")
            return
        print("headless: SIGTERM ended the script run in %.2f s with status %d" % (time.monotonic() - began, first.returncode))
        checks.expect(first.returncode == 1, "headless: the run ended on SIGTERM with status %d" % first.returncode)
        checks.expect("stopped by SIGTERM or SIGINT" in err, "headless: the run said %r" % err[-500:])
        checks.expect(consent_on_disk(prefs), "headless: the preferences are not on disk after SIGTERM")
    finally:
        stop(first)


def signals_end_scripts(checks, game, data, work, env):
    script = os.path.join(work, "long.txt")
    for sig in (signal.SIGINT, signal.SIGTERM):
        prefs = fresh(work, "signal-%d" % sig)
        proc = start(game, ["--headless", "--data-dir", data, "--script", script, "--prefs-dir", prefs], env)
        try:
            checks.expect(wait_for(lambda: consent_on_disk(prefs), 120), "signal %d: the run did not start" % sig)
            proc.send_signal(sig)
            try:
                proc.communicate(timeout=30)
            except subprocess.TimeoutExpired:
                checks.expect(False, "signal %d did not end the script run within 30 s" % sig)
                continue
            checks.expect(proc.returncode == 1, "signal %d: status %d" % (sig, proc.returncode))
            log = read(os.path.join(prefs, "quiltora.log"))
            checks.expect(consent_on_disk(prefs) and log.strip() != "", "signal %d: nothing kept" % sig)
        finally:
            stop(proc)
    # A plain headless run of many frames ends on SIGTERM too.
    prefs = fresh(work, "signal-frames")
    proc = start(game, ["--headless", "--data-dir", data, "--frames", "100000000", "--prefs-dir", prefs], env)
    try:
        checks.expect(wait_for(lambda: lock_held(prefs) and os.path.exists(os.path.join(prefs, "quiltora.log")), 60),
                      "frames: the run did not start")
        time.sleep(1)
        proc.send_signal(signal.SIGTERM)
        try:
            proc.communicate(timeout=30)
            checks.expect(proc.returncode == 0, "frames: SIGTERM ended the run with status %d" % proc.returncode)
        except subprocess.TimeoutExpired:
            checks.expect(False, "SIGTERM did not end a headless run of frames within 30 s")
    finally:
        stop(proc)


def killed_copy_leaves_no_lock(checks, game, data, work, env):
    prefs = fresh(work, "killed")
    first = start(game, ["--headless", "--data-dir", data, "--frames", "100000000", "--prefs-dir", prefs], env)
    checks.expect(wait_for(lambda: lock_held(prefs), 60), "killed: the first copy took no lock")
    first.kill()
    first.communicate()
    r = subprocess.run([game, "--headless", "--data-dir", data, "--frames", "30", "--prefs-dir", prefs], env=env,
                       capture_output=True, text=True, timeout=120)
    checks.expect(r.returncode == 0 and ALREADY not in r.stdout,
                  "killed: the start after a SIGKILL did not play (status %d, %r)" % (r.returncode, r.stdout))
    print("killed: after a SIGKILL of the first copy the next start played (status %d)" % r.returncode)


def visible_windows(display):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quiltora$"],
                       env=dict(os.environ, DISPLAY=display), capture_output=True, text=True, timeout=30)
    return r.stdout.split()


def windowed_copies(checks, game, data, work, env):
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("windowed: left out (no Xvfb or xdotool)")
        return
    prefs = fresh(work, "windowed")
    xvfb, display = start_xvfb()
    wenv = dict(env, DISPLAY=display, SDL_VIDEODRIVER="x11", XDG_PICTURES_DIR=prefs)
    wenv["ASAN_OPTIONS"] = "detect_leaks=0"  # the X libraries keep allocations until exit
    first = start(game, ["--data-dir", data, "--prefs-dir", prefs], wenv)
    try:
        log = os.path.join(prefs, "quiltora.log")
        if not checks.expect(wait_for(lambda: "first frame presented" in read(log), 90),
                             "windowed: the first copy showed no frame"):
            return
        windows = visible_windows(display)
        if not checks.expect(len(windows) > 0, "windowed: no window of the game is shown"):
            return
        # Hidden, as a minimised window is: the second start brings it back.
        subprocess.run(["xdotool", "windowunmap", "--sync", windows[-1]], env=dict(os.environ, DISPLAY=display),
                       timeout=30, check=True)
        checks.expect(visible_windows(display) == [], "windowed: the window could not be hidden")
        began = time.monotonic()
        second_start(checks, game, ["--data-dir", data, "--prefs-dir", prefs], wenv, "windowed")
        raised = wait_for(lambda: visible_windows(display) != [], 10)
        checks.expect(raised, "windowed: the first copy's window did not come back")
        checks.expect("asked for this window" in read(log), "windowed: the first copy did not hear the request")
        if raised:
            print("windowed: the first copy's window was shown again %.2f s after the second start began"
                  % (time.monotonic() - began))
        checks.expect(first.poll() is None, "windowed: the first copy ended when the second started")
        first.send_signal(signal.SIGTERM)
        first.communicate(timeout=30)
        checks.expect(first.returncode == 0, "windowed: the first copy ended with status %d" % first.returncode)
        checks.expect(not lock_held(prefs), "windowed: the lock is held after the first copy ended")
    finally:
        stop(first)
        xvfb.terminate()
        xvfb.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    checks = Checks()
    headless_copies(checks, args.game, args.data, args.work, env)
    signals_end_scripts(checks, args.game, args.data, args.work, env)
    killed_copy_leaves_no_lock(checks, args.game, args.data, args.work, env)
    windowed_copies(checks, args.game, args.data, args.work, env)
    print("%d checks passed, %d failed" % (checks.passed, len(checks.failures)))
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
