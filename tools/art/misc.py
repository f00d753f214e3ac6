import math
from icons import *
from letters import word_placed
from cards import sparkle

TITLE_COLS = [CORAL, YELLOW, MINT, SKY, LAV, CORAL, YELLOW, MINT]


def hand():
    """Pointing hand drawn pointing straight up (fingertip at the origin), then turned to point up-left."""
    o = 4.5
    b = ""
    b += rect(-12, 92, 54, 22, 7, fill=CORAL, stroke=OUT, sw=o)
    b += path("M-4 103 H36", stroke=WHITE, sw=3, stroke_dasharray="6 5", stroke_opacity=0.8)
    b += rect(-14, 38, 58, 60, 24, fill=WHITE, stroke=OUT, sw=o)
    for y in (42, 58, 74):
        b += rect(8, y, 38, 17, 8.5, fill=WHITE, stroke=OUT, sw=3.5)
    b += rect(-11, 0, 22, 66, 11, fill=WHITE, stroke=OUT, sw=o)
    b += path("M-5 12 Q-5 6 0 5", stroke="#D9CFD6", sw=3)
    b += path("M-16 64 Q-20 82 -2 88 Q14 92 20 84 Q22 76 12 74 Q2 74 -4 64 Z", fill=WHITE, stroke=OUT, sw=o)
    body = g(b, transform="translate(13 16) scale(0.92) rotate(-45)")
    return svg(120, 120, body)


def sparkle_particle():
    defs = ('<radialGradient id="sg" cx="24" cy="24" r="22" gradientUnits="userSpaceOnUse">'
            '<stop offset="0" stop-color="#FFFFFF"/><stop offset="0.45" stop-color="#FFF6C8"/>'
            '<stop offset="1" stop-color="#FFD45C"/></radialGradient>')
    b = path(sparkle_d(24, 24, 22.5, 0.2), fill="url(#sg)", stroke="#FFE58A", sw=1.5)
    b += circle(24, 24, 4.5, fill=WHITE)
    return svg(48, 48, b, defs)


def camera_flash():
    defs = ('<radialGradient id="fl" cx="640" cy="360" r="760" gradientUnits="userSpaceOnUse">'
            '<stop offset="0" stop-color="#FFFFFF" stop-opacity="1"/>'
            '<stop offset="0.45" stop-color="#FFFFFF" stop-opacity="0.92"/>'
            '<stop offset="1" stop-color="#FFFDF4" stop-opacity="0.55"/></radialGradient>')
    return svg(1280, 720, rect(0, 0, 1280, 720, fill="url(#fl)"), defs)


def dim():
    return svg(1280, 720, rect(0, 0, 1280, 720, fill="#1E1420", fill_opacity=0.5))


def logo():
    b = ""
    # ribbon tails
    for sx in (1, -1):
        def X(x):
            return 180 + sx * (x - 180)
        tail = [(X(6), 54), (X(72), 54), (X(72), 120), (X(6), 120), (X(26), 87)]
        b += path(poly_d(tail), fill=CORAL_D, stroke=OUT, sw=5)
        b += path(poly_d([(X(52), 104), (X(72), 120), (X(72), 104)]), fill="#B8443A", stroke=OUT, sw=4)
    b += rect(44, 18, 272, 88, 22, fill=CORAL, stroke=OUT, sw=5)
    b += stitch_rect(54, 28, 252, 68, 14, WHITE, sw=3, dash="9 7", stroke_opacity=0.9)
    w, width = word_placed("Quiltora", [WHITE, YELLOW], 0, 0, 62, shadow=5)
    b += g(w, transform="translate(%s 29)" % f(180 - width / 2.0))
    b += path(sparkle_d(40, 20, 15), fill=YELLOW, stroke=OUT, sw=3)
    b += path(sparkle_d(326, 118, 11), fill=WHITE, stroke=OUT, sw=2.5)
    return svg(360, 140, b)


def needle(x, y, ang, length=110, thick=5):
    d = "M0 -%s L%s -%s Q%s 0 %s %s L0 %s Q-8 0 0 -%s Z" % (
        f(thick), f(length - 8), f(thick * 0.75), f(length), f(length - 8), f(thick * 0.75), f(thick), f(thick))
    b = path(d, fill="#D9E1EA", stroke=OUT, sw=4)
    b += ellipse(13, 0, 7, thick * 0.42, fill=OUT)
    b += path("M26 -%s H%s" % (f(thick * 0.35), f(length - 24)), stroke=WHITE, sw=2, stroke_opacity=0.9)
    return g(b, transform="translate(%s %s) rotate(%s)" % (f(x), f(y), f(ang)))


def title():
    b = ""
    # thread: from the needle's eye, a loop, then a running stitch under the word
    thread = "M606 36 C652 70 634 160 560 172 C460 188 380 164 290 176 C200 188 110 168 24 180"
    b += path(thread, stroke=OUT, sw=9, stroke_dasharray="22 12")
    b += path(thread, stroke=CORAL, sw=5, stroke_dasharray="22 12")
    w, width = word_placed("Quiltora", TITLE_COLS, 0, 0, 150)
    b += g(w, transform="translate(12 14) scale(0.84)")
    b += needle(606, 36, 112, 132, 6)
    b += path(sparkle_d(622, 150, 13), fill=YELLOW, stroke=OUT, sw=3)
    b += path(sparkle_d(560, 20, 11), fill=MINT, stroke=OUT, sw=2.5)
    return svg(640, 200, b)


# ---------- background pieces
def spool(cx, base, w, h, col, dark):
    b = ""
    top = base - h
    b += rect(cx - w / 2 + 12, top + 14, w - 24, h - 28, 6, fill=col, stroke=OUT, sw=5)
    y = top + 24
    while y < base - 18:
        b += path("M%s %s L%s %s" % (f(cx - w / 2 + 16), f(y + 4), f(cx + w / 2 - 16), f(y)), stroke=dark, sw=3)
        y += 11
    b += path("M%s %s V%s" % (f(cx - w / 2 + 26), f(top + 22), f(base - 22)), stroke=WHITE, sw=6,
              stroke_opacity=0.45)
    for yy in (top, base - 20):
        b += rect(cx - w / 2, yy, w, 20, 9, fill=WOOD, stroke=OUT, sw=5)
        b += path("M%s %s H%s" % (f(cx - w / 2 + 12), f(yy + 7), f(cx + w / 2 - 30)), stroke=WHITE, sw=3,
                  stroke_opacity=0.5)
    return b


def sew_button(cx, cy, r, col, holes=4):
    b = circle(cx, cy, r, fill=col, stroke=OUT, sw=4)
    b += circle(cx, cy, r * 0.66, stroke=OUT, sw=2.5, stroke_opacity=0.3)
    if holes == 4:
        for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
            b += circle(cx + dx * r * 0.24, cy + dy * r * 0.24, r * 0.12, fill=OUT)
    else:
        b += circle(cx - r * 0.22, cy, r * 0.13, fill=OUT) + circle(cx + r * 0.22, cy, r * 0.13, fill=OUT)
    return b


def bunting(x0, y0, x1, y1, sag, n, size=46):
    cols = [CORAL, YELLOW, MINT, SKY, LAV]
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0 + sag * 2
    d = "M%s %s Q%s %s %s %s" % tuple(map(f, (x0, y0, cx, cy, x1, y1)))
    b = path(d, stroke=OUT, sw=4)

    def at(t):
        x = (1 - t) ** 2 * x0 + 2 * (1 - t) * t * cx + t * t * x1
        y = (1 - t) ** 2 * y0 + 2 * (1 - t) * t * cy + t * t * y1
        return x, y
    for i in range(n):
        t0 = (i + 0.12) / n
        t1 = (i + 0.88) / n
        (ax, ay), (bx, by) = at(t0), at(t1)
        mx, my = (ax + bx) / 2, (ay + by) / 2
        # flag hangs straight down from its two corners
        tip = (mx, my + size)
        b += path(poly_d([(ax, ay), (bx, by), tip]), fill=cols[i % len(cols)], stroke=OUT, sw=4)
        b += path(poly_d([(ax + (tip[0] - ax) * 0.2 + 4, ay + 8), (bx + (tip[0] - bx) * 0.2 - 4, by + 8),
                          (tip[0], tip[1] - 12)]), stroke=WHITE, sw=2.5, stroke_dasharray="6 5",
                  stroke_opacity=0.75)
    return b


def hoop(cx, cy, r, cloth, motif):
    b = circle(cx, cy - r - 6, 9, fill=WOOD, stroke=OUT, sw=4)
    b += circle(cx, cy, r + 8, fill=WOOD, stroke=OUT, sw=5)
    b += circle(cx, cy, r - 2, fill=cloth, stroke=OUT, sw=4)
    b += rect(cx - 10, cy - r - 20, 20, 18, 5, fill=WOOD_D, stroke=OUT, sw=4)
    b += motif
    return b


def pin_cushion(cx, cy):
    b = ellipse(cx, cy + 30, 82, 22, fill=WOOD, stroke=OUT, sw=5)
    b += path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % tuple(map(f, (
        cx - 78, cy + 24, cx - 80, cy - 52, cx, cy - 52, cx + 80, cy - 52, cx + 78, cy + 24))),
        fill=CORAL, stroke=OUT, sw=5)
    for dx in (-40, 0, 40):
        b += path("M%s %s Q%s %s %s %s" % tuple(map(f, (cx + dx * 0.3, cy - 50, cx + dx * 1.3, cy - 10,
                                                       cx + dx * 1.1, cy + 22))), stroke=CORAL_D, sw=3)
    b += path("M%s %s Q%s %s %s %s" % tuple(map(f, (cx - 50, cy - 30, cx - 40, cy - 44, cx - 20, cy - 46))),
              stroke=WHITE, sw=5, stroke_opacity=0.5)
    # pins stuck in the top
    for (x0, y0, dx, dy, col) in ((-34, -22, -18, -50, SKY), (-4, -28, -2, -58, YELLOW), (26, -24, 16, -52, LAV),
                                  (46, -10, 34, -36, MINT)):
        b += path("M%s %s L%s %s" % (f(cx + x0), f(cy + y0), f(cx + x0 + dx), f(cy + y0 + dy)), stroke=OUT, sw=6)
        b += path("M%s %s L%s %s" % (f(cx + x0), f(cy + y0), f(cx + x0 + dx), f(cy + y0 + dy)), stroke="#D9E1EA",
                  sw=2.5)
        b += circle(cx + x0 + dx, cy + y0 + dy, 10, fill=col, stroke=OUT, sw=4)
        b += circle(cx + x0 + dx - 3, cy + y0 + dy - 3, 3, fill=WHITE, fill_opacity=0.7)
    return b


def tape(points, width=30):
    """A measuring tape following a polyline path."""
    d = "M" + " ".join("%s %s" % (f(x), f(y)) for x, y in points[:1]) + " C" + \
        " ".join("%s %s" % (f(x), f(y)) for x, y in points[1:])
    b = path(d, stroke=OUT, sw=width + 8, cap="butt")
    b += path(d, stroke=YELLOW, sw=width, cap="butt")
    b += path(d, stroke=OUT, sw=width * 0.45, cap="butt", stroke_dasharray="3 9", stroke_opacity=0.55)
    return b


def wall(w, h, c1="#FFF4E0", c2="#FFEDD5", stripe=56):
    b = rect(0, 0, w, h, fill=c1)
    x = 0
    while x < w:
        b += rect(x, 0, stripe / 2.0, h, fill=c2)
        x += stripe
    return b


def bg_menu(with_toys=True):
    """The sewing room behind the menu. Without its toys it is the main menu's own backdrop, on
    which the toys stand as pictures of their own; with them, the scene's backdrop behind the
    screens that show the room without the menu (the first consent)."""
    toys = {name: body for name, body, _ in menu_toys()} if with_toys else {}

    def toy(name):
        return toys.get(name, "")
    b = wall(1280, 600)
    # little dots between stripes
    for i in range(0, 24):
        for j in range(0, 11):
            if (i + j) % 2 == 0:
                b += circle(i * 56 + 42, j * 56 + 30, 3, fill="#F7DDBB")
    # table
    b += rect(0, 574, 1280, 146, fill=WOOD)
    b += rect(0, 574, 1280, 18, fill="#F9DDB0")
    b += path("M0 574 H1280", stroke=OUT, sw=5)
    for y, x0, x1 in ((630, 340, 620), (668, 720, 1010), (700, 160, 420), (612, 900, 1080)):
        b += path("M%s %s H%s" % (x0, y, x1), stroke=WOOD_D, sw=4, stroke_opacity=0.6)
    # bunting swags in the top corners
    b += bunting(-20, 18, 440, 18, 46, 7)
    b += bunting(840, 18, 1300, 18, 46, 7)
    # embroidery hoops on the wall
    b += toy("Menu/HoopHeart") + toy("Menu/HoopStar")
    # left: spools and buttons
    b += toy("Menu/SpoolRed") + toy("Menu/SpoolBlue")
    b += sew_button(96, 640, 30, YELLOW) + sew_button(170, 672, 22, LAV, 2) + sew_button(300, 640, 20, MINT)
    # right: a spool, the pin cushion, buttons
    b += toy("Menu/SpoolYellow") + toy("Menu/PinCushion")
    b += sew_button(1060, 660, 26, CORAL) + sew_button(1200, 646, 20, SKY, 2)
    # measuring tape draped along the table
    b += tape([(380, 600), (520, 690), (720, 610), (900, 690)])
    return svg(1280, 720, b)


def menu_toys():
    """The main menu's toys, each drawn where it stands on the menu (1280x720) and cut out by a box
    (x0, y0, x1, y1) into a picture of its own, so that a tap can make it wobble. MainMenu.json puts
    each picture back in the same place."""
    heart = path(heart_d(150, 262, 30), fill=CORAL, stroke=OUT, sw=4) + \
        path(heart_d(150, 262, 30), stroke=WHITE, sw=2.5, stroke_dasharray="6 5", transform="translate(0 0)")
    star = path(poly_d(star_pts(1130, 272, 36, 16)), fill=YELLOW, stroke=OUT, sw=4)
    thread = path("M232 470 C262 430 320 480 300 540 C290 570 330 600 360 588", stroke=SKY, sw=5)
    return [
        ("Menu/HoopHeart", hoop(150, 262, 62, MINT, heart), (76, 176, 224, 336)),
        ("Menu/HoopStar", hoop(1130, 272, 56, LAV, star), (1062, 192, 1198, 340)),
        ("Menu/SpoolRed", spool(110, 584, 130, 190, CORAL, CORAL_D), (42, 386, 178, 588)),
        ("Menu/SpoolBlue", spool(248, 584, 100, 130, SKY, SKY_D) + thread, (194, 440, 364, 596)),
        ("Menu/SpoolYellow", spool(980, 584, 96, 140, YELLOW, YELLOW_D), (928, 436, 1032, 588)),
        ("Menu/PinCushion", pin_cushion(1150, 530), (1062, 430, 1244, 588)),
    ]


def cut_out(body, box):
    x0, y0, x1, y1 = box
    return svg(x1 - x0, y1 - y0, g(body, transform="translate(%s %s)" % (f(-x0), f(-y0))))


def bg_play():
    b = wall(1280, 140, c2="#FFEFDA", stripe=64)
    b += rect(0, 140, 1280, 580, fill="#F7D9A8")
    # soft wood grain
    for (y, x0, x1) in ((210, 80, 520), (260, 700, 1180), (330, 160, 380), (400, 900, 1240), (470, 40, 300),
                        (540, 520, 820), (610, 980, 1200), (660, 120, 520), (300, 480, 640), (700, 700, 900)):
        b += path("M%s %s Q%s %s %s %s" % tuple(map(f, (x0, y, (x0 + x1) / 2, y - 6, x1, y))), stroke="#EDC58C",
                  sw=4)
    # table edge
    b += rect(0, 140, 1280, 14, fill="#FBE3BA")
    b += path("M0 140 H1280", stroke=OUT, sw=4, stroke_opacity=0.8)
    # little bunting along the wall, very light
    b += bunting(-20, 8, 1300, 8, 22, 16, size=34).replace('stroke="#5A3E52"', 'stroke="#9C8494"')
    # a few quiet things at the corners
    b += sew_button(60, 680, 26, CORAL) + sew_button(112, 700, 16, SKY, 2)
    b += sew_button(1226, 676, 24, LAV) + sew_button(1180, 704, 14, MINT, 2)
    return svg(1280, 720, b)


def dress_pic(cx, cy, s, col=CORAL, dots=YELLOW):
    b = path("M-14 -58 Q-6 -50 0 -50 Q6 -50 14 -58", stroke=OUT, sw=4)
    b += path("M0 -74 Q10 -74 10 -66 Q10 -60 0 -58", stroke=OUT, sw=4)
    b += path("M-20 -52 Q0 -46 20 -52 L24 -30 Q44 10 56 52 Q0 66 -56 52 Q-44 10 -24 -30 Z", fill=col, stroke=OUT,
              sw=5)
    b += path("M-26 -20 Q0 -12 26 -20", stroke=dots, sw=8)
    for (x, y) in ((-20, 10), (18, 8), (0, 30), (-34, 40), (34, 40), (0, -2)):
        b += circle(x, y, 5, fill=dots, stroke=OUT, sw=2)
    b += path("M-48 44 Q0 56 48 44", stroke=WHITE, sw=3, stroke_dasharray="7 6", stroke_opacity=0.8)
    return g(b, transform="translate(%s %s) scale(%s)" % (f(cx), f(cy), f(s)))


# ---------- ads
# The house ads show the makers' other games, never this one: tiles like app icons, each with a
# toy of another game on it (a ball, a car, a fish, a rocket), and a big Play. No word is drawn:
# the title ("More games") is a label over the picture, in the player's language.
def toy_ball():
    b = circle(50, 52, 34, fill=CORAL, stroke=OUT, sw=5)
    b += path("M50 18 C72 32 72 72 50 86 C28 72 28 32 50 18 Z", fill=WHITE, stroke=OUT, sw=4)
    b += path("M50 18 C58 34 58 70 50 86 C42 70 42 34 50 18 Z", fill=YELLOW, stroke=OUT, sw=3)
    b += path("M26 38 Q30 28 40 24", stroke=WHITE, sw=5, stroke_opacity=0.7)
    return b


def toy_car():
    b = path("M30 58 L38 36 Q40 32 45 32 H62 Q67 32 69 36 L78 58 Z", fill=SKY, stroke=OUT, sw=5)
    b += path("M40 56 L45 40 H54 V56 Z", fill=WHITE, stroke=OUT, sw=3)
    b += path("M60 40 H64 L70 56 H60 Z", fill=WHITE, stroke=OUT, sw=3)
    b += rect(12, 54, 78, 22, 10, fill=SKY, stroke=OUT, sw=5)
    b += path("M20 62 H36", stroke=WHITE, sw=4, stroke_opacity=0.7)
    b += circle(84, 63, 4, fill=YELLOW, stroke=OUT, sw=2)
    for x in (32, 70):
        b += circle(x, 76, 11, fill=OUT) + circle(x, 76, 4.5, fill=WHITE)
    return b


def toy_fish():
    b = path(poly_d([(66, 52), (88, 34), (84, 52), (88, 70)]), fill=YELLOW, stroke=OUT, sw=5)
    b += ellipse(44, 52, 30, 21, fill=CORAL, stroke=OUT, sw=5)
    b += path("M48 34 Q56 44 48 70", stroke=CORAL_D, sw=4)
    b += path("M38 32 Q46 24 58 32", fill=YELLOW, stroke=OUT, sw=4)
    b += circle(30, 48, 6, fill=WHITE, stroke=OUT, sw=2.5) + circle(29, 48, 2.6, fill=OUT)
    b += path("M22 60 Q26 63 30 60", stroke=OUT, sw=3)
    for (x, y, r) in ((16, 26, 5), (24, 14, 3.5), (10, 12, 2.5)):
        b += circle(x, y, r, fill=WHITE, fill_opacity=0.6, stroke=WHITE, sw=2)
    return b


def toy_rocket():
    b = path("M42 66 Q50 94 58 66 Z", fill=YELLOW, stroke=OUT, sw=4)
    b += path("M46 66 Q50 82 54 66 Z", fill=CORAL)
    for sx in (1, -1):
        def X(x):
            return 50 + sx * (x - 50)
        b += path(poly_d([(X(36), 46), (X(22), 66), (X(38), 64)]), fill=CORAL, stroke=OUT, sw=4)
    b += path("M50 10 Q68 26 65 66 H35 Q32 26 50 10 Z", fill=WHITE, stroke=OUT, sw=5)
    b += path("M38 24 Q44 16 50 13", stroke="#D9E1EA", sw=4)
    b += circle(50, 38, 9, fill=SKY, stroke=OUT, sw=4)
    b += circle(47, 35, 2.5, fill=WHITE, fill_opacity=0.9)
    b += path(sparkle_d(80, 22, 8), fill=YELLOW, stroke=OUT, sw=2)
    b += path(sparkle_d(18, 30, 6), fill=WHITE, stroke=OUT, sw=2)
    return b


GAME_TILES = [(YELLOW, YELLOW_D, toy_ball), (CORAL, CORAL_D, toy_car), (MINT, MINT_D, toy_fish),
              (LAV, LAV_D, toy_rocket)]


def game_tile(cx, cy, size, col, dark, toy, rot=0):
    """A tile like an app icon with a toy of another game on it, centred at (cx, cy)."""
    h = size / 2.0
    b = rect(-h, -h + size * 0.06, size, size, size * 0.24, fill=dark, stroke=OUT, sw=5)
    b += rect(-h, -h, size, size, size * 0.24, fill=col, stroke=OUT, sw=5)
    b += rect(-h + size * 0.08, -h + size * 0.08, size * 0.84, size * 0.84, size * 0.18, fill=WHITE,
              fill_opacity=0.35)
    b += path("M%s %s H%s" % (f(-h + size * 0.22), f(-h + size * 0.12), f(h - size * 0.36)), stroke=WHITE,
              sw=size * 0.05, stroke_opacity=0.6)
    b += icon_place(toy(), 0, 0, size * 0.8)
    return g(b, transform="translate(%s %s) rotate(%s)" % (f(cx), f(cy), f(rot)))


def house_banner():
    W, H = 728, 90
    b = rect(0, 0, W, H, fill=SKY)
    for i in range(0, 30):
        b += path("M%s 0 L%s 90" % (i * 40 - 20, i * 40 + 10), stroke="#86CCF3", sw=14)
    b += rect(3, 3, W - 6, H - 6, 14, stroke=OUT, sw=5)
    # two games' tiles on the left; the title is a label over the middle, in the player's language
    for (x, rot), (col, dark, toy) in zip(((52, -7), (122, 6)), GAME_TILES[:2]):
        b += game_tile(x, 43, 56, col, dark, toy, rot)
    b += path(sparkle_d(160, 20, 9), fill=YELLOW, stroke=OUT, sw=2.5)
    # play pill on the right
    x0 = 576
    b += rect(x0, 22, 130, 54, 27, fill=GREEN_D, stroke=OUT, sw=4)
    b += rect(x0, 16, 130, 54, 27, fill=GREEN, stroke=OUT, sw=4)
    b += icon_place(play(OUT, 10, 0) + play(WHITE, 0, 1), x0 + 65, 43, 42)
    b += path(sparkle_d(x0 + 122, 18, 10), fill=YELLOW, stroke=OUT, sw=2.5)
    return svg(W, H, b)


def house_interstitial():
    W, H = 1280, 720
    b = rect(0, 0, W, H, fill="#FFE08A")
    cx, cy = 640, 400
    n = 24
    for i in range(n):
        if i % 2:
            continue
        a0 = math.radians(i * 360.0 / n)
        a1 = math.radians((i + 1) * 360.0 / n)
        R = 1600
        b += path(poly_d([(cx, cy), (cx + R * math.cos(a0), cy + R * math.sin(a0)),
                          (cx + R * math.cos(a1), cy + R * math.sin(a1))]), fill=YELLOW)
    b += circle(cx, cy, 300, fill=WHITE, fill_opacity=0.35)
    # bunting across the top; the title is a label under it, in the player's language
    b += bunting(-20, 0, 1300, 0, 30, 14, size=44)
    # four other games, like icons on a phone
    for (x, y, rot), (col, dark, toy) in zip(((250, 380, -6), (510, 360, 4), (770, 372, -3), (1030, 356, 6)),
                                             GAME_TILES):
        b += game_tile(x, y, 200, col, dark, toy, rot)
    # big play button
    b += rect(490, 560, 300, 116, 58, fill=GREEN_D, stroke=OUT, sw=6)
    b += rect(490, 548, 300, 116, 58, fill=GREEN, stroke=OUT, sw=6)
    b += path("M540 572 H640", stroke=WHITE, sw=10, stroke_opacity=0.5)
    b += icon_place(play(OUT, 10, 0) + play(WHITE, 0, 1), 640, 606, 90)
    for (x, y, r, c) in ((130, 230, 20, CORAL), (1150, 230, 22, LAV), (380, 500, 16, WHITE), (900, 500, 18, WHITE),
                         (120, 560, 22, MINT), (1160, 560, 20, SKY), (420, 630, 14, YELLOW), (860, 630, 14, CORAL)):
        b += path(sparkle_d(x, y, r), fill=c, stroke=OUT, sw=3)
    return svg(W, H, b)


def app_icon():
    # The window's and the launcher's icon: a frock on a blue tile, a needle through its hem.
    b = rect(8, 8, 240, 240, 52, fill=SKY, stroke=OUT, sw=8)
    b += stitch_rect(24, 24, 208, 208, 40, WHITE, sw=5, dash="14 10", stroke_opacity=0.9)
    b += dress_pic(128, 146, 1.32)
    b += needle(150, 214, -40, length=96, thick=6)
    b += path(sparkle_d(58, 60, 22), fill=YELLOW, stroke=OUT, sw=4)
    return svg(256, 256, b)


def make():
    write("UI/Icon.svg", app_icon())
    write("UI/Hand.svg", hand())
    write("UI/Sparkle.svg", sparkle_particle())
    write("UI/CameraFlash.svg", camera_flash())
    write("UI/Dim.svg", dim())
    write("UI/Logo.svg", logo())
    write("Menu/Title.svg", title())
    write("UI/Background/Menu.svg", bg_menu())
    write("UI/Background/MenuBare.svg", bg_menu(with_toys=False))
    for name, body, box in menu_toys():
        write(name + ".svg", cut_out(body, box))
    write("UI/Background/Play.svg", bg_play())
    write("Ads/HouseBanner.svg", house_banner())
    write("Ads/HouseInterstitial.svg", house_interstitial())


if __name__ == "__main__":
    make()
