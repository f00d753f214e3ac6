"""The looks of the wardrobe's characters: six skin tones, six hair styles and five hair colours,
each chosen on the stage. A look is drawn in layers that the stage stacks around the garments:

    Hair<s>/Back<c>   behind the body (long hair and braids fall behind the shoulders)
    <Girl|Boy>/Body<k> the body in its undergarments, in skin tone k
    Hair<s>/Mid<c>    over the body and under every garment (only the headscarf: it covers the neck,
                      so that a collar lies over it)
    (the garments)
    Looks/Head<k>     the face and ears in skin tone k, over the garments (a hood goes behind it)
    Hair<s>/Front<c>  the fringe, the parting, the headscarf's frame round the face

The front layers stay above the chin (or within the head), so that no hair style ever covers a
collar; `problems()` proves it for every style.
"""
import math

import draw
from draw import path, circle

CW, CH = 400, 640
CX = CW / 2.0
HX, HY, HR = CX, 112, 74  # the head (same as the characters' anchor)
CHIN = 186
OUT = "#5A3E52"
O = 5

# light to deep: (skin, its shade)
SKINS = [("#FFE3CC", "#F2C4A0"), ("#F7C9A0", "#E4A878"), ("#DFA577", "#C6885A"),
         ("#B97A4E", "#9C6038"), ("#8A5634", "#704227"), ("#5E3A24", "#4B2C1A")]
# black, brown, auburn, blond, a playful pink: (hair, its shade, its shine)
HAIRS = [("#2F2529", "#1E171A", "#6B5A62"), ("#7A4A2E", "#5E3620", "#B07A56"), ("#B4502A", "#8E3B1C", "#E08158"),
         ("#F2C75C", "#D9A73A", "#FFE7A3"), ("#FF7EC2", "#E35AA3", "#FFC2E2")]
STYLES = ["short", "curly", "long", "braids", "bun", "headscarf"]
# The look each character starts with: skin, hair style, hair colour.
DEFAULTS = {"Girl": (1, 2, 1), "Boy": (1, 0, 1)}


def n1(v):
    return draw.n1(v)


def d_of(pts, closed=True):
    return draw.Canvas().d(pts, closed)


def arc_pts(cx, cy, rx, ry, a0, a1, n=24):
    """Points on an ellipse from angle a0 to a1 (degrees, 0 = right, 90 = down)."""
    out = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        out.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return out


def svg(body):
    return draw.svg_doc(CW, CH, body)


# ------------------------------------------------------------------ the head
def face(cx, cy, skin):
    k = SKINS.index(skin) if skin in SKINS else 0
    eye = "#24161E"
    b = ""
    for sg in (-1, 1):
        b += "<ellipse cx=\"%s\" cy=\"%s\" rx=\"7\" ry=\"9\" fill=\"%s\"/>" % (n1(cx + sg * 22), n1(cy), eye)
        b += circle(cx + sg * 22 + 2.5, cy - 3.5, 3, fill="#FFFFFF")
        b += circle(cx + sg * 22 - 2, cy + 3.5, 1.4, fill="#FFFFFF", fop=0.8)
    # rosy cheeks that show on every skin: stronger and rosier on the deeper tones
    cheek, op = ("#FF7A6B", 0.42) if k < 3 else ("#FF8A8A", 0.5 if k < 5 else 0.6)
    b += circle(cx - 38, cy + 18, 10, fill=cheek, fop=op) + circle(cx + 38, cy + 18, 10, fill=cheek, fop=op)
    # an open smile with a tongue, outlined so that it reads on the deepest tone too
    smile = "M%s %s Q%s %s %s %s Z" % tuple(map(n1, (cx - 15, cy + 18, cx, cy + 42, cx + 15, cy + 18)))
    b += path(smile, fill="#C93F4A", stroke=OUT if k < 4 else "#2A1A20", sw=4)
    b += path("M%s %s Q%s %s %s %s Z" % tuple(map(n1, (cx - 7, cy + 30, cx, cy + 26, cx + 7, cy + 30))),
              fill="#FF9AA2")
    return b


def head_svg(k):
    skin, shade = SKINS[k]
    b = ""
    for sg in (-1, 1):  # ears
        b += circle(HX + sg * (HR - 2), HY + 8, 13, fill=skin, stroke=OUT, sw=O)
        b += circle(HX + sg * (HR - 2), HY + 8, 6, fill=shade)
    b += circle(HX, HY, HR, fill=skin, stroke=OUT, sw=O)
    b += face(HX, HY + 18, SKINS[k])
    return svg(b)


# ------------------------------------------------------------------ hair
def cap_pts(top_lift=8, side_drop=6, fringe_y=-34, waves=5, wave=7):
    """A cap of hair over the top of the head: round the crown, a wavy fringe across the forehead."""
    pts = arc_pts(HX, HY, HR + 3, HR + top_lift, 180 + 8, 360 - 8, 30)
    # down the right temple, then the fringe back to the left
    pts.append((HX + HR + 2, HY + side_drop))
    pts.append((HX + HR - 12, HY + side_drop))
    for i in range(waves * 2 + 1):
        t = i / float(waves * 2)
        x = HX + HR - 14 - t * (2 * HR - 28)
        y = HY + fringe_y + (wave if i % 2 else 0) + 10 * math.sin(t * math.pi) * 0  # flat line of small waves
        pts.append((x, y))
    pts.append((HX - HR + 12, HY + side_drop))
    pts.append((HX - HR - 2, HY + side_drop))
    return pts


def shine(col):
    return path("M%s %s Q%s %s %s %s" % tuple(map(n1, (HX - 40, HY - 58, HX - 10, HY - 76, HX + 22, HY - 70))),
                stroke=col, sw=6, op=0.8)


def style_layers(s, c):
    """(back, mid, front) bodies of hair style s in colour c; '' for a layer it does not have."""
    hair, dark, gloss = HAIRS[c]
    st = dict(fill=hair, stroke=OUT, sw=O)
    back = mid = front = ""
    name = STYLES[s]
    if name == "short":
        back = circle(HX, HY - 8, HR + 4, **st)
        front = path(d_of(cap_pts(top_lift=10, fringe_y=-40, waves=4, wave=9)), **st) + shine(gloss)
    elif name == "curly":
        for i in range(13):
            a = math.radians(150 + i * 240 / 12.0)
            back += circle(HX + (HR + 6) * math.cos(a), HY - 4 + (HR + 4) * math.sin(a), 26, **st)
        back += circle(HX, HY - 6, HR + 10, fill=hair)
        pts = arc_pts(HX, HY, HR + 3, HR + 8, 188, 352, 30)
        curls = ""
        for i in range(7):
            x = HX - HR + 16 + i * (2 * HR - 32) / 6.0
            curls += circle(x, HY - 40 + (6 if i % 2 else 0), 16, **st)
        front = path(d_of(pts + [(HX + HR - 6, HY - 20), (HX - HR + 6, HY - 20)]), **st) + curls
        front += circle(HX - 30, HY - 64, 9, fill=gloss, fop=0.7) + circle(HX + 18, HY - 74, 7, fill=gloss, fop=0.7)
    elif name == "long":
        # falls behind the shoulders to the middle of the back
        fall = arc_pts(HX, HY - 4, HR + 10, HR + 14, 180, 360, 30)
        fall += [(HX + HR + 14, HY + 60), (HX + HR + 22, 270), (HX + HR + 8, 292), (HX + 40, 286),
                 (HX - 40, 286), (HX - HR - 8, 292), (HX - HR - 22, 270), (HX - HR - 14, HY + 60)]
        back = path(d_of(fall), **st)
        back += path("M%s %s Q%s %s %s %s" % tuple(map(n1, (HX - HR - 6, HY + 70, HX - HR - 14, 230, HX - HR - 2, 280))),
                     stroke=dark, sw=4)
        back += path("M%s %s Q%s %s %s %s" % tuple(map(n1, (HX + HR + 6, HY + 70, HX + HR + 14, 230, HX + HR + 2, 280))),
                     stroke=dark, sw=4)
        # a fringe swept to one side and locks over the temples, ending above the chin
        pts = arc_pts(HX, HY, HR + 4, HR + 8, 182, 358, 30)
        pts += [(HX + HR + 6, HY + 44), (HX + HR - 10, HY + 50), (HX + HR - 16, HY - 6), (HX + 10, HY - 44),
                (HX - 30, HY - 30), (HX - HR + 16, HY - 6), (HX - HR + 10, HY + 50), (HX - HR - 6, HY + 44)]
        front = path(d_of(pts), **st) + shine(gloss)
    elif name == "braids":
        back = circle(HX, HY - 6, HR + 4, **st)
        for sg in (-1, 1):
            x = HX + sg * (HR + 4)
            for i in range(5):
                y = HY + 40 + i * 32
                back += "<ellipse cx=\"%s\" cy=\"%s\" rx=\"19\" ry=\"20\" fill=\"%s\" stroke=\"%s\" stroke-width=\"%d\"/>" % (
                    n1(x + sg * 4 * (i % 2)), n1(y), hair, OUT, O)
            y = HY + 40 + 5 * 32 - 6
            back += circle(x, y, 10, fill="#FFD45C", stroke=OUT, sw=4)
            back += path("M%s %s L%s %s L%s %s L%s %s Z" % tuple(map(n1, (x - 12, y + 6, x + 12, y + 6, x + 8, y + 30,
                                                                          x - 8, y + 30))), **st)
        pts = arc_pts(HX, HY, HR + 3, HR + 7, 184, 356, 30)
        pts += [(HX + HR, HY + 14), (HX + HR - 12, HY + 12), (HX + 6, HY - 46), (HX, HY - 60), (HX - 6, HY - 46),
                (HX - HR + 12, HY + 12), (HX - HR, HY + 14)]
        front = path(d_of(pts), **st)
        front += path("M%s %s L%s %s" % tuple(map(n1, (HX, HY - 60, HX, HY - HR - 6))), stroke=dark, sw=4)
        front += shine(gloss)
    elif name == "bun":
        back = circle(HX, HY - HR - 18, 38, **st) + circle(HX, HY - 6, HR + 3, **st)
        back += path("M%s %s Q%s %s %s %s" % tuple(map(n1, (HX - 22, HY - HR - 28, HX, HY - HR - 44, HX + 22,
                                                             HY - HR - 28))), stroke=dark, sw=4)
        pts = arc_pts(HX, HY, HR + 3, HR + 6, 186, 354, 30)
        pts += [(HX + HR - 2, HY + 4), (HX + HR - 14, HY + 2), (HX + 30, HY - 46), (HX - 30, HY - 46),
                (HX - HR + 14, HY + 2), (HX - HR + 2, HY + 4)]
        front = path(d_of(pts), **st)
        front += path("M%s %s Q%s %s %s %s" % tuple(map(n1, (HX - 34, HY - HR - 2, HX, HY - HR - 12, HX + 34,
                                                             HY - HR - 2))), stroke="#FFD45C", sw=10)
        front += shine(gloss)
    else:  # the headscarf, in the hair colour's cloth, with white dots
        dots = ""
        # behind the head: the scarf's round and its drape onto the shoulders
        drape = arc_pts(HX, HY - 2, HR + 14, HR + 12, 180, 360, 30)
        drape += [(HX + HR + 14, HY + 50), (HX + HR + 6, 212), (HX + 64, 226), (HX - 64, 226), (HX - HR - 6, 212),
                  (HX - HR - 14, HY + 50)]
        back = path(d_of(drape), **st)
        # over the neck and under every garment: the collar of any garment lies over it
        neck = [(HX - 46, CHIN - 16), (HX + 46, CHIN - 16), (HX + 62, 224), (HX, 236), (HX - 62, 224)]
        mid = path(d_of(neck), **st)
        for (x, y) in ((HX - 30, 210), (HX + 30, 210), (HX, 222), (HX - 50, 220), (HX + 50, 220)):
            mid += circle(x, y, 4.5, fill="#FFFFFF", fop=0.85)
        # round the face: over the crown, the ears and the cheeks, ending at the jaw above the chin
        outer = arc_pts(HX, HY, HR + 12, HR + 10, 160, 380, 36)
        inner = arc_pts(HX, HY + 16, HR - 14, HR - 10, 20, -200, 36)
        front = path(d_of(outer + inner), **st)
        for i in range(7):
            a = math.radians(200 + i * 140 / 6.0)
            dots += circle(HX + (HR + 2) * math.cos(a), HY + (HR) * math.sin(a), 4.5, fill="#FFFFFF", fop=0.85)
        front += dots
        front += path("M%s %s Q%s %s %s %s" % tuple(map(n1, (HX - 50, HY - 64, HX - 10, HY - 86, HX + 30, HY - 80))),
                      stroke=gloss, sw=6, op=0.7)
    return back, mid, front


# ------------------------------------------------------------------ the check
def layer_points(body):
    """Every coordinate pair of a layer's shapes (circles by their extreme points)."""
    pts = []
    for chunk in body.split("<")[1:]:
        if chunk.startswith("circle") or chunk.startswith("ellipse"):
            def val(k):
                return float(chunk.split(' %s="' % k, 1)[1].split('"', 1)[0])
            cx, cy = val("cx"), val("cy")
            ry = val("r") if chunk.startswith("circle") else val("ry")
            pts.append((cx, cy + ry))
        elif chunk.startswith("path"):
            d = chunk.split(' d="', 1)[1].split('"', 1)[0]
            nums = [float(v) for v in d.replace("M", " ").replace("L", " ").replace("Q", " ").replace("Z", " ").split()]
            pts += list(zip(nums[0::2], nums[1::2]))
    return pts


def problems():
    errs = []
    for s in range(len(STYLES)):
        for c in range(len(HAIRS)):
            _back, mid, front = style_layers(s, c)
            for (x, y) in layer_points(front):
                if y > CHIN and math.hypot(x - HX, y - HY) > HR:
                    errs.append("hair %s: its front reaches (%.0f, %.0f), below the chin over a collar" % (STYLES[s], x, y))
                    break
            if mid and STYLES[s] != "headscarf":
                errs.append("hair %s: only the headscarf lies under the garments" % STYLES[s])
    return errs


# ------------------------------------------------------------------ the look picker's pictures (96x96)
def icon(body, x0=70, y0=0, size=260):
    """A part of the character's frame (size x size from x0, y0) drawn as a 96x96 picture."""
    k = 96.0 / size
    return draw.svg_doc(96, 96, '<g transform="matrix(%.4f 0 0 %.4f %s %s)">%s</g>' % (k, k, n1(-x0 * k), n1(-y0 * k),
                                                                                   body))


def head_body(k):
    return head_svg(k).split("\n", 1)[1].rsplit("\n</svg>", 1)[0]


def pick_files():
    out = {}
    base = "data/assets/Wardrobe/Looks/Pick/"
    for k in range(len(SKINS)):
        out[base + "Skin%d.svg" % k] = icon(head_body(k), 106, 20, 188)
    for s in range(len(STYLES)):
        back, mid, front = style_layers(s, 1)
        out[base + "Hair%d.svg" % s] = icon(back + mid + head_body(1) + front, 60, 0, 280)
    for c, (hair, dark, gloss) in enumerate(HAIRS):
        lock = ("M48 8 Q84 12 82 48 Q80 76 60 90 Q66 64 52 52 Q40 70 22 86 Q14 60 20 40 Q24 12 48 8 Z")
        b = path(lock, fill=hair, stroke=OUT, sw=5) + path("M36 24 Q48 16 62 22", stroke=gloss, sw=5, op=0.9)
        out[base + "Colour%d.svg" % c] = draw.svg_doc(96, 96, b)
    ring = circle(48, 48, 44, stroke="#FFFFFF", sw=8) + circle(48, 48, 44, stroke="#FFD45C", sw=5)
    out[base + "Ring.svg"] = draw.svg_doc(96, 96, ring)
    return out


def files(body_svg):
    out = pick_files()
    for k in range(len(SKINS)):
        out["data/assets/Wardrobe/Looks/Head%d.svg" % k] = head_svg(k)
        for char in ("Girl", "Boy"):
            out["data/assets/Wardrobe/%s/Body%d.svg" % (char, k)] = body_svg(char == "Girl", SKINS[k][0])
    for s in range(len(STYLES)):
        for c in range(len(HAIRS)):
            back, mid, front = style_layers(s, c)
            for name, body in (("Back", back), ("Mid", mid), ("Front", front)):
                if body:
                    out["data/assets/Wardrobe/Looks/Hair%d/%s%d.svg" % (s, name, c)] = svg(body)
    return out
