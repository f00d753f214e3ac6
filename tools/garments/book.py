"""The pattern books (girl's and boy's) and the opening book.

Each book has four spreads; spread k shows the five garments of type k at fixed slots, "1" and "2"
on the left page, "3", "4" and "5" on the right page. Pages are 540x640 with the spine at the
right edge of a left page and the left edge of a right page. Right-page frame 4k is spread k's
right page at rest; frames 4k+1..4k+3 show that page lifting, standing up at the spine and gone
over it, with spread k+1's right page underneath. A half picture shows a left page with the
turning page lying foreshortened over it near the spine.
"""
import draw
from draw import n1, svg_doc, path, circle
import garment_files as gf
import palette as pal

PW, PH = 540, 640
BOOK_W, BOOK_H = 1120, 700
# slot centres relative to the book centre (spine at x = 0), and the box a garment fits in
SLOTS = {1: (-390, -110), 2: (-170, 120), 3: (150, -120), 4: (390, -120), 5: (270, 150)}
SLOT_W, SLOT_H = 170, 200

def _themes():
    L = pal.lib
    return {
        "Girl": dict(paper="#FFF6EC", stitch=L.LAV, card_stitch=L.CORAL, badge=L.CORAL, badge_d=L.CORAL_D,
                     deco=[L.CORAL, L.LAV, L.YELLOW, L.MINT], motif="heart"),
        "Boy": dict(paper="#F2F8FF", stitch=L.SKY, card_stitch=L.SKY_D, badge=L.SKY, badge_d=L.SKY_D,
                    deco=[L.SKY, L.MINT, L.YELLOW, L.CORAL], motif="star"),
    }


THEMES = _themes()


def slot_in_page(slot):
    """Slot centre in the coordinates of its page picture."""
    x, y = SLOTS[slot]
    if slot <= 2:
        return x + PW, y + PH / 2.0
    return x, y + PH / 2.0


class Gradients:
    """Linear gradients of one picture (nanosvg reads userSpaceOnUse ones)."""

    def __init__(self):
        self.defs = []

    def shade(self, x0, x1, op0, op1, col=pal.OUT):
        gid = "g%d" % len(self.defs)
        self.defs.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="0" x2="%s" y2="0">'
                         '<stop offset="0" stop-color="%s" stop-opacity="%s"/>'
                         '<stop offset="1" stop-color="%s" stop-opacity="%s"/></linearGradient>'
                         % (gid, n1(x0), n1(x1), col, op0, col, op1))
        return "url(#%s)" % gid

    def text(self):
        return "".join(self.defs)


# ---------------------------------------------------------------- page parts
def paper(side, theme, grads, outline=True):
    """A page: paper, stitched border, shadow at the spine. side "L" (spine right) or "R"."""
    r = 30
    if side == "L":
        d = "M540 6 H%d Q6 6 6 %d V%d Q6 634 %d 634 H540 Z" % (6 + r, 6 + r, 634 - r, 6 + r)
        edge = "M540 6 H%d Q6 6 6 %d V%d Q6 634 %d 634 H540" % (6 + r, 6 + r, 634 - r, 6 + r)
        border = "M520 28 H%d Q28 28 28 %d V%d Q28 612 %d 612 H520" % (28 + 22, 28 + 22, 612 - 22, 28 + 22)
        sh = '<rect x="470" y="6" width="70" height="628" fill="%s"/>' % grads.shade(470, 540, 0, 0.2)
    else:
        d = "M0 6 H%d Q534 6 534 %d V%d Q534 634 %d 634 H0 Z" % (534 - r, 6 + r, 634 - r, 534 - r)
        edge = "M0 6 H%d Q534 6 534 %d V%d Q534 634 %d 634 H0" % (534 - r, 6 + r, 634 - r, 534 - r)
        border = "M20 28 H%d Q512 28 512 %d V%d Q512 612 %d 612 H20" % (512 - 22, 28 + 22, 612 - 22, 512 - 22)
        sh = '<rect x="0" y="6" width="70" height="628" fill="%s"/>' % grads.shade(0, 70, 0.2, 0)
    b = path(d, fill=theme["paper"])
    b += path(border, stroke=theme["stitch"], sw=4, dash="14 10", op=0.8)
    b += sh
    if outline:
        b += path(edge, stroke=pal.OUT, sw=5)
    return b


def card(cx, cy, theme):
    x0, y0 = cx - SLOT_W / 2.0 + 4, cy - SLOT_H / 2.0 + 4
    w, h = SLOT_W - 8, SLOT_H - 8
    b = '<rect x="%s" y="%s" width="%s" height="%s" rx="24" fill="#FFFFFF" stroke="%s" stroke-width="3" ' \
        'stroke-opacity="0.5"/>' % (n1(x0), n1(y0 + 5), n1(w), n1(h), pal.OUT)
    b += '<rect x="%s" y="%s" width="%s" height="%s" rx="24" fill="#FFFFFF" stroke="%s" stroke-width="3.5" ' \
         'stroke-dasharray="10 7"/>' % (n1(x0), n1(y0), n1(w), n1(h), theme["card_stitch"])
    return b


def motif(kind, cx, cy, r, col, sw=3):
    if kind == "heart":
        d = pal.lib.heart_d(cx, cy, r)
    else:
        d = pal.lib.poly_d(pal.lib.star_pts(cx, cy, r, r * 0.48))
    return path(d, fill=col, stroke=pal.OUT, sw=sw)


def sparkle(cx, cy, r, col):
    return path(pal.lib.sparkle_d(cx, cy, r), fill=col, stroke=pal.OUT, sw=max(2, r * 0.16))


def garment_at(g, cx, cy, box_w=SLOT_W, box_h=SLOT_H, pad=13):
    return g.finished(draw.book_paint(g.desc), box_w, box_h, pad, "book", origin=(cx - box_w / 2.0, cy - box_h / 2.0))


def left_content(section, k, spread, theme):
    """Left page of spread k: garments "1" and "2", a badge with the spread's garment, spread dots."""
    b = ""
    bx, by = 410, 170
    b += circle(bx, by + 5, 64, fill=theme["badge_d"], stroke=pal.OUT, sw=5)
    b += circle(bx, by, 64, fill=theme["badge"], stroke=pal.OUT, sw=5)
    b += circle(bx, by, 52, stroke="#FFFFFF", sw=3, op=0.8, fop=None)
    g1 = spread[0]
    b += g1.finished(dict(draw.book_paint(g1.desc), body="#FFFFFF", shade="#F1E6EA", pattern="#FFFFFF",
                          trim="#FFFFFF", accent="#FFFFFF", button="#FFFFFF", stitch=theme["badge_d"], stitch_op=0.6),
                     84, 84, 4, "book", origin=(bx - 42, by - 42))
    b += sparkle(bx + 66, by - 52, 13, pal.lib.YELLOW) + sparkle(bx - 70, by + 46, 9, "#FFFFFF")
    for slot in (1, 2):
        cx, cy = slot_in_page(slot)
        b += card(cx, cy, theme)
        b += garment_at(spread[slot - 1], cx, cy)
    # decorations in the free corners
    b += motif(theme["motif"], 96, 560, 18, theme["deco"][0])
    b += motif(theme["motif"], 140, 590, 11, theme["deco"][2], 2.5)
    b += sparkle(470, 330, 12, theme["deco"][3])
    b += spread_dots(k, 130, 420, theme)
    return b


def spread_dots(k, cx, cy, theme):
    """Four little buttons in a column, the open spread's one coloured."""
    b = ""
    for i in range(4):
        y = cy + (i - 1.5) * 30
        col = theme["badge"] if i == k else "#FFFFFF"
        b += circle(cx, y, 10, fill=col, stroke=pal.OUT, sw=3)
    return b


def right_content(section, k, spread, theme):
    b = ""
    for slot in (3, 4, 5):
        cx, cy = slot_in_page(slot)
        b += card(cx, cy, theme)
        b += garment_at(spread[slot - 1], cx, cy)
    b += sparkle(80, 520, 16, pal.lib.YELLOW) + sparkle(120, 580, 9, theme["deco"][1])
    b += motif(theme["motif"], 460, 540, 20, theme["deco"][1])
    b += motif(theme["motif"], 430, 596, 11, theme["deco"][0], 2.5)
    b += sparkle(270, 340, 10, theme["deco"][3])
    return b


# ---------------------------------------------------------------- turning
def lifted(content_svg, side, width, theme, grads):
    """The turning page foreshortened to `width` at the spine (side "R": spine at x 0, "L": at 540),
    with the page it lies over shadowed next to its free edge."""
    k = width / float(PW)
    b = ""
    if side == "R":
        edge_x = width
        b += '<rect x="%s" y="6" width="60" height="628" fill="%s"/>' % (n1(edge_x), grads.shade(edge_x, edge_x + 60, 0.28, 0))
        t = "matrix(%s 0 0 1 0 0)" % n1s(k)
        pg = "M0 6 H%s Q%s 320 %s 634 H0 Z" % (n1(width), n1(width + 22), n1(width - 6))
    else:
        edge_x = PW - width
        b += '<rect x="%s" y="6" width="60" height="628" fill="%s"/>' % (n1(edge_x - 60), grads.shade(edge_x - 60, edge_x, 0, 0.28))
        t = "matrix(%s 0 0 1 %s 0)" % (n1s(k), n1(PW - width))
        pg = "M540 6 H%s Q%s 320 %s 634 H540 Z" % (n1(edge_x), n1(edge_x - 22), n1(edge_x + 6))
    b += path(pg, fill=theme["paper"], stroke=pal.OUT, sw=5)
    b += '<g transform="%s">%s</g>' % (t, content_svg)
    # light on the lifted side, darker towards the spine
    if side == "R":
        b += '<rect x="0" y="6" width="%s" height="628" fill="%s"/>' % (n1(width), grads.shade(0, width, 0.22, 0.0))
        b += '<rect x="%s" y="6" width="40" height="628" fill="%s"/>' % (n1(width - 40), grads.shade(width - 40, width, 0, 0.5, "#FFFFFF"))
    else:
        b += '<rect x="%s" y="6" width="%s" height="628" fill="%s"/>' % (n1(edge_x), n1(width), grads.shade(edge_x, PW, 0.0, 0.22))
        b += '<rect x="%s" y="6" width="40" height="628" fill="%s"/>' % (n1(edge_x), grads.shade(edge_x, edge_x + 40, 0.5, 0, "#FFFFFF"))
    b += path(pg, stroke=pal.OUT, sw=5)
    return b


def n1s(v):
    return ("%.4f" % v).rstrip("0").rstrip(".")


def standing(theme, grads):
    """The turning page upright over the spine, seen almost edge-on."""
    b = '<rect x="30" y="6" width="90" height="628" fill="%s"/>' % grads.shade(30, 120, 0.25, 0)
    d = "M0 2 Q30 4 44 40 V600 Q30 636 0 638 Z"
    b += path(d, fill=theme["paper"], stroke=pal.OUT, sw=5)
    b += '<rect x="0" y="20" width="40" height="600" fill="%s"/>' % grads.shade(0, 40, 0.18, 0.0)
    b += path("M22 60 V580", stroke="#FFFFFF", sw=4, op=0.7)
    return b


def files(garments):
    by_key = {key: g for (_sec, _typ, _n, key), g in garments}
    out = {}
    for section, types in gf.SECTIONS.items():
        theme = THEMES[section]
        spreads = [[by_key["%s%s%d" % (section, t, n)] for n in range(1, 6)] for t in types]
        L = [left_content(section, k, spreads[k], theme) for k in range(4)]
        R = [right_content(section, k, spreads[k], theme) for k in range(4)]
        base = "data/assets/Book/%s/" % section
        for k in range(4):
            gr = Gradients()
            body = paper("L", theme, gr) + L[k]
            out[base + "Left%d.svg" % k] = svg_doc(PW, PH, body, gr.text())
            # the left page while a page turns between spread k-1 and k (Half0 goes with the turn 0..1)
            under, over = (0, 1) if k == 0 else (k - 1, k)
            gr = Gradients()
            body = paper("L", theme, gr) + L[under] + lifted(paper_content("L", theme, L[over]), "L", 300, theme, gr)
            out[base + "Half%d.svg" % k] = svg_doc(PW, PH, body, gr.text())
        for k in range(4):
            gr = Gradients()
            out[base + "Right%d.svg" % (4 * k)] = svg_doc(PW, PH, paper("R", theme, gr) + R[k], gr.text())
            if k == 3:
                continue
            nxt = R[k + 1]
            gr = Gradients()
            body = paper("R", theme, gr) + nxt + lifted(paper_content("R", theme, R[k]), "R", 330, theme, gr)
            out[base + "Right%d.svg" % (4 * k + 1)] = svg_doc(PW, PH, body, gr.text())
            gr = Gradients()
            body = paper("R", theme, gr) + nxt + standing(theme, gr)
            out[base + "Right%d.svg" % (4 * k + 2)] = svg_doc(PW, PH, body, gr.text())
            gr = Gradients()
            body = paper("R", theme, gr) + nxt + '<rect x="0" y="6" width="110" height="628" fill="%s"/>' % \
                gr.shade(0, 110, 0.3, 0)
            out[base + "Right%d.svg" % (4 * k + 3)] = svg_doc(PW, PH, body, gr.text())
    out.update(opening_book())
    return out


def paper_content(side, theme, content):
    """Page content (without the shadows) for a turning page: the stitched border and what is on it."""
    if side == "L":
        border = "M520 28 H50 Q28 28 28 50 V590 Q28 612 50 612 H520"
    else:
        border = "M20 28 H490 Q512 28 512 50 V590 Q512 612 490 612 H20"
    return path(border, stroke=theme["stitch"], sw=4, dash="14 10", op=0.8) + content


# ---------------------------------------------------------------- the opening book
COVER, COVER_D, COVER_IN = pal.lib.MINT, pal.lib.MINT_D, "#BDEBDC"


def cover_emblem(cx, cy, s):
    """A spool of thread with a needle and a heart: the book of patterns."""
    L = pal.lib
    b = circle(cx, cy, 118 * s, fill="#FFFFFF", stroke=pal.OUT, sw=6, fop=0.9)
    b += circle(cx, cy, 100 * s, stroke=COVER_D, sw=4, op=0.9)
    # the spool
    w, h = 96 * s, 120 * s
    b += '<rect x="%s" y="%s" width="%s" height="%s" rx="8" fill="%s" stroke="%s" stroke-width="5"/>' % (
        n1(cx - w / 2 + 10 * s), n1(cy - h / 2 + 14 * s), n1(w - 20 * s), n1(h - 28 * s), L.CORAL, pal.OUT)
    for i in range(5):
        y = cy - h / 2 + 26 * s + i * 15 * s
        b += path("M%s %s L%s %s" % (n1(cx - w / 2 + 14 * s), n1(y + 5), n1(cx + w / 2 - 14 * s), n1(y)),
                  stroke=L.CORAL_D, sw=3)
    for yy in (cy - h / 2, cy + h / 2 - 20 * s):
        b += '<rect x="%s" y="%s" width="%s" height="%s" rx="8" fill="%s" stroke="%s" stroke-width="5"/>' % (
            n1(cx - w / 2), n1(yy), n1(w), n1(20 * s), L.WOOD, pal.OUT)
    b += path("M%s %s C%s %s %s %s %s %s" % (n1(cx + w / 2 - 16 * s), n1(cy + 10 * s), n1(cx + 90 * s), n1(cy + 20 * s),
                                            n1(cx + 70 * s), n1(cy + 90 * s), n1(cx + 20 * s), n1(cy + 84 * s)),
              stroke=L.CORAL_D, sw=4, dash="10 7")
    b += motif("heart", cx - 62 * s, cy - 60 * s, 16 * s, L.YELLOW)
    b += sparkle(cx + 66 * s, cy - 66 * s, 14 * s, L.YELLOW)
    return b


def board(x, y, w, h, fill, dark, stitch_col="#FFFFFF"):
    b = '<rect x="%s" y="%s" width="%s" height="%s" rx="34" fill="%s" stroke="%s" stroke-width="6"/>' % (
        n1(x), n1(y + 10), n1(w), n1(h - 10), dark, pal.OUT)
    b += '<rect x="%s" y="%s" width="%s" height="%s" rx="34" fill="%s" stroke="%s" stroke-width="6"/>' % (
        n1(x), n1(y), n1(w), n1(h - 10), fill, pal.OUT)
    b += pal.lib.stitch_rect(x + 22, y + 22, w - 44, h - 54, 20, stitch_col, sw=5, dash="16 11")
    return b


def opening_book():
    out = {}
    # 0: closed, the front cover where the right page will lie
    b = '<ellipse cx="835" cy="690" rx="270" ry="10" fill="%s" fill-opacity="0.15"/>' % pal.OUT
    b += '<rect x="570" y="24" width="530" height="664" rx="30" fill="%s" stroke="%s" stroke-width="5"/>' % (
        "#FFF4E0", pal.OUT)
    for i in range(3):
        b += path("M%d %d H%d" % (600, 670 - i * 8, 1080), stroke="#E8D7BC", sw=3)
    b += board(560, 10, 540, 680, COVER, COVER_D)
    b += '<rect x="560" y="10" width="40" height="670" rx="14" fill="%s" stroke="%s" stroke-width="5"/>' % (COVER_D, pal.OUT)
    b += cover_emblem(840, 330, 1.25)
    out["data/assets/Book/Open0.svg"] = svg_doc(BOOK_W, BOOK_H, b)
    # 1: the cover swinging open over the spine
    b = '<ellipse cx="835" cy="690" rx="270" ry="10" fill="%s" fill-opacity="0.15"/>' % pal.OUT
    b += board(560, 10, 540, 680, COVER, COVER_D)
    b += '<rect x="566" y="24" width="520" height="648" rx="22" fill="#FFF4E0" stroke="%s" stroke-width="5"/>' % pal.OUT
    for i in range(3):
        b += path("M%d %d H%d" % (590, 662 - i * 7, 1070), stroke="#E8D7BC", sw=3)
    b += '<rect x="566" y="24" width="120" height="640" fill="url(#s)"/>'
    # inside of the front cover, foreshortened, rising towards the viewer
    b += path("M560 10 L330 0 Q318 350 330 700 L560 690 Z", fill=COVER_IN, stroke=pal.OUT, sw=6)
    b += path("M540 34 L352 26 Q342 350 352 672 L540 666", stroke="#FFFFFF", sw=4, dash="14 10")
    b += '<rect x="330" y="0" width="230" height="700" fill="url(#c)"/>'
    b += path("M560 10 L330 0 Q318 350 330 700 L560 690 Z", stroke=pal.OUT, sw=6)
    defs = ('<linearGradient id="s" gradientUnits="userSpaceOnUse" x1="566" y1="0" x2="686" y2="0">'
            '<stop offset="0" stop-color="%s" stop-opacity="0.3"/><stop offset="1" stop-color="%s" stop-opacity="0"/>'
            '</linearGradient><linearGradient id="c" gradientUnits="userSpaceOnUse" x1="330" y1="0" x2="560" y2="0">'
            '<stop offset="0" stop-color="#FFFFFF" stop-opacity="0.35"/><stop offset="1" stop-color="%s" '
            'stop-opacity="0.25"/></linearGradient>' % (pal.OUT, pal.OUT, pal.OUT))
    out["data/assets/Book/Open1.svg"] = svg_doc(BOOK_W, BOOK_H, b, defs)
    # 2: the open book body behind the two pages
    b = '<ellipse cx="560" cy="690" rx="540" ry="10" fill="%s" fill-opacity="0.15"/>' % pal.OUT
    b += board(0, 0, 1120, 700, COVER, COVER_D)
    b += '<rect x="10" y="20" width="1100" height="664" rx="30" fill="#FFF4E0" stroke="%s" stroke-width="5"/>' % pal.OUT
    for i in range(3):
        b += path("M%d %d H%d" % (40, 676 - i * 7, 1080), stroke="#E8D7BC", sw=3)
    b += '<rect x="540" y="0" width="40" height="700" rx="12" fill="%s" stroke="%s" stroke-width="5"/>' % (COVER_D, pal.OUT)
    out["data/assets/Book/Open2.svg"] = svg_doc(BOOK_W, BOOK_H, b)
    return out
