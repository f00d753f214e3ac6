from icons import *
from letters import word_placed


def pill(w, h, color, dark, content="", ow=5):
    base, (x, y, bw, bh) = pill_base(w, h, color, dark, ow=ow)
    return svg(w, h, base + content), (x, y, bw, bh)


def outlined_icon(icon, cx, cy, box, icon_ow=3.5, **opt):
    k = box / 100.0
    e = 2 * icon_ow / k
    return icon_place(icon(OUT, e, 0, **opt) + icon(WHITE, 0, 1, **opt), cx, cy, box)


def make():
    # --- UI shared buttons
    write("UI/NextButton.svg", button(150, GREEN, GREEN_D, arrow_right, box_frac=0.62, ow=6))
    write("UI/BackButton.svg", button(120, SKY, SKY_D, arrow_left))
    write("UI/HomeButton.svg", button(120, CORAL, CORAL_D, house, door=CORAL))
    write("UI/ShareButton.svg", button(120, LAV, LAV_D, share))
    write("UI/FeedbackButton.svg", button(120, YELLOW, YELLOW_D, envelope, heart=True))

    # Cross: red round close button
    write("UI/Cross.svg", button(100, CORAL, CORAL_D, cross, box_frac=0.7, ow=4.5, icon_ow=3))

    # Tick: a big green check mark on its own
    k = 1.2
    body = g(path("M22 52 L42 72 L78 30", stroke="#3B8F4C", sw=15 + 13), transform="translate(-0 4) scale(%s)" % k)
    body += g(tick(OUT, 13, 0) + tick(GREEN, 0, 1), transform="scale(%s)" % k)
    body += g(path("M27 52 L41 66", stroke=WHITE, sw=4, stroke_opacity=0.6), transform="scale(%s)" % k)
    write("UI/Tick.svg", svg(120, 120, body))

    # --- Menu buttons
    # Play: the most inviting thing on screen: sunny ring, coral face, stitched edge, big white triangle.
    s = 240
    b = circle(120, 126, 110, fill=YELLOW_D, stroke=OUT, sw=6)
    b += circle(120, 118, 110, fill=YELLOW, stroke=OUT, sw=6)
    b += circle(120, 118, 86, fill=CORAL_D, stroke=OUT, sw=5)
    b += circle(120, 113, 86, fill=CORAL, stroke=OUT, sw=5)
    b += circle(120, 118, 98, fill="none", stroke=WHITE, sw=4, stroke_dasharray="12 10", stroke_opacity=0.9)
    b += path("M66 86 A62 62 0 0 1 132 52", stroke=WHITE, sw=9, stroke_opacity=0.5)
    b += outlined_icon(play, 128, 114, 118, icon_ow=4.5)
    write("Menu/PlayButton.svg", svg(s, s, b))

    write("Menu/PrivacyButton.svg", button(110, SKY, SKY_D, shield, mark="tick", mark_col=SKY_D))
    write("Menu/MoreGamesButton.svg", button(110, LAV, LAV_D, squares, box_frac=0.62))
    write("Menu/SoundOn.svg", button(110, MINT, MINT_D, speaker_on))
    write("Menu/SoundOff.svg", button(110, MINT, MINT_D, speaker_off))

    # --- Settings set (same family, smaller)
    write("Settings/MenuButton.svg", button(100, LAV, LAV_D, gear, box_frac=0.68, hole=LAV))
    write("Settings/Home.svg", button(90, CORAL, CORAL_D, house, door=CORAL, icon_ow=3))
    write("Settings/SoundOn.svg", button(90, MINT, MINT_D, speaker_on, icon_ow=3))
    write("Settings/SoundOff.svg", button(90, MINT, MINT_D, speaker_off, icon_ow=3))
    write("Settings/Camera.svg", button(90, YELLOW, YELLOW_D, camera, lens=SKY, icon_ow=3))
    write("Settings/Refresh.svg", button(90, GREEN, GREEN_D, refresh, icon_ow=3))
    write("Settings/Privacy.svg", button(90, SKY, SKY_D, shield, mark="tick", mark_col=SKY_D, icon_ow=3))

    # --- Rate
    write("Rate/MailButton.svg", button(110, SKY, SKY_D, envelope))
    d = poly_d(star_pts(50, 53, 44, 20))
    write("Rate/StarEmpty.svg", svg(100, 100,
        path(d, fill="#EADFD0", stroke=OUT, sw=5) +
        path(poly_d(star_pts(50, 55, 28, 12.5)), fill="#DDCFBD")))
    write("Rate/StarFull.svg", svg(100, 100,
        g(path(d, fill=YELLOW_D, stroke=OUT, sw=5), transform="translate(0 3)") +
        path(d, fill=YELLOW, stroke=OUT, sw=5) +
        path("M30 44 L42 44 L47 30", stroke=WHITE, sw=5, stroke_opacity=0.75)))

    c, (x, y, bw, bh) = pill(260, 100, GREEN, GREEN_D)
    c = c.replace("</svg>", "")
    cy = y + bh / 2
    c += outlined_icon(heart, 96, cy + 1, 66, icon_ow=3.5)
    c += outlined_icon(thumb, 164, cy - 1, 64, icon_ow=3.5)
    write("Rate/RateButton.svg", c + "</svg>\n")

    c, (x, y, bw, bh) = pill(200, 80, GREY, GREY_D)
    c = c.replace("</svg>", "")
    c += outlined_icon(clock, 100, y + bh / 2, 52, icon_ow=3)
    write("Rate/NotNowButton.svg", c + "</svg>\n")

    # --- Consent buttons
    # The agree pill and its tick are two pictures: the layout puts the tick at the pill's left end
    # and the agree text beside it, clear of it, in every language.
    write("Consent/AgreeButton.svg", pill(340, 110, GREEN, GREEN_D)[0])
    write("Consent/AgreeTick.svg", svg(70, 70, outlined_icon(tick, 35, 35, 70, icon_ow=3.5)))

    c, (x, y, bw, bh) = pill(200, 100, GREEN, GREEN_D)
    c = c.replace("</svg>", "")
    c += outlined_icon(tick, 100, y + bh / 2, 68, icon_ow=3.5)
    write("Consent/OkButton.svg", c + "</svg>\n")

    # --- Ads close: dark round button with white x
    write("Ads/AdClose.svg", button(90, "#7A6072", OUT, cross, box_frac=0.66, ow=4, icon_ow=2.5))


if __name__ == "__main__":
    make()
