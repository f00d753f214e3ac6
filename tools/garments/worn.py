"""The wardrobe's stage: the girl and the boy in a neutral pose and their undergarments, and every
garment as worn by its character, placed by the character's anchor points (neck, shoulders,
waist, hips). Made from the same descriptions as the rest (and, for the five mended garments, from
the repair screen's drawings), so a worn garment is the finished one put on.

A character is drawn in two pictures that the stage stacks: the body (under the garments) and the
head (over them), so that a hood or a high collar goes behind the head. Worn pictures share the
character's frame, CW x CH, centred on the stage's character object.
"""
import importlib.util
import math
import os

import draw
import geom
import looks
import palette as pal
from draw import Canvas, path, circle, svg_doc

HERE = os.path.dirname(os.path.abspath(__file__))
CW, CH = 400, 640
CX = CW / 2.0
SKIN, SKIN_D = "#FFD9B8", "#F0B98F"
HAIR = "#A0694B"
OUT = pal.OUT
O = 5  # outline of the characters

# Anchor points of both characters (picture space of the CW x CH frame).
ANCHORS = dict(neck=(CX, 196), shoulder=(58, 210), waist=(46, 340), hip=(60, 382), chin=186,
               head=(CX, 112, 74), hand=(152, 322), ankle=566)
TORSO_CENTRE = (CX, 280)
HIP_CENTRE = (CX, 372)

# The body the garments go on: capsules (segment and half width) and the torso's polygon.
ARM_W, LEG_W = 15, 17


def body_parts():
    sx, sy = ANCHORS["shoulder"]
    hx, hy = ANCHORS["hand"]
    caps = []
    for sg in (-1, 1):
        caps.append(((CX + sg * (sx - 6), sy + 6), (CX + sg * hx, hy), ARM_W))
        caps.append(((CX + sg * 28, 396), (CX + sg * 32, ANCHORS["ankle"]), LEG_W))
    caps.append(((CX, 178), (CX, 206), 16))  # neck
    ww, wy = ANCHORS["waist"]
    pw, py = ANCHORS["hip"]
    torso = [(CX - sx, sy), (CX + sx, sy), (CX + ww + 2, wy), (CX + pw, py), (CX + 48, 420), (CX - 48, 420),
             (CX - pw, py), (CX - ww - 2, wy)]
    return caps, torso


def body_distance(p):
    """How far a point lies outside the character's body (0 inside)."""
    caps, torso = body_parts()
    if geom.inside(torso, p):
        return 0.0
    d = geom.edge_dist(torso, p)
    for a, b, r in caps:
        d = min(d, max(0.0, geom.seg_dist(p, a, b) - r))
    return d


# ------------------------------------------------------------------ the characters
def limb(a, b, col, w):
    d = "M%s %s L%s %s" % (draw.n1(a[0]), draw.n1(a[1]), draw.n1(b[0]), draw.n1(b[1]))
    return path(d, stroke=OUT, sw=2 * w + 2 * O) + path(d, stroke=col, sw=2 * w)


def body_svg(girl, skin=SKIN):
    caps, torso = body_parts()
    b = "<ellipse cx=\"%s\" cy=\"612\" rx=\"110\" ry=\"14\" fill=\"%s\" fill-opacity=\"0.14\"/>" % (draw.n1(CX), OUT)
    for a, c, r in caps[:4]:
        b += limb(a, c, skin, r)
    hx, hy = ANCHORS["hand"]
    for sg in (-1, 1):
        b += circle(CX + sg * (hx + 4), hy + 6, 16, fill=skin, stroke=OUT, sw=O)
        # shoes
        b += "<ellipse cx=\"%s\" cy=\"%s\" rx=\"26\" ry=\"14\" fill=\"%s\" stroke=\"%s\" stroke-width=\"%d\"/>" % (
            draw.n1(CX + sg * 38), ANCHORS["ankle"] + 14, "#E0584B" if girl else "#4398CB", OUT, O)
    b += limb(caps[4][0], caps[4][1], skin, caps[4][2])
    b += path(draw.Canvas().d(torso), fill=skin, stroke=OUT, sw=O)
    # the undergarments: a vest and a pair of knickers, plain white
    sx, sy = ANCHORS["shoulder"]
    ww, wy = ANCHORS["waist"]
    pw, py = ANCHORS["hip"]
    q = geom.quad
    right = ([(CX + 22, sy - 4), (CX + 34, sy - 4)] + q((CX + 34, sy - 4), (CX + 38, sy + 40), (CX + sx - 6, sy + 52)) +
             [(CX + ww + 2, wy + 6)])
    vest_pts = right + [(2 * CX - x, y) for (x, y) in reversed(right)] + q((CX - 22, sy - 4), (CX, sy + 40),
                                                                             (CX + 22, sy - 4))[1:-1]
    vest = draw.Canvas().d(vest_pts)
    b += path(vest, fill="#FFFFFF", stroke=OUT, sw=4)
    leg = q((CX + pw, py + 14), (CX + 24, py + 14), (CX + 12, py + 40)) + q((CX + 12, py + 40), (CX, py + 26),
                                                                          (CX - 12, py + 40))[1:]
    knick_pts = [(CX - ww - 2, wy), (CX + ww + 2, wy)] + leg + q((CX - 12, py + 40), (CX - 24, py + 14),
                                                                   (CX - pw, py + 14))[1:]
    knickers = draw.Canvas().d(knick_pts)
    b += path(knickers, fill="#EAF4FF" if not girl else "#FFEAF2", stroke=OUT, sw=4)
    b += path("M%s %s Q%s %s %s %s" % tuple(map(draw.n1, (CX - ww + 4, wy + 10, CX, wy + 16, CX + ww - 4, wy + 10))),
              stroke=OUT, sw=2.5, op=0.35)
    return svg_doc(CW, CH, b)


# ------------------------------------------------------------------ fitting a garment
def clamp(v, lo, hi):
    return max(lo, min(hi, v))


class Fit:
    """A garment placed on a character: picture = design * (sx, sy) + (ox, oy)."""

    def __init__(self, sx, sy, ox, oy):
        self.sx, self.sy, self.ox, self.oy = sx, sy, ox, oy

    def p(self, q):
        return (q[0] * self.sx + self.ox, q[1] * self.sy + self.oy)


def part_of(family):
    return {"frock": "whole", "top": "top", "bottoms": "bottom"}[family]


def fit_made(g):
    a = g.shape.a
    if a["family"] == "bottoms":
        s = clamp(ANCHORS["hip"][0] / a["hip"][0], 0.40, 0.56)
        return Fit(s, s, CX, ANCHORS["waist"][1] - a["top"] * s)
    s = clamp(ANCHORS["shoulder"][0] / a["sw"], 0.5, 0.66)
    return Fit(s, s, CX, ANCHORS["neck"][1] - a["top"] * s)


def worn_made_svg(g, fit):
    cv = Canvas(fit.sx, fit.ox, fit.oy)
    return svg_doc(CW, CH, draw.draw_garment(g.shape, g.desc, draw.TINTED, cv, "finished"))


def made_anchors(g):
    """The garment's own anchor points, design space: what must land on the character's."""
    a = g.shape.a
    if a["family"] == "bottoms":
        return {"waist": [(-a["ww"], a["top"]), (a["ww"], a["top"])]}
    return {"neck": [(0, a["top"])], "shoulder": [(-a["sw"], a["sy"]), (a["sw"], a["sy"])]}


# The repair screen's five garments (400x440 pictures): which part they cover and where their own
# neck, shoulders or waist are; sx, sy stretch the squat table drawings to the characters.
MENDED = [
    dict(part="whole", neck=(200, 46), shoulder=(92, 62), sx=0.64, sy=0.74),   # dress
    dict(part="top", neck=(200, 56), shoulder=(138, 90), sx=0.58, sy=0.62),    # shirt
    dict(part="bottom", waist=(104, 40), sx=0.5, sy=0.62),                    # trousers
    dict(part="whole", neck=(200, 70), shoulder=(82, 70), waist=(64, 214), sx=0.6, sy=0.87),  # dungaree
    dict(part="top", neck=(200, 44), shoulder=(134, 86), sx=0.6, sy=0.62),    # jacket
]
MENDED_BUTTON, MENDED_PATCH = 56, 110


def repair_garments():
    found = importlib.util.spec_from_file_location("repair_art", os.path.join(HERE, "..", "repair", "generate.py"))
    mod = importlib.util.module_from_spec(found)
    found.loader.exec_module(mod)
    return mod.GARMENTS


def fit_mended(m):
    sx, sy = m["sx"], m["sy"]
    if m["part"] == "bottom":
        wx, wy = m["waist"]
        return Fit(sx, sy, CX - 200 * sx, ANCHORS["waist"][1] - wy * sy)
    nx, ny = m["neck"]
    return Fit(sx, sy, CX - nx * sx, ANCHORS["neck"][1] - ny * sy)


def mended_anchors(m):
    out = {}
    if "neck" in m:
        out["neck"] = [m["neck"]]
        out["shoulder"] = [(200 - m["shoulder"][0], m["shoulder"][1]), (200 + m["shoulder"][0], m["shoulder"][1])]
    if m["part"] == "bottom":
        out["waist"] = [(200 - m["waist"][0], m["waist"][1]), (200 + m["waist"][0], m["waist"][1])]
    return out


def worn_mended_svg(gm, fit):
    body = '<g transform="matrix(%.4f 0 0 %.4f %s %s)">%s</g>' % (fit.sx, fit.sy, draw.n1(fit.ox), draw.n1(fit.oy),
                                                                    gm["body"])
    return svg_doc(CW, CH, body)


def mended_outline(gm):
    """The outline of a repair drawing, from its first path (the garment's body)."""
    d = gm["body"].split('d="', 1)[1].split('"', 1)[0]
    return path_points(d)


def path_points(d):
    """Points of an SVG path made of M, L, H, V, Q and Z (curves by their end and control points)."""
    toks = d.replace(",", " ").replace("Z", " Z ").split()
    pts, cmd, i, cur = [], None, 0, (0.0, 0.0)
    while i < len(toks):
        t = toks[i]
        if t[0].isalpha():
            cmd, t = t[0], t[1:]
            if not t:
                i += 1
                if cmd == "Z":
                    continue
                t = toks[i]
        n = {"M": 2, "L": 2, "H": 1, "V": 1, "Q": 4, "C": 6}[cmd]
        vals = [float(t)] + [float(v) for v in toks[i + 1:i + n]]
        i += n
        if cmd in ("M", "L"):
            cur = (vals[0], vals[1])
        elif cmd == "H":
            cur = (vals[0], cur[1])
        elif cmd == "V":
            cur = (cur[0], vals[0])
        elif cmd == "Q":
            pts.append((vals[0], vals[1]))
            cur = (vals[2], vals[3])
        elif cmd == "C":
            pts += [(vals[0], vals[1]), (vals[2], vals[3])]
            cur = (vals[4], vals[5])
        pts.append(cur)
    return pts


# ------------------------------------------------------------------ the check
# How far a worn garment may stand away from the body, by part: sleeves and legs are loose, a
# skirt (or a top's peplum, below the waist) flares out; whatever goes above the chin must stay behind the head or lie round the neck
# (a hood, a high collar).
ROOM = {"top": 70, "bottom": 48, "whole": 96}
ANCHOR_ROOM = 24


def check_fit(name, part, outline, anchors, fit):
    errs = []
    placed = [fit.p(q) for q in outline]
    hx, hy, r = ANCHORS["head"]
    for (x, y) in placed:
        if not (0 <= x <= CW and 0 <= y <= CH):
            errs.append("%s: worn, it leaves the %dx%d picture at (%.0f, %.0f)" % (name, CW, CH, x, y))
            break
    for (x, y) in placed:
        if y < ANCHORS["chin"]:
            nx, ny = ANCHORS["neck"]
            if math.hypot(x - hx, y - hy) > r + 12 and math.hypot(x - nx, y - ny) > 60:
                errs.append("%s: worn, it shows above the neck beside the head at (%.0f, %.0f)" % (name, x, y))
                break
        elif body_distance((x, y)) > (ROOM["whole"] if part == "top" and y > ANCHORS["waist"][1] else ROOM[part]):
            errs.append("%s: worn, it stands %.0f away from the body at (%.0f, %.0f)"
                        % (name, body_distance((x, y)), x, y))
            break
    for key, pts in anchors.items():
        for k, q in enumerate(pts):
            x, y = fit.p(q)
            if key == "neck":
                want = ANCHORS["neck"]
            else:
                ax, ay = ANCHORS[key]
                want = (CX - ax if k == 0 else CX + ax, ay)
            # a garment is a little wider than the body, never narrower
            dx = abs(x - CX) - abs(want[0] - CX)
            if math.hypot(x - want[0], y - want[1]) > ANCHOR_ROOM * (2 if key == "shoulder" else 1) and not (
                    key != "neck" and 0 <= dx <= 2 * ANCHOR_ROOM and abs(y - want[1]) <= ANCHOR_ROOM):
                errs.append("%s: its %s lands at (%.0f, %.0f), the character's is at (%.0f, %.0f)"
                            % (name, key, x, y, want[0], want[1]))
    must = TORSO_CENTRE if part in ("top", "whole") else HIP_CENTRE
    if not geom.inside(placed, must):
        errs.append("%s: worn, it does not cover the %s" % (name, "body" if part != "bottom" else "hips"))
    return errs


# ------------------------------------------------------------------ files
def layout_mended(char, k, gm, fit):
    """The worn mended garment with the spots where its buttons and patch go (the stage fills them)."""
    s = (fit.sx + fit.sy) / 2.0

    def at(q):
        x, y = fit.p(q)
        return [num(x - CX), num(y - CH / 2.0)]

    children = [{"name": "Patch", "position": at(gm["patch"]), "components": [
        {"type": "PictureWidget", "size": [num(MENDED_PATCH * s), num(MENDED_PATCH * s)], "depth": 1}]}]
    for i, q in enumerate(gm["buttons"]):
        children.append({"name": "Button%d" % (i + 1), "position": at(q), "components": [
            {"type": "PictureWidget", "size": [num(MENDED_BUTTON * s), num(MENDED_BUTTON * s)], "depth": 2}]})
    return {"comment": "Mended garment %d worn by the %s, made by tools/garments/generate.py" % (k, char.lower()),
            "root": {"name": "Mended%d" % k, "components": [
                {"type": "PictureWidget", "picture": "Wardrobe/%s/Worn/Mended%d" % (char, k), "size": [CW, CH]}],
                "children": children}}


def num(v):
    r = round(v, 1)
    if r == 0:
        return 0
    return int(r) if r == int(r) else r


def files(garments):
    out = {}
    out.update(looks.files(body_svg))
    for (sec, typ, n, key), g in garments:
        out["data/assets/Wardrobe/%s/Worn/%s.svg" % (sec, key)] = worn_made_svg(g, fit_made(g))
    for k, gm in enumerate(repair_garments()):
        for char in ("Girl", "Boy"):
            fit = fit_mended(MENDED[k])
            out["data/assets/Wardrobe/%s/Worn/Mended%d.svg" % (char, k)] = worn_mended_svg(gm, fit)
            out["data/layouts/Garments/Worn/%s/Mended%d.json" % (char, k)] = layout_mended(char, k, gm, fit)
    out[OUTLINES_HEADER] = outlines_header(garments)
    return out


# ------------------------------------------------------------------ the outlines the game clips stickers to
OUTLINES_HEADER = "src/services/GarmentOutlines.h"


def worn_outlines(garments):
    """(key, outline in the character's frame with its centre at 0,0, and the finished picture's place
    of a character-frame point: finished = worn * (ax, ay) + (bx, by), centred too) of every garment."""
    out = []
    for (sec, typ, n, key), g in garments:
        fit = fit_made(g)
        fin = g.finished_canvas()
        pts = [fit.p(q) for q in g.shape.outline]
        a = fin.s / fit.sx
        # design = (worn - fit.o) / fit.s; finished = design * fin.s + fin.o
        bx = (fin.ox - 150.0) - fit.ox * a + CX * a
        by = (fin.oy - 170.0) - fit.oy * a + CH / 2.0 * a
        out.append((key, [(x - CX, y - CH / 2.0) for (x, y) in pts], (a, a, bx, by)))
    for k, gm in enumerate(repair_garments()):
        fit = fit_mended(MENDED[k])
        pts = [fit.p(q) for q in mended_outline(gm)]
        ax, ay = 1.0 / fit.sx, 1.0 / fit.sy
        bx = (CX - fit.ox) * ax - 200.0
        by = (CH / 2.0 - fit.oy) * ay - 220.0
        out.append(("Mended%d" % k, [(x - CX, y - CH / 2.0) for (x, y) in pts], (ax, ay, bx, by)))
    return out


def outlines_header(garments):
    rows = []
    for key, pts, (ax, ay, bx, by) in worn_outlines(garments):
        flat = ", ".join("{%s, %s}" % (num(x), num(y)) for (x, y) in pts)
        rows.append('    {"%s", {%.4f, %.4f}, {%.2f, %.2f}, {%s}},' % (key, ax, ay, bx, by, flat))
    return ("#pragma once\n"
            "// Made by tools/garments/generate.py from the garments' descriptions: do not edit.\n"
            "// Every garment's outline as worn on the wardrobe's stage, in the characters' frame (400x640,\n"
            "// its centre at 0,0, y down), and where a point of that frame lies on the garment's own picture\n"
            "// (the rail's): picture = worn * scale + offset, from the picture's centre.\n"
            "// clang-format off\n"
            "#include <array>\n#include <string_view>\n#include <vector>\n\n#include \"platform/Math.h\"\n\n"
            "struct GarmentOutline {\n    std::string_view key;  // \"GirlFrocks3\", \"Mended2\"\n"
            "    qe::Vec2 scale, offset;\n    std::vector<qe::Vec2> points;\n};\n\n"
            "inline const std::vector<GarmentOutline>& garmentOutlines() {\n"
            "    static const std::vector<GarmentOutline> all = {\n" + "\n".join(rows) + "\n    };\n"
            "    return all;\n}\n"
            "// clang-format on\n")


def problems(garments):
    errs = []
    for (sec, typ, n, key), g in garments:
        errs += check_fit(key, part_of(g.shape.a["family"]), g.shape.outline, made_anchors(g), fit_made(g))
    for k, gm in enumerate(repair_garments()):
        m = MENDED[k]
        errs += check_fit("Mended%d" % k, m["part"], mended_outline(gm), mended_anchors(m), fit_mended(m))
    return errs + looks.problems()
