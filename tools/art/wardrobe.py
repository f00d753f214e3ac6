"""The wardrobe screen's pictures: the top board and open doors of the wardrobe (over the game's
own wall and floor, already drawn behind every screen), the rail and its hangers, the bin,
the stage, the camera button and the main menu's wardrobe button (a clothes rail).
Also the stage's mirror button and the two trays that open from it and beside the stage (the
looks' own pictures, faces and hair styles, come from tools/garments/looks.py), the twelve
stickers, and the fashion show's backdrop, curtains and spotlight.
(The characters and the worn garments come from tools/garments/worn.py.)"""
import math
from icons import *
from icons import _line

W, H = 1280, 720


def board():
    """The top board the rail hangs from, with the rail's two brackets (over the game's own wall)."""
    b = rect(0, 0, W, 70, fill=WOOD, stroke=OUT, sw=6)
    b += path("M0 58 H%d" % W, stroke=WOOD_D, sw=6)
    for x in (90, W - 90):
        b += rect(x - 12, 40, 24, 80, 6, fill=WOOD_D, stroke=OUT, sw=5)
    return svg(W, 124, b)


def door(col):
    """An open wardrobe door at the screen's edge."""
    b = rect(3, -6, 56, H + 12, fill=col, stroke=OUT, sw=6)
    b += stitch_rect(13, 90, 36, 440, 12, WHITE, sw=4, dash="12 9")
    b += circle(31, 330, 9, fill=YELLOW, stroke=OUT, sw=4)
    return svg(62, H, b)


def pole():
    b = rect(8, 10, 1264, 24, 12, fill=YELLOW_D, stroke=OUT, sw=5)
    b += rect(8, 8, 1264, 20, 10, fill=YELLOW, stroke=OUT, sw=5)
    b += path("M30 15 H1250", stroke=WHITE, sw=4, stroke_opacity=0.6)
    return svg(1280, 44, b)


def hanger(col=WOOD, dark=WOOD_D):
    # the hook's top is the picture's top centre (where the hanger swings from)
    b = path("M75 26 V18 Q75 6 84 6 Q94 6 94 16", stroke=OUT, sw=9)
    b += path("M75 26 V18 Q75 6 84 6 Q94 6 94 16", stroke="#C9CED6", sw=4)
    b += path("M75 24 L10 62 Q4 68 12 70 H138 Q146 68 140 62 Z", fill=col, stroke=OUT, sw=5)
    b += path("M75 34 L30 60 H120 Z", fill=dark, stroke=OUT, sw=3.5)
    return svg(150, 76, b)


def bin_():
    b = ellipse(90, 170, 70, 9, fill=OUT, fill_opacity=0.15)
    body = "M22 52 H158 L144 164 Q90 174 36 164 Z"
    b += path(body, fill=SKY, stroke=OUT, sw=6)
    for x in (60, 90, 120):
        b += path("M%d 66 L%d 154" % (x, x + (x - 90) * 0.12), stroke=SKY_D, sw=7)
    b += rect(12, 36, 156, 24, 12, fill=SKY_D, stroke=OUT, sw=6)
    b += path("M30 44 H110", stroke=WHITE, sw=4, stroke_opacity=0.6)
    # a friendly face so that the bin does not frighten anyone
    b += circle(70, 108, 5, fill=OUT) + circle(110, 108, 5, fill=OUT)
    b += path("M78 124 Q90 134 102 124", stroke=OUT, sw=4)
    return svg(180, 180, b)


def stage():
    b = ellipse(230, 70, 220, 44, fill=LAV_D, stroke=OUT, sw=6)
    b += ellipse(230, 58, 220, 44, fill=LAV, stroke=OUT, sw=6)
    b += ellipse(230, 58, 188, 32, fill="none", stroke=WHITE, sw=4, stroke_dasharray="14 10", stroke_opacity=0.9)
    return svg(460, 120, b)


def rail_icon(col, e, ph, **o):
    """A clothes rail with a dress and a shirt hanging on it (100x100 box)."""
    b = _line("M8 16 H92", col, e, 8)
    b += _line("M14 16 V94 M86 16 V94", col, e, 6)
    if ph == 1:
        b += path("M33 24 Q33 14 38 14", stroke=OUT, sw=3.5) + path("M67 24 Q67 14 72 14", stroke=OUT, sw=3.5)
        b += path("M25 26 H39 L43 38 L39 41 L46 82 H18 L25 41 L21 38 Z", fill=CORAL, stroke=OUT, sw=3.5)
        b += path("M58 26 L64 25 Q67 31 70 31 Q73 31 76 25 L82 26 L94 38 L87 46 L82 42 V80 H58 V42 L53 46 L46 38 Z",
                  fill=YELLOW, stroke=OUT, sw=3.5)
        b += path("M22 70 H44", stroke=WHITE, sw=3, stroke_dasharray="5 4")
    return b


def mirror(col, e, ph, **o):
    """A hand mirror: an oval glass in a frame with its handle."""
    b = _line("M62 70 L84 92", col, e, 12)
    b += path("M50 8 Q78 8 78 40 Q78 72 50 72 Q22 72 22 40 Q22 8 50 8 Z", fill=col,
              stroke=col if ph == 0 else None, sw=(8 + e) if ph == 0 else None)
    if ph == 1:
        b += path("M50 16 Q70 16 70 40 Q70 64 50 64 Q30 64 30 40 Q30 16 50 16 Z", fill=SKY, stroke=OUT, sw=3)
        b += path("M38 28 Q42 21 50 20", stroke=WHITE, sw=5)
        b += path("M36 40 L40 36", stroke=WHITE, sw=4)
        b += circle(60, 30, 2.5, fill=WHITE)
    return b


def tray(w, h, col=CREAM, edge=LAV_D):
    """A soft tray for pictures to pick from."""
    b = rect(6, 10, w - 12, h - 14, 28, fill=OUT, fill_opacity=0.18)
    b += rect(6, 4, w - 12, h - 14, 28, fill=col, stroke=OUT, sw=6)
    b += rect(20, 18, w - 40, h - 42, 18, fill="none", stroke=edge, sw=4, stroke_dasharray="12 9")
    return svg(w, h, b)


# ------------------------------------------------------------------ stickers (96x96, drawn big, shown small)
def _star_pts(cx, cy, r1, r2, n=5, rot=-90):
    out = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180.0 / n)
        out.append("%s %s" % (f(cx + r * math.cos(a)), f(cy + r * math.sin(a))))
    return "M" + " L".join(out) + " Z"


def _sticker(body):
    # a white die-cut edge round every sticker, so it reads on any cloth
    return svg(96, 96, body)


def sticker_heart():
    d = "M48 84 C20 64 8 48 8 32 C8 18 20 10 30 10 C39 10 45 15 48 22 C51 15 57 10 66 10 C76 10 88 18 88 32 C88 48 76 64 48 84 Z"
    return path(d, fill=WHITE, stroke=WHITE, sw=10) + path(d, fill=CORAL, stroke=OUT, sw=4) + \
        path("M24 28 Q26 20 34 19", stroke=WHITE, sw=5)


def sticker_star():
    d = _star_pts(48, 52, 42, 18)
    return path(d, fill=WHITE, stroke=WHITE, sw=10) + path(d, fill=YELLOW, stroke=OUT, sw=4) + \
        circle(40, 44, 3.5, fill=OUT) + circle(56, 44, 3.5, fill=OUT) + path("M42 54 Q48 60 54 54", stroke=OUT, sw=3)


def sticker_flower():
    b = ""
    for i in range(5):
        a = math.radians(-90 + i * 72)
        b += circle(48 + 24 * math.cos(a), 48 + 24 * math.sin(a), 21, fill=WHITE, stroke=WHITE, sw=10)
    for i in range(5):
        a = math.radians(-90 + i * 72)
        b += circle(48 + 24 * math.cos(a), 48 + 24 * math.sin(a), 19, fill="#FFA8C5", stroke=OUT, sw=4)
    return b + circle(48, 48, 15, fill=YELLOW, stroke=OUT, sw=4)


def sticker_bow():
    d = "M48 48 L10 24 Q4 48 10 72 Z M48 48 L86 24 Q92 48 86 72 Z"
    b = path(d, fill=WHITE, stroke=WHITE, sw=12) + path(d, fill=LAV, stroke=OUT, sw=4)
    b += path("M48 52 L36 86 L46 80 L50 88 Z M48 52 L60 86", fill=LAV_D, stroke=OUT, sw=4)
    return b + circle(48, 48, 11, fill=LAV_D, stroke=OUT, sw=4)


def sticker_rainbow():
    b = path("M6 76 A42 42 0 0 1 90 76", stroke=WHITE, sw=44, cap="butt")
    for r, col in ((36, CORAL), (28, YELLOW), (20, MINT), (12, SKY)):
        b += path("M%d 76 A%d %d 0 0 1 %d 76" % (48 - r, r, r, 48 + r), stroke=col, sw=9, cap="butt")
    b += path("M6 76 A42 42 0 0 1 90 76 M40 76 A8 8 0 0 1 56 76", stroke=OUT, sw=3.5, cap="butt")
    b += circle(14, 78, 12, fill=WHITE, stroke=OUT, sw=3.5) + circle(82, 78, 12, fill=WHITE, stroke=OUT, sw=3.5)
    return b


def sticker_moon():
    d = "M60 8 A40 40 0 1 0 88 66 A32 32 0 1 1 60 8 Z"
    return path(d, fill=WHITE, stroke=WHITE, sw=10) + path(d, fill=YELLOW, stroke=OUT, sw=4) + \
        circle(30, 52, 3.5, fill=OUT) + path("M26 64 Q32 68 38 64", stroke=OUT, sw=3)


def sticker_button():
    b = circle(48, 48, 40, fill=WHITE) + circle(48, 48, 36, fill=SKY, stroke=OUT, sw=4)
    b += circle(48, 48, 26, fill="none", stroke=SKY_D, sw=4)
    for dx, dy in ((-9, -9), (9, -9), (-9, 9), (9, 9)):
        b += circle(48 + dx, 48 + dy, 5, fill=OUT)
    return b


def sticker_pocket():
    d = "M14 16 H82 V62 Q82 86 48 86 Q14 86 14 62 Z"
    b = path(d, fill=WHITE, stroke=WHITE, sw=10) + path(d, fill=MINT, stroke=OUT, sw=4)
    b += path("M14 16 H82 V34 H14 Z", fill=MINT_D, stroke=OUT, sw=4)
    b += path("M22 42 H74 V62 Q74 78 48 78 Q22 78 22 62 Z", stroke=WHITE, sw=3, stroke_dasharray="6 5")
    return b + circle(48, 34, 6, fill=YELLOW, stroke=OUT, sw=3)


def sticker_lace():
    b = rect(4, 30, 88, 36, 14, fill=WHITE)
    b += rect(8, 34, 80, 28, 10, fill=WHITE, stroke=OUT, sw=3.5)
    for i in range(5):
        x = 16 + i * 16
        b += circle(x, 62, 8, fill=WHITE, stroke=OUT, sw=3)
        b += circle(x, 46, 4, fill="none", stroke=LAV_D, sw=2.5)
    b += path("M8 40 H88", stroke=LAV_D, sw=2.5, stroke_dasharray="4 4")
    return b


def sticker_badge():
    b = ""
    for i in range(12):
        a = math.radians(i * 30)
        b += circle(48 + 30 * math.cos(a), 42 + 30 * math.sin(a), 12, fill=WHITE)
    b += path("M30 60 L22 92 L36 84 L42 96 L48 64 Z M66 60 L74 92 L60 84 L54 96 L48 64 Z", fill=CORAL, stroke=OUT, sw=3.5)
    b += circle(48, 42, 34, fill=YELLOW_D, stroke=OUT, sw=4) + circle(48, 42, 25, fill=YELLOW, stroke=OUT, sw=3)
    return b + path(_star_pts(48, 43, 15, 7), fill=WHITE, stroke=OUT, sw=2.5)


def sticker_butterfly():
    d = "M48 48 Q30 4 10 20 Q2 40 44 52 Q8 58 18 80 Q34 92 48 58 Q62 92 78 80 Q88 58 52 52 Q94 40 86 20 Q66 4 48 48 Z"
    b = path(d, fill=WHITE, stroke=WHITE, sw=10) + path(d, fill=SKY, stroke=OUT, sw=4)
    b += circle(26, 30, 7, fill=WHITE, fill_opacity=0.8) + circle(70, 30, 7, fill=WHITE, fill_opacity=0.8)
    return b + path("M48 28 V74", stroke=OUT, sw=7) + path("M46 28 Q40 14 34 12 M50 28 Q56 14 62 12", stroke=OUT, sw=3)


def sticker_strawberry():
    d = "M48 90 Q14 70 14 42 Q14 26 30 24 H66 Q82 26 82 42 Q82 70 48 90 Z"
    b = path(d, fill=WHITE, stroke=WHITE, sw=10) + path(d, fill=CORAL, stroke=OUT, sw=4)
    for x, y in ((32, 42), (48, 40), (64, 42), (40, 56), (56, 56), (48, 70), (30, 58), (66, 58)):
        b += path("M%d %d L%d %d" % (x, y, x, y + 5), stroke=YELLOW, sw=4)
    return b + path("M28 26 Q36 10 48 22 Q60 10 68 26 Q58 34 48 28 Q38 34 28 26 Z", fill=GREEN, stroke=OUT, sw=4)


STICKERS = [sticker_heart, sticker_star, sticker_flower, sticker_bow, sticker_rainbow, sticker_moon, sticker_button,
            sticker_pocket, sticker_lace, sticker_badge, sticker_butterfly, sticker_strawberry]


# ------------------------------------------------------------------ the fashion show
def backdrop():
    """The show's stage wall: a deep evening blue with twinkling stars and a round glow behind the model."""
    defs = ('<radialGradient id="glow" cx="640" cy="400" r="420" gradientUnits="userSpaceOnUse">'
            '<stop offset="0" stop-color="#8E72D0"/><stop offset="1" stop-color="#3B2E6B"/></radialGradient>')
    b = rect(0, 0, W, H, fill="url(#glow)")
    b += rect(0, 560, W, 160, fill="#2E2455")
    b += path("M0 560 H%d" % W, stroke=YELLOW_D, sw=6)
    for i, (x, y, r) in enumerate(((150, 120, 14), (300, 230, 9), (1100, 140, 15), (980, 260, 10), (210, 420, 8),
                                   (1060, 430, 9), (420, 90, 8), (860, 80, 11))):
        b += path(_star_pts(x, y, r, r * 0.45), fill=YELLOW if i % 2 else WHITE, fill_opacity=0.9)
    for x in range(40, W, 80):  # footlights along the front of the stage
        b += circle(x, 600, 12, fill=YELLOW, stroke=OUT, sw=3) + circle(x - 3, 597, 4, fill=WHITE)
    return svg(W, H, b, defs)


def curtain(left):
    w = 680
    b = ""
    folds = 7
    for i in range(folds):
        x0 = i * w / folds
        col = "#D63E4C" if i % 2 else "#E8505C"
        b += rect(x0, 0, w / folds + 2, H, fill=col)
        b += path("M%s 0 V%d" % (f(x0 + w / folds * 0.5), H), stroke="#B32F3C", sw=6, stroke_opacity=0.6)
    edge = w - 8 if left else 8
    b += path("M%d 0 V%d" % (edge, H), stroke=YELLOW_D, sw=16)
    b += path("M0 0 V%d M%d 0 V%d" % (H, w, H), stroke=OUT, sw=6)
    # a golden tie-back
    ty = 430
    tx = w - 60 if left else 60
    b += circle(tx, ty, 22, fill=YELLOW, stroke=OUT, sw=5)
    b += path("M%d %d L%d %d L%d %d Z" % (tx - 14, ty + 16, tx + 14, ty + 16, tx, ty + 70), fill=YELLOW, stroke=OUT, sw=5)
    return svg(w, H, b)


def valance():
    b = ""
    for i in range(16):
        x = i * 80
        b += path("M%d 0 H%d V60 Q%d 100 %d 60 Z" % (x, x + 80, x + 40, x), fill="#C4303E", stroke=OUT, sw=5)
        b += circle(x + 40, 82, 7, fill=YELLOW, stroke=OUT, sw=3)
    return svg(W, 110, b)


def spotlight():
    """A soft cone of light from above onto the stage."""
    defs = ('<linearGradient id="beam" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#FFF6C8" stop-opacity="0.85"/>'
            '<stop offset="1" stop-color="#FFF6C8" stop-opacity="0.25"/></linearGradient>')
    b = path("M210 0 H290 L480 640 Q250 700 20 640 Z", fill="url(#beam)")
    b += ellipse(250, 650, 230, 46, fill="#FFF6C8", fill_opacity=0.45)
    return svg(500, 720, b, defs)


def make():
    write("Wardrobe/Board.svg", board())
    write("Wardrobe/DoorLeft.svg", door(CORAL))
    write("Wardrobe/DoorRight.svg", door(MINT))
    write("Wardrobe/Pole.svg", pole())
    write("Wardrobe/Hanger.svg", hanger())
    write("Wardrobe/Bin.svg", bin_())
    write("Wardrobe/Stage.svg", stage())
    write("Wardrobe/CameraButton.svg", button(120, YELLOW, YELLOW_D, camera, lens=SKY))
    write("Wardrobe/WardrobeButton.svg", button(150, LAV, LAV_D, rail_icon, box_frac=0.8, icon_ow=3))
    write("Wardrobe/LookButton.svg", button(120, MINT, MINT_D, mirror, box_frac=0.7))
    write("Wardrobe/LookTray.svg", tray(460, 330))
    write("Wardrobe/StickerTray.svg", tray(360, 270, edge=CORAL_D))
    for k, draw_sticker in enumerate(STICKERS):
        write("Wardrobe/Stickers/%d.svg" % (k + 1), _sticker(draw_sticker()))
    write("Wardrobe/Show/Backdrop.svg", backdrop())
    write("Wardrobe/Show/CurtainLeft.svg", curtain(True))
    write("Wardrobe/Show/CurtainRight.svg", curtain(False))
    write("Wardrobe/Show/Valance.svg", valance())
    write("Wardrobe/Show/Spotlight.svg", spotlight())


if __name__ == "__main__":
    make()
