"""Pictures of the grown-ups' side: the check, the corner, its switches and buttons, the album."""
from icons import *
from icons import _fill
from cards import card


def grownups(col, e, ph, **o):
    # a tall and a small figure side by side: "for grown-ups"
    b = _fill("M22 40 A10 10 0 1 1 42 40 A10 10 0 1 1 22 40 Z", col, e, 4)
    b += _fill("M16 88 V64 Q16 54 26 54 H38 Q48 54 48 64 V88 Z", col, e, 4)
    b += _fill("M58 58 A8 8 0 1 1 74 58 A8 8 0 1 1 58 58 Z", col, e, 4)
    b += _fill("M54 88 V76 Q54 68 62 68 H70 Q78 68 78 76 V88 Z", col, e, 4)
    return b


def folder(col, e, ph, **o):
    b = _fill("M12 30 Q12 22 20 22 H40 L48 30 H80 Q88 30 88 38 V76 Q88 84 80 84 H20 Q12 84 12 76 Z", col, e, 6)
    if ph == 1:
        b += path("M12 42 H88", stroke=OUT, sw=5)
    return b


def globe(col, e, ph, **o):
    b = circle(50, 50, 36 + e / 2.0, fill=col)
    if ph == 1:
        b += path("M14 50 H86 M50 14 C30 30 30 70 50 86 C70 70 70 30 50 14 M22 30 H78 M22 70 H78",
                  stroke=OUT, sw=4.5)
    return b


def bubble(col, e, ph, **o):
    # a speech bubble: the language
    b = _fill("M14 26 Q14 16 24 16 H76 Q86 16 86 26 V58 Q86 68 76 68 H44 L28 84 L30 68 H24 Q14 68 14 58 Z",
              col, e, 6)
    if ph == 1:
        b += path("M30 34 H70 M30 50 H60", stroke=OUT, sw=6)
    return b


def album(col, e, ph, **o):
    b = _fill("M22 14 H76 Q84 14 84 22 V80 Q84 88 76 88 H22 Z", col, e, 6)
    if ph == 1:
        b += path("M30 14 V88", stroke=OUT, sw=5)
        b += rect(40, 30, 34, 28, 5, fill=WHITE, stroke=OUT, sw=4)
        b += path("M42 56 L52 44 L58 50 L64 42 L72 56", fill=MINT, stroke=OUT, sw=3)
        b += circle(49, 38, 4, fill=YELLOW, stroke=OUT, sw=2.5)
    return b


def basket(col, e, ph, **o):
    # an empty wardrobe: an open box
    b = _fill("M16 40 H84 L76 86 H24 Z", col, e, 6)
    if ph == 1:
        b += path("M30 54 H70 M33 70 H67", stroke=OUT, sw=5)
    return b


def make():
    # The small main-menu door to the grown-ups' corner: calm grey-blue, so it does not invite a child.
    write("GrownUps/GrownUpsButton.svg", button(90, GREY, GREY_D, grownups, box_frac=0.66, icon_ow=3))
    write("GrownUps/PhotosButton.svg", button(90, YELLOW, YELLOW_D, folder, icon_ow=3))
    write("GrownUps/PolicyButton.svg", button(90, SKY, SKY_D, shield, mark="tick", mark_col=SKY_D, icon_ow=3))
    write("GrownUps/LanguageButton.svg", button(90, LAV, LAV_D, bubble, icon_ow=3))
    write("GrownUps/WebButton.svg", button(90, SKY, SKY_D, globe, icon_ow=3))
    write("GrownUps/ConsentButton.svg", button(90, MINT, MINT_D, shield, mark="minus", mark_col=MINT_D, icon_ow=3))
    write("GrownUps/WardrobeButton.svg", button(90, CORAL, CORAL_D, basket, icon_ow=3))
    write("GrownUps/Album.svg", button(120, CORAL, CORAL_D, album, box_frac=0.66))

    # The cards.
    b, _ = card(920, 620, stitch=GREY_D)
    write("GrownUps/CheckCard.svg", svg(920, 620, b))
    b, _ = card(1040, 660, stitch=MINT_D)
    write("GrownUps/CornerCard.svg", svg(1040, 660, b))

    # An answer: a big sky-blue disc that the number is written on.
    base, cx, cy, R = button_disc(170, SKY, SKY_D, ow=6)
    write("GrownUps/Answer.svg", svg(170, 170, base))
    # The check's number keys: calm sky-blue discs the digits are written on, a coral key that
    # takes the last digit back, a slot for each digit typed, and the clock of a short rest.
    base, cx, cy, R = button_disc(110, SKY, SKY_D, ow=5)
    write("GrownUps/Key.svg", svg(110, 110, base))
    write("GrownUps/DeleteKey.svg", button(110, CORAL, CORAL_D, arrow_left, icon_ow=3))
    write("GrownUps/Slot.svg", svg(64, 80, rect(4, 4, 56, 72, 14, fill=WHITE, stroke=OUT, sw=5) +
                                   path("M16 64 H48", stroke=GREY, sw=4)))
    write("GrownUps/Rest.svg", button(170, LAV, LAV_D, clock, box_frac=0.7, icon_ow=3))
    # One stitch of the ring that fills while an answer is held.
    write("GrownUps/Stitch.svg", svg(30, 30, circle(15, 15, 11, fill=GREEN, stroke=OUT, sw=4) +
                                     circle(12, 12, 3.5, fill=WHITE, fill_opacity=0.8)))

    # The photo that flies into the album: a white print with a sunny little garment on it.
    b = rect(8, 14, 464, 280, 18, fill="#E9D9C4", stroke=OUT, sw=6)
    b += rect(8, 6, 464, 280, 18, fill=WHITE, stroke=OUT, sw=6)
    b += rect(30, 26, 420, 220, 10, fill=SKY, stroke=OUT, sw=4)
    b += circle(390, 72, 26, fill=YELLOW, stroke=OUT, sw=4)
    b += path("M210 70 L270 70 L300 100 L282 116 L272 106 L284 226 L196 226 L208 106 L198 116 L180 100 Z",
              fill=CORAL, stroke=OUT, sw=5)
    b += path("M225 70 Q240 88 255 70", stroke=OUT, sw=4)
    write("GrownUps/PhotoCard.svg", svg(480, 300, b))

    # A switch: a pill with its knob right (on, green) or left (off, grey).
    for name, on in (("SwitchOn", True), ("SwitchOff", False)):
        col, dark = (GREEN, GREEN_D) if on else (GREY, GREY_D)
        b = rect(4, 10, 132, 60, 30, fill=dark, stroke=OUT, sw=5)
        b += rect(4, 4, 132, 60, 30, fill=col, stroke=OUT, sw=5)
        kx = 104 if on else 36
        b += circle(kx, 36, 24, fill="#E9D9C4", stroke=OUT, sw=5)
        b += circle(kx, 32, 24, fill=WHITE, stroke=OUT, sw=5)
        if on:
            b += path("M26 34 L36 44 L52 24", stroke=WHITE, sw=7)
        else:
            b += path("M96 26 L114 42 M114 26 L96 42", stroke=WHITE, sw=7)
        write("GrownUps/%s.svg" % name, svg(140, 76, b))
