"""Icons drawn in a 100x100 box. Each icon is fn(col, extra, phase, **opt); phase 0 is the outline pass."""
import math
from lib import *


def _fill(d, col, e, base=0):
    return path(d, fill=col, stroke=col if (base + e) > 0 else None, sw=sw_or_none(e, base))


def _line(d, col, e, base):
    return path(d, stroke=col, sw=base + e)


def arrow_right(col, e, ph, **o):
    return _fill("M20 40 H48 V20 L80 50 L48 80 V60 H20 Z", col, e, 9)


def arrow_left(col, e, ph, **o):
    return g(arrow_right(col, e, ph), transform="translate(100 0) scale(-1 1)")


def play(col, e, ph, **o):
    return _fill("M36 20 L80 50 L36 80 Z", col, e, 16)


def house(col, e, ph, door="#000", **o):
    b = _fill("M24 44 H76 V84 H24 Z", col, e, 6)
    b += _fill("M64 20 H74 V40 H64 Z", col, e, 4)
    b += _line("M12 50 L50 16 L88 50", col, e, 12)
    if ph == 1:
        b += path("M42 84 V66 Q42 60 50 60 Q58 60 58 66 V84 Z", fill=door, stroke=OUT, sw=3.5)
    return b


SHIELD = "M50 10 L82 22 V46 C82 68 68 82 50 90 C32 82 18 68 18 46 V22 Z"


def shield(col, e, ph, mark="tick", mark_col="#000", **o):
    b = _fill(SHIELD, col, e, 6)
    if ph == 1:
        if mark == "tick":
            b += path("M34 50 L46 62 L67 38", stroke=mark_col, sw=10)
        elif mark == "minus":
            b += path("M34 52 H66", stroke=mark_col, sw=11)
    return b


def squares(col, e, ph, **o):
    cols = [YELLOW, CORAL, MINT, SKY]
    b = ""
    for i, (x, y) in enumerate(((16, 16), (54, 16), (16, 54), (54, 54))):
        c = col if ph == 0 else cols[i]
        b += rect(x, y, 30, 30, 8, fill=c, stroke=(col if ph == 0 else WHITE), sw=(e if ph == 0 else 3.5))
    return b


def speaker_body(col, e, dx=0):
    return _fill("M%s 38 H%s L%s 20 V80 L%s 62 H%s Z" % (12 + dx, 28 + dx, 48 + dx, 28 + dx, 12 + dx), col, e, 7)


def speaker_on(col, e, ph, **o):
    b = speaker_body(col, e)
    b += _line(arc_d(50, 50, 16, 16, -42, 42), col, e, 8)
    b += _line(arc_d(50, 50, 32, 32, -45, 45), col, e, 8)
    return b


def speaker_off(col, e, ph, **o):
    b = speaker_body(col, e, dx=-2)
    c = col if ph == 0 else CORAL
    b += _line("M62 36 L88 62 M88 36 L62 62", c, e, 11)
    return b


def envelope(col, e, ph, heart=False, **o):
    b = _fill("M14 26 H86 V74 H14 Z", col, e, 10)
    if ph == 1:
        b += path("M16 30 L50 54 L84 30", stroke=OUT, sw=4)
    if heart:
        hc = col if ph == 0 else CORAL
        b += path(heart_d(72, 70, 17), fill=hc, stroke=(col if ph == 0 else OUT), sw=(e if ph == 0 else 3))
    return b


def share(col, e, ph, **o):
    b = _line("M30 50 L70 26 M30 50 L70 74", col, e, 8)
    for (x, y) in ((70, 24), (28, 50), (70, 76)):
        b += circle(x, y, 13 + e / 2.0, fill=col)
    return b


def gear(col, e, ph, hole="#000", **o):
    b = _fill(gear_d(50, 50, 44, 31, teeth=8, tooth_frac=0.48), col, e, 5)
    if ph == 1:
        b += circle(50, 50, 13, fill=hole, stroke=OUT, sw=4)
    return b


def camera(col, e, ph, lens="#000", **o):
    b = _fill("M34 24 H62 V36 H34 Z", col, e, 6)
    b += _fill("M12 34 H88 V80 H12 Z", col, e, 10)
    if ph == 1:
        b += circle(50, 57, 17, fill=lens, stroke=OUT, sw=4)
        b += circle(50, 57, 7, fill=WHITE, fill_opacity=0.8)
        b += circle(77, 44, 4, fill=OUT)
    return b


def refresh(col, e, ph, **o):
    r, a0, a1 = 27, -50, 225
    b = _line(arc_d(50, 52, r, r, a0, a1 - 12), col, e, 11)
    a = math.radians(a1)
    ex, ey = 50 + r * math.cos(a), 52 + r * math.sin(a)
    tx, ty = -math.sin(a), math.cos(a)   # travel direction
    nx, ny = math.cos(a), math.sin(a)
    h = 17
    tri = [(ex + tx * h * 0.9, ey + ty * h * 0.9), (ex - tx * h * 0.3 + nx * h, ey - ty * h * 0.3 + ny * h),
           (ex - tx * h * 0.3 - nx * h, ey - ty * h * 0.3 - ny * h)]
    b += _fill(poly_d(tri), col, e, 5)
    return b


def tick(col, e, ph, **o):
    return _line("M22 52 L42 72 L78 30", col, e, 15)


def cross(col, e, ph, **o):
    return _line("M30 30 L70 70 M70 30 L30 70", col, e, 14)


def lock(col, e, ph, **o):
    b = _line("M34 48 V36 A16 16 0 0 1 66 36 V48", col, e, 9)
    b += _fill("M24 46 H76 V84 H24 Z", col, e, 10)
    if ph == 1:
        b += circle(50, 61, 6, fill=OUT)
        b += path("M50 62 V74", stroke=OUT, sw=5)
    return b


def clock(col, e, ph, **o):
    b = circle(50, 50, 36 + e / 2.0, fill=col)
    if ph == 1:
        b += path("M50 50 V28 M50 50 L64 60", stroke=OUT, sw=6)
        b += circle(50, 50, 4, fill=OUT)
    return b


def heart(col, e, ph, **o):
    return _fill(heart_d(50, 52, 36), col, e, 4)


def thumb(col, e, ph, **o):
    # a thumbs-up: palm block with a raised thumb
    b = _fill("M40 46 L52 18 Q56 10 62 14 Q68 18 64 30 L60 44 H80 Q88 44 86 54 L80 80 Q78 86 70 86 H40 Z",
              col, e, 6)
    b += _fill("M14 46 H32 V86 H14 Z", col, e, 6)
    return b


def button(size, color, dark, icon, box_frac=0.6, ow=5, icon_ow=3.5, **opt):
    base, cx, cy, R = button_disc(size, color, dark, ow=ow)
    box = 2 * R * box_frac
    k = box / 100.0
    e = 2 * icon_ow / k
    ic = icon(OUT, e, 0, **opt) + icon(WHITE, 0, 1, **opt)
    return svg(size, size, base + icon_place(ic, cx, cy, box))
