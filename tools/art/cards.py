from icons import *
from letters import word_placed

PAPER = "#FFFCF6"


def card(w, h, fill=PAPER, stitch=LAV, r=40, lip=10, ow=6, lip_col="#E9D9C4"):
    x, y = ow / 2.0 + 1, ow / 2.0 + 1
    cw, ch = w - ow - 2, h - ow - 2 - lip
    b = rect(x, y + lip, cw, ch, r, fill=lip_col, stroke=OUT, sw=ow)
    b += rect(x, y, cw, ch, r, fill=fill, stroke=OUT, sw=ow)
    b += stitch_rect(x + 16, y + 16, cw - 32, ch - 32, r - 12, stitch, sw=4, dash="14 11")
    return b, (x, y, cw, ch)


def label_area(cx, cy, w, h):
    """The calm space the game writes a short label in."""
    return rect(cx - w / 2.0, cy - h / 2.0, w, h, 26, fill=CREAM)


def sparkle(cx, cy, r, col=YELLOW):
    return path(sparkle_d(cx, cy, r), fill=col, stroke=OUT, sw=max(2, r * 0.14))


# ---- small pictures used on the cards (drawn at their final size, centred)
def pic_shield(cx, cy, s, col=SKY, dark=SKY_D, mark="tick"):
    k = s / 100.0
    b = path(SHIELD, fill=dark, stroke=OUT, sw=5 / k, transform="translate(0 %s)" % f(5 / k))
    b += path(SHIELD, fill=col, stroke=OUT, sw=5 / k)
    b += path("M50 18 L74 27 V46 C74 58 68 68 60 74", stroke=WHITE, sw=5 / k, stroke_opacity=0.45)
    if mark == "tick":
        b += path("M34 50 L46 62 L67 38", stroke=OUT, sw=10 + 7 / k)
        b += path("M34 50 L46 62 L67 38", stroke=WHITE, sw=10)
    elif mark == "minus":
        b += path("M32 52 H68", stroke=OUT, sw=12 + 7 / k)
        b += path("M32 52 H68", stroke=WHITE, sw=12)
    return icon_place(b, cx, cy, s)


def pic_chart(cx, cy, s):
    k = s / 100.0
    o = 4.5 / k
    b = rect(8, 12, 84, 74, 12, fill=WHITE, stroke=OUT, sw=o)
    b += path("M20 74 H80", stroke=OUT, sw=o)
    for i, (hgt, col) in enumerate(((20, MINT), (34, YELLOW), (48, CORAL))):
        x = 24 + i * 19
        b += rect(x, 74 - hgt, 14, hgt, 3, fill=col, stroke=OUT, sw=o * 0.8)
    b += path("M22 48 L42 36 L56 40 L76 20", stroke=LAV_D, sw=5)
    b += path("M66 20 H76 V30", stroke=LAV_D, sw=5)
    return icon_place(b, cx, cy, s)


def pic_ad(cx, cy, s):
    k = s / 100.0
    o = 4.5 / k
    b = rect(8, 16, 84, 60, 12, fill=LAV_D, stroke=OUT, sw=o, transform="translate(0 %s)" % f(4 / k))
    b += rect(8, 16, 84, 60, 12, fill=LAV, stroke=OUT, sw=o)
    b += path("M40 78 L34 92 M60 78 L66 92", stroke=OUT, sw=o * 1.6)
    w, width = word_placed("AD", [WHITE], 0, 0, 34, sw=20, ow=7, gap=26, shadow=0)
    b += g(w, transform="translate(%s 29)" % f(50 - width / 2.0))
    b += path(sparkle_d(84, 16, 11), fill=YELLOW, stroke=OUT, sw=2.5)
    return icon_place(b, cx, cy, s)


def pic_heart_face(cx, cy, s):
    k = s / 100.0
    o = 5 / k
    b = path(heart_d(50, 54, 44), fill=CORAL_D, stroke=OUT, sw=o, transform="translate(0 %s)" % f(4 / k))
    b += path(heart_d(50, 52, 44), fill=CORAL, stroke=OUT, sw=o)
    b += path("M18 34 Q22 22 34 20", stroke=WHITE, sw=6, stroke_opacity=0.6)
    b += ellipse(38, 44, 4.5, 6.5, fill=OUT) + ellipse(62, 44, 4.5, 6.5, fill=OUT)
    b += circle(39.5, 41.5, 1.8, fill=WHITE) + circle(63.5, 41.5, 1.8, fill=WHITE)
    b += circle(28, 56, 6, fill=WHITE, fill_opacity=0.35) + circle(72, 56, 6, fill=WHITE, fill_opacity=0.35)
    b += path("M40 56 Q50 70 60 56 Z", fill=OUT, stroke=OUT, sw=3)
    return icon_place(b, cx, cy, s)


def make():
    # Popup panel
    b, _ = card(760, 520)
    write("UI/PopupPanel.svg", svg(760, 520, b))

    # Consent card: shield, chart and ad pictures on top; calm label area in the middle
    b, (x, y, cw, ch) = card(760, 520, stitch=SKY)
    b += pic_chart(220, 110, 124)
    b += pic_shield(380, 104, 140)
    b += pic_ad(540, 110, 124)
    b += label_area(380, 262, 600, 150)
    b += sparkle(120, 70, 14) + sparkle(650, 62, 11, MINT) + sparkle(680, 150, 9, CORAL)
    write("Consent/ConsentCard.svg", svg(760, 520, b))

    # Withdrawal card: shield with a minus; top-right corner left free for a close button
    b, _ = card(760, 520, stitch=CORAL)
    b += pic_chart(230, 116, 104)
    b += pic_shield(380, 104, 140, col=CORAL, dark=CORAL_D, mark="minus")
    b += pic_ad(530, 116, 104)
    b += label_area(380, 262, 600, 150)
    write("Consent/WithdrawCard.svg", svg(760, 520, b))

    # Policy card: a paper sheet with a blank writing area
    W, H = 900, 600
    sheet = "M16 12 H808 L884 88 V574 Q884 586 872 586 H28 Q16 586 16 574 Z"
    b = path(sheet, fill="#F1E4CF", stroke=OUT, sw=5, transform="translate(-2 4) rotate(-1.2 450 300)")
    b += path(sheet, fill=WHITE, stroke=OUT, sw=6)
    b += path("M808 12 V76 Q808 88 820 88 H884 Z", fill="#EADCC6", stroke=OUT, sw=5)
    b += rect(40, 30, 700, 74, 20, fill=CREAM)
    b += pic_shield(92, 67, 62)
    for i, col in enumerate((CORAL, YELLOW, MINT, SKY, LAV)):
        b += circle(150 + i * 30, 67, 9, fill=col, stroke=OUT, sw=3)
    b += path("M44 118 V560", stroke=CORAL, sw=2.5, stroke_opacity=0.5)
    write("Consent/PolicyCard.svg", svg(W, H, b))

    # Rate card: smiling heart on top, calm area for the star row
    b, _ = card(760, 520, stitch=CORAL)
    b += pic_heart_face(380, 88, 128)
    b += sparkle(270, 70, 16) + sparkle(495, 60, 12, MINT) + sparkle(520, 128, 9, SKY) + sparkle(245, 130, 9, LAV)
    b += label_area(380, 235, 640, 130)
    write("Rate/RateCard.svg", svg(760, 520, b))


if __name__ == "__main__":
    make()
