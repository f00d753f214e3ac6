#!/usr/bin/env python3
"""Plays the web build in a real headless Chromium, driven over the DevTools protocol with real
touch events, and checks it through the game's own scenario probes (window.quiltora):

  * the road of road.txt (consent, main menu, a photo, a frock to its final screen, a repair, a
    share), every expectation asked of the page, every screenshot compared loosely with the
    desktop's headless picture of the same moment;
  * consent survives a reload, a photo and a share become downloads, sound starts on the first tap;
  * a garment is in the browser's storage as its final screen shows; a full storage is shown in the
    grown-ups' corner and recovered; a second tab waits with its card and takes the game over;
  * the page fills a phone held wide at three times the density, without scrolling; held upright it
    shows the "turn me" picture; on the phone held wide every touch target and every text of both
    roads, the grown-ups' corner and the policy is big enough for a finger and an eye;
  * the page sleeps: the main menu sitting still costs about what a bare canvas page costs, and the
    busiest screens (the book's riffle, the scissors, the sewing) keep the display's pace;
  * a missing asset shows the desktop's own message on the page;
  * offline and installable: the files go compressed (their transfer size and the time to the
    first touch on emulated 4G, compressed and not), a reload with the server stopped plays from
    the service worker, a new build is taken at the next start and the old cache goes, a server
    killed mid-load and a page opened as a file show the loading card (its retry loads the game),
    the back gesture is the game's back key, and the grown-ups' corner tells where photos go;
  * the frame time of the sewing screen in the page, next to the desktop's.

Exit status 0 passed, 1 failed, 77 skipped (no browser or no web build), as CTest expects."""
import argparse
import base64
import fnmatch
import functools
import http.server
import json
import os
import re
import shlex
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import types
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
import pngcompare  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "web"))
import pack_page  # noqa: E402
import serve as page_server  # noqa: E402

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
CANVAS_W, CANVAS_H = 1280, 720
# The phone held wide (844x390 CSS px, three pixels to one) and what a finger and an eye need there.
PHONE_W, PHONE_H, PHONE_DPR = 844, 390, 3
LEAST_TARGET_PX, LEAST_TEXT_PX = 44, 12
# The page sleeping and busy: the main menu at rest against a bare canvas page, and the busiest screens.
IDLE_CPU_RATIO = 1.5
BUSY_FPS, BUSY_GAP_MS = 55, 50
MISSING_ASSET = "UI/Background/Menu.svg"


class Failed(Exception):
    pass


def find_chromium(setting):
    for candidate in (setting, os.environ.get("QUILTORA_CHROMIUM"), "chromium", "chromium-browser"):
        if candidate:
            path = shutil.which(candidate)
            if path:
                return path
    return None


def serve(folder, port=0, compressed=True):
    """The page served on 127.0.0.1 as ./run.sh --web serves it (tools/web/serve.py: the
    precompressed files, with their headers); returns (server, port)."""
    server = page_server.server(folder, port, compressed=compressed)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, server.server_address[1]


def stop(server):
    server.shutdown()
    server.server_close()


class Browser:
    def __init__(self, chromium, work):
        self.profile = tempfile.mkdtemp(prefix="profile-", dir=work)
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + self.profile, "--remote-debugging-port=0", "--window-size=1280,720"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # the sandbox refuses to run as root
        self.process = subprocess.Popen([chromium] + flags + ["about:blank"], stdout=subprocess.DEVNULL,
                                        stderr=open(os.path.join(work, "chromium.log"), "wb"))
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise Failed("chromium did not open its DevTools port (see chromium.log)")
            time.sleep(0.1)
        port, browser_path = open(port_file).read().split()[:2]
        self.port = int(port)
        self.browser = devtools.Session(f"ws://127.0.0.1:{port}{browser_path}")
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(t for t in targets if t["type"] == "page")
        self.page = devtools.Session(page["webSocketDebuggerUrl"])

    def close(self):
        try:
            self.browser.send("Browser.close")
        except Exception:
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


class PagePlayer:
    """Plays scenario commands on the page with touch events at the points the game names."""

    def __init__(self, browser, url, downloads, shots, desktop_shots, report):
        self.b = browser
        self.page = browser.page
        self.url = url
        self.downloads = downloads
        self.shots = shots
        self.desktop_shots = desktop_shots
        self.report = report
        self.finger = None
        self.held = None  # what the finger pressed, to take hold of again
        self.touching = False  # whether the page holds a finger down
        self.frame_report = None
        self.busy = []  # (what, frames per second, longest gap ms, drawn frames, work median ms)
        self.measuring = True  # the busy screens are measured on the first road only
        self.shooting = True  # pictures for the desktop's comparison on the first road only
        self.after_command = None  # called after every command played, with the script's line
        self.pictures = []  # (name, the page's, the desktop's)
        self.page.send("Page.enable")
        self.page.send("Runtime.enable")
        self.page.send("Emulation.setDeviceMetricsOverride", width=CANVAS_W, height=CANVAS_H,
                       deviceScaleFactor=1, mobile=False)
        self.page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        browser.browser.send("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads,
                             eventsEnabled=True)

    # ---- the page ----
    def open(self, reload=False):
        # A mark on the old document tells it apart from the new one while the new one loads.
        self.page.evaluate("window.quiltoraOldPage = true")
        if reload:
            self.page.send("Page.reload")
        else:
            self.page.send("Page.navigate", url=self.url)
        deadline = time.monotonic() + 90
        while time.monotonic() < deadline:
            try:
                state = self.page.evaluate("window.quiltora && !window.quiltoraOldPage ? "
                                           "[quiltora.started, quiltora.error] : [false, null]")
            except RuntimeError:  # asked while the old document went away
                state = None
            if state and state[1]:
                raise Failed("the page shows an error: " + state[1])
            if state and state[0]:
                return
            time.sleep(0.2)
        raise Failed("the game did not start within 90 s")

    def ask(self, fn, *args):
        return self.page.evaluate(f"quiltora.{fn}({', '.join(json.dumps(a) for a in args)})")

    def frames(self, n=2):
        """Waits until the page has drawn n more frames, so the game has seen what came before."""
        self.page.evaluate("new Promise(done => { let n = %d; const f = () => --n > 0 ? "
                           "requestAnimationFrame(f) : done(); requestAnimationFrame(f); })" % (n + 1),
                           await_promise=True)

    def point(self, path, within=2.0):
        # A control that is still on its way in (a page runs on the browser's clock) is waited for.
        deadline = time.monotonic() + within
        while True:
            answer = self.ask("point", path)
            if not answer.startswith("error") or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        if answer.startswith("error"):
            raise Failed(answer)
        x, y = (float(v) for v in answer.split())
        return self.to_page(x, y)

    def to_page(self, x, y):
        """Canvas units to page pixels: the game letterboxes its canvas inside the window."""
        w, h = self.page.evaluate("[innerWidth, innerHeight]")
        scale = min(w / CANVAS_W, h / CANVAS_H)
        return (w - CANVAS_W * scale) / 2 + x * scale, (h - CANVAS_H * scale) / 2 + y * scale

    def touch(self, kind, x=None, y=None):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.page.send("Input.dispatchTouchEvent", type=kind, touchPoints=points)
        self.touching = kind != "touchEnd"

    def move_finger(self, to, seconds):
        if self.finger is None:
            raise Failed("the finger is not down")
        steps = max(1, round(seconds * 60))
        (x0, y0), (x1, y1) = self.finger, to
        began = time.monotonic()
        for i in range(1, steps + 1):
            t = i / steps
            self.finger = (x0 + (x1 - x0) * t, y0 + (y1 - y0) * t)
            self.touch("touchMove", *self.finger)
            pause = began + i / 60 - time.monotonic()
            if pause > 0:
                time.sleep(pause)
        self.frames()

    # ---- one command ----
    def run(self, words, line):
        cmd, args = words[0], words[1:]
        if cmd in ("wait", "frames"):
            time.sleep(float(args[0]) / (60 if cmd == "frames" else 1))
        elif cmd == "tap":
            x, y = self.point(args[0])
            self.touch("touchStart", x, y)
            self.frames()
            self.touch("touchEnd")
            self.frames()
        elif cmd == "press":
            self.finger = self.point(args[0])
            self.held = args[0]
            self.touch("touchStart", *self.finger)
            self.frames()
        elif cmd == "move":
            self.move_finger(self.point(args[0]), float(args[1]) if len(args) > 1 else 0.25)
        elif cmd == "moveby":
            x, y = self.finger
            self.move_finger((x + float(args[0]), y + float(args[1])), float(args[2]) if len(args) > 2 else 0.25)
        elif cmd == "bring":
            # The page sees the finger at its own frame rate, so a held tool may have changed its
            # way of following (a seam's axis) part-way; like a player, the finger goes on until
            # the part is there.
            # A finger cannot leave the screen: where the move would take it off, it lets go and
            # takes hold again, as a child does with a cloth that follows only half the finger's way.
            seconds = float(args[3]) if len(args) > 3 else 0.5
            attempt = 0
            while attempt < 4:
                answer = self.ask("bring", args[0], args[2])
                if answer.startswith("error"):
                    if attempt > 0:
                        break  # the goal has done its work and gone (a cut cloth)
                    raise Failed(answer)
                dx, dy = (float(v) for v in answer.split())
                if attempt > 0 and abs(dx) < 2 and abs(dy) < 2:
                    break
                x0, y0 = self.to_page(0, 0)
                x1, y1 = self.to_page(dx, dy)
                x, y = self.finger
                to = (x + x1 - x0, y + y1 - y0)
                w, h = self.page.evaluate("[innerWidth, innerHeight]")
                if not (1 <= to[0] <= w - 1 and 1 <= to[1] <= h - 1) and self.held:
                    self.touch("touchEnd")
                    self.frames()
                    if attempt > 0:
                        # The tool may have done its work and let go of the finger (the chalk
                        # after its last dot glides home and vanishes a second later): one answer
                        # decides, for a second question could come after it vanished.
                        answer = self.ask("point", self.held)
                        if answer.startswith("error"):
                            break
                        self.finger = self.to_page(*(float(v) for v in answer.split()))
                    else:
                        self.finger = self.point(self.held)
                    self.touch("touchStart", *self.finger)
                    self.frames()
                    x, y = self.finger
                    to = (x + x1 - x0, y + y1 - y0)
                self.move_finger(to, seconds if attempt == 0 else 0.2)
                attempt += 1
        elif cmd == "release":
            # A bring may already have lifted the finger: a tool that went home after its last dot.
            if self.touching:
                self.touch("touchEnd")
            self.finger = None
            self.held = None
            self.frames()
        elif cmd == "grownup":
            # A grown-up reads the digits and taps them; a resting check is waited out.
            deadline = time.monotonic() + 60
            while True:
                answer = self.ask("grownup")
                if not answer.startswith("error") or "resting" not in answer or time.monotonic() > deadline:
                    break
                time.sleep(0.2)
            if answer.startswith("error"):
                raise Failed(f"line {line}: {answer}")
            values = [float(v) for v in answer.split()]
            for i in range(0, len(values), 2):
                x, y = self.to_page(values[i], values[i + 1])
                self.touch("touchStart", x, y)
                self.frames()
                self.touch("touchEnd")
                self.frames()
                time.sleep(0.15)
        elif cmd == "back":
            for kind in ("keyDown", "keyUp"):
                self.page.send("Input.dispatchKeyEvent", type=kind, key="Escape", code="Escape",
                               windowsVirtualKeyCode=27)
            time.sleep(0.05)
        elif cmd == "restart":
            self.open(reload=True)
        elif cmd == "expect":
            self.expect(" ".join(shlex.quote(a) if (" " in a or not a) else a for a in args).replace("'", '"'))
        elif cmd == "screenshot":
            self.screenshot(args[0])
        else:
            raise Failed(f"line {line}: the browser cannot play '{cmd}'")

    def expect(self, rest, within=2.0):
        # A page runs on the browser's clock: an expectation may take a frame or two to come true.
        deadline = time.monotonic() + within
        while True:
            answer = self.ask("expect", rest)
            if answer == "":
                return
            if time.monotonic() > deadline or "takes" in answer or "no shown object" in answer and within == 0:
                raise Failed(f"expect {rest}: {answer}")
            time.sleep(0.05)

    def screenshot(self, name):
        if not self.shooting:
            return
        shot = base64.b64decode(self.page.send("Page.captureScreenshot", format="png")["data"])
        path = os.path.join(self.shots, name)
        with open(path, "wb") as f:
            f.write(shot)
        self.pictures.append((name, path, os.path.join(self.desktop_shots, name)))

    # ---- browser-only checks (#web: lines) ----
    def web(self, words, line):
        cmd, args = words[0], words[1:]
        if cmd == "reload":
            self.open(reload=True)
        elif cmd == "audio":
            state = self.page.evaluate("(Module.SDL2 && Module.SDL2.audioContext) ? "
                                       "Module.SDL2.audioContext.state : 'none'")
            if args[0] == "suspended":
                self.report.append(f"sound before the first touch: {state}")
            elif state != args[0]:
                time.sleep(0.5)
                state = self.page.evaluate("Module.SDL2.audioContext.state")
                if state != args[0]:
                    raise Failed(f"line {line}: sound is {state} after the first touch, expected {args[0]}")
        elif cmd == "download":
            began = self.b.browser.wait_event("Browser.downloadWillBegin", timeout=10)
            name = began["suggestedFilename"]
            if not fnmatch.fnmatch(name, args[0]):
                raise Failed(f"line {line}: a download named {name}, expected {args[0]}")
            self.b.browser.wait_event("Browser.downloadProgress", timeout=10,
                                      where=lambda p: p["guid"] == began["guid"] and p["state"] == "completed")
            file = os.path.join(self.downloads, began["guid"])
            if not os.path.exists(file):
                file = os.path.join(self.downloads, name)
            w, h = pngcompare.size(file)
            dpr = self.page.evaluate("devicePixelRatio")
            iw, ih = self.page.evaluate("[innerWidth, innerHeight]")
            # The game's own 16:9 picture at the screen's pixels, without the bars around it.
            scale = min(iw * dpr / CANVAS_W, ih * dpr / CANVAS_H)
            want = (round(CANVAS_W * scale), round(CANVAS_H * scale))
            if abs(w - want[0]) > 1 or abs(h - want[1]) > 1:
                raise Failed(f"line {line}: the downloaded {name} is {w}x{h}, not the game's picture of {want[0]}x{want[1]}")
            self.report.append(f"download {name}: a {w}x{h} PNG on a {iw}x{ih} screen at {dpr}x")
        elif cmd == "stored":
            # What a reload would find: the browser's own storage, read beside the game.
            want = int(args[1])
            deadline = time.monotonic() + 2
            while True:
                found = stored_garments(self.page)
                if found == want or time.monotonic() > deadline:
                    break
                time.sleep(0.05)
            if found != want:
                raise Failed(f"line {line}: the browser's storage holds {found} garments, expected {want}")
            self.report.append(f"a garment in the browser's storage as its final screen shows: {found} kept")
        elif cmd == "measure" and args[0] in ("begin", "end"):
            if self.measuring:
                self.measure_busy(args[0], " ".join(args[1:]))
        elif cmd == "measure":
            seconds = float(args[0])
            self.ask("frameTimes", True)
            between = self.page.evaluate(
                "new Promise(done => { const t = []; const end = performance.now() + %d;"
                " function f(now) { t.push(now); if (now < end) requestAnimationFrame(f); else done(t); }"
                " requestAnimationFrame(f); })" % (seconds * 1000), await_promise=True)
            gaps = sorted(b - a for a, b in zip(between, between[1:]))
            work = self.ask("frameTimes", False)
            self.frame_report = {"work_median": work["median"], "work_p95": work["p95"], "frames": work["frames"],
                                 "between_median": gaps[len(gaps) // 2] if gaps else 0}
        else:
            raise Failed(f"line {line}: unknown #web: command {cmd}")

    def measure_busy(self, edge, what):
        """The animation frames of the page while something busy plays, and the game's drawn frames."""
        if edge == "begin":
            self.ask("frameTimes", True)
            self.page.evaluate("window.quiltoraBusy = []; (function f(now) { if (!window.quiltoraBusy) return;"
                               " quiltoraBusy.push(now); requestAnimationFrame(f); })(performance.now())")
            return
        t = self.page.evaluate("(() => { const t = window.quiltoraBusy; window.quiltoraBusy = null; return t; })()")
        work = self.ask("frameTimes", False)
        gaps = [b - a for a, b in zip(t[1:], t[2:])]  # the first entry is when it began, not a frame
        fps = len(gaps) / ((t[-1] - t[1]) / 1000) if len(t) > 2 and t[-1] > t[1] else 0
        self.busy.append((what, fps, max(gaps) if gaps else 0, work["frames"], work["median"]))
        if what == "sewing":
            s = sorted(gaps)
            self.frame_report = {"work_median": work["median"], "work_p95": work["p95"], "frames": work["frames"],
                                 "between_median": s[len(s) // 2] if s else 0}

    def play(self, script):
        for number, text in enumerate(open(script, encoding="utf-8"), 1):
            text = text.strip()
            try:
                if text.startswith("#web:"):
                    self.web(shlex.split(text[5:]), number)
                    continue
                words = shlex.split(text, comments=True)
                if words:
                    self.run(words, number)
                    if self.after_command:
                        self.after_command(f"{os.path.basename(script)}:{number}")
            except (Failed, RuntimeError, TimeoutError) as e:
                raise Failed(f"{os.path.basename(script)}:{number}: {e}") from None


def phone(player, wide=True, dpr=PHONE_DPR, size=(PHONE_W, PHONE_H)):
    w, h = size if wide else (size[1], size[0])
    player.page.send("Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=dpr, mobile=True)


def desktop_screen(player):
    player.page.send("Emulation.setDeviceMetricsOverride", width=CANVAS_W, height=CANVAS_H, deviceScaleFactor=1,
                     mobile=False)


def check_touch_cancelled(player, report):
    """A touch the browser cancels (a system gesture took it) ends the press without a tap: a key
    of the grown-ups' check held and then cancelled types nothing."""
    player.open(reload=True)
    player.expect("front MainMenu", within=5)
    player.run(["tap", "GrownUpsButton"], 0)
    player.expect("front GrownUpCheck")
    x, y = player.point("Keys/7")
    player.touch("touchStart", x, y)
    player.frames()
    player.page.send("Input.dispatchTouchEvent", type="touchCancel", touchPoints=[])
    player.touching = False
    player.frames(4)
    player.expect('text Slots/0/Digit ""', within=0.5)
    player.run(["tap", "Keys/7"], 0)
    player.expect("text Slots/0/Digit 7")
    player.run(["back"], 0)
    player.expect("front MainMenu")
    report.append("a touch the browser cancels: the held key typed nothing, the next tap typed it")


def check_any_screen(player, report, work):
    """A phone held wide at three times the pixel density: the game fills the height, drawn at the
    device's pixels, the page does not scroll, and a tap still finds its control. Held upright (a
    phone, a tablet), a picture asks to turn it, over the whole page."""
    phone(player)
    player.open(reload=True)
    player.expect("front MainMenu", within=5)
    w, h, dpr, cw, ch, sw, sh = player.page.evaluate(
        "[innerWidth, innerHeight, devicePixelRatio, Module.canvas.width, Module.canvas.height,"
        " document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight]")
    if (cw, ch) != (round(w * dpr), round(h * dpr)):
        raise Failed(f"on a {w}x{h} screen at {dpr}x the canvas has {cw}x{ch} pixels, not the screen's")
    if sw > w or sh > h:
        raise Failed(f"the page scrolls: {sw}x{sh} in a {w}x{h} window")
    shown = player.page.evaluate("getComputedStyle(document.getElementById('turn')).display")
    if shown != "none":
        raise Failed(f"a phone held wide shows the turn-me picture (display {shown})")
    player.run(["tap", "PlayButton"], 0)
    player.expect("front SelectionScene", within=3)
    player.run(["back"], 0)
    player.expect("front MainMenu", within=3)
    report.append(f"a {w}x{h} phone at {dpr}x: a {cw}x{ch} canvas, no scrolling, taps land, no turn-me picture")

    for size, dpr in (((PHONE_W, PHONE_H), PHONE_DPR), ((1024, 768), 2)):
        phone(player, wide=False, dpr=dpr, size=size)
        player.frames(3)
        w, h, shown, on_top = player.page.evaluate(
            "[innerWidth, innerHeight, getComputedStyle(document.getElementById('turn')).display,"
            " !!document.elementFromPoint(innerWidth / 2, innerHeight / 2).closest('#turn')]")
        box = player.page.evaluate("(() => { const r = document.getElementById('turn').getBoundingClientRect();"
                                   " return [r.left, r.top, r.width, r.height]; })()")
        if shown == "none" or not on_top or box != [0, 0, w, h]:
            raise Failed(f"a {w}x{h} screen held upright does not show the turn-me picture over the page "
                         f"(display {shown}, on top {on_top}, box {box})")
        shot = base64.b64decode(player.page.send("Page.captureScreenshot", format="png")["data"])
        with open(os.path.join(work, f"turn-me-{w}x{h}.png"), "wb") as f:
            f.write(shot)
        report.append(f"a {w}x{h} screen held upright at {dpr}x: the turn-me picture covers the page")
    desktop_screen(player)


def check_analytics(player, report):
    """The page's hits reach the test collector (tests/analytics/collector.py) on this machine: by
    fetch a moment after they are made, and by sendBeacon when the page goes away before that."""
    sys.path.insert(0, os.path.join(HERE, "..", "analytics"))
    from collector import Collector
    c = Collector().start()
    main_url = player.url
    try:
        player.url = main_url + "?analytics-collector=" + urllib.parse.quote(c.url(), safe="")
        player.open()
        player.expect("front MainMenu", within=5)
        player.run(["tap", "PlayButton"], 0)
        player.expect("front SelectionScene", within=3)

        def screens():
            return [e["params"]["screen_name"] for e in c.events() if e["name"] == "screen_view"]

        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and "Selection Screen" not in screens():
            time.sleep(0.2)
        if "Selection Screen" not in screens() or "MainMenu" not in screens():
            raise Failed(f"the page's hits did not reach the collector: it has {screens()}")
        fetched = len(c.batches)
        # A new visit's main menu, and the page goes at once: its hit leaves by beacon.
        before = screens().count("MainMenu")
        player.open()
        player.frames(2)
        player.page.send("Page.navigate", url="about:blank")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and screens().count("MainMenu") == before:
            time.sleep(0.2)
        if screens().count("MainMenu") == before:
            raise Failed("the hit of a page that went away did not reach the collector")
        problems = c.all_problems()
        if problems:
            raise Failed(f"the page's batches break the protocol: {problems[:3]}")
        modes = [b["mode"] for b in c.batches]
        report.append(f"analytics from the page: {len(c.events())} hits in {len(c.batches)} requests "
                      f"({fetched} by fetch while playing; the last, as the page went, by "
                      f"{'sendBeacon' if modes[-1] == 'no-cors' else 'fetch (' + modes[-1] + ')'}), "
                      f"{c.bytes} bytes, each batch valid")
    finally:
        c.stop()
        player.url = main_url
        player.open()


def check_phone_sizes(player, report, here, url):
    """Both roads, the grown-ups' corner and the policy played as a new player on the phone held
    wide: after every command, every touch target a finger can reach and every drawn text on the
    page, in CSS pixels."""
    phone(player)
    origin = url.split("/index.html")[0]
    player.page.send("Storage.clearDataForOrigin", origin=origin, storageTypes="all")
    player.open(reload=True)
    w, h = player.page.evaluate("[innerWidth, innerHeight]")
    scale = min(w / CANVAS_W, h / CANVAS_H)  # CSS pixels of one canvas unit
    least = {"target": (1e9, ""), "text": (1e9, "")}
    small = {}
    counted = {"target": set(), "text": set()}

    def measured():
        for line in player.ask("sizes").splitlines():
            kind, size, path = line.split(" ", 2)
            yield kind, float(size) * scale, path

    def under(kind, px):
        return px < (LEAST_TARGET_PX if kind == "target" else LEAST_TEXT_PX) - 0.05

    def look(where):
        found = list(measured())
        if any(under(kind, px) for kind, px, _ in found):
            time.sleep(0.7)  # a card still growing into view: what counts is where it comes to rest
            found = list(measured())
        for kind, px, path in found:
            counted[kind].add(path)
            if px < least[kind][0]:
                least[kind] = (px, path)
            if under(kind, px):
                small.setdefault(f"{kind} {path}", f"{px:.1f} px at {where}")

    player.measuring = player.shooting = False
    player.after_command = look
    try:
        look("the start")
        player.play(os.path.join(here, "road.txt"))
        player.play(os.path.join(here, "phone_screens.txt"))
    finally:
        player.after_command = None
        player.measuring = player.shooting = True
    report.append(f"a {w}x{h} phone at {PHONE_DPR}x, both roads, the grown-ups' corner and the policy: "
                  f"{len(counted['target'])} touch targets, the smallest {least['target'][0]:.1f} CSS px "
                  f"({least['target'][1].split('/')[-1]}); {len(counted['text'])} texts, the smallest "
                  f"{least['text'][0]:.1f} CSS px ({least['text'][1].split('/')[-1]})")
    desktop_screen(player)
    if small:
        raise Failed(f"on the phone held wide, under {LEAST_TARGET_PX} CSS px a target or under {LEAST_TEXT_PX} "
                     "a text: " + "; ".join(f"{k} {v}" for k, v in sorted(small.items())))


def chromium_cpu_seconds(pid):
    """CPU seconds used so far by the browser and every process under it."""
    ticks = os.sysconf("SC_CLK_TCK")
    parents, used = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parents[int(entry)] = int(fields[1])
        used[int(entry)] = (int(fields[11]) + int(fields[12])) / ticks
    total = 0.0
    for p in used:
        q = p
        while q and q != pid:
            q = parents.get(q, 0)
        if q == pid:
            total += used[p]
    return total


BARE_PAGE = ("<!doctype html><body style='margin:0;overflow:hidden'><canvas id=c style='width:100vw;height:100vh;"
             "display:block'></canvas><script>const c = document.getElementById('c');"
             "c.width = innerWidth * devicePixelRatio; c.height = innerHeight * devicePixelRatio;"
             "const gl = c.getContext('webgl'); (function f() { gl.clearColor(1, 0.96, 0.88, 1);"
             " gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(f); })();</script>")


def check_idle(browser, player, report, seconds=4, rounds=5):
    """The main menu sitting still against a bare WebGL page cleared at every frame, in two tabs of
    the same browser brought to the front in turn (a tab behind gets no animation frames): the CPU
    of every process of the browser, in % of one core, the median of a few turns each."""
    def cpu():
        began, t0 = chromium_cpu_seconds(browser.process.pid), time.monotonic()
        time.sleep(seconds)
        return 100 * (chromium_cpu_seconds(browser.process.pid) - began) / (time.monotonic() - t0)

    player.open()
    player.expect("front MainMenu", within=5)
    time.sleep(3)  # the menu comes in and the pictures of the next screens are made
    bare_url = "data:text/html;base64," + base64.b64encode(BARE_PAGE.encode()).decode()
    target = browser.browser.send("Target.createTarget", url=bare_url)["targetId"]
    targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{browser.port}/json/list"))
    tab = devtools.Session(next(t for t in targets if t["id"] == target)["webSocketDebuggerUrl"])
    tab.send("Emulation.setDeviceMetricsOverride", width=CANVAS_W, height=CANVAS_H, deviceScaleFactor=1, mobile=False)
    bare, menu, drawn = [], [], []
    try:
        for _ in range(rounds):
            tab.send("Page.bringToFront")
            time.sleep(1)
            bare.append(cpu())
            player.page.send("Page.bringToFront")
            time.sleep(1.5)
            player.ask("frameTimes", True)
            menu.append(cpu())
            drawn.append(player.ask("frameTimes", False)["frames"] / seconds)
    finally:
        tab.ws.close()
        browser.browser.send("Target.closeTarget", targetId=target)
        player.page.send("Page.bringToFront")
    b, m = sorted(bare)[rounds // 2], sorted(menu)[rounds // 2]
    report.append(f"main menu sitting still: {m:.1f} % of one core ({sorted(drawn)[rounds // 2]:.1f} frames drawn a "
                  f"second), a bare canvas page {b:.1f} %: {m / b:.2f}x (at most {IDLE_CPU_RATIO}x; medians of "
                  f"{rounds}, menu {', '.join(f'{v:.0f}' for v in menu)}, bare {', '.join(f'{v:.0f}' for v in bare)})")
    return m / b


def check_busy(player, report):
    for what, fps, gap, drawn, median in player.busy:
        report.append(f"{what}: {fps:.1f} frames a second, the longest gap {gap:.1f} ms, {drawn} frames drawn "
                      f"(median {median:.2f} ms of work)")
    slow = [what for what, fps, gap, _, _ in player.busy if fps < BUSY_FPS or gap > BUSY_GAP_MS]
    if len(player.busy) < 3:
        raise Failed(f"only {len(player.busy)} busy screens were measured")
    if slow:
        raise Failed(f"under {BUSY_FPS} frames a second or a gap over {BUSY_GAP_MS} ms: " + ", ".join(slow))


# DevTools' "Fast 4G": 9 Mbit/s down, 1.5 Mbit/s up (90 % of it usable), 165 ms round trip.
FAST_4G = {"offline": False, "latency": 165, "downloadThroughput": 9e6 / 8 * 0.9,
           "uploadThroughput": 1.5e6 / 8 * 0.9}
NO_THROTTLE = {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}
PAGE_FILES = ("index.html", "index.js", "index.wasm", "index.data")


def wait_for(player, expression, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            value = player.page.evaluate(expression)
        except RuntimeError:  # asked while a document went away
            value = None
        if value:
            return value
        time.sleep(0.05)
    raise Failed(f"{what} within {seconds} s")


def first_touch_on_4g(player, url, report, label):
    """Loads the page afresh over emulated 4G (no browser cache, no service worker): the seconds to
    the first touch (the game playing) and what went over the wire for each file."""
    page = player.page
    page.send("Network.enable")
    page.send("Network.setCacheDisabled", cacheDisabled=True)
    page.send("Network.setBypassServiceWorker", bypass=True)
    page.send("Network.emulateNetworkConditions", **FAST_4G)
    page.events.clear()
    page.evaluate("window.quiltoraOldPage = true")
    began = time.monotonic()
    page.send("Page.navigate", url=url)
    wait_for(player, "window.quiltora && !window.quiltoraOldPage && quiltora.started", 120,
             f"the game did not start on 4G ({label})")
    seconds = time.monotonic() - began
    page.send("Network.emulateNetworkConditions", **NO_THROTTLE)
    sizes, encodings = {}, {}
    urls = {}
    for e in page.events:
        p = e["params"]
        if e["method"] == "Network.responseReceived":
            name = p["response"]["url"].rsplit("/", 1)[-1].split("?")[0] or "index.html"
            urls[p["requestId"]] = name
            headers = {k.lower(): v for k, v in p["response"]["headers"].items()}
            encodings[name] = headers.get("content-encoding", "identity")
        elif e["method"] == "Network.loadingFinished" and p["requestId"] in urls:
            sizes[urls[p["requestId"]]] = p["encodedDataLength"]
    page.send("Network.setBypassServiceWorker", bypass=False)
    page.send("Network.setCacheDisabled", cacheDisabled=False)
    missing = [f for f in PAGE_FILES if f not in sizes]
    if missing:
        raise Failed(f"{label}: no transfer seen for {', '.join(missing)}")
    total = sum(sizes[f] for f in PAGE_FILES)
    report.append(f"page on 4G, {label}: first touch after {seconds:.1f} s, {total / 1e6:.2f} MB transferred ("
                  + ", ".join(f"{f} {sizes[f] / 1e6:.2f} MB {encodings[f]}" for f in PAGE_FILES) + ")")
    return seconds, total, encodings


def check_compressed_transfer(player, page_folder, report):
    plain_server, plain_port = serve(page_folder, compressed=False)
    packed_server, packed_port = serve(page_folder)
    try:
        plain_s, plain_bytes, _ = first_touch_on_4g(player, f"http://127.0.0.1:{plain_port}/index.html", report,
                                                    "uncompressed")
        packed_s, packed_bytes, encodings = first_touch_on_4g(player, f"http://127.0.0.1:{packed_port}/index.html",
                                                              report, "compressed")
    finally:
        stop(plain_server)
        stop(packed_server)
    plain_files = [f for f in ("index.js", "index.wasm", "index.data") if encodings[f] not in ("br", "gzip")]
    if plain_files:
        raise Failed(f"served without compression: {', '.join(plain_files)}")
    if packed_bytes > 0.4 * plain_bytes:
        raise Failed(f"the compressed page is {packed_bytes} bytes, more than 40 % of {plain_bytes}")
    report.append(f"compressed transfer: {packed_bytes / 1e6:.2f} MB of {plain_bytes / 1e6:.2f} MB "
                  f"({100 * packed_bytes / plain_bytes:.0f} %); first touch on 4G {packed_s:.1f} s against "
                  f"{plain_s:.1f} s uncompressed")


def worker_cache(player):
    return player.page.evaluate("caches.keys()", await_promise=True)


def check_offline(player, page_folder, work, report):
    """A copy of the build on an origin of its own: the first visit fills the worker's cache, a
    reload with the server stopped plays, and a new build comes at the next start."""
    copy = os.path.join(work, "page-copy")
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(page_folder, copy)
    server, port = serve(copy)
    url = f"http://127.0.0.1:{port}/index.html"
    player.url = url
    player.open()
    wait_for(player, "navigator.serviceWorker.controller && navigator.serviceWorker.controller.state == 'activated'",
             60, "no service worker took the page")
    first = worker_cache(player)
    if len(first) != 1:
        raise Failed(f"after the first visit the caches are {first}, expected one")

    stop(server)
    began = time.monotonic()
    player.open(reload=True)
    player.expect("shown AgreeButton", within=5)
    report.append(f"reload with the server stopped: the game plays after {time.monotonic() - began:.1f} s, "
                  f"from the service worker's cache {first[0]}")

    # A new build: another page and its worker; the next start takes it, the old cache goes.
    server, _ = serve(copy, port)
    try:
        page_file = os.path.join(copy, "index.html")
        with open(page_file, encoding="utf-8") as f:
            text = f.read()
        with open(page_file, "w", encoding="utf-8") as f:
            f.write(text.replace("</title>", '</title>\n<meta name="quiltora-build" content="next">', 1))
        pack_page.write_worker(os.path.join(HERE, "..", "..", "web", "service-worker.js"), copy)
        player.open(reload=True)  # the worker's update is fetched while this start plays the old build
        deadline = time.monotonic() + 60
        while True:
            now = worker_cache(player)
            if len(now) == 1 and now != first:
                break
            if time.monotonic() > deadline:
                raise Failed(f"the new build's worker did not take over: caches {now}")
            time.sleep(0.2)
        player.open(reload=True)
        if not player.page.evaluate("!!document.querySelector('meta[name=quiltora-build]')"):
            raise Failed("the start after an update still plays the old build")
        report.append(f"a new build: taken at the next start, cache {now[0]} in place of {first[0]}")
        check_back_gesture(player, report)
        check_photos_row(player, report)
    finally:
        stop(server)


def history_back(player):
    """The back gesture: the browser's history goes one entry back."""
    h = player.page.send("Page.getNavigationHistory")
    index = h["currentIndex"]
    if index == 0:
        raise Failed("the page has no history entry to go back from")
    player.page.send("Page.navigateToHistoryEntry", entryId=h["entries"][index - 1]["id"])


def check_back_gesture(player, report):
    player.run(["tap", "AgreeButton"], 0)
    player.expect("front MainMenu", within=5)
    url = player.page.evaluate("location.href")
    for _ in range(2):  # again: the entry the gesture took is put back
        player.run(["tap", "PlayButton"], 0)
        player.expect("front SelectionScene", within=3)
        history_back(player)
        player.expect("front MainMenu", within=3)
        player.frames()
        if player.page.evaluate("location.href") != url:
            raise Failed("the back gesture left the game")
    report.append("back gesture: the game's back key, twice, the page stays")


def check_photos_row(player, report):
    player.run(["tap", "GrownUpsButton"], 0)
    player.run(["grownup"], 0)
    player.expect("front GrownUpsCorner", within=3)
    player.expect("hidden PhotosButton")
    player.expect('text PhotosRow/Folder "In the browser\'s downloads"')
    player.screenshot("corner-photos.png")
    player.pictures.pop()  # the desktop has its folder there: nothing to compare with
    player.run(["tap", "CrossButton"], 0)
    report.append("grown-ups' corner: photos \"In the browser's downloads\", no folder button")


def card_shown(player):
    return player.page.evaluate(
        "window.quiltora && quiltora.loadFailure ? [quiltora.loadFailure,"
        " getComputedStyle(document.getElementById('loadfail')).display,"
        " document.getElementById('loadfail').innerText] : null")


class FailingServer:
    """The page served at about 1 MB/s by a server that can be made to die mid-load: every file
    still on its way is cut off and nothing more is answered until it comes back."""

    def __init__(self, folder):
        self.dead = threading.Event()
        dead = self.dead

        class Handler(page_server.Handler):
            server_log = False

            def copyfile(self, source, out):
                while not dead.is_set():
                    chunk = source.read(1 << 16)
                    if not chunk:
                        return
                    out.write(chunk)
                    time.sleep(0.06)
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)

        self.handler = functools.partial(Handler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), self.handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def kill(self):
        self.dead.set()
        stop(self.server)

    def come_back(self):
        self.dead.clear()
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", self.port), self.handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()


def check_loading_card(player, page_folder, report):
    """A server killed mid-load and the page opened as a file: the loading card, never a
    developer's message, and its button loads the game once the server is back."""
    server = FailingServer(page_folder)
    page = player.page
    page.send("Network.enable")
    page.events.clear()
    page.evaluate("window.quiltoraOldPage = true")
    page.send("Page.navigate", url=f"http://127.0.0.1:{server.port}/index.html")
    try:
        deadline = time.monotonic() + 30
        while not any(e["method"] == "Network.dataReceived" for e in page.events):
            if time.monotonic() > deadline:
                raise Failed("the page's files did not begin to come")
            page.evaluate("1")
            time.sleep(0.05)
        time.sleep(0.5)
        server.kill()
        wait_for(player, "window.quiltora && !window.quiltoraOldPage && quiltora.loadFailure ? 1 : 0", 30,
                 "no loading card after the server was killed mid-load")
        kind, display, text = card_shown(player)
        if kind != "network" or display == "none" or re.search(r"Error|Abort|object|ASSERTIONS", text):
            raise Failed(f"the page killed mid-load shows {kind}, {display}: {text!r}")
        player.screenshot("loading-card.png")
        player.pictures.pop()
        server.come_back()
        x, y = page.evaluate("(() => { const r = document.getElementById('loadfail-retry').getBoundingClientRect();"
                             " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        page.evaluate("window.quiltoraOldPage = true")
        player.touch("touchStart", x, y)
        player.touch("touchEnd")
        wait_for(player, "window.quiltora && !window.quiltoraOldPage && quiltora.started", 60,
                 "the loading card's button did not load the game")
        report.append(f"server killed mid-load: the loading card ({text.strip()!r}); its button loads the game")
    finally:
        server.kill()

    page.evaluate("window.quiltoraOldPage = true")
    page.send("Page.navigate", url="file://" + os.path.abspath(os.path.join(page_folder, "index.html")))
    wait_for(player, "window.quiltora && !window.quiltoraOldPage && quiltora.loadFailure ? 1 : 0", 30,
             "no loading card for the page opened as a file")
    kind, display, text = card_shown(player)
    if kind != "file" or display == "none" or "./run.sh --web" not in text:
        raise Failed(f"the page opened as a file shows {kind}, {display}: {text!r}")
    report.append(f"opened as a file: the loading card ({text.strip()!r})")


def stored_garments(page):
    """The garments of wardrobe.json as the browser's storage (IndexedDB) holds it; -1 without one."""
    return page.evaluate(
        "new Promise(done => { const folder = Module.keptFolder; const r = indexedDB.open(folder);"
        " r.onerror = () => done(-1); r.onsuccess = () => { const db = r.result;"
        " if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); return done(-1); }"
        " const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(folder + '/wardrobe.json');"
        " get.onerror = () => { db.close(); done(-1); };"
        " get.onsuccess = () => { db.close(); const e = get.result; done(e ? JSON.parse(new TextDecoder()"
        ".decode(e.contents)).garments.length : -1); }; }; })", await_promise=True)


# While window.quiltoraStorageFull holds, each write into IndexedDB ends in an aborted transaction.
FULL_STORAGE = """(() => {
  window.quiltoraStorageFull = true;
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function(...args) {
    const request = put.apply(this, args);
    if (window.quiltoraStorageFull) this.transaction.abort();
    return request;
  };
})()"""


def check_full_storage(player, report, work):
    """A browser that keeps nothing more (its space full): the grown-ups' corner says so kindly, in
    the grown-up's language; once there is room again the next change is kept, and with it the one
    that failed, as a reload shows. The browser's refusal is made in the page: every transaction
    that writes is aborted by the browser, as a full quota aborts it at its commit."""
    player.open(reload=True)
    player.expect("front MainMenu", within=5)
    player.run(["tap", "GrownUpsButton"], 0)
    player.run(["grownup"], 0)
    player.expect("front GrownUpsCorner", within=3)
    player.expect("hidden StorageNote")
    player.page.evaluate(FULL_STORAGE)
    copies = player.page.evaluate("quiltora.copies")
    player.run(["tap", "MusicSwitch"], 0)
    player.expect("pref MUSIC_ON 0")
    player.expect("shown StorageNote", within=5)
    if player.page.evaluate("quiltora.keeps") or player.page.evaluate("quiltora.copies") <= copies:
        raise Failed("the full storage did not refuse the copy")
    note = player.ask("expect", "text StorageNote x")
    shot = base64.b64decode(player.page.send("Page.captureScreenshot", format="png")["data"])
    with open(os.path.join(work, "storage-full.png"), "wb") as f:
        f.write(shot)
    # Room again: the next change is copied, with the music switch that failed before.
    player.page.evaluate("window.quiltoraStorageFull = false")
    player.run(["tap", "EffectsSwitch"], 0)
    player.expect("pref EFFECTS_ON 0")
    try:
        player.expect("hidden StorageNote", within=5)
    except Failed as e:
        state = player.page.evaluate("JSON.stringify([quiltora.copies, quiltora.keeps, quiltoraStorage.busy,"
                                     " quiltoraStorage.again, quiltoraStorage.owner, quiltoraStorage.lastError])")
        raise Failed(f"{e} (copies, keeps, busy, again, owner, last error: {state})") from None
    player.run(["tap", "CrossButton"], 0)
    player.open(reload=True)
    player.expect("pref MUSIC_ON 0")
    player.expect("pref EFFECTS_ON 0")
    shown = re.search(r'got "(.*)"', note, re.S)
    report.append("a full storage: the grown-ups' corner says \"" + (shown.group(1).replace("\n", " ") if shown else note)
                  + "\"; with room again the next change is kept, and the one refused before with it")


def check_two_tabs(player, browser, report, work):
    """A second tab of the game: it does not play (two tabs would overwrite each other's storage) but
    says, with a picture, that the game is open in another tab; its play button brings the game over,
    with everything the first tab kept, and the first tab stops and offers it back."""
    target = browser.browser.send("Target.createTarget", url=player.url)["targetId"]
    targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{browser.port}/json/list"))
    tab = devtools.Session(next(t for t in targets if t["id"] == target)["webSocketDebuggerUrl"])
    try:
        second = PagePlayer(types.SimpleNamespace(page=tab, browser=browser.browser), player.url,
                            player.downloads, player.shots, player.desktop_shots, report)

        def wait_for(session, expression, what, within=60):
            deadline = time.monotonic() + within
            while time.monotonic() < deadline:
                try:
                    if session.evaluate(expression):
                        return
                except RuntimeError:
                    pass
                time.sleep(0.2)
            raise Failed(what)

        wait_for(tab, "window.quiltora && quiltora.otherTab", "a second tab does not say that the game is open elsewhere")
        if tab.evaluate("quiltora.started"):
            raise Failed("a second tab plays beside the first")
        shot = base64.b64decode(tab.send("Page.captureScreenshot", format="png")["data"])
        with open(os.path.join(work, "other-tab.png"), "wb") as f:
            f.write(shot)

        def press_card_button(session):
            x, y = session.evaluate("(() => { const r = document.querySelector('#other-tab button')"
                                    ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
            point = [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
            session.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
            session.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

        began = time.monotonic()
        press_card_button(tab)
        wait_for(tab, "quiltora.started && !quiltora.otherTab", "the second tab's play button did not bring the game")
        handed = time.monotonic() - began
        if not player.page.evaluate("quiltora.otherTab"):
            raise Failed("the first tab still plays after it handed the game over")
        # Everything the first tab kept is here; a change made here is what the first tab finds later.
        second.expect("wardrobe 2", within=5)
        second.expect("pref MUSIC_ON 0", within=5)
        second.run(["tap", "GrownUpsButton"], 0)
        second.run(["grownup"], 0)
        second.expect("front GrownUpsCorner", within=3)
        second.run(["tap", "MusicSwitch"], 0)
        second.expect("pref MUSIC_ON 1")
        second.run(["tap", "CrossButton"], 0)
    finally:
        tab.ws.close()
        browser.browser.send("Target.closeTarget", targetId=target)
    browser.page.send("Page.bringToFront")
    # The first tab, its game handed over, brings it back with its own button once the other is closed.
    player.page.evaluate("window.quiltoraOldPage = true")
    press_card_button(player.page)
    deadline = time.monotonic() + 90
    while time.monotonic() < deadline:
        try:
            if player.page.evaluate("!window.quiltoraOldPage && window.quiltora && quiltora.started"):
                break
        except RuntimeError:
            pass
        time.sleep(0.2)
    else:
        raise Failed("the first tab did not take the game back")
    player.expect("pref MUSIC_ON 1", within=5)
    player.expect("wardrobe 2", within=5)
    report.append(f"two tabs: the second shows its card and plays after one tap ({handed:.1f} s, the first "
                  "stops); the first takes it back with the second's change")


def compare_pictures(browser, pictures, report):
    """Each page picture against the desktop's of the same moment, loosely, in a blank tab."""
    target = browser.browser.send("Target.createTarget", url="about:blank")["targetId"]
    targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{browser.port}/json/list"))
    tab = devtools.Session(next(t for t in targets if t["id"] == target)["webSocketDebuggerUrl"])

    def grid(path):
        with open(path, "rb") as f:
            url = "data:image/png;base64," + base64.b64encode(f.read()).decode()
        return tab.evaluate(f"({pngcompare.GRID_SCRIPT})({json.dumps(url)})", await_promise=True)

    worst = []
    for name, page, desktop in pictures:
        d = pngcompare.difference_of_grids(grid(page), grid(desktop))
        report.append(f"screen {name}: {d:.1f} of 255 from the desktop's picture")
        if d > pngcompare.LOOSE_LIMIT:
            worst.append(f"{name} ({d:.1f})")
    tab.ws.close()
    # A page behind another tab gets no animation frames: the game's page comes to the front again.
    browser.browser.send("Target.closeTarget", targetId=target)
    browser.page.send("Page.bringToFront")
    if worst:
        raise Failed(f"the page's pictures differ from the desktop's beyond {pngcompare.LOOSE_LIMIT} of 255: "
                     + ", ".join(worst))


def desktop_run(quiltora, script, work, name, extra=()):
    """The desktop game headless on the script, in a fresh preference folder; its log's text."""
    folder = os.path.join(work, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "prefs"))
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
               XDG_PICTURES_DIR=os.path.join(folder, "pictures"))
    r = subprocess.run([quiltora, "--headless", "--script", script, "--prefs-dir", os.path.join(folder, "prefs"),
                        "--screenshot-dir", os.path.join(folder, "shots"), *extra],
                       env=env, capture_output=True, text=True)
    if r.returncode != 0:
        raise Failed(f"the desktop could not play {os.path.basename(script)}:\n{r.stdout}{r.stderr}")
    return folder, open(os.path.join(folder, "prefs", "quiltora.log"), encoding="utf-8", errors="replace").read()


def desktop_missing_asset_message(quiltora, data, work):
    copy = os.path.join(work, "data-without-asset")
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(data, copy)
    os.remove(os.path.join(copy, "assets", MISSING_ASSET))
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    r = subprocess.run([quiltora, "--headless", "--frames", "1", "--data-dir", copy,
                        "--prefs-dir", os.path.join(work, "missing-prefs")], env=env, capture_output=True, text=True)
    if r.returncode != 1:
        raise Failed(f"the desktop without {MISSING_ASSET} ended with {r.returncode}, expected 1")
    return r.stderr.strip().splitlines()[-1]


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--page", required=True, help="the web build's folder (index.html)")
    p.add_argument("--quiltora", required=True, help="the desktop game, for its pictures and frame time")
    p.add_argument("--data", required=True, help="the desktop game's data folder")
    p.add_argument("--work", required=True)
    p.add_argument("--chromium", help="the browser (default: chromium on PATH, or $QUILTORA_CHROMIUM)")
    a = p.parse_args()
    here = HERE

    chromium = find_chromium(a.chromium)
    if not chromium:
        print("SKIPPED: no chromium on this machine (./test.sh installs it)")
        return SKIP
    if not os.path.exists(os.path.join(a.page, "index.html")):
        print(f"SKIPPED: no web build in {a.page} (emscripten missing; ./test.sh installs it)")
        return SKIP

    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    report = []
    road = os.path.join(here, "road.txt")
    desktop, _ = desktop_run(a.quiltora, road, a.work, "desktop")
    _, measured = desktop_run(a.quiltora, os.path.join(here, "busiest_screen.txt"), a.work, "desktop-busiest",
                              ["--draw-every", "1"])
    desktop_frame = re.findall(r"frame time: median ([\d.]+) ms, 95th percentile ([\d.]+) ms", measured)
    desktop_message = desktop_missing_asset_message(a.quiltora, a.data, a.work)

    server, port = serve(a.page)
    browser = Browser(chromium, a.work)
    try:
        downloads = os.path.join(a.work, "downloads")
        shots = os.path.join(a.work, "page")
        os.makedirs(downloads)
        os.makedirs(shots)
        player = PagePlayer(browser, f"http://127.0.0.1:{port}/index.html", downloads, shots,
                            os.path.join(desktop, "shots"), report)
        player.open()
        player.play(road)
        check_busy(player, report)
        check_touch_cancelled(player, report)
        check_any_screen(player, report, a.work)
        compare_pictures(browser, player.pictures, report)
        main_url = player.url
        check_compressed_transfer(player, a.page, report)
        check_offline(player, a.page, a.work, report)
        check_loading_card(player, a.page, report)
        player.url = main_url
        player.open()  # back on the page of the road, with its storage
        check_full_storage(player, report, a.work)
        check_two_tabs(player, browser, report, a.work)
        if check_idle(browser, player, report) > IDLE_CPU_RATIO:
            report.append(f"the main menu sitting still is over the goal of {IDLE_CPU_RATIO}x a bare canvas page")
            raise Failed(f"the main menu sitting still costs over {IDLE_CPU_RATIO}x a bare canvas page")
        check_phone_sizes(player, report, here, player.url)
        check_analytics(player, report)

        # A missing asset: the page shows the desktop's message instead of a blank canvas.
        browser.page.send("Page.addScriptToEvaluateOnNewDocument",
                          source="window.Module = {onRuntimeInitialized: function() {"
                                 f" FS.unlink('/data/assets/{MISSING_ASSET}'); }}}};")
        browser.page.send("Page.navigate", url=player.url)
        deadline = time.monotonic() + 60
        shown = None
        while time.monotonic() < deadline and not shown:
            time.sleep(0.2)
            shown = browser.page.evaluate("window.quiltora && quiltora.error")
        if not shown:
            raise Failed(f"the page without {MISSING_ASSET} shows no error")
        visible = browser.page.evaluate("getComputedStyle(document.getElementById('error')).display")
        if desktop_message not in shown or visible == "none":
            raise Failed(f"the page shows '{shown}' (display {visible}), the desktop says '{desktop_message}'")
        report.append(f"missing asset: the page shows \"{desktop_message}\"")
    except (Failed, RuntimeError, TimeoutError, ConnectionError) as e:
        print("\n".join(report))
        # What the page showed and what the game wrote to its log, for the one who reads this.
        try:
            shot = base64.b64decode(browser.page.send("Page.captureScreenshot", format="png")["data"])
            with open(os.path.join(a.work, "failure.png"), "wb") as f:
                f.write(shot)
        except Exception:
            pass
        lines = [" ".join(str(arg.get("value", "")) for arg in m["params"].get("args", []))
                 for m in browser.page.events if m["method"] == "Runtime.consoleAPICalled"]
        print("the page's last log lines:\n  " + "\n  ".join(lines[-25:]))
        print(f"FAILED: {e}")
        return 1
    finally:
        browser.close()
        server.shutdown()

    report.append("")
    if player.frame_report:
        f = player.frame_report
        line = (f"sewing screen, web: median {f['work_median']:.2f} ms of work per frame (95th percentile "
                f"{f['work_p95']:.2f} ms, {f['frames']} frames), {f['between_median']:.1f} ms between frames "
                f"({1000 / f['between_median'] if f['between_median'] else 0:.0f} frames/s)")
        report.append(line)
    if desktop_frame:
        m, p95 = desktop_frame[-1]
        report.append(f"sewing screen, desktop headless: median {m} ms of work per frame (95th percentile {p95} ms)")
    print("\n".join(report))
    with open(os.path.join(a.work, "report.txt"), "w") as f:
        f.write("\n".join(report) + "\n")
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
