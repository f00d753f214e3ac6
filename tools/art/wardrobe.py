"""The wardrobe screen's pictures: the top board and open doors of the wardrobe (over the game's
own wall and floor, already drawn behind every screen), the rail and its hangers, the bin,
the stage, the camera button and the main menu's wardrobe button (a clothes rail).
(The characters and the worn garments come from tools/garments/worn.py.)"""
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


if __name__ == "__main__":
    make()
