#!/usr/bin/env python3
"""Sews every garment in the game, headless, and takes a picture at the start of each seam (and of
the sewing screen as it opens and of the finished garment): OUT/<Garment>-<k>.png shows seam k
about to be sewn, with its dot at the far end.

    tools/garments/sewing_shots.py GAME OUT      GAME: the built game (build/quiltora)

The script it plays is written to OUT/sewing_shots.txt; the run needs a minute or so.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import garment_files  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
PAGE = {"Frocks": 0, "Tops": 0, "Shirts": 1, "Shorts": 2, "Pants": 3}  # page turns in the pattern book


def garment_road(sec, typ, n, key):
    out = ["# %s" % key, "expect front MainMenu", "tap PlayButton", "tap %sSection" % sec, "tap NextButton",
           "expect front DressSelectionPanel", "wait 1.7"]
    for _ in range(PAGE[typ]):
        out += ["press RightPage", "moveby -300 0 0.05", "release", "wait 2.2"]
    out += ["tap Garments/%d" % n, "expect gm dressType %s" % typ, "expect gm dressNum %d" % n,
            "tap Swatches/%d" % (n % 6), "tap TapeItem", "tap ScissorsItem", "press Scissors", "bring Tip to Cloth",
            "release", "wait 3.1", "tap NextButton", "tap ChalkButton", "press Chalk"]
    out += ["bring Tip to ChalkDots/%d" % k for k in range(1, 6)]
    out += ["release", "wait 1.1", "tap ScissorsButton", "press Scissors"]
    out += ["bring Tip to CuttingDots/%d" % k for k in range(1, 6)]
    out += ["release", "wait 1.1", "tap NextButton", "expect front SewingPanel", "wait 0.6",
            "screenshot %s-1.png" % key, "press Cloth"]
    for k in range(1, 8):
        out += ["bring Dots/%d to Needle" % k, "frames 2", "expect tint Dots/%d 0 1 0 1" % k]
        if k < 7:
            out.append("screenshot %s-%d.png" % (key, k + 1))
    out += ["release", "wait 0.6", "expect shown FinalScreen", "tap AdCloseButton", "tap NotNowButton",
            "screenshot %s-done.png" % key, "restart", "frames 1"]
    return out


def script():
    lines = ["# made by tools/garments/sewing_shots.py", "frames 1", "tap AgreeButton", "wait 1.2"]
    for k in garment_files.keys():
        lines += garment_road(*k)
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    game, out = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    os.makedirs(out, exist_ok=True)
    fn = os.path.join(out, "sewing_shots.txt")
    with open(fn, "w") as fh:
        fh.write(script())
    with tempfile.TemporaryDirectory() as prefs:
        return subprocess.call([game, "--headless", "--script", fn, "--prefs-dir", prefs, "--screenshot-dir", out,
                                "--data-dir", os.path.join(ROOT, "data")])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
