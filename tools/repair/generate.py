#!/usr/bin/env python3
"""Pictures of the repair screen: the five worn garments with their stains and wrinkles, the
buttons and patches to sew on, the cleaner and the iron with their spray and steam, the progress
bar, the grid tiles and boards, the garment-choice popup and the final screen's decorations.

Run from anywhere: python3 tools/repair/generate.py  (writes under data/assets/Repair and
data/assets/Tools; the output depends on nothing but this file and tools/art/lib.py)."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art"))
from lib import *  # noqa: E402,F401,F403

O = 6          # outline of the big pictures
PAPER = "#FFFCF6"
MUD, MUD_D = "#A27B55", "#7E5B3C"
JUICE, JUICE_D = "#9A5FA8", "#77447F"
GRASS, GRASS_D = "#7FA650", "#5E8237"
GREASE, GREASE_D = "#8C8582", "#6B6461"
STEEL, STEEL_D = "#DCE3EA", "#A9B4BF"

GW, GH = 400, 440  # garment canvas (the overlays share it exactly)


# ------------------------------------------------------------------ small helpers

def blob_d(cx, cy, r, seed, n=11, wob=0.28):
    """A soft irregular blob (a splash of dirt), the same for the same seed."""
    pts_ = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + wob * math.sin(seed * 1.7 + i * 2.3) * math.cos(seed * 0.9 + i * 1.3)
        pts_.append((cx + r * k * math.cos(a), cy + r * k * math.sin(a) * 0.86))
    # quadratic curves through the midpoints give a round, friendly outline
    mids = [((pts_[i][0] + pts_[(i + 1) % n][0]) / 2, (pts_[i][1] + pts_[(i + 1) % n][1]) / 2) for i in range(n)]
    d = "M%s %s" % (f(mids[-1][0]), f(mids[-1][1]))
    for i in range(n):
        d += " Q%s %s %s %s" % (f(pts_[i][0]), f(pts_[i][1]), f(mids[i][0]), f(mids[i][1]))
    return d + " Z"


def stain(cx, cy, r, col, dark, seed):
    """A splash with a darker rim, a lighter core and two or three drops around it."""
    b = path(blob_d(cx, cy, r, seed), fill=col, stroke=dark, sw=3, fill_opacity=0.92)
    b += path(blob_d(cx - r * 0.12, cy - r * 0.1, r * 0.55, seed + 3), fill=dark, fill_opacity=0.35)
    for i in range(3):
        a = seed * 2.1 + i * 2.2
        dr = r * (1.35 + 0.15 * i)
        b += circle(cx + dr * math.cos(a), cy + dr * math.sin(a) * 0.8, max(3, r * (0.16 - 0.03 * i)), fill=col,
                    stroke=dark, sw=2)
    return b


def crease(cx, cy, length, ang, bend=10):
    """One crumpled fold: a dark crease with a pale ridge beside it."""
    a = math.radians(ang)
    dx, dy = math.cos(a) * length / 2, math.sin(a) * length / 2
    nx, ny = -math.sin(a), math.cos(a)
    x0, y0, x1, y1 = cx - dx, cy - dy, cx + dx, cy + dy
    # a zigzag with soft corners, like a crumpled fold
    q = [(x0, y0), (cx - dx / 3 + nx * bend, cy - dy / 3 + ny * bend), (cx + dx / 3 - nx * bend, cy + dy / 3 - ny * bend),
         (x1, y1)]
    d = "M%s %s C%s %s %s %s %s %s" % tuple(map(f, (q[0][0], q[0][1], q[1][0], q[1][1], q[2][0], q[2][1], q[3][0],
                                                     q[3][1])))
    b = path(d, stroke=OUT, sw=6, stroke_opacity=0.4, transform="translate(%s %s)" % (f(-nx * 3), f(-ny * 3)))
    b += path(d, stroke=OUT, sw=3.5, stroke_opacity=0.85)
    b += path(d, stroke=WHITE, sw=4, stroke_opacity=0.75, transform="translate(%s %s)" % (f(nx * 6), f(ny * 6)))
    return b


def wrinkle_group(cx, cy, ang, n=3, length=58, gap=16):
    a = math.radians(ang + 90)
    b = ""
    for i in range(n):
        o = (i - (n - 1) / 2) * gap
        b += crease(cx + math.cos(a) * o, cy + math.sin(a) * o, length * (1 - 0.18 * abs(i - (n - 1) / 2)), ang,
                    bend=7 + 2 * i)
    return b


def hole(cx, cy, r, dark, seed):
    """A torn hole: a jagged opening with frayed threads round it."""
    pts_ = []
    n = 14
    for i in range(n):
        a = 2 * math.pi * i / n + 0.2
        k = (1.0 if i % 2 == 0 else 0.7) * (1 + 0.22 * math.sin(seed * 1.3 + i * 2.7))
        pts_.append((cx + r * k * math.cos(a), cy + r * k * math.sin(a)))
    b = path(poly_d(pts_), fill=dark, stroke=OUT, sw=4)
    b += path(poly_d([(x * 0.72 + cx * 0.28, y * 0.72 + cy * 0.28) for x, y in pts_]), fill="#3E2A38")
    for i in (1, 6, 10):
        x, y = pts_[i]
        b += path("M%s %s q%s %s %s %s" % (f(x), f(y), f((x - cx) * 0.3), f(8), f((x - cx) * 0.15), f(16)),
                  stroke=OUT, sw=2.5)
    return b


def loose_thread(cx, cy):
    """Where a button came off: two little stitches and a curly thread end."""
    b = circle(cx, cy, 15, stroke=OUT, sw=2.5, stroke_dasharray="4 4", stroke_opacity=0.55)
    b += path("M%s %s l10 10 M%s %s l-10 10" % (f(cx - 5), f(cy - 5), f(cx + 5), f(cy - 5)), stroke=OUT, sw=3)
    b += path("M%s %s q8 6 4 14 q-4 8 4 12" % (f(cx + 5), f(cy + 5)), stroke=OUT, sw=2.5)
    return b


def hi(d, sw=6, op=0.45):
    """A soft white highlight stroke."""
    return path(d, stroke=WHITE, sw=sw, stroke_opacity=op)


# ------------------------------------------------------------------ the five garments
# Each garment: its outline, its details, where its buttons and its patch go (canvas units, the
# layout places the button and patch pictures at the same spots), and its stains and wrinkles.

def g_dress():
    col, dark = CORAL, CORAL_D
    body = ("M150 46 Q200 92 250 46 L292 62 Q314 96 290 128 L266 124 Q262 176 272 204 L338 384 Q200 424 62 384 "
            "L128 204 Q138 176 134 124 L110 128 Q86 96 108 62 Z")
    b = path(body, fill=col, stroke=OUT, sw=O)
    b += path("M132 204 Q200 222 268 204 L272 226 Q200 244 128 226 Z", fill=YELLOW, stroke=OUT, sw=4)
    b += path("M150 46 Q200 92 250 46", stroke=OUT, sw=4)
    b += path("M80 360 Q200 392 320 360", stroke=WHITE, sw=4, stroke_dasharray="12 9", stroke_opacity=0.85)
    for (x, y) in ((110, 330), (164, 300), (250, 268), (300, 330), (150, 372), (226, 372), (176, 252)):
        b += circle(x, y, 7, fill=YELLOW, stroke=OUT, sw=2.5)
    b += path("M110 128 Q100 100 116 72 M290 128 Q300 100 284 72", stroke=dark, sw=3)
    b += hi("M150 140 Q146 176 150 196")
    return dict(name="Dress", body=b, buttons=[(200, 128), (200, 170)], patch=(258, 320), dark=dark,
                stains=[(165, 150, 20, MUD, MUD_D), (146, 292, 24, GRASS, GRASS_D), (230, 350, 18, JUICE, JUICE_D),
                        (282, 236, 14, MUD, MUD_D)],
                wrinkles=[(240, 150, 70, 3), (160, 340, -60, 3), (280, 380, -15, 2)])


def g_shirt():
    col, dark = SKY, SKY_D
    body = ("M140 50 L200 62 L260 50 L338 90 L372 214 L318 230 L300 162 L300 392 Q200 404 100 392 L100 162 "
            "L82 230 L28 214 L62 90 Z")
    b = path(body, fill=col, stroke=OUT, sw=O)
    # collar and placket
    b += path("M140 50 L200 62 L176 104 Z", fill=WHITE, stroke=OUT, sw=4)
    b += path("M260 50 L200 62 L224 104 Z", fill=WHITE, stroke=OUT, sw=4)
    b += path("M200 62 V200", stroke=OUT, sw=4)
    b += rect(126, 168, 52, 46, 8, fill=dark, stroke=OUT, sw=4)  # pocket
    b += path("M132 180 H172", stroke=WHITE, sw=3, stroke_dasharray="6 5", stroke_opacity=0.8)
    b += path("M28 214 L82 230 M372 214 L318 230", stroke=OUT, sw=4)
    b += path("M40 190 L90 206 M360 190 L310 206", stroke=WHITE, sw=4, stroke_dasharray="8 6", stroke_opacity=0.8)
    b += path("M110 372 Q200 384 290 372", stroke=WHITE, sw=4, stroke_dasharray="12 9", stroke_opacity=0.8)
    b += hi("M236 110 Q276 120 284 170")
    return dict(name="Shirt", body=b, buttons=[(200, 132)], patch=(246, 300), dark=dark,
                stains=[(150, 280, 24, MUD, MUD_D), (264, 200, 18, JUICE, JUICE_D), (82, 162, 15, GREASE, GREASE_D),
                        (190, 350, 15, GRASS, GRASS_D)],
                wrinkles=[(240, 380, -10, 3), (330, 150, 70, 2), (140, 240, 20, 3)])


def g_trousers():
    col, dark = LAV, LAV_D
    body = ("M96 40 H304 L330 404 H226 L200 170 L174 404 H70 Z")
    b = path(body, fill=col, stroke=OUT, sw=O)
    b += path("M96 40 H304 L306 82 H94 Z", fill=dark, stroke=OUT, sw=4)  # waistband
    for x in (124, 166, 234, 276):
        b += rect(x - 6, 34, 12, 56, 4, fill=col, stroke=OUT, sw=3.5)  # belt loops
    b += path("M200 82 V150", stroke=OUT, sw=4)
    b += path("M120 90 Q130 130 168 130 M280 90 Q270 130 232 130", stroke=OUT, sw=4)  # pockets
    b += path("M82 380 H170 M230 380 H318", stroke=WHITE, sw=4, stroke_dasharray="10 8", stroke_opacity=0.8)
    b += hi("M110 150 L96 330") + hi("M300 150 L312 330")
    return dict(name="Trousers", body=b, buttons=[(200, 61)], patch=(130, 300), dark=dark,
                stains=[(272, 240, 22, MUD, MUD_D), (120, 190, 18, GRASS, GRASS_D), (290, 350, 14, GREASE, GREASE_D),
                        (220, 112, 13, JUICE, JUICE_D)],
                wrinkles=[(140, 240, 10, 3), (262, 310, -10, 3), (200, 130, 90, 2)])


def g_dungaree():
    col, dark = MINT, MINT_D
    # a yellow striped shirt under the dungaree's bib and straps
    shirt = "M118 70 L282 70 L346 118 L318 176 L286 160 V230 H114 V160 L82 176 L54 118 Z"
    b = path(shirt, fill=YELLOW, stroke=OUT, sw=O)
    for y in (104, 136, 168, 200):
        b += path("M%s %s H%s" % (f(120), f(y), f(280)), stroke=CORAL, sw=7, stroke_opacity=0.8)
    b += path("M170 70 Q200 92 230 70", stroke=OUT, sw=4)
    # straps from the shoulders to the bib
    b += path("M130 72 L150 132 L170 130 L152 70 Z", fill=col, stroke=OUT, sw=4)
    b += path("M270 72 L250 132 L230 130 L248 70 Z", fill=col, stroke=OUT, sw=4)
    body = "M136 124 H264 V214 Q304 214 312 232 L330 404 H226 L200 268 L174 404 H70 L88 232 Q96 214 136 214 Z"
    b += path(body, fill=col, stroke=OUT, sw=O)
    b += rect(164, 142, 72, 56, 10, fill=dark, stroke=OUT, sw=4)  # bib pocket
    b += path("M172 156 H228", stroke=WHITE, sw=3, stroke_dasharray="6 5", stroke_opacity=0.85)
    b += path("M82 380 H172 M228 380 H318", stroke=WHITE, sw=4, stroke_dasharray="10 8", stroke_opacity=0.8)
    b += hi("M110 250 L98 340")
    return dict(name="Dungaree", body=b, buttons=[(152, 128), (248, 128)], patch=(270, 320), dark=dark,
                stains=[(128, 300, 22, MUD, MUD_D), (232, 238, 16, JUICE, JUICE_D), (300, 132, 14, GRASS, GRASS_D),
                        (186, 350, 12, GREASE, GREASE_D)],
                wrinkles=[(270, 250, 10, 3), (120, 220, -20, 2), (150, 370, -10, 2)])


def g_jacket():
    col, dark = YELLOW, YELLOW_D
    body = ("M148 44 L200 58 L252 44 L334 86 L376 300 L326 314 L300 190 L302 398 Q200 410 98 398 L100 190 "
            "L74 314 L24 300 L66 86 Z")
    b = path(body, fill=col, stroke=OUT, sw=O)
    # hood lining, zip line, pockets, cuffs
    b += path("M148 44 Q200 112 252 44 Q200 70 148 44 Z", fill=CORAL, stroke=OUT, sw=4)
    b += path("M200 80 V398", stroke=OUT, sw=4)
    b += path("M120 290 Q150 300 176 290 L176 336 H120 Z", fill=dark, stroke=OUT, sw=4)
    b += path("M280 290 Q250 300 224 290 L224 336 H280 Z", fill=dark, stroke=OUT, sw=4)
    b += path("M24 300 L74 314 L70 338 L20 324 Z M376 300 L326 314 L330 338 L380 324 Z", fill=SKY, stroke=OUT, sw=4)
    b += path("M100 372 Q200 386 300 372", stroke=WHITE, sw=4, stroke_dasharray="12 9", stroke_opacity=0.8)
    b += hi("M250 110 Q300 130 318 250")
    return dict(name="Jacket", body=b, buttons=[(200, 214)], patch=(90, 230), dark=dark,
                stains=[(150, 160, 20, MUD, MUD_D), (262, 232, 22, GRASS, GRASS_D), (150, 360, 14, JUICE, JUICE_D),
                        (316, 160, 13, GREASE, GREASE_D)],
                wrinkles=[(250, 350, -10, 3), (140, 240, 80, 2), (90, 140, 70, 2)])


GARMENTS = [g_dress(), g_shirt(), g_trousers(), g_dungaree(), g_jacket()]


def garment_svg(gm):
    b = ellipse(200, 420, 150, 14, fill=OUT, fill_opacity=0.13)  # shadow on the table
    b += gm["body"]
    px, py = gm["patch"]
    b += hole(px, py, 25, gm["dark"], len(gm["name"]))
    for (x, y) in gm["buttons"]:
        b += loose_thread(x, y)
    return svg(GW, GH, b)


def stains_svg(gm):
    b = ""
    for i, (x, y, r, c, d) in enumerate(gm["stains"]):
        b += stain(x, y, r * 1.45, c, d, i * 3 + len(gm["name"]))
    return svg(GW, GH, b)


def wrinkles_svg(gm):
    b = ""
    for (x, y, ang, n) in gm["wrinkles"]:
        b += wrinkle_group(x, y, ang, n)
    return svg(GW, GH, b)


# ------------------------------------------------------------------ buttons and patches (100x100)

def empty_ring():
    """Item 0: nothing (a dotted ring where a button would be)."""
    b = circle(50, 50, 38, fill=WHITE, fill_opacity=0.55, stroke=OUT, sw=5, stroke_dasharray="9 8")
    b += path("M34 34 L66 66", stroke=OUT, sw=5, stroke_opacity=0.45)
    return svg(100, 100, b)


def holes4(cx, cy, s):
    b = ""
    for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        b += circle(cx + dx * s, cy + dy * s, s * 0.55, fill=OUT)
    b += path("M%s %s L%s %s M%s %s L%s %s" % tuple(map(f, (cx - s, cy - s, cx + s, cy + s, cx + s, cy - s, cx - s,
                                                              cy + s))), stroke=WHITE, sw=s * 0.45)
    return b


def sew_button_svg(kind):
    cols = [None, (CORAL, CORAL_D), (YELLOW, YELLOW_D), (MINT, MINT_D), (SKY, SKY_D), (LAV, LAV_D)]
    col, dark = cols[kind]
    if kind == 1:    # round button with a rim
        shape = "M50 8 A42 42 0 1 1 49.9 8 Z"
    elif kind == 2:  # flower
        shape = ""
        for i in range(6):
            a = math.radians(i * 60 - 90)
            shape += "M%s %s m-19 0 a19 19 0 1 0 38 0 a19 19 0 1 0 -38 0 " % (f(50 + 25 * math.cos(a)),
                                                                               f(50 + 25 * math.sin(a)))
    elif kind == 3:  # heart
        shape = heart_d(50, 52, 42)
    elif kind == 4:  # star
        shape = poly_d(star_pts(50, 53, 46, 26))
    else:            # rounded square
        shape = "M22 10 H78 Q90 10 90 22 V78 Q90 90 78 90 H22 Q10 90 10 78 V22 Q10 10 22 10 Z"
    b = path(shape, fill=dark, stroke=OUT, sw=5, transform="translate(0 4)")
    b += path(shape, fill=col, stroke=OUT, sw=5)
    if kind == 2:
        b += circle(50, 50, 24, fill=col)
    b += circle(50, 50, 23, fill=dark, fill_opacity=0.35)
    b += holes4(50, 50, 8)
    b += hi("M26 34 Q30 22 42 18", sw=5, op=0.6)
    return svg(100, 100, b)


def empty_patch():
    b = rect(10, 10, 80, 80, 16, fill=WHITE, fill_opacity=0.55, stroke=OUT, sw=5, stroke_dasharray="10 8")
    b += path("M30 30 L70 70", stroke=OUT, sw=5, stroke_opacity=0.45)
    return svg(100, 100, b)


def patch_svg(kind):
    if kind == 1:
        shape, col, dark = heart_d(50, 52, 44), CORAL, CORAL_D
    elif kind == 2:
        shape, col, dark = poly_d(star_pts(50, 54, 48, 30)), YELLOW, YELLOW_D
    elif kind == 3:
        shape, col, dark = "M50 6 A44 44 0 1 1 49.9 6 Z", MINT, MINT_D
    elif kind == 4:
        shape, col, dark = "M20 8 H80 Q92 8 92 20 V80 Q92 92 80 92 H20 Q8 92 8 80 V20 Q8 8 20 8 Z", SKY, SKY_D
    elif kind == 5:
        shape, col, dark = "", LAV, LAV_D
        for i in range(5):
            a = math.radians(i * 72 - 90)
            shape += "M%s %s m-22 0 a22 22 0 1 0 44 0 a22 22 0 1 0 -44 0 " % (f(50 + 24 * math.cos(a)),
                                                                               f(52 + 24 * math.sin(a)))
    else:  # a cloud
        shape = ("M24 78 Q6 78 8 60 Q10 44 28 46 Q30 22 52 24 Q70 18 76 40 Q94 40 94 60 Q94 78 76 78 Z")
        col, dark = WHITE, STEEL_D
    b = path(shape, fill=col, stroke=OUT, sw=5)
    if kind == 5:
        b += circle(50, 52, 26, fill=col)
        b += circle(50, 52, 12, fill=YELLOW, stroke=OUT, sw=3.5)
    if kind == 3:
        for (x, y) in ((34, 36), (64, 34), (50, 56), (30, 66), (70, 66)):
            b += circle(x, y, 6, fill=WHITE, fill_opacity=0.85)
    if kind == 4:  # gingham
        for v in (30, 50, 70):
            b += path("M%s 12 V88" % v, stroke=WHITE, sw=8, stroke_opacity=0.45)
            b += path("M12 %s H88" % v, stroke=WHITE, sw=8, stroke_opacity=0.45)
    # running stitch just inside the edge (round on the flower, whose petals carry their own edge)
    if kind == 5:
        b += circle(50, 52, 33, stroke=dark, sw=4, stroke_dasharray="7 6")
        b += hi("M26 30 Q32 20 44 18", sw=5, op=0.55)
        return svg(100, 100, b)
    inner = 'transform="translate(50 52) scale(0.78) translate(-50 -52)"'
    b += '<path d="%s" fill="none" stroke="%s" stroke-width="4" stroke-dasharray="7 6" stroke-linecap="round" %s/>' % (
        shape, dark if kind != 6 else SKY_D, inner)
    b += hi("M26 30 Q32 20 44 18", sw=5, op=0.55)
    return svg(100, 100, b)


# ------------------------------------------------------------------ tools

def cleaner_svg():
    """A spray bottle, nozzle to the left, 150x210."""
    b = ellipse(82, 204, 50, 6, fill=OUT, fill_opacity=0.12)
    # bottle
    b += path("M40 98 Q40 84 56 82 H108 Q124 84 124 98 V186 Q124 202 108 202 H56 Q40 202 40 186 Z",
              fill=SKY, stroke=OUT, sw=5)
    b += path("M44 150 H120 V186 Q120 198 108 198 H56 Q44 198 44 186 Z", fill=SKY_D, fill_opacity=0.5)
    b += ellipse(82, 132, 26, 22, fill=WHITE, stroke=OUT, sw=4)  # label
    for (x, y, r) in ((74, 128, 9), (90, 124, 6), (88, 140, 7)):
        b += circle(x, y, r, fill=SKY, fill_opacity=0.55, stroke=OUT, sw=2.5)  # bubbles
    b += hi("M52 100 V168", sw=7, op=0.5)
    # neck and head
    b += rect(64, 62, 36, 22, 5, fill=WHITE, stroke=OUT, sw=4.5)
    b += path("M44 26 Q44 16 56 16 H112 Q124 16 124 30 V62 H60 Q52 62 50 52 L44 40 Z", fill=CORAL, stroke=OUT,
              sw=5)
    b += rect(10, 28, 38, 16, 6, fill=CORAL_D, stroke=OUT, sw=4.5)  # nozzle
    b += circle(12, 36, 3.5, fill=OUT)
    b += path("M56 56 Q46 78 58 96 L66 92 Q58 78 66 60 Z", fill=CORAL_D, stroke=OUT, sw=4)  # trigger
    b += hi("M60 24 H106", sw=5, op=0.6)
    return svg(150, 210, b)


def spray_svg():
    """The mist fanning out of the nozzle, 160x120 (the nozzle at the right middle)."""
    b = ""
    for i, (x, y, r) in enumerate(((130, 60, 9), (108, 46, 8), (110, 76, 8), (84, 34, 9), (84, 60, 10), (86, 88, 8),
                                   (56, 24, 8), (56, 52, 9), (58, 80, 10), (60, 104, 7), (28, 16, 7), (26, 44, 8),
                                   (28, 72, 8), (30, 98, 7))):
        b += circle(x, y, r, fill=WHITE, fill_opacity=0.85, stroke=SKY_D, sw=2.5)
    return svg(160, 120, b)


def spray_drop_svg():
    b = path("M16 3 Q27 17 27 21 A11 11 0 0 1 5 21 Q5 17 16 3 Z", fill=SKY, stroke=OUT, sw=2.5)
    b += circle(12, 21, 3, fill=WHITE, fill_opacity=0.8)
    return svg(32, 34, b)


def iron_svg():
    """A steam iron pointing left, 220x160."""
    b = ellipse(112, 150, 90, 7, fill=OUT, fill_opacity=0.12)
    # handle
    b += path("M70 62 Q70 18 112 18 H172 Q196 18 196 44 V70", stroke=OUT, sw=26)
    b += path("M70 62 Q70 18 112 18 H172 Q196 18 196 44 V70", stroke=CORAL_D, sw=14)
    # body
    body = "M14 132 Q40 70 110 62 H200 Q210 62 210 74 V132 Z"
    b += path(body, fill=CORAL, stroke=OUT, sw=5)
    b += path("M34 112 Q56 80 108 76 H196 V112 Z", fill=WHITE, fill_opacity=0.35)
    b += circle(150, 96, 14, fill=YELLOW, stroke=OUT, sw=4)  # dial
    b += path("M150 86 V96", stroke=OUT, sw=3.5)
    # soleplate with steam holes
    b += path("M8 140 Q10 130 20 130 H206 Q214 130 214 138 V142 Q214 148 206 148 H18 Q8 148 8 140 Z", fill=STEEL,
              stroke=OUT, sw=4.5)
    for x in (50, 80, 110, 140, 170):
        b += circle(x, 139, 3, fill=STEEL_D)
    b += hi("M48 104 Q66 84 100 80", sw=6, op=0.6)
    return svg(220, 160, b)


def steam_svg():
    b = path("M18 44 Q6 44 8 32 Q10 22 20 24 Q22 10 36 12 Q48 8 52 22 Q60 22 60 32 Q60 44 48 44 Z", fill=WHITE,
             fill_opacity=0.92, stroke=STEEL_D, sw=3)
    b += hi("M20 30 Q24 22 32 22", sw=3, op=0.9)
    return svg(64, 52, b)


def progress_frame_svg():
    w, h = 420, 64
    b = rect(4, 10, w - 8, h - 14, 25, fill="#E9D9C4", stroke=OUT, sw=5)
    b += rect(4, 4, w - 8, h - 14, 25, fill=PAPER, stroke=OUT, sw=5)
    b += rect(16, 14, w - 32, h - 34, 15, fill="#EFE4D6")
    return svg(w, h, b)


def progress_fill_svg():
    w, h = 420, 64
    defs = ('<linearGradient id="pf" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#8FE3C6"/><stop offset="1" stop-color="#45AE8D"/></linearGradient>')
    b = rect(16, 14, w - 32, h - 34, 15, fill="url(#pf)", stroke=MINT_D, sw=2)
    for x in range(30, w - 30, 34):
        b += path("M%s 16 L%s 44" % (x + 12, x), stroke=WHITE, sw=8, stroke_opacity=0.3, cap="butt")
    b += path("M30 21 H%s" % (w - 34), stroke=WHITE, sw=4, stroke_opacity=0.6)
    return svg(w, h, b, defs)


# ------------------------------------------------------------------ grid tiles and boards

def item_tile(col, dark, icon):
    base, cx, cy, R = button_disc(130, col, dark, ow=5)
    return svg(130, 130, base + g(icon, transform="translate(%s %s)" % (f(cx - 50), f(cy - 50))))


def icon_spray():
    b = path("M30 40 Q30 34 36 34 H64 Q70 34 70 40 V84 Q70 90 64 90 H36 Q30 90 30 84 Z", fill=SKY, stroke=OUT,
             sw=4)
    b += ellipse(50, 60, 12, 10, fill=WHITE, stroke=OUT, sw=3)
    b += rect(40, 24, 20, 12, 3, fill=WHITE, stroke=OUT, sw=3.5)
    b += path("M34 14 H66 Q72 14 72 20 V26 H40 L34 22 Z", fill=CORAL, stroke=OUT, sw=4)
    b += rect(14, 14, 22, 10, 4, fill=CORAL_D, stroke=OUT, sw=3.5)
    for (x, y) in ((8, 34), (16, 42), (6, 48)):
        b += circle(x, y, 3.5, fill=WHITE, stroke=OUT, sw=2)
    return b


def icon_iron():
    b = path("M36 44 Q36 22 56 22 H74 Q84 22 84 34 V46", stroke=OUT, sw=13)
    b += path("M36 44 Q36 22 56 22 H74 Q84 22 84 34 V46", stroke=CORAL_D, sw=6)
    b += path("M10 76 Q22 46 54 42 H88 V76 Z", fill=CORAL, stroke=OUT, sw=4)
    b += rect(8, 74, 84, 10, 4, fill=STEEL, stroke=OUT, sw=3.5)
    b += circle(68, 58, 6, fill=YELLOW, stroke=OUT, sw=3)
    return b


def icon_buttons():
    b = circle(42, 44, 26, fill=YELLOW, stroke=OUT, sw=4) + holes4(42, 44, 6)
    b += circle(70, 72, 18, fill=LAV, stroke=OUT, sw=4) + holes4(70, 72, 4.5)
    return b


def icon_patch():
    b = g(rect(18, 18, 64, 64, 12, fill=SKY, stroke=OUT, sw=4) +
          stitch_rect(26, 26, 48, 48, 7, WHITE, sw=3.5, dash="7 6") +
          path(heart_d(50, 51, 12), fill=CORAL, stroke=OUT, sw=3), transform="rotate(-8 50 50)")
    return b


def board_svg(w, h, fill, stitch, lip_col):
    b = rect(4, 14, w - 8, h - 18, 34, fill=lip_col, stroke=OUT, sw=6)
    b += rect(4, 4, w - 8, h - 18, 34, fill=fill, stroke=OUT, sw=6)
    b += stitch_rect(18, 18, w - 36, h - 46, 22, stitch, sw=4, dash="13 10")
    return svg(w, h, b)


def cell_svg():
    b = rect(4, 8, 88, 84, 20, fill="#E9D9C4", stroke=OUT, sw=4)
    b += rect(4, 4, 88, 84, 20, fill=PAPER, stroke=OUT, sw=4)
    return svg(96, 96, b)


def choice_popup_svg():
    """The wardrobe rail the five worn garments hang from, 1000x420."""
    w, h = 1000, 420
    b = rect(6, 18, w - 12, h - 26, 44, fill="#E9D9C4", stroke=OUT, sw=6)
    b += rect(6, 6, w - 12, h - 26, 44, fill=PAPER, stroke=OUT, sw=6)
    b += stitch_rect(22, 22, w - 44, h - 58, 30, LAV, sw=4, dash="14 11")
    # the rail, with its two end knobs
    b += rect(60, 54, w - 120, 16, 8, fill=WOOD, stroke=OUT, sw=5)
    b += circle(60, 62, 14, fill=WOOD_D, stroke=OUT, sw=5) + circle(w - 60, 62, 14, fill=WOOD_D, stroke=OUT, sw=5)
    # a hanger over each of the five places (190 apart, centred)
    for i in range(5):
        cx = w / 2 + (i - 2) * 190
        b += path("M%s 62 q0 -18 12 -18 q12 0 12 12 q0 10 -12 16 V84" % f(cx - 12), stroke=OUT, sw=5)
        b += path("M%s 108 L%s 84 L%s 108 Z" % (f(cx - 70), f(cx), f(cx + 70)), stroke=OUT, sw=7)
        b += path("M%s 108 L%s 84 L%s 108 Z" % (f(cx - 70), f(cx), f(cx + 70)), stroke=STEEL, sw=3)
    for (x, y, c) in ((40, 380, YELLOW), (w - 44, 372, MINT)):
        b += path(sparkle_d(x, y, 14), fill=c, stroke=OUT, sw=2.5)
    return svg(w, h, b)


def final_glow_svg():
    """Sunbeams behind the mended garment, 640x640."""
    s = 640
    c = s / 2
    b = circle(c, c, 300, fill=YELLOW, fill_opacity=0.22)
    for i in range(16):
        a0 = math.radians(i * 22.5 - 5)
        a1 = math.radians(i * 22.5 + 5)
        col = [YELLOW, CREAM][i % 2]
        b += path(poly_d([(c, c), (c + 310 * math.cos(a0), c + 310 * math.sin(a0)),
                          (c + 310 * math.cos(a1), c + 310 * math.sin(a1))]), fill=col, fill_opacity=0.55)
    b += circle(c, c, 200, fill=CREAM, fill_opacity=0.6)
    for (x, y, r, col) in ((90, 120, 18, YELLOW), (560, 150, 14, MINT), (100, 520, 14, CORAL), (540, 540, 20, LAV),
                           (320, 40, 12, SKY)):
        b += path(sparkle_d(x, y, r), fill=col, stroke=OUT, sw=2.5)
    return svg(s, s, b)


def medal_svg():
    """A rosette with a big star: well done! 160x200."""
    b = path("M56 110 L36 190 L62 176 L76 198 L90 118 Z", fill=SKY, stroke=OUT, sw=5)
    b += path("M104 110 L124 190 L98 176 L84 198 L70 118 Z", fill=LAV, stroke=OUT, sw=5)
    pet = ""
    for i in range(12):
        a = math.radians(i * 30)
        pet += circle(80 + 52 * math.cos(a), 78 + 52 * math.sin(a), 20, fill=CORAL, stroke=OUT, sw=4.5)
    b += pet
    b += circle(80, 78, 56, fill=CORAL)
    b += circle(80, 78, 46, fill=YELLOW, stroke=OUT, sw=5)
    b += path(poly_d(star_pts(80, 80, 32, 14)), fill=WHITE, stroke=OUT, sw=4)
    b += hi("M52 62 Q58 44 76 38", sw=5, op=0.7)
    return svg(160, 200, b)


def backdrop_svg():
    """The repair table: a cutting mat on the work bench, 1280x720."""
    b = rect(0, 0, 1280, 720, fill="#F7D9A8")
    for (y, x0, x1) in ((60, 80, 520), (120, 700, 1180), (640, 160, 520), (690, 860, 1240)):
        b += path("M%s %s Q%s %s %s %s" % tuple(map(f, (x0, y, (x0 + x1) / 2, y - 6, x1, y))), stroke="#EDC58C", sw=4)
    # green cutting mat with its grid
    b += rect(150, 130, 720, 560, 30, fill="#7CC9A4", stroke=OUT, sw=5)
    for x in range(190, 860, 40):
        b += path("M%s 140 V680" % x, stroke=WHITE, sw=1.5, stroke_opacity=0.35)
    for y in range(170, 680, 40):
        b += path("M160 %s H860" % y, stroke=WHITE, sw=1.5, stroke_opacity=0.35)
    b += rect(170, 150, 680, 520, 20, stroke=WHITE, sw=3, stroke_opacity=0.6)
    return svg(1280, 720, b)


def make():
    for i, gm in enumerate(GARMENTS):
        write("Repair/Dress/%d.svg" % i, garment_svg(gm))
        write("Repair/Dress/%d/Stains.svg" % i, stains_svg(gm))
        write("Repair/Dress/%d/Wrinkles.svg" % i, wrinkles_svg(gm))
    write("Repair/Buttons/0.svg", empty_ring())
    for k in range(1, 6):
        write("Repair/Buttons/%d.svg" % k, sew_button_svg(k))
    write("Repair/Patches/0.svg", empty_patch())
    for k in range(1, 7):
        write("Repair/Patches/%d.svg" % k, patch_svg(k))
    write("Repair/Items/Cleaner.svg", item_tile(SKY, SKY_D, icon_spray()))
    write("Repair/Items/Iron.svg", item_tile(CORAL, CORAL_D, icon_iron()))
    write("Repair/Items/Buttons.svg", item_tile(YELLOW, YELLOW_D, icon_buttons()))
    write("Repair/Items/Patches.svg", item_tile(MINT, MINT_D, icon_patch()))
    write("Repair/MainGridBG.svg", board_svg(170, 580, "#FFF4E0", LAV, "#E9D9C4"))
    write("Repair/SideGridBG.svg", board_svg(230, 600, "#EEE5FF", WHITE, "#D7C8F7"))
    write("Repair/Cell.svg", cell_svg())
    write("Repair/ChoicePopup.svg", choice_popup_svg())
    write("Repair/FinalGlow.svg", final_glow_svg())
    write("Repair/Medal.svg", medal_svg())
    write("Repair/Background.svg", backdrop_svg())
    write("Tools/Cleaner.svg", cleaner_svg())
    write("Tools/Spray.svg", spray_svg())
    write("Tools/SprayDrop.svg", spray_drop_svg())
    write("Tools/Iron.svg", iron_svg())
    write("Tools/Steam.svg", steam_svg())
    write("Tools/ProgressBar.svg", progress_frame_svg())
    write("Tools/ProgressBarFill.svg", progress_fill_svg())


if __name__ == "__main__":
    make()
