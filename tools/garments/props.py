"""Tools and props of the colour, cutting and sewing screens (data/assets/Tools/...)."""
import math

import palette as pal
from draw import n1, svg_doc, path, circle

L = pal.lib
OUT = pal.OUT
METAL, METAL_D = "#D9E1EA", "#AFBBC8"


def rect(x, y, w, h, rx=0, fill="none", stroke=None, sw=None, op=None, fop=None):
    a = 'x="%s" y="%s" width="%s" height="%s"' % (n1(x), n1(y), n1(w), n1(h))
    if rx:
        a += ' rx="%s"' % n1(rx)
    a += ' fill="%s"' % fill
    if fop is not None:
        a += ' fill-opacity="%s"' % fop
    if stroke:
        a += ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (stroke, n1(sw))
        if op is not None:
            a += ' stroke-opacity="%s"' % op
    return "<rect %s/>" % a


def poly(pts, closed=True):
    s = "M" + " L".join("%s %s" % (n1(x), n1(y)) for x, y in pts)
    return s + (" Z" if closed else "")


def g(body, t):
    return '<g transform="%s">%s</g>' % (t, body)


# ---------------------------------------------------------------- chalk
def chalk_body(col=L.CORAL, dark=L.CORAL_D):
    """A chalk pencil pointing down, drawn in a 90x150 box; the chalk tip at (45, 148)."""
    b = rect(25, 8, 40, 92, 10, fill=dark, stroke=OUT, sw=5)
    b += rect(25, 4, 40, 90, 10, fill=col, stroke=OUT, sw=5)
    b += path("M35 16 V84", stroke="#FFFFFF", sw=5, op=0.55)
    b += rect(22, 26, 46, 12, 4, fill=L.YELLOW, stroke=OUT, sw=4)
    b += path(poly([(27, 96), (63, 96), (50, 128), (40, 128)]), fill=L.WOOD, stroke=OUT, sw=5)
    b += path(poly([(40, 126), (50, 126), (47, 145), (43, 145)]), fill="#FFFFFF", stroke=OUT, sw=4)
    b += path("M36 104 L44 122", stroke=L.WOOD_D, sw=3)
    return b


def chalk():
    return svg_doc(90, 150, chalk_body())


# ---------------------------------------------------------------- scissors
def blade(upper):
    """One half of the scissors in the 200x120 frame, pivot at the centre (100, 60), blade to the
    left, its finger ring on the other side of the pivot."""
    s = -1 if upper else 1
    col, dark = (L.CORAL, L.CORAL_D) if upper else (L.SKY, L.SKY_D)
    # the shank crosses the pivot to the ring on the other side
    b = path(poly([(92, 60 + s * 4), (130, 60 - s * 20), (142, 60 - s * 12), (104, 60 + s * 14)]), fill=col,
             stroke=OUT, sw=5)
    rc = (160, 60 - s * 30)
    b += '<ellipse cx="%s" cy="%s" rx="30" ry="21" fill="%s" stroke="%s" stroke-width="5"/>' % (
        n1(rc[0]), n1(rc[1] + 3), dark, OUT)
    b += '<ellipse cx="%s" cy="%s" rx="30" ry="21" fill="%s" stroke="%s" stroke-width="5"/>' % (
        n1(rc[0]), n1(rc[1]), col, OUT)
    b += '<ellipse cx="%s" cy="%s" rx="16" ry="9" fill="#FFFFFF" stroke="%s" stroke-width="4"/>' % (
        n1(rc[0] + 2), n1(rc[1] - s * 1), OUT)
    # the blade: a straight cutting edge along the middle, a curved back
    d = "M112 %s L8 %s Q40 %s 112 %s Z" % (n1(60 + s * 1), n1(60 - s * 0), n1(60 + s * 22), n1(60 + s * 16))
    b += path(d, fill=METAL, stroke=OUT, sw=5)
    b += path("M100 %s Q60 %s 26 %s" % (n1(60 + s * 9), n1(60 + s * 10), n1(60 + s * 4)), stroke="#FFFFFF", sw=3, op=0.8)
    return b


def pivot():
    return circle(100, 60, 8, fill=METAL_D, stroke=OUT, sw=4) + circle(98, 58, 2.5, fill="#FFFFFF")


def scissors():
    return svg_doc(200, 120, blade(False) + blade(True) + pivot())


def scissors_blade(upper):
    b = blade(upper)
    if upper:
        b += pivot()
    return svg_doc(200, 120, b)


# ---------------------------------------------------------------- measuring tape
def tape():
    b = rect(6, 22, 588, 44, 6, fill=OUT, fop=0.18)
    b += rect(6, 16, 588, 44, 6, fill=L.YELLOW, stroke=OUT, sw=5)
    for i in range(1, 49):
        x = 6 + i * 12
        h = 20 if i % 5 == 0 else 10
        b += path("M%s 18 V%s" % (n1(x), n1(18 + h)), stroke=OUT, sw=2.5 if i % 5 == 0 else 2)
        if i % 5 == 0:
            b += circle(x, 48, 3.2, fill=OUT)
    b += rect(2, 12, 22, 52, 5, fill=METAL, stroke=OUT, sw=5)
    b += path("M10 22 V54", stroke="#FFFFFF", sw=3, op=0.8)
    return svg_doc(600, 80, b)


# ---------------------------------------------------------------- tool-bar buttons
def item(icon_body, color, dark):
    base, cx, cy, _r = L.button_disc(130, color, dark)
    return svg_doc(130, 130, base + icon_body(cx, cy))


def chalk_item():
    return item(lambda cx, cy: g(chalk_body(L.YELLOW, L.YELLOW_D),
                                 "translate(%s %s) rotate(35) scale(0.62) translate(-45 -76)" % (n1(cx), n1(cy))),
                L.LAV, L.LAV_D)


def scissors_item():
    return item(lambda cx, cy: g(blade(False) + blade(True) + pivot(),
                                 "translate(%s %s) rotate(-35) scale(0.46) translate(-100 -60)" % (n1(cx), n1(cy))),
                L.MINT, L.MINT_D)


def tape_item():
    def icon(cx, cy):
        b = circle(0, 0, 34, fill=L.YELLOW, stroke=OUT, sw=5)
        b += circle(0, 0, 13, fill=L.YELLOW_D, stroke=OUT, sw=4)
        b += circle(0, 0, 4, fill=OUT)
        b += rect(20, 18, 34, 18, 4, fill=L.YELLOW, stroke=OUT, sw=4)
        for x in (28, 36, 44):
            b += path("M%d 20 V27" % x, stroke=OUT, sw=2.5)
        b += rect(50, 14, 8, 26, 3, fill=METAL, stroke=OUT, sw=4)
        return g(b, "translate(%s %s) translate(-10 -6)" % (n1(cx), n1(cy)))
    return item(icon, L.CORAL, L.CORAL_D)


# ---------------------------------------------------------------- cloth of the colour screen
CW, CH = 560, 360


def cloth_outline(x0, x1):
    """Cloth from x0 to x1 of the 560x360 frame; outer edges softly rounded, a cut edge straight."""
    y0, y1 = 8, 352
    left_cut, right_cut = x0 > 8, x1 < 552
    pts = []
    r = 14
    pts.append("M%s %s" % (n1(x0 + (0 if left_cut else r)), y0))
    pts.append("H%s" % n1(x1 - (0 if right_cut else r)))
    if not right_cut:
        pts.append("Q%s %s %s %s" % (n1(x1), y0, n1(x1), y0 + r))
    pts.append("V%s" % (y1 - (0 if right_cut else r)))
    if not right_cut:
        pts.append("Q%s %s %s %s" % (n1(x1), y1, n1(x1 - r), y1))
    pts.append("H%s" % n1(x0 + (0 if left_cut else r)))
    if not left_cut:
        pts.append("Q%s %s %s %s" % (n1(x0), y1, n1(x0), y1 - r))
    pts.append("V%s" % (y0 + (0 if left_cut else r)))
    if not left_cut:
        pts.append("Q%s %s %s %s" % (n1(x0), y0, n1(x0 + r), y0))
    return " ".join(pts) + " Z"


def cloth_part(x0, x1):
    b = path(cloth_outline(x0, x1), fill="#FFFFFF", stroke=OUT, sw=5)
    # selvedge stitches along the top and bottom, a soft fold
    b += path("M%s 26 H%s" % (n1(max(x0, 8) + 18), n1(min(x1, 552) - 18)), stroke=OUT, sw=2.5, op=0.35, dash="12 9")
    b += path("M%s 334 H%s" % (n1(max(x0, 8) + 18), n1(min(x1, 552) - 18)), stroke=OUT, sw=2.5, op=0.35, dash="12 9")
    fx0, fx1 = max(x0 + 20, 60), min(x1 - 20, 500)
    if fx1 > fx0:
        b += path("M%s 120 Q%s 110 %s 126" % (n1(fx0), n1((fx0 + fx1) / 2.0), n1(fx1)), stroke="#E4E0E3", sw=10, op=0.9)
        b += path("M%s 250 Q%s 240 %s 256" % (n1(fx0), n1((fx0 + fx1) / 2.0), n1(fx1)), stroke="#E4E0E3", sw=10, op=0.9)
    return b


def cloth():
    return svg_doc(CW, CH, cloth_part(8, 552))


def cloth_half(left):
    return svg_doc(CW, CH, cloth_part(8, 280) if left else cloth_part(280, 552))


def dotted_line():
    b = path("M10 14 V346", stroke=OUT, sw=9, op=0.28, dash="1 14")
    b += path("M10 14 V346", stroke="#FFFFFF", sw=6, dash="1 14")
    return svg_doc(20, 360, b)


def swatch():
    n = 24
    pts = []
    for i in range(2 * n):
        a = 2 * math.pi * i / (2 * n)
        r = 50 if i % 2 == 0 else 45
        pts.append((55 + r * math.cos(a), 55 + r * math.sin(a)))
    b = path(poly([(x, y + 4) for x, y in pts]), fill=OUT, fop=0.2)
    b += path(poly(pts), fill="#FFFFFF", stroke=OUT, sw=4.5)
    b += circle(55, 55, 36, stroke=OUT, sw=2.5, op=0.35)
    b += path("M30 40 Q38 26 54 22", stroke="#FFFFFF", sw=6, op=0.9)
    return svg_doc(110, 110, b)


# ---------------------------------------------------------------- sewing machine and needle
# The machine stands up and to the right of its needle, so that the cloth shows straight above,
# below, left and right of the needle, where the next dot and its seam come from. The needle
# slants out of the head's lower left corner; its point is at (40, 322) of the 560x392 picture,
# that is (-240, +126) from the picture's centre.
MACHINE_W, MACHINE_H = 560, 392
NEEDLE_POINT = (40, 322)
# The boxes the machine's body is drawn from (x0, y0, x1, y1, outline included): head, arm, pillar,
# base, hand wheel, spool. Nothing of the body comes nearer the needle's four straight ways.
MACHINE_BODY = [(61, 53, 199, 295), (61, 53, 503, 139), (427, 53, 503, 355), (377, 337, 559, 391),
                (477, 71, 559, 153), (197, 1, 263, 59)]


def sewing_machine():
    body, body_d = "#FFF4E0", "#F1DFC2"
    acc, acc_d = L.CORAL, L.CORAL_D
    b = ""
    # base under the pillar
    b += rect(380, 350, 176, 38, 14, fill=acc_d, stroke=OUT, sw=5)
    b += rect(380, 340, 176, 38, 14, fill=acc, stroke=OUT, sw=5)
    # pillar and arm in one, with the head hanging from the arm's left end
    arm = "M500 350 V96 Q500 56 460 56 H100 Q64 56 64 92 V136 H430 V350 Z"
    b += path(arm, fill=body_d, stroke=OUT, sw=6)
    b += path("M492 344 V100 Q492 64 456 64 H104 Q72 64 72 96 V128 H422 V344 Z", fill=body)
    b += path(arm, stroke=OUT, sw=6)
    b += path("M64 92 H196 V276 Q196 292 180 292 H80 Q64 292 64 276 Z", fill=body, stroke=OUT, sw=6)
    b += rect(64, 206, 132, 20, fill=acc, stroke=OUT, sw=5)
    b += path("M82 108 V188", stroke="#FFFFFF", sw=6, op=0.8)
    b += path("M104 248 H176", stroke=body_d, sw=6)
    # the chrome nose at the head's corner that the needle comes out of
    b += path("M64 262 H92 Q98 262 98 268 V292 H70 Q64 292 64 286 Z", fill=METAL, stroke=OUT, sw=5)
    b += circle(80, 278, 4, fill=METAL_D)
    # hand wheel on the pillar
    b += circle(520, 114, 38, fill=acc_d, stroke=OUT, sw=6)
    b += circle(516, 110, 38, fill=acc, stroke=OUT, sw=6)
    b += circle(516, 110, 14, fill=body, stroke=OUT, sw=5)
    # stitch dial and a heart on the arm
    b += circle(300, 98, 24, fill="#FFFFFF", stroke=OUT, sw=5)
    for i in range(6):
        a = math.radians(-90 + i * 60)
        b += circle(300 + 15 * math.cos(a), 98 + 15 * math.sin(a), 3.2, fill=[L.CORAL, L.YELLOW, L.MINT][i % 3])
    b += circle(300, 98, 7, fill=OUT)
    b += path(L.heart_d(250, 100, 13), fill=acc, stroke=OUT, sw=4)
    b += path(L.heart_d(466, 230, 12), fill=acc, stroke=OUT, sw=4)
    # spool of thread on top, its thread running down the head to the clamp
    b += rect(226, 40, 8, 18, 3, fill=METAL_D, stroke=OUT, sw=4)
    b += rect(206, 12, 48, 32, 6, fill=L.MINT, stroke=OUT, sw=5)
    for y in (20, 28, 36):
        b += path("M212 %d H248" % y, stroke=L.MINT_D, sw=3)
    b += rect(200, 4, 60, 10, 4, fill=L.WOOD, stroke=OUT, sw=4)
    b += rect(200, 40, 60, 10, 4, fill=L.WOOD, stroke=OUT, sw=4)
    b += path("M206 28 Q150 30 140 92 V200", stroke=L.MINT_D, sw=3, dash="8 6")
    return svg_doc(MACHINE_W, MACHINE_H, b)


def needle():
    """The needle, slanting up to the right into the machine's nose; its point at (4, 44) of the
    40x48 picture."""
    # drawn upright with the point at (0, 0), then turned to slant along (34, -40)
    b = rect(-4, -56, 8, 20, 3, fill=METAL_D, stroke=OUT, sw=3)
    b += path(poly([(-3, -37), (3, -37), (2.4, -12), (0, 0), (-2.4, -12)]), fill=METAL, stroke=OUT, sw=2.5)
    b += '<ellipse cx="0" cy="-18" rx="1.2" ry="3.2" fill="%s"/>' % OUT
    b += path("M0 -21 Q-7 -28 -6 -36", stroke=L.CORAL_D, sw=2)
    ang = math.degrees(math.atan2(34, 40))
    return svg_doc(40, 48, g(b, "translate(4 44) rotate(%s)" % n1(ang)))


# ---------------------------------------------------------------- work table
def table():
    b = rect(0, 0, 1280, 720, fill=L.WOOD)
    for i in range(1, 6):
        y = i * 120
        b += path("M0 %d H1280" % y, stroke=L.WOOD_D, sw=4)
    grain = ((60, 52, 420), (640, 40, 980), (200, 170, 520), (820, 160, 1220), (40, 290, 360), (560, 280, 900),
             (980, 300, 1240), (120, 410, 480), (700, 400, 1060), (300, 530, 640), (900, 520, 1200), (60, 650, 420),
             (640, 660, 1000))
    for (x0, y, x1) in grain:
        b += path("M%d %d Q%d %d %d %d" % (x0, y, (x0 + x1) // 2, y - 8, x1, y), stroke="#EDBF82", sw=4)
    # a cutting mat with a light grid in the middle
    b += rect(236, 46, 808, 640, 26, fill=OUT, fop=0.12)
    b += rect(232, 36, 816, 640, 26, fill="#9ADCC4", stroke=OUT, sw=6)
    for x in range(272, 1040, 40):
        b += path("M%d 52 V660" % x, stroke="#FFFFFF", sw=2 if (x - 272) % 200 else 3, op=0.45)
    for y in range(76, 660, 40):
        b += path("M248 %d H1032" % y, stroke="#FFFFFF", sw=2 if (y - 76) % 200 else 3, op=0.45)
    b += rect(232, 36, 816, 640, 26, stroke=OUT, sw=6)
    # quiet things in the corners
    b += spool(80, 170, 70, 96, L.LAV, L.LAV_D) + spool(150, 150, 56, 76, L.YELLOW, L.YELLOW_D)
    b += sew_button(1170, 610, 28, L.CORAL) + sew_button(1222, 660, 18, L.SKY, 2) + sew_button(90, 640, 22, L.MINT)
    b += pin(1150, 120, 40)
    return svg_doc(1280, 720, b)


def spool(cx, base, w, h, col, dark):
    top = base - h
    b = rect(cx - w / 2 + 8, top + 10, w - 16, h - 20, 5, fill=col, stroke=OUT, sw=4)
    y = top + 18
    while y < base - 14:
        b += path("M%s %s L%s %s" % (n1(cx - w / 2 + 11), n1(y + 3), n1(cx + w / 2 - 11), n1(y)), stroke=dark, sw=2.5)
        y += 9
    for yy in (top, base - 14):
        b += rect(cx - w / 2, yy, w, 14, 6, fill=L.WOOD_D, stroke=OUT, sw=4)
    return b


def sew_button(cx, cy, r, col, holes=4):
    b = circle(cx, cy, r, fill=col, stroke=OUT, sw=4)
    b += circle(cx, cy, r * 0.66, stroke=OUT, sw=2.5, op=0.3)
    hs = ((-1, -1), (1, -1), (-1, 1), (1, 1)) if holes == 4 else ((-1, 0), (1, 0))
    for dx, dy in hs:
        b += circle(cx + dx * r * 0.24, cy + dy * r * 0.24, r * 0.12, fill=OUT)
    return b


def pin(cx, cy, ln):
    b = path("M%s %s L%s %s" % (n1(cx), n1(cy), n1(cx - ln), n1(cy + ln)), stroke=OUT, sw=6)
    b += path("M%s %s L%s %s" % (n1(cx), n1(cy), n1(cx - ln), n1(cy + ln)), stroke=METAL, sw=2.5)
    b += circle(cx, cy, 10, fill=L.CORAL, stroke=OUT, sw=4) + circle(cx - 3, cy - 3, 3, fill="#FFFFFF", fop=0.8)
    return b


def files():
    base = "data/assets/Tools/"
    return {
        base + "Chalk.svg": chalk(),
        base + "Scissors.svg": scissors(),
        base + "ScissorsBladeTop.svg": scissors_blade(True),
        base + "ScissorsBladeBottom.svg": scissors_blade(False),
        base + "Tape.svg": tape(),
        base + "ChalkItem.svg": chalk_item(),
        base + "ScissorsItem.svg": scissors_item(),
        base + "TapeItem.svg": tape_item(),
        base + "Cloth.svg": cloth(),
        base + "ClothLeft.svg": cloth_half(True),
        base + "ClothRight.svg": cloth_half(False),
        base + "DottedLine.svg": dotted_line(),
        base + "Swatch.svg": swatch(),
        base + "SewingMachine.svg": sewing_machine(),
        base + "Needle.svg": needle(),
        base + "Table.svg": table(),
    }
