"""Every file derived from one garment's shape description: the pictures of the cutting and sewing
screens, the finished garment, and the two layouts."""
import geom
import shapes
import draw
from draw import Canvas, path, svg_doc
import palette as pal
import sewing_check

FRAME = 560          # cutting template and sewing cloth frame
HALF = FRAME / 2.0
CUT_W, CUT_H = 420, 480
FIN_W, FIN_H = 300, 340
SQUARE = 272         # half size of the square of cloth inside the frame
PUSH = 260           # how far a cut piece slides away
SECTIONS = {"Girl": ["Frocks", "Shirts", "Shorts", "Pants"], "Boy": ["Tops", "Shirts", "Shorts", "Pants"]}


def keys():
    out = []
    for sec, types in SECTIONS.items():
        for t in types:
            for n in range(1, 6):
                out.append((sec, t, n, "%s%s%d" % (sec, t, n)))
    return out


class Garment:
    def __init__(self, key, desc):
        self.key, self.desc = key, desc
        self.shape = shapes.build(desc)
        self.dots = shapes.corner_dots(self.shape.outline)
        self.seams = shapes.seam_path(self.shape, desc)

    def problems(self):
        errs = []
        x0, y0, x1, y1 = geom.bbox(self.shape.outline)
        if x0 < -CUT_W / 2.0 + 4 or x1 > CUT_W / 2.0 - 4 or y0 < -CUT_H / 2.0 + 4 or y1 > CUT_H / 2.0 - 4:
            errs.append("outline (%.0f %.0f %.0f %.0f) leaves the %dx%d cut-out picture"
                        % (x0, y0, x1, y1, CUT_W, CUT_H))
        errs += shapes.check_seams(self.shape.outline, self.seams)
        pts = [self.shape.outline[i] for i in self.dots]
        for i in range(4):
            for j in range(i + 1, 4):
                if geom.dist(pts[i], pts[j]) < 90:
                    errs.append("chalk dots %d and %d are too close" % (i + 1, j + 1))
        return errs

    def outline_box(self):
        return geom.bbox(self.shape.outline)

    # ------------------------------------------------------------ pictures
    def dot_points(self):
        return [self.shape.outline[i] for i in self.dots]

    def arc(self, k):
        """Outline from dot k-1 to dot k (k = 1..4; dot 0 is dot 4)."""
        i = self.dots[(k - 2) % 4]
        j = self.dots[k - 1]
        return shapes.arc(self.shape.outline, i, j)

    def finished_canvas(self, w=FIN_W, h=FIN_H, pad=14, origin=(0, 0)):
        """Where the finished picture puts the design space."""
        x0, y0, x1, y1 = geom.bbox(self.shape.outline)
        ext = self.desc.get("extent")
        if ext:
            y0 = min(y0, ext.get("top", y0))
        s = min((w - 2 * pad) / (x1 - x0), (h - 2 * pad) / (y1 - y0))
        return Canvas(s, origin[0] + w / 2.0 - (x0 + x1) / 2.0 * s, origin[1] + h / 2.0 - (y0 + y1) / 2.0 * s)

    def finished(self, paint=None, w=FIN_W, h=FIN_H, pad=14, mode="finished", origin=(0, 0)):
        paint = paint or draw.TINTED
        cv = self.finished_canvas(w, h, pad, origin)
        return draw.draw_garment(self.shape, self.desc, paint, cv, mode)

    def cut(self):
        cv = Canvas(1, CUT_W / 2.0, CUT_H / 2.0)
        return svg_doc(CUT_W, CUT_H, draw.draw_garment(self.shape, self.desc, draw.TINTED, cv, "cut"))

    def sew_cloth(self):
        cv = Canvas(1, HALF, HALF)
        return svg_doc(FRAME, FRAME, draw.draw_garment(self.shape, self.desc, draw.TINTED, cv, "flat"))

    def piece(self, k):
        cv = Canvas(1, HALF, HALF)
        S = SQUARE
        corners = [(-S, -S), (S, -S), (S, S), (-S, S)]
        dp = self.dot_points()
        ca, cb = corners[(k - 2) % 4], corners[k - 1]
        # a sliver past the far ray so neighbouring pieces overlap instead of leaving a hairline
        nxt = corners[k % 4]
        step = ((nxt[0] - cb[0]) / (2 * S) * 3, (nxt[1] - cb[1]) / (2 * S) * 3)
        cb2 = (cb[0] + step[0], cb[1] + step[1])
        arc = self.arc(k)
        poly = [ca, cb, cb2, dp[k - 1]] + list(reversed(arc))[1:-1] + [dp[(k - 2) % 4]]
        body = path(cv.d(poly), fill="#FFFFFF")
        body += "\n" + path(cv.d([ca, cb], False), stroke=pal.OUT, sw=4, cap="square")
        # hide the cut-out's outline under the piece, then mark where to cut
        body += "\n" + path(cv.d(arc, False), stroke="#FFFFFF", sw=9, cap="butt")
        body += "\n" + chalk_marks(cv, arc)
        return svg_doc(FRAME, FRAME, body)

    def chalk_line(self, k):
        cv = Canvas(1, HALF, HALF)
        return svg_doc(FRAME, FRAME, chalk_marks(cv, self.arc(k)))

    def seam(self, k):
        cv = Canvas(1, HALF, HALF)
        a, b = self.seams[k - 1], self.seams[k]
        d = cv.d([a, b], False)
        body = path(d, stroke=pal.OUT, sw=9, op=0.28, dash="1 13")
        body += "\n" + path(d, stroke="#FFFFFF", sw=6, dash="1 13")
        return svg_doc(FRAME, FRAME, body)

    # ------------------------------------------------------------ layouts
    def cutting_layout(self):
        dp = [(round(x, 1), round(y, 1)) for (x, y) in self.dot_points()]
        pushes = [(-PUSH, 0), (0, -PUSH), (PUSH, 0), (0, PUSH)]

        def dot(k, extra_child):
            x, y = dp[k - 1]
            return {"name": str(k), "tag": "Dot", "position": [x, y],
                    "components": [{"type": "PictureWidget", "picture": "Garments/Dot", "size": [56, 56], "depth": 30},
                                   {"type": "TriggerArea", "size": [40, 40]}],
                    "children": [{"name": "Number", "components": [
                        {"type": "Label", "text": str(k), "fontSize": 26, "depth": 31}]}, extra_child(k, x, y)]}

        def line(k, x, y):
            return {"name": "Line", "active": False, "position": [num(-x), num(-y)], "components": [
                {"type": "PictureWidget", "picture": "Garments/%s/ChalkLine%d" % (self.key, k), "size": [FRAME, FRAME],
                 "depth": 20}]}

        def piece(k, x, y):
            px, py = pushes[k - 1]
            return {"name": "Piece", "position": [num(-x), num(-y)], "components": [
                {"type": "PictureWidget", "picture": "Garments/%s/Piece%d" % (self.key, k), "size": [FRAME, FRAME],
                 "depth": 10},
                {"type": "TweenPosition", "enabled": False, "from": [num(-x), num(-y), 0],
                 "to": [num(-x + px), num(-y + py), 0], "duration": 0.8, "curve": "EaseIn"},
                {"type": "TweenAlpha", "enabled": False, "from": 1, "to": 0, "duration": 0.8}]}

        root = {"name": self.key, "active": False, "children": [
            {"name": "ChalkDots", "children": [dot(k, line) for k in range(1, 5)]},
            {"name": "CuttingDots", "active": False, "children": [dot(k, piece) for k in range(1, 5)]},
            {"name": "FinalDress", "active": False, "components": [
                {"type": "PictureWidget", "picture": "Garments/%s/Cut" % self.key, "size": [CUT_W, CUT_H], "depth": 5}]},
        ]}
        return {"comment": "Cutting template of %s, made by tools/garments/generate.py from data/garments/%s.json"
                           % (self.key, self.key), "root": root}

    def sewing_layout(self):
        pts = self.seams
        dots = []
        for k in range(1, 8):
            x, y = pts[k]
            dots.append({"name": str(k), "tag": "Dot", "position": [num(x), num(y)], "components": [
                {"type": "PictureWidget", "picture": "Garments/Dot", "size": [44, 44], "depth": 30},
                {"type": "TriggerArea", "size": [24, 24]}]})
        seams = [{"name": str(k), "components": [
            {"type": "PictureWidget", "picture": "Garments/%s/Seam%d" % (self.key, k), "size": [FRAME, FRAME],
             "depth": 20}]} for k in range(1, 8)]
        tx0, ty0, tx1, ty1 = sewing_check.travel(pts)
        root = {"name": "Cloth", "components": [
            {"type": "PictureWidget", "picture": "Garments/%s/SewCloth" % self.key, "size": [FRAME, FRAME], "depth": 10}],
            "children": [{"name": "Dots", "children": dots}, {"name": "Seams", "children": seams},
                         {"name": "Start", "position": [num(pts[0][0]), num(pts[0][1])]},
                         {"name": "TravelMin", "position": [num(tx0), num(ty0)]},
                         {"name": "TravelMax", "position": [num(tx1), num(ty1)]}]}
        return {"comment": "Sewing cloth of %s, made by tools/garments/generate.py from data/garments/%s.json"
                           % (self.key, self.key), "root": root}


def num(v):
    r = round(v, 1)
    if r == 0:
        return 0
    return int(r) if r == int(r) else r


def chalk_marks(cv, arc):
    d = cv.d(arc, False)
    return (path(d, stroke=pal.OUT, sw=9, op=0.22, dash="13 9", cap="butt") + "\n" +
            path(d, stroke="#FFFFFF", sw=5.5, dash="13 9", cap="butt"))


def dot_picture():
    b = draw.circle(28, 30, 23, fill=pal.OUT, fop=0.25)
    b += draw.circle(28, 28, 23, fill="#FFFFFF", stroke=pal.OUT, sw=5)
    b += draw.circle(28, 28, 14.5, stroke=pal.OUT, sw=2, op=0.25)
    b += path("M17 20 Q21 14 28 13", stroke="#FFFFFF", sw=3, op=0.9)
    return svg_doc(56, 56, b)


def cloth_square():
    """The plain square of cloth that the four pieces and the cut-out make together."""
    S = SQUARE
    cv = Canvas(1, HALF, HALF)
    pts = [(-S, -S), (S, -S), (S, S), (-S, S)]
    return svg_doc(FRAME, FRAME, path(cv.d(pts), fill="#FFFFFF", stroke=pal.OUT, sw=4, join="miter"))


def files(garments):
    out = {}
    out["data/assets/Garments/Dot.svg"] = dot_picture()
    out["data/assets/Garments/ClothSquare.svg"] = cloth_square()
    for (sec, typ, n, key), g in garments:
        base = "data/assets/Garments/%s/" % key
        out["data/assets/Sewing/%s/%s/%d.svg" % (sec, typ, n)] = svg_doc(FIN_W, FIN_H, g.finished())
        out[base + "Cut.svg"] = g.cut()
        for k in range(1, 5):
            out[base + "Piece%d.svg" % k] = g.piece(k)
            out[base + "ChalkLine%d.svg" % k] = g.chalk_line(k)
        out[base + "SewCloth.svg"] = g.sew_cloth()
        for k in range(1, 8):
            out[base + "Seam%d.svg" % k] = g.seam(k)
        out["data/layouts/Garments/Cutting/%s.json" % key] = g.cutting_layout()
        out["data/layouts/Garments/Sewing/%s.json" % key] = g.sewing_layout()
    return out
