"""Chunky rounded letters drawn as stroked centre lines (baseline y=100, x-height top y=47)."""
from lib import *

XT = 47.0   # x-height top
BL = 100.0  # baseline


def _bowl(cx, rx=25.0):
    cy = (XT + BL) / 2.0
    ry = (BL - XT) / 2.0
    return poly_d(arc_pts(cx, cy, rx, ry, 0, 360, 48))


# name -> (list of path d, list of dots (x, y), advance width of the ink between its left and right centre lines,
#          left overhang)
def glyphs():
    G = {}
    # Q: tall oval with a tail
    G["Q"] = ([poly_d(arc_pts(38, 56, 36, 44, 0, 360, 56)), "M50 80 L80 106"], [], 80, 0)
    G["u"] = (["M0 47 V74 " + poly_d(arc_pts(23, 74, 23, 26, 180, 0, 20), closed=False).replace("M", "L", 1),
               "M46 47 V100"], [], 46, 0)
    G["i"] = (["M0 52 V100"], [(0, 20)], 0, 0)
    G["l"] = (["M0 8 V82 Q0 100 16 100"], [], 14, 0)
    G["t"] = (["M0 18 V82 Q0 100 18 100", "M-12 50 H24"], [], 22, 12)
    G["o"] = ([_bowl(25, 25)], [], 50, 0)
    G["r"] = (["M0 47 V100", "M0 74 Q0 47 32 47"], [], 32, 0)
    G["a"] = ([_bowl(25, 25), "M50 47 V100"], [], 50, 0)
    G["e"] = (["M2 74 H48 " + poly_d(arc_pts(25, 73.5, 23, 26.5, 0, -300, 40), closed=False).replace("M", "L", 1)],
              [], 48, 0)
    G["s"] = ([poly_d(arc_pts(20, 60.5, 18, 13.5, -25, -270, 24) + arc_pts(20, 86.5, 18, 13.5, -90, 155, 24),
                      closed=False)], [], 38, 0)
    G["w"] = (["M0 47 L12 100 L27 64 L42 100 L54 47"], [], 54, 0)
    G["m"] = (["M0 100 V47", "M0 68 Q0 47 20 47 Q38 47 38 66 V100", "M38 66 Q38 47 58 47 Q76 47 76 66 V100"],
              [], 76, 0)
    G["n"] = (["M0 100 V47", "M0 70 Q0 47 24 47 Q46 47 46 70 V100"], [], 46, 0)
    G["g"] = ([_bowl(24, 24), "M48 47 V110 Q48 130 24 130 Q10 130 3 122"], [], 48, 0)
    G["f"] = (["M30 14 Q8 6 8 32 V100", "M-6 50 H26"], [], 30, 6)
    G["!"] = (["M0 12 V68"], [(0, 96)], 0, 0)
    G[" "] = ([], [], 14, 0)
    G["A"] = (["M0 100 L24 10 L48 100", "M10 70 H38"], [], 48, 0)
    G["D"] = (["M0 10 V100 H10 Q52 100 52 55 Q52 10 10 10 Z"], [], 52, 0)
    return G


GLYPHS = glyphs()


def word(text, colors, sw=20, ow=6, gap=30, shadow=6, shadow_color="#3E2A38", highlight=True):
    """Returns (svg body, width, top, bottom) in glyph units; x starts at 0 (left ink edge)."""
    placed = []
    x = sw / 2.0 + ow
    for ch in text:
        paths, dots, adv, over = GLYPHS[ch]
        x += over
        placed.append((x, paths, dots))
        x += adv + gap
    width = x - gap + sw / 2.0 + ow
    layers = []
    # depth shadow, then outline, then coloured fill
    for dy, col, w in ((shadow, shadow_color, sw + 2 * ow), (0, OUT, sw + 2 * ow)):
        if dy == 0 or shadow:
            body = ""
            for (px, paths, dots) in placed:
                for d in paths:
                    body += path(d, stroke=col, sw=w)
                for (dx_, dy_) in dots:
                    body += circle(dx_, dy_, sw * 0.62 + ow, fill=col)
            layers.append(g(body, transform="translate(0 %s)" % f(dy)) if dy else body)
    ci = 0
    fill_body = ""
    for (px, paths, dots), ch in zip(placed, text):
        if ch == " ":
            continue
        col = colors[ci % len(colors)]
        ci += 1
        body = ""
        for d in paths:
            body += path(d, stroke=col, sw=sw)
        for (dx_, dy_) in dots:
            body += circle(dx_, dy_, sw * 0.62, fill=col)
        fill_body += g(body, transform="translate(%s 0)" % f(px))
    # outline/shadow layers need per-letter translation too
    out_layers = []
    for li, (dy, col, w) in enumerate(((shadow, shadow_color, sw + 2 * ow), (0, OUT, sw + 2 * ow))):
        if dy and not shadow:
            continue
        body = ""
        for (px, paths, dots), ch in zip(placed, text):
            lb = ""
            for d in paths:
                lb += path(d, stroke=col, sw=w)
            for (dx_, dy_) in dots:
                lb += circle(dx_, dy_, sw * 0.62 + ow, fill=col)
            body += g(lb, transform="translate(%s %s)" % (f(px), f(dy)))
        out_layers.append(body)
    hl = ""
    if highlight:
        # small white shine dot on each letter's upper left
        for (px, paths, dots), ch in zip(placed, text):
            if ch in " !":
                continue
    top = 8 - sw / 2.0 - ow
    bottom = 130 + sw / 2.0 + ow + shadow if "g" in text else 106 + sw / 2.0 + ow + shadow
    return "".join(out_layers) + fill_body + hl, width, top, bottom


def word_placed(text, colors, x, y, height_px, **kw):
    """Place word so its glyph box (y 8..100 + strokes) maps to height_px tall at (x, y) top-left.
    The group carries the word as its aria-label: a picture says which words it draws."""
    body, w, top, bottom = word(text, colors, **kw)
    units = bottom - top
    k = height_px / units
    return g(body, transform="translate(%s %s) scale(%s)" % (f(x), f(y - top * k), f(k)), aria_label=text), w * k
