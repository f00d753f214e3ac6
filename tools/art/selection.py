from icons import *
from cards import sparkle

W, H = 320, 420
O = 5  # outline width


def sel_card(bg, stitch=WHITE, lip_col=None):
    lip = 8
    x, y, cw, ch = 5, 5, 310, 402
    b = rect(x, y + lip, cw, ch, 36, fill=lip_col or bg, stroke=OUT, sw=6)
    b += rect(x, y, cw, ch, 36, fill=bg, stroke=OUT, sw=6)
    b += stitch_rect(x + 14, y + 14, cw - 28, ch - 28, 26, stitch, sw=4, dash="13 10")
    return b


def limb(d, col, w):
    return path(d, stroke=OUT, sw=w + 2 * O) + path(d, stroke=col, sw=w)


def face(cx, cy):
    b = ellipse(cx - 18, cy, 6, 8, fill=OUT) + ellipse(cx + 18, cy, 6, 8, fill=OUT)
    b += circle(cx - 16, cy - 3, 2.4, fill=WHITE) + circle(cx + 20, cy - 3, 2.4, fill=WHITE)
    b += circle(cx - 32, cy + 17, 9, fill=CORAL, fill_opacity=0.45)
    b += circle(cx + 32, cy + 17, 9, fill=CORAL, fill_opacity=0.45)
    b += path("M%s %s Q%s %s %s %s Z" % (f(cx - 14), f(cy + 17), f(cx), f(cy + 38), f(cx + 14), f(cy + 17)),
              fill=CORAL_D, stroke=OUT, sw=4)
    return b


def shadow(cx, cy, rx):
    return ellipse(cx, cy, rx, 11, fill=OUT, fill_opacity=0.14)


def girl():
    b = sel_card("#EEE5FF", lip_col="#D7C8F7")
    b += sparkle(52, 60, 13) + sparkle(272, 290, 10, MINT) + sparkle(60, 250, 9, CORAL)
    b += shadow(160, 384, 78)
    # pigtails and back hair
    for sx in (-1, 1):
        b += circle(160 + sx * 62, 140, 25, fill=HAIR_BROWN, stroke=OUT, sw=O)
    b += circle(160, 122, 56, fill=HAIR_BROWN, stroke=OUT, sw=O)
    # arms: one waving, one down
    b += limb("M194 206 Q222 190 236 160", SKIN, 15)
    b += circle(238, 152, 12, fill=SKIN, stroke=OUT, sw=O)
    b += limb("M126 208 Q104 234 100 262", SKIN, 15)
    b += circle(99, 268, 12, fill=SKIN, stroke=OUT, sw=O)
    # legs and shoes
    b += limb("M140 318 V368", SKIN, 16) + limb("M180 318 V368", SKIN, 16)
    b += ellipse(134, 374, 19, 10, fill=CORAL_D, stroke=OUT, sw=O)
    b += ellipse(186, 374, 19, 10, fill=CORAL_D, stroke=OUT, sw=O)
    # dress
    dress = "M126 194 Q160 186 194 194 Q206 250 238 318 Q160 340 82 318 Q114 250 126 194 Z"
    b += path(dress, fill=CORAL, stroke=OUT, sw=O)
    b += path("M96 300 Q160 318 224 300", stroke=WHITE, sw=5, stroke_dasharray="10 8", stroke_opacity=0.85)
    for (x, y) in ((124, 270), (160, 290), (198, 268), (146, 250), (178, 248), (110, 302), (210, 302), (160, 315)):
        b += circle(x, y, 6.5, fill=YELLOW, stroke=OUT, sw=2.5)
    b += path("M120 232 Q160 242 200 232", stroke=YELLOW, sw=10)
    # puff sleeves
    b += circle(124, 204, 17, fill=CORAL, stroke=OUT, sw=O) + circle(196, 204, 17, fill=CORAL, stroke=OUT, sw=O)
    # neck, collar, head
    b += rect(150, 168, 20, 28, 6, fill=SKIN, stroke=OUT, sw=O)
    b += path("M136 194 Q148 212 160 198 Q172 212 184 194 Q160 188 136 194 Z", fill=WHITE, stroke=OUT, sw=4)
    b += circle(160, 128, 48, fill=SKIN, stroke=OUT, sw=O)
    # fringe
    b += path("M112 124 Q110 74 160 74 Q210 74 208 124 Q196 100 172 98 Q166 110 150 104 Q128 104 112 124 Z",
              fill=HAIR_BROWN, stroke=OUT, sw=O)
    b += path("M132 88 Q144 80 158 80", stroke=WHITE, sw=4, stroke_opacity=0.35)
    b += face(160, 136)
    # bows on the pigtails
    for sx in (-1, 1):
        bx = 160 + sx * 50
        b += path("M%s 112 L%s 98 L%s 128 Z M%s 112 L%s 98 L%s 128 Z" % (
            bx, bx - 16, bx - 16, bx, bx + 16, bx + 16), fill=YELLOW, stroke=OUT, sw=4)
        b += circle(bx, 113, 5.5, fill=YELLOW_D, stroke=OUT, sw=3.5)
    return svg(W, H, b)


TSHIRT = "M122 190 L90 212 L106 246 L122 238 V278 H198 V238 L214 246 L230 212 L198 190 Q160 208 122 190 Z"


def boy():
    b = sel_card("#DDF0FC", lip_col="#BFE0F5")
    b += sparkle(268, 62, 13) + sparkle(52, 290, 10, CORAL) + sparkle(262, 250, 9, LAV)
    b += shadow(160, 384, 74)
    # arms
    b += limb("M216 236 Q236 216 246 182", SKIN, 15)
    b += circle(248, 174, 12, fill=SKIN, stroke=OUT, sw=O)
    b += limb("M102 240 Q94 262 96 288", SKIN, 15)
    b += circle(96, 294, 12, fill=SKIN, stroke=OUT, sw=O)
    # legs, socks, shoes
    b += limb("M140 300 V366", SKIN, 16) + limb("M180 300 V366", SKIN, 16)
    b += path("M140 352 V364 M180 352 V364", stroke=WHITE, sw=16)
    b += ellipse(134, 374, 20, 10, fill=SKY_D, stroke=OUT, sw=O)
    b += ellipse(186, 374, 20, 10, fill=SKY_D, stroke=OUT, sw=O)
    # shorts
    b += path("M122 270 H198 L206 316 H166 L160 296 L154 316 H114 Z", fill="#5877C8", stroke=OUT, sw=O)
    # t-shirt with a star
    b += path(TSHIRT, fill=MINT, stroke=OUT, sw=O)
    b += path("M140 196 Q160 212 180 196", stroke=OUT, sw=4)
    b += path(poly_d(star_pts(160, 246, 20, 9)), fill=YELLOW, stroke=OUT, sw=3.5)
    # neck, ears, head
    b += rect(150, 166, 20, 30, 6, fill=SKIN, stroke=OUT, sw=O)
    b += circle(112, 134, 11, fill=SKIN, stroke=OUT, sw=O) + circle(208, 134, 11, fill=SKIN, stroke=OUT, sw=O)
    b += circle(160, 128, 48, fill=SKIN, stroke=OUT, sw=O)
    # short spiky hair
    b += path("M112 124 Q104 72 160 72 Q216 72 208 124 Q202 104 192 98 L184 108 L174 94 L162 106 L150 94 "
              "L138 106 L128 98 Q116 104 112 124 Z", fill=HAIR_BROWN, stroke=OUT, sw=O)
    b += path("M136 84 Q148 78 162 78", stroke=WHITE, sw=4, stroke_opacity=0.35)
    b += face(160, 136)
    return svg(W, H, b)


def shirt_button(cx, cy, r, col):
    b = circle(cx, cy, r, fill=col, stroke=OUT, sw=4)
    b += circle(cx, cy, r * 0.62, fill="none", stroke=OUT, sw=2, stroke_opacity=0.35)
    for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        b += circle(cx + dx * r * 0.24, cy + dy * r * 0.24, r * 0.12, fill=OUT)
    return b


def repair():
    b = sel_card("#DDF5EC", lip_col="#BCE8D8")
    b += sparkle(52, 58, 12) + sparkle(272, 372, 10, CORAL)
    b += shadow(160, 360, 108)
    k = 1.72
    # a big shirt with a jagged tear (the back of the shirt shows through) and a few cross-stitches
    tear = ("M122 232 L134 224 L140 236 L152 226 L156 240 L168 236 L162 250 L172 260 L156 262 L150 274 "
            "L140 262 L126 268 L130 254 L116 248 Z")
    sh = path(TSHIRT, fill=SKY, stroke=OUT, sw=O / k)
    sh += path("M140 196 Q160 212 180 196", stroke=OUT, sw=4 / k)
    sh += path("M106 246 L114 228 M214 246 L206 228", stroke=SKY_D, sw=3 / k)
    t = path(tear, fill=SKY_D, stroke=OUT, sw=4 / k)
    t += path("M126 268 Q122 276 128 282 M150 274 Q156 280 152 286", stroke=OUT, sw=2.5 / k)
    for (x, y) in ((162, 240), (168, 252)):
        t += path("M%s %s l8 8 M%s %s l-8 8" % (x - 4, y - 4, x + 4, y - 4), stroke=CORAL, sw=3.2 / k)
    sh += g(t, transform="translate(164 246) scale(0.9) translate(-144 -250)")
    b += g(sh, transform="translate(160 214) scale(%s) translate(-160 -234)" % k)
    # needle going in at the tear, thread from its eye
    b += path("M222 112 C262 70 300 118 262 140 C244 150 236 168 226 186", stroke=CORAL, sw=4.5)
    needle = "M0 -4.5 L104 -3.5 Q112 0 104 3.5 L0 4.5 Q-7 0 0 -4.5 Z"
    b += g(path(needle, fill="#D9E1EA", stroke=OUT, sw=3.5) +
           ellipse(11, 0, 6.5, 2, fill=OUT) +
           path("M22 -1.6 H86", stroke=WHITE, sw=1.6, stroke_opacity=0.9),
           transform="translate(222 112) rotate(128)")
    # patch with stitching, ready to go on
    b += g(rect(-36, -31, 72, 62, 12, fill=YELLOW, stroke=OUT, sw=4.5) +
           stitch_rect(-27, -22, 54, 44, 7, OUT, sw=3, dash="7 6", stroke_opacity=0.7),
           transform="translate(236 302) rotate(12)")
    # buttons
    b += shirt_button(76, 322, 21, CORAL) + shirt_button(112, 352, 15, LAV)
    return svg(W, H, b)


def cover():
    # A section not chosen only fades back: a pale veil, no lock (nothing here is for sale).
    b = rect(2, 2, 316, 416, 40, fill="#EDE6EC", fill_opacity=0.7)
    return svg(W, H, b)


def make():
    write("Selection/Girl.svg", girl())
    write("Selection/Boy.svg", boy())
    write("Selection/Repair.svg", repair())
    write("Selection/Cover.svg", cover())


if __name__ == "__main__":
    make()
