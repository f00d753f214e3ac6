"""The sheet of every look of the wardrobe's girl (6 skin tones x 6 hair styles x 5 hair colours) in
one frock, drawn by the game itself: a headless run puts the frock on, opens the mirror's tray and
taps each look in turn as a child does, taking a screenshot of each; the character is cut out of
every screenshot and the pictures are laid out in one sheet.

    python3 tools/garments/look_sheet.py [--game build/quiltora] [--out docs/looks.png] [--frock N]

The sheet holds one block per hair style (short, curly, long / braids, bun, headscarf); in a block,
a row per skin tone (light at the top) and a column per hair colour (black, brown, auburn, blond,
pink). With --garments it also draws docs/looks-garments.png: every garment of the girl, the boy
and the mended ones, each on a different look.
"""
import argparse
import json
import multiprocessing
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import png  # noqa: E402
from garment_files import SECTIONS  # noqa: E402
from looks import SKINS, HAIRS, STYLES  # noqa: E402

# Where the character stands on the 1280x720 canvas (from the top of a bun to its shadow).
CROP = (540, 274, 200, 406)
GAP, MARGIN = 6, 16
BACK = (250, 244, 236)
LINE = (190, 170, 180)


COME_IN = ["frames 1", "tap AgreeButton", "wait 1.2", "tap WardrobeButton", "wait 0.5"]


def wear(who, mended):
    """The first garment of the rail put on (a mended one on the boy: he comes on stage first),
    and the mirror's tray opened."""
    lines = ["tap Stage", "wait 0.3"] if mended and who == "Boy" else []
    return lines + ["tap Rail/1", "wait 1.0", "expect shown " + who, "tap LookButton", "wait 0.3"]


def pick(who, look, shot):
    """A look tapped in the tray, then its picture once the sparkle of the new look has faded."""
    lines = ["tap %s/%d" % (row, value) for row, value in zip(("Skin", "Hair", "HairColour"), look)]
    return lines + ["expect look %s %d %d %d" % ((who,) + tuple(look)), "wait 2.5", "screenshot " + shot]


def play(game, wardrobe, lines, work):
    prefs = os.path.join(work, "prefs")
    shots = os.path.join(work, "shots")
    os.makedirs(prefs)
    os.makedirs(shots)
    with open(os.path.join(prefs, "wardrobe.json"), "w") as f:
        json.dump(wardrobe, f)
    script = os.path.join(work, "looks.txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    run = subprocess.run([game, "--headless", "--script", script, "--prefs-dir", prefs, "--screenshot-dir", shots],
                         env=env, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("the game did not play the looks: " + (run.stderr.strip().splitlines() or ["?"])[-1])
    return shots


def cut(path):
    return png.read(path, CROP).half()


def sheet(tiles, blocks_across, block_rows, block_cols):
    """Tiles in blocks of block_rows x block_cols, blocks_across blocks a row of blocks."""
    tw, th = tiles[0].width, tiles[0].height
    bw, bh = block_cols * (tw + GAP) - GAP, block_rows * (th + GAP) - GAP
    blocks = (len(tiles) + block_rows * block_cols - 1) // (block_rows * block_cols)
    down = (blocks + blocks_across - 1) // blocks_across
    out = png.Image(2 * MARGIN + blocks_across * (bw + 2 * MARGIN) - 2 * MARGIN + 2 * MARGIN,
                    2 * MARGIN + down * (bh + 2 * MARGIN) - 2 * MARGIN + 2 * MARGIN, fill=BACK)
    for n, tile in enumerate(tiles):
        b, k = divmod(n, block_rows * block_cols)
        r, c = divmod(k, block_cols)
        bx = MARGIN + (b % blocks_across) * (bw + 2 * MARGIN) + MARGIN
        by = MARGIN + (b // blocks_across) * (bh + 2 * MARGIN) + MARGIN
        if k == 0:
            out.fill(bx - 4, by - 4, bw + 8, bh + 8, LINE)
        out.paste(tile, bx + c * (tw + GAP), by + r * (th + GAP))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "quiltora"))
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "looks.png"))
    ap.add_argument("--frock", type=int, default=3, help="the frock worn (1 to 5)")
    ap.add_argument("--garments", action="store_true", help="also every garment on a few looks")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--keep", help="keep the game's screenshots in this (new) folder")
    a = ap.parse_args()
    if not os.access(a.game, os.X_OK):
        sys.exit("no game at %s (build it first, or name it with --game)" % a.game)

    frock = {"id": 1, "section": "Girl", "type": "Frocks", "number": a.frock, "color": 4,
             "tint": [0.72, 0.86, 1.0, 1.0], "madeAt": 1790000001}
    lines, shots = COME_IN + wear("Girl", False), []
    for hair in range(len(STYLES)):
        for skin in range(len(SKINS)):
            for colour in range(len(HAIRS)):
                shots.append("look-%d-%d-%d.png" % (hair, skin, colour))
                lines += pick("Girl", (skin, hair, colour), shots[-1])
    with tempfile.TemporaryDirectory() as temp, multiprocessing.Pool(a.jobs) as pool:
        work = a.keep or temp
        folder = play(a.game, {"nextId": 2, "garments": [frock]}, lines, os.path.join(work, "looks"))
        tiles = pool.map(cut, [os.path.join(folder, s) for s in shots])
        png.write(a.out, sheet(tiles, 3, len(SKINS), len(HAIRS)))
        print("%s: %d looks" % (os.path.relpath(a.out, ROOT), len(tiles)))
        if a.garments:
            tiles = pool.starmap(one_garment, [(a.game, i, g, os.path.join(work, "g%d" % i))
                                               for i, g in enumerate(every_garment())])
            out = os.path.join(os.path.dirname(a.out), "looks-garments.png")
            png.write(out, sheet(tiles, 1, 5, 10))
            print("%s: %d garments" % (os.path.relpath(out, ROOT), len(tiles)))


def every_garment():
    """Every made garment of both sections, then the mended ones on the girl and on the boy."""
    out = []
    for section, types in SECTIONS.items():
        for kind in types:
            for number in range(1, 6):
                out.append(({"section": section, "type": kind, "number": number, "color": 1,
                             "tint": [1.0, 0.87, 0.42, 1.0]}, section))
    for number in range(5):
        for who in ("Girl", "Boy"):
            out.append(({"type": "Mended", "number": number, "buttons": number, "patch": number + 1}, who))
    return out


def one_garment(game, i, garment, work):
    """One garment worn on a look of its own (the looks walk through every skin tone, hair style
    and colour), cut out of the stage."""
    record, who = garment
    record = dict(record, id=1, madeAt=1790000001)
    look = (i % len(SKINS), (i // 2) % len(STYLES), (i // 3) % len(HAIRS))
    lines = COME_IN + wear(who, record["type"] == "Mended") + pick(who, look, "garment.png")
    folder = play(game, {"nextId": 2, "garments": [record]}, lines, work)
    return cut(os.path.join(folder, "garment.png"))


if __name__ == "__main__":
    main()
