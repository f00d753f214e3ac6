#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments while it rewrites its preferences in a loop
(`--rewrite-prefs`), and checks every next start: the file holds the whole old or the whole new
generation, the game loads exactly that and plays its frames. Several chains run side by side,
each in its own preference folder. Prints the figures at the end.

    prefs_kill_soak.py --game PATH --work DIR [--kills 1000] [--chains 8] [--seed 1]
"""
import argparse
import json
import os
import random
import re
import shutil
import signal
import statistics
import subprocess
import sys
import threading
import time

FRAMES = 30
TIME_LIMIT = 120  # seconds for one start up to its first save: only a hang reaches it


def value(g):
    return "%d:%s" % (g, chr(ord("a") + g % 26) * (g * 7919 % 20000 + 1))


def generation_on_disk(folder):
    """The generation the preference file holds, checking that it is whole; 0 when there is none."""
    path = os.path.join(folder, "prefs.json")
    if not os.path.exists(path):
        return 0
    with open(path, "rb") as f:
        data = json.loads(f.read().decode())
    text = data.get("REWRITE", "")
    if not text:
        return 0
    g = int(text.split(":")[0])
    if text != value(g):
        raise AssertionError("generation %d on disk but its text is not whole" % g)
    return g


class Chain(threading.Thread):
    def __init__(self, game, folder, kills, seed):
        super().__init__()
        self.game, self.folder, self.kills = game, folder, kills
        self.rng = random.Random(seed)
        self.old = self.new = 0
        self.starts = []
        self.peak = 0
        self.error = None

    def run(self):
        try:
            self.soak()
        except Exception as e:  # reported by the main thread
            self.error = "%s: %s" % (self.folder, e)

    def start_game(self):
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        return subprocess.Popen([self.game, "--headless", "--frames", str(FRAMES), "--rewrite-prefs",
                                 "--prefs-dir", self.folder],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)

    def soak(self):
        last_saved = 0
        for kill in range(self.kills + 1):
            on_disk = generation_on_disk(self.folder)
            if kill > 0:
                if on_disk == last_saved:
                    self.old += 1
                elif on_disk == last_saved + 1:
                    self.new += 1
                else:
                    raise AssertionError("kill %d: generation %d on disk, %d was the last saved" %
                                         (kill, on_disk, last_saved))
            if kill == self.kills:
                break
            began = time.monotonic()
            proc = self.start_game()
            watchdog = threading.Timer(TIME_LIMIT, proc.kill)
            watchdog.start()
            lines = []

            def expect(pattern):
                line = proc.stdout.readline().decode().strip()
                lines.append(line)
                m = re.fullmatch(pattern, line)
                if not m:
                    proc.kill()
                    proc.wait()
                    raise AssertionError("kill %d: expected '%s', got '%s'\n%s" %
                                         (kill, pattern, line, proc.stderr.read().decode()[-2000:]))
                return m

            g = int(expect(r"started with generation (\d+)").group(1))
            if g != on_disk:
                raise AssertionError("kill %d: the game loaded generation %d, the file holds %d" % (kill, g, on_disk))
            expect(r"played %d frames" % FRAMES)
            last_saved = int(expect(r"saved (\d+)").group(1))
            self.starts.append(time.monotonic() - began)
            # Somewhere in the middle of the next few writes (each takes milliseconds).
            time.sleep(self.rng.uniform(0, 0.05))
            proc.send_signal(signal.SIGKILL)
            for line in proc.stdout:
                m = re.fullmatch(r"saved (\d+)", line.decode().strip())
                if m:
                    last_saved = int(m.group(1))
            _, status, usage = os.wait4(proc.pid, 0)
            proc.returncode = -1
            proc.stderr.close()
            proc.stdout.close()
            watchdog.cancel()
            self.peak = max(self.peak, usage.ru_maxrss)
            if not os.WIFSIGNALED(status) or os.WTERMSIG(status) != signal.SIGKILL:
                raise AssertionError("kill %d: the game ended by itself (status %d) before it was killed" %
                                     (kill, status))
            if "damaged" in "".join(lines):
                raise AssertionError("kill %d: the game found the file damaged" % kill)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--kills", type=int, default=1000)
    ap.add_argument("--chains", type=int, default=8)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    shutil.rmtree(a.work, ignore_errors=True)
    chains = []
    for i in range(a.chains):
        share = a.kills // a.chains + (1 if i < a.kills % a.chains else 0)
        chains.append(Chain(a.game, os.path.join(a.work, "chain-%d" % i), share, a.seed * 1000 + i))
    began = time.monotonic()
    for c in chains:
        c.start()
    for c in chains:
        c.join()
    elapsed = time.monotonic() - began
    errors = [c.error for c in chains if c.error]
    old = sum(c.old for c in chains)
    new = sum(c.new for c in chains)
    starts = [s for c in chains for s in c.starts]
    print("%d kills in %.0f s over %d chains: %d found the old file whole, %d the new one; "
          "start to first save: median %.2f s; peak memory of a game %d MiB" %
          (old + new, elapsed, a.chains, old, new, statistics.median(starts) if starts else 0,
           max(c.peak for c in chains) >> 10))
    for e in errors:
        print("FAILED: " + e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
