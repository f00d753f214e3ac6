#!/usr/bin/env python3
"""The game in a real window on a real X server (Xvfb), at screens of several shapes: with
--fullscreen the window covers the whole screen (no window manager runs, so nothing else puts it
there), and without it the window fits on the screen; in both, the window shows the game's icon
and a click sent through the X input
path (xdotool) onto the consent popup's agree button, where the letterboxed picture shows it,
gives the consent (the preference file has it at once).

    real_window.py --game PATH --work DIR
Exits 77 (skipped) when Xvfb, xdotool or xprop is not installed.
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import time

CANVAS = (1280, 720)
# The agree button's centre on the canvas (the consent popup's layout: card at the centre, the
# button 165 below it).
AGREE = (640, 525)
SCREENS = [(1024, 768), (1680, 1050), (2560, 1080)]  # 4:3, 16:10, 21:9
SKIP = 77


def start_xvfb(width=1280, height=720):
    read, write = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width, height),
                             "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read)
    return proc, ":" + number.decode().strip()


def xdotool(display, *args, check=True):
    r = subprocess.run(["xdotool"] + list(args), env=dict(os.environ, DISPLAY=display),
                       capture_output=True, text=True, timeout=30)
    if check and r.returncode != 0:
        raise RuntimeError("xdotool %s failed: %s" % (" ".join(args), r.stderr))
    return r.stdout


def geometry(display, window):
    out = xdotool(display, "getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def consent_on_disk(prefs):
    try:
        with open(os.path.join(prefs, "prefs.json")) as f:
            return json.load(f).get("ADS_ENABLED") == 1
    except (OSError, ValueError):
        return False


def read_log(prefs):
    try:
        with open(os.path.join(prefs, "quiltora.log"), errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def wait_for(condition, seconds, poll=0.1):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(poll)
    return True


def check(game, work, screen, fullscreen):
    width, height = screen
    name = "%dx%d-%s" % (width, height, "fullscreen" if fullscreen else "window")
    prefs = os.path.join(work, name)
    shutil.rmtree(prefs, ignore_errors=True)
    xvfb, display = start_xvfb(width, height)
    game_proc = None
    try:
        env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy",
                   XDG_PICTURES_DIR=prefs)
        # The X libraries keep allocations until exit; only the game's own code is under test here.
        env["ASAN_OPTIONS"] = "detect_leaks=0"
        args = [game, "--prefs-dir", prefs] + (["--fullscreen"] if fullscreen else [])
        game_proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        xdotool(display, "search", "--sync", "--onlyvisible", "--name", "^Quiltora$")
        if not wait_for(lambda: "first frame presented" in read_log(prefs), 90):
            return "%s: the game showed no frame" % name
        time.sleep(1)  # the consent popup grows into view
        if game_proc.poll() is not None:
            return "%s: the game ended with status %d\n%s" % (name, game_proc.returncode,
                                                              game_proc.stderr.read().decode()[-2000:])
        # The window that is shown now (SDL may make and drop a window while it starts).
        window = xdotool(display, "search", "--onlyvisible", "--name", "^Quiltora$").split()[-1]
        x, y, w, h = geometry(display, window)
        if fullscreen and (x, y, w, h) != (0, 0, width, height):
            return "%s: the window is %dx%d at (%d, %d), not the whole screen" % (name, w, h, x, y)
        if not fullscreen and (x < 0 or y < 0 or x + w > width or y + h > height):
            return "%s: the window (%dx%d at %d, %d) does not fit on the screen" % (name, w, h, x, y)
        icon = subprocess.run(["xprop", "-id", window, "_NET_WM_ICON"], env=dict(os.environ, DISPLAY=display),
                              capture_output=True, text=True, timeout=30).stdout
        if "Icon (128 x 128)" not in icon:
            return "%s: the window has no icon of the game" % name
        # Where the letterboxed canvas shows the agree button.
        scale = min(w / CANVAS[0], h / CANVAS[1])
        px = x + (w - CANVAS[0] * scale) / 2 + AGREE[0] * scale
        py = y + (h - CANVAS[1] * scale) / 2 + AGREE[1] * scale
        xdotool(display, "mousemove", "--sync", str(int(px)), str(int(py)))
        # On a busy machine the popup may still be growing: a click that misses is sent again.
        for _ in range(10):
            xdotool(display, "click", "1")
            if wait_for(lambda: consent_on_disk(prefs), 3):
                break
        if not consent_on_disk(prefs):
            return "%s: a click on the agree button at (%d, %d) did not give the consent" % (name, px, py)
        game_proc.send_signal(signal.SIGTERM)  # the desktop's quit
        _, err = game_proc.communicate(timeout=30)
        if game_proc.returncode != 0:
            return "%s: the game ended with status %d\n%s" % (name, game_proc.returncode, err.decode()[-2000:])
        print("%s: window %dx%d at (%d, %d); the click at (%d, %d) gave the consent" % (name, w, h, x, y, px, py))
        return None
    finally:
        if game_proc and game_proc.poll() is None:
            game_proc.kill()
            game_proc.wait()
        xvfb.terminate()
        xvfb.wait()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--work", required=True)
    a = ap.parse_args()
    for tool in ("Xvfb", "xdotool", "xprop"):
        if not shutil.which(tool):
            print("skipped: %s is not installed (scripts/install-deps.sh installs it)" % tool)
            return SKIP
    os.makedirs(a.work, exist_ok=True)
    failures = [f for f in (check(a.game, a.work, s, full) for s in SCREENS for full in (True, False)) if f]
    for f in failures:
        print("FAILED: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
