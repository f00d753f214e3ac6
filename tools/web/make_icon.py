#!/usr/bin/env python3
"""Makes the game's home-screen icon: a garment picture of the game on a rounded, bright tile.

    make_icon.py GARMENT.svg OUT.svg
"""
import re
import sys


def main(garment_path, out_path):
    with open(garment_path, encoding="utf-8") as f:
        svg = f.read()
    box = re.search(r'viewBox="([\d.\s-]+)"', svg)
    if not box:
        sys.exit(f"{garment_path}: no viewBox")
    x, y, w, h = (float(v) for v in box.group(1).split())
    body = svg[svg.index(">", svg.index("<svg")) + 1:svg.rindex("</svg>")]
    # The garment fills 80% of the tile, centred.
    scale = 0.8 * 512 / max(w, h)
    dx = (512 - w * scale) / 2 - x * scale
    dy = (512 - h * scale) / 2 - y * scale
    icon = (
        '<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">\n'
        '<rect width="512" height="512" rx="112" fill="#FFD9A8"/>\n'
        '<circle cx="256" cy="256" r="206" fill="#FFF4E0"/>\n'
        f'<g transform="translate({dx:.2f} {dy:.2f}) scale({scale:.4f})">{body}</g>\n'
        "</svg>\n"
    )
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(icon)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
