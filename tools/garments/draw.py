"""Drawing of a garment from its shape: the finished garment, the cut-out piece, the flat sewing
cloth, and the small coloured garment of the pattern book.

Pictures that the game tints are drawn in white and very light greys with the dark outline, so the
tint (a multiplication) gives the cloth colour with darker shades. Book garments use the palette.
"""
import math

import geom
import palette as pal

# ---------------------------------------------------------------- paints
TINTED = dict(body="#FFFFFF", shade="#E4E0E3", trim="#FFFFFF", trim_shade="#EEEBED", pattern="#DCD7DA",
              accent="#F3F1F2", accent_shade="#D6D1D4", stitch=pal.OUT, stitch_op=0.45, line=pal.OUT,
              button="#F8F8F8", hole=pal.OUT)


def book_paint(desc):
    bk = desc.get("book", {})
    body, shade = pal.named(bk.get("color", "coral"))
    acc, acc_d = pal.named(bk.get("accent", "yellow"))
    trim, trim_d = pal.named(bk.get("trim", "white"))
    pat = bk.get("pattern")
    pattern = pal.named(pat)[0] if pat else "#FFFFFF"
    return dict(body=body, shade=shade, trim=trim, trim_shade=trim_d, pattern=pattern, accent=acc,
                accent_shade=acc_d, stitch="#FFFFFF", stitch_op=0.9, line=pal.OUT, button=acc, hole=pal.OUT)


# ---------------------------------------------------------------- numbers and canvas
def n1(v):
    r = round(v, 1)
    if r == int(r):
        return str(int(r))
    return "%.1f" % r


class Canvas:
    """Maps design space to picture space: p * s + (ox, oy). Stroke widths are picture pixels."""

    def __init__(self, s=1.0, ox=0.0, oy=0.0):
        self.s, self.ox, self.oy = s, ox, oy

    def p(self, q):
        return (q[0] * self.s + self.ox, q[1] * self.s + self.oy)

    def d(self, pts, closed=True):
        toks = []
        for q in pts:
            x, y = self.p(q)
            t = n1(x) + " " + n1(y)
            if not toks or toks[-1] != t:
                toks.append(t)
        if not toks:
            return ""
        s = "M" + toks[0]
        if len(toks) > 1:
            s += " L" + " ".join(toks[1:])
        return s + (" Z" if closed else "")


def attr_str(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        if isinstance(v, float):
            v = n1(v) if abs(v) >= 0.1 or v == 0 else ("%.2f" % v)
        out.append('%s="%s"' % (k.rstrip("_").replace("_", "-"), v))
    return " ".join(out)


def path(d, fill="none", stroke=None, sw=None, op=None, dash=None, cap=None, join="round", fop=None):
    if stroke is None:
        join = None
        cap = None
    elif cap is None:
        cap = "round"
    return "<path %s/>" % attr_str(d=d, fill=fill, fill_opacity=fop, stroke=stroke,
                                   stroke_width=float(sw) if sw is not None else None, stroke_opacity=op,
                                   stroke_dasharray=dash, stroke_linecap=cap, stroke_linejoin=join)


def circle(cx, cy, r, fill="none", stroke=None, sw=None, op=None, fop=None):
    return "<circle %s/>" % attr_str(cx=float(cx), cy=float(cy), r=float(r), fill=fill, fill_opacity=fop,
                                     stroke=stroke, stroke_width=float(sw) if sw is not None else None,
                                     stroke_opacity=op)


def svg_doc(w, h, body, defs=""):
    d = "<defs>%s</defs>\n" % defs if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s%s\n</svg>\n'
            % (w, h, w, h, d, body))


# ---------------------------------------------------------------- small shapes in design space
def circle_pts(cx, cy, r, n=20):
    return [(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n)) for i in range(n)]


def rrect_pts(x0, y0, x1, y1, r, n=4):
    r = min(r, (x1 - x0) / 2.0, (y1 - y0) / 2.0)
    pts = []
    for (cx, cy, a0) in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        for i in range(n + 1):
            a = math.radians(a0 + 90.0 * i / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart_pts(cx, cy, s, n=10):
    k = s
    segs = [((0, 0.95), (-0.55, 0.55), (-1.0, 0.2), (-1.0, -0.3)),
            ((-1.0, -0.3), (-1.0, -0.85), (-0.3, -1.05), (0, -0.5)),
            ((0, -0.5), (0.3, -1.05), (1.0, -0.85), (1.0, -0.3)),
            ((1.0, -0.3), (1.0, 0.2), (0.55, 0.55), (0, 0.95))]
    pts = [(cx, cy + 0.95 * k)]
    for a, b, c, d in segs:
        pts += geom.cubic(*[(cx + x * k, cy + y * k) for (x, y) in (a, b, c, d)], n=n)
    return pts[:-1]


def star_pts(cx, cy, ro, ri, n=5, rot=-90):
    out = []
    for i in range(2 * n):
        r = ro if i % 2 == 0 else ri
        a = math.radians(rot + i * 180.0 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def flower_pts(cx, cy, r, petals=5, n=70):
    out = []
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r * (0.5 + 0.5 * abs(math.cos(petals * a / 2)) ** 0.6)
        out.append((cx + rr * math.cos(a - math.pi / 2), cy + rr * math.sin(a - math.pi / 2)))
    return out


def shape_pts(kind, cx, cy, r):
    if kind == "star":
        return star_pts(cx, cy, r, r * 0.48)
    if kind == "heart":
        return heart_pts(cx, cy, r)
    if kind == "flower":
        return flower_pts(cx, cy, r)
    if kind == "diamond":
        return [(cx, cy - r), (cx + r * 0.75, cy), (cx, cy + r), (cx - r * 0.75, cy)]
    if kind == "square":
        return rrect_pts(cx - r, cy - r, cx + r, cy + r, r * 0.3, 2)
    return circle_pts(cx, cy, r, 16)


# ---------------------------------------------------------------- garment drawing
class Pen:
    """Collects the SVG of one garment picture."""

    def __init__(self, shape, desc, paint, cv, mode):
        self.shape, self.desc, self.paint, self.cv, self.mode = shape, desc, paint, cv, mode
        self.a = shape.a
        self.out = []
        # outline width in picture pixels
        self.ow = max(2.4, min(6.0, 6.4 * cv.s + 0.6))
        self.lw = self.ow * 0.62  # detail lines

    def put(self, s):
        self.out.append(s)

    def fill(self, pts, col, stroke=True, sw=None, op=None):
        if len(pts) < 3:
            return
        self.put(path(self.cv.d(pts), fill=col, stroke=self.paint["line"] if stroke else None,
                      sw=(sw or self.lw) if stroke else None, op=op))

    def line(self, pts, sw=None, col=None, op=None, closed=False, dash=None):
        if len(pts) < 2:
            return
        self.put(path(self.cv.d(pts, closed), stroke=col or self.paint["line"], sw=sw or self.lw, op=op, dash=dash))

    def stitch(self, pts, closed=False):
        if len(pts) < 2:
            return
        sw = max(1.3, self.ow * 0.36)
        dash = "%s %s" % (n1(max(3.0, self.ow * 1.5)), n1(max(2.5, self.ow * 1.1)))
        self.put(path(self.cv.d(pts, closed), stroke=self.paint["stitch"], sw=sw, op=self.paint["stitch_op"],
                      dash=dash))

    def clipped(self, poly):
        """Part of a convex polygon inside the outline, as a list of polygons (outline clipped by it)."""
        res = self.shape.outline
        n = len(poly)
        for i in range(n):
            p, q = poly[i], poly[(i + 1) % n]
            # keep the left side of the edge p->q for a clockwise (on screen) convex polygon
            a, b = -(q[1] - p[1]), (q[0] - p[0])
            c = -(a * p[0] + b * p[1])
            res = geom.clip_halfplane(res, a, b, c)
            if len(res) < 3:
                return []
        return res

    def band_rows(self, y0, y1):
        return geom.clip_band_h(self.shape.outline, y0, y1)

    def button(self, x, y, r):
        cx, cy = self.cv.p((x, y))
        rr = r * self.cv.s
        self.put(circle(cx, cy, rr, fill=self.paint["button"], stroke=self.paint["line"], sw=max(1.2, self.lw * 0.8)))
        hr = max(0.7, rr * 0.17)
        self.put(circle(cx - rr * 0.3, cy, hr, fill=self.paint["hole"]))
        self.put(circle(cx + rr * 0.3, cy, hr, fill=self.paint["hole"]))


def draw_garment(shape, desc, paint, cv, mode):
    """mode: "finished" (game picture, tinted), "book" (coloured), "cut" (cut-out piece, tinted),
    "flat" (sewing cloth, tinted)."""
    pen = Pen(shape, desc, paint, cv, mode)
    outline = shape.outline
    pen.fill(outline, paint["body"], stroke=False)
    rich = mode in ("finished", "book")
    neck_front(pen)
    if rich:
        for det in desc.get("details", []):
            if det.get("type") == "pattern":
                DETAILS["pattern"](pen, det)
        for det in desc.get("details", []):
            t = det.get("type")
            if t not in DETAILS and t not in LATE:
                raise ValueError("unknown detail type %r" % t)
            if t in DETAILS and t != "pattern":
                DETAILS[t](pen, det)
        sewn_edges(pen)
    elif mode == "cut":
        fold_marks(pen)
    pen.put(path(cv.d(outline), stroke=paint["line"], sw=pen.ow))
    if rich:
        for det in desc.get("details", []):
            t = det.get("type")
            if t in LATE:
                LATE[t](pen, det)
    return "\n".join(pen.out)


# ---------------------------------------------------------------- necklines
def front_curve(a):
    top, nw, fr = a["top"], a["nw"], a["front"]
    st = a["neck"]
    if st == "v":
        return [(-nw, top), (0, fr), (nw, top)]
    if st == "square":
        r = 10
        return [(-nw, top)] + geom.quad((-nw, fr - r), (-nw, fr), (-nw + r, fr), 4) + \
            geom.quad((nw - r, fr), (nw, fr), (nw, fr - r), 4) + [(nw, top)]
    if st == "sweetheart":
        mid = (0, fr - 12)
        return [(-nw, top)] + geom.cubic((-nw, top), (-nw, fr + 14), (-nw * 0.3, fr + 10), mid, 10) + \
            geom.cubic(mid, (nw * 0.3, fr + 10), (nw, fr + 14), (nw, top), 10)
    return [(-nw, top)] + geom.quad((-nw, top), (0, 2 * fr - top), (nw, top), 14)


def neck_front(pen):
    a = pen.a
    st = a.get("neck")
    if st in ("hood", "turtle", "collar", "polo"):
        band_neck(pen)
        return
    back = pen.shape.edges("neck")
    if not back:
        return
    fc = front_curve(a)
    region = back[0] + list(reversed(fc))
    pen.fill(region, pen.paint["shade"], stroke=False)
    if a.get("family") == "top" and st == "crew" and pen.mode in ("finished", "book"):
        inner = geom.offset_polyline(fc, -9)
        pen.fill(fc + list(reversed(inner)), pen.paint["trim"], sw=pen.lw)
    pen.line(fc, sw=pen.ow * 0.8)


def band_neck(pen):
    a = pen.a
    st = a["neck"]
    top, nw = a["top"], a["nw"]
    paint = pen.paint
    if st == "hood":
        hh = a["hood"]
        # the opening of the hood, seen from the front, lies over the back of the hood
        op = [(-nw - 2, top + 6)] + geom.cubic((-nw - 2, top + 6), (-nw - 10, top - hh * 0.85),
                                                (nw + 10, top - hh * 0.85), (nw + 2, top + 6), 16)
        op += geom.quad((nw + 2, top + 6), (0, top + 40), (-nw - 2, top + 6), 10)[:-1]
        pen.fill(op, paint["shade"], sw=pen.lw)
        if pen.mode in ("finished", "book"):
            for sx in (-1, 1):
                x = sx * (nw * 0.55)
                y0 = top + 22
                pen.line([(x, y0), (x + sx * 3, y0 + 40), (x, y0 + 62)], sw=pen.lw * 0.9)
                cx, cy = pen.cv.p((x, y0 + 66))
                pen.put(circle(cx, cy, max(1.5, 5 * pen.cv.s), fill=paint["accent"], stroke=paint["line"],
                               sw=max(1, pen.lw * 0.7)))
        return
    if st == "turtle":
        th = 26
        band = geom.clip_band_h(pen.shape.outline, top - th - 2, top + 8)
        pen.fill(band, paint["trim"], stroke=False)
        pen.line([(-nw - 6, top + 2)] + geom.quad((-nw - 6, top + 2), (0, top + 14), (nw + 6, top + 2), 10))
        if pen.mode in ("finished", "book"):
            for i in range(1, 8):
                x = -nw + 2 * nw * i / 8.0
                pen.line([(x, top - th + 5), (x, top + 2)], sw=pen.lw * 0.7, op=0.6)
        return
    # shirt collar on a stand
    fr = a["front"]
    stand = [(-nw - 8, top + 2)] + geom.quad((-nw - 8, top + 2), (0, top + 16), (nw + 8, top + 2), 10)
    pen.line(stand, sw=pen.lw)
    for sx in (-1, 1):
        A = (sx * (nw + 9), top + 2)
        tip = (sx * (nw * 0.62), fr + 20)
        C = (sx * 3, fr - 2)
        flap = [A, tip, C] + geom.quad(C, (sx * nw * 0.45, top + 12), (sx * (nw * 0.15), top + 7), 6) + \
            [(sx * (nw + 2), top + 1)]
        if sx > 0:
            flap = list(reversed(flap))
        pen.fill(flap, paint["trim"], sw=pen.lw)
        if pen.mode in ("finished", "book"):
            pen.stitch([geom.lerp(A, tip, 0.2), geom.lerp(tip, A, 0.12), geom.lerp(tip, C, 0.12), geom.lerp(tip, C, 0.75)])


def fold_marks(pen):
    """The cut-out piece: a fine dashed fold line along its hems, as on a paper pattern."""
    for lab in ("hem", "leghem", "cuff"):
        for e in pen.shape.edges(lab):
            pen.put(path(pen.cv.d(geom.offset_polyline(e, 11), False), stroke=pen.paint["line"], sw=pen.lw * 0.6,
                         op=0.35, dash="%s %s" % (n1(6 * pen.cv.s + 2), n1(5 * pen.cv.s + 2))))


def sewn_edges(pen):
    """What every finished garment has: the seam where a sleeve meets the body, stitches along the
    hems and cuffs."""
    a = pen.a
    if a.get("sleeve") in ("short", "long") and a.get("cuff"):
        # where the sleeve is sewn to the body
        sw, sy = a["sw"], a["sy"]
        bw, ay = a["arm"]
        for sx in (-1, 1):
            pts = [(sx * sw, sy)] + geom.quad((sx * sw, sy), (sx * (bw - 6), (sy + ay) / 2.0), (sx * bw, ay), 8)
            pen.line(pts, sw=pen.lw * 0.8, op=0.55)
    # an edge finished with a band of its own needs no extra stitching
    skip = set(pen.desc.get("nostitch", []))
    for det in pen.desc.get("details", []):
        if det.get("type") in ("frill", "cuffs", "ribhem"):
            skip.add(det.get("edge", {"frill": "hem", "cuffs": "cuff", "ribhem": "hem"}[det["type"]]))
    for lab in ("hem", "leghem", "cuff"):
        if lab in skip:
            continue
        for e in pen.shape.edges(lab):
            pen.stitch(geom.offset_polyline(e, 9))


# ---------------------------------------------------------------- details
def d_pattern(pen, det):
    kind = det.get("kind", "dots")
    step = det.get("step", 46)
    r = det.get("r", 7)
    col = pen.paint["pattern"]
    poly = pen.shape.outline
    _x0, y0, x1, y1 = geom.bbox(poly)
    ylo, yhi = det.get("y0", y0), det.get("y1", y1)
    if kind in ("stripes", "hstripes"):
        w = det.get("w", 14)
        y = ylo + det.get("phase", step / 2.0)
        while y < yhi:
            band = geom.clip_band_h(poly, y - w / 2.0, y + w / 2.0)
            if band:
                pen.fill(band, col, stroke=False)
            y += step
        return
    if kind == "vstripes":
        w = det.get("w", 12)
        x = -step * int(x1 / step + 1) + det.get("phase", 0)
        while x < x1:
            band = geom.clip_band_v(poly, x - w / 2.0, x + w / 2.0)
            band = geom.clip_band_h(band, ylo, yhi) if band else []
            if band:
                pen.fill(band, col, stroke=False)
            x += step
        return
    if kind == "checks":
        w = det.get("w", 18)
        for axis in ("h", "v"):
            v = -step * 6 + det.get("phase", 0)
            while v < step * 6:
                band = (geom.clip_band_h(poly, v - w / 2.0, v + w / 2.0) if axis == "h"
                        else geom.clip_band_v(poly, v - w / 2.0, v + w / 2.0))
                if band:
                    pen.put(path(pen.cv.d(band), fill=col, fop=0.7))
                v += step
        return
    row = 0
    y = ylo + step * 0.5
    while y < yhi:
        off = (step / 2.0) if row % 2 else 0
        x = -step * int(x1 / step + 2) + off
        while x <= x1 + step:
            if geom.inside(poly, (x, y)) and geom.edge_dist(poly, (x, y)) > r + 7:
                pts = shape_pts({"dots": "dot"}.get(kind, kind), x, y, r)
                pen.fill(pts, col, stroke=det.get("outlined", False), sw=pen.lw * 0.6)
            x += step
        y += step * 0.82
        row += 1


def d_buttons(pen, det):
    n = det.get("n", 3)
    y0, y1 = det["y0"], det["y1"]
    r = det.get("r", 7)
    xs = [det.get("x", 0)]
    if det.get("pair"):
        xs = [-abs(xs[0]), abs(xs[0])]
    for x in xs:
        for i in range(n):
            y = y0 + (y1 - y0) * (i / float(n - 1) if n > 1 else 0)
            pen.button(x, y, r)


def d_placket(pen, det):
    w = det.get("w", 22)
    y0 = det.get("y0", pen.a.get("front", 0))
    y1 = y0 + det["len"] if "len" in det else 400
    band = pen.clipped([(-w / 2.0, y0), (w / 2.0, y0), (w / 2.0, y1), (-w / 2.0, y1)])
    pen.fill(band, pen.paint["trim"], sw=pen.lw)


def pocket_pts(shape, x, y, w, h):
    x0, y0, x1, y1 = x - w / 2.0, y - h / 2.0, x + w / 2.0, y + h / 2.0
    if shape == "round":
        return [(x0, y0), (x1, y0)] + geom.cubic((x1, y0), (x1, y1 + h * 0.08), (x1 - w * 0.1, y1), (x, y1), 8) + \
            geom.cubic((x, y1), (x0 + w * 0.1, y1), (x0, y1 + h * 0.08), (x0, y0), 8)[:-1]
    if shape == "heart":
        return heart_pts(x, y + h * 0.08, w * 0.5)
    if shape == "point":
        return [(x0, y0), (x1, y0), (x1, y1 - h * 0.2), (x, y1), (x0, y1 - h * 0.2)]
    if shape == "kangaroo":
        return [(x0 + w * 0.16, y0), (x1 - w * 0.16, y0)] + \
            geom.quad((x1 - w * 0.16, y0), (x1 - w * 0.04, y0 + h * 0.6), (x1, y1), 6) + \
            [(x0, y1)] + geom.quad((x0, y1), (x0 + w * 0.04, y0 + h * 0.6), (x0 + w * 0.16, y0), 6)[:-1]
    return rrect_pts(x0, y0, x1, y1, min(w, h) * 0.16, 3)


def d_pocket(pen, det):
    xs = [det["x"]]
    if det.get("pair"):
        xs = [-abs(det["x"]), abs(det["x"])]
    w, h = det.get("w", 60), det.get("h", 60)
    shape = det.get("shape", "square")
    col = pen.paint[det.get("color", "body")]
    for x in xs:
        y = det["y"]
        pts = pocket_pts(shape, x, y, w, h)
        pen.fill(pts, col, sw=pen.lw)
        pen.stitch(geom.offset_polyline(geom.clockwise(pts), 6, closed=True), closed=True)
        if det.get("flap"):
            fh = h * 0.32
            fl = [(x - w / 2.0 - 3, y - h / 2.0 - 4), (x + w / 2.0 + 3, y - h / 2.0 - 4),
                  (x + w / 2.0 + 3, y - h / 2.0 + fh), (x, y - h / 2.0 + fh + 10), (x - w / 2.0 - 3, y - h / 2.0 + fh)]
            pen.fill(fl, pen.paint["trim"] if det.get("flapTrim") else col, sw=pen.lw)
            pen.button(x, y - h / 2.0 + fh - 2, 5.5)
        if det.get("heart"):
            pen.fill(heart_pts(x, y + 4, min(w, h) * 0.2), pen.paint["accent"], sw=pen.lw * 0.7)


def bow_pts(x, y, s):
    left = [(x, y)] + geom.cubic((x, y), (x - s * 0.7, y - s * 0.9), (x - s * 1.2, y - s * 0.5), (x - s * 1.15, y), 8) + \
        geom.cubic((x - s * 1.15, y), (x - s * 1.2, y + s * 0.5), (x - s * 0.7, y + s * 0.9), (x, y), 8)[:-1]
    right = [(-px + 2 * x, py) for (px, py) in left]
    return left, list(reversed(right))


def d_bow(pen, det):
    x, y, s = det.get("x", 0), det["y"], det.get("s", 24)
    col = pen.paint[det.get("color", "accent")]
    for sx in (-1, 1):
        tail = [(x, y), (x + sx * s * 0.55, y + s * 1.05), (x + sx * s * 0.22, y + s * 0.95), (x + sx * s * 0.1, y + s * 0.2)]
        pen.fill(tail, col, sw=pen.lw)
    lft, rgt = bow_pts(x, y, s)
    pen.fill(lft, col, sw=pen.lw)
    pen.fill(rgt, col, sw=pen.lw)
    pen.fill(rrect_pts(x - s * 0.22, y - s * 0.28, x + s * 0.22, y + s * 0.28, s * 0.12, 2), col, sw=pen.lw)


def d_belt(pen, det):
    y = det.get("y", (pen.a.get("waist") or (0, 0))[1])
    h = det.get("h", 18)
    band = pen.band_rows(y - h / 2.0, y + h / 2.0)
    col = pen.paint[det.get("color", "accent")]
    pen.fill(band, col, sw=pen.lw)
    if det.get("buckle"):
        bw = h * 1.3
        pen.fill(rrect_pts(-bw / 2, y - h / 2.0 - 3, bw / 2, y + h / 2.0 + 3, 4, 2), pen.paint["trim"], sw=pen.lw)
        pen.fill(rrect_pts(-bw / 4, y - h / 4.0, bw / 4, y + h / 4.0, 2, 2), col, sw=pen.lw * 0.8)
    if det.get("bow"):
        d_bow(pen, dict(x=det.get("bowx", 0), y=y, s=det.get("bows", h * 1.2), color=det.get("bowColor", "accent")))


def edge_band(pen, lab, h):
    out = []
    for e in pen.shape.edges(lab):
        inner = geom.offset_polyline(e, h)
        out.append((e, inner, e + list(reversed(inner))))
    return out


def d_frill(pen, det):
    h = det.get("h", 24)
    col = pen.paint[det.get("color", "trim")]
    for e, inner, band in edge_band(pen, det.get("edge", "hem"), h):
        pen.fill(band, col, sw=pen.lw)
        pts = geom.resample(e, 16)
        ins = geom.resample(inner, 16)
        for q, r in list(zip(pts, ins))[1:-1:2]:
            pen.line([geom.lerp(q, r, 0.15), geom.lerp(q, r, 0.55)], sw=pen.lw * 0.7, op=0.45)
        if det.get("stitch", True):
            pen.stitch(geom.offset_polyline(e, h - 5))


def d_lace(pen, det):
    r = det.get("r", 5.5)
    col = pen.paint[det.get("color", "trim")]
    for e in pen.shape.edges(det.get("edge", "hem")):
        line = geom.offset_polyline(e, det.get("inset", 12))
        for q in geom.resample(line, r * 2.7)[1:-1]:
            cx, cy = pen.cv.p(q)
            pen.put(circle(cx, cy, r * pen.cv.s, fill=col, stroke=pen.paint["line"], sw=max(0.9, pen.lw * 0.55)))


def d_cuffs(pen, det):
    h = det.get("h", 16)
    col = pen.paint[det.get("color", "trim")]
    for e, inner, band in edge_band(pen, det.get("edge", "cuff"), h):
        pen.fill(band, col, sw=pen.lw)
        if det.get("rib", True):
            for q, r in list(zip(geom.resample(e, 8), geom.resample(inner, 8)))[1:-1]:
                pen.line([geom.lerp(q, r, 0.15), geom.lerp(q, r, 0.85)], sw=pen.lw * 0.6, op=0.5)


def d_stitch(pen, det):
    for e in pen.shape.edges(det.get("edge", "hem")):
        pen.stitch(geom.offset_polyline(e, det.get("inset", 10)))


def d_waistband(pen, det):
    a = pen.a
    top = a["top"]
    h = det.get("h", a.get("band", 28))
    band = pen.band_rows(top - 2, top + h)
    col = pen.paint[det.get("color", "trim")]
    pen.fill(band, col, stroke=False)
    ww = a["ww"]
    pen.line([(-ww, top + h)] + [(ww, top + h)], sw=pen.lw)
    if det.get("elastic"):
        for k in (0.35, 0.7):
            y = top + h * k
            pts = [(x, y + (2.2 if i % 2 else -2.2)) for i, x in enumerate(geom.frange(-ww + 8, ww - 8, 9))]
            pen.line(pts, sw=pen.lw * 0.6, op=0.55)
    if det.get("loops"):
        for x in (-ww * 0.72, -ww * 0.25, ww * 0.25, ww * 0.72):
            pen.fill(rrect_pts(x - 5, top - 2, x + 5, top + h + 4, 2, 1), col, sw=pen.lw * 0.8)
    if det.get("button"):
        pen.button(det.get("buttonx", 0), top + h / 2.0, h * 0.28)
    if det.get("drawstring"):
        y = top + h * 0.55
        for sx in (-1, 1):
            pen.line([(sx * 6, y), (sx * 14, y + 30), (sx * 10, y + 52)], sw=pen.lw)
            cx, cy = pen.cv.p((sx * 10, y + 56))
            pen.put(circle(cx, cy, max(1.5, 4.5 * pen.cv.s), fill=pen.paint["accent"], stroke=pen.paint["line"],
                           sw=max(1, pen.lw * 0.7)))


def d_fly(pen, det):
    a = pen.a
    y0 = a["top"] + a.get("band", 28) + 2
    y1 = min(a["crotch"] - 14, y0 + det.get("len", 80))
    pen.line([(0, y0), (0, y1)], sw=pen.lw)
    pen.stitch([(20, y0 + 2), (20, y1 - 16)] + geom.quad((20, y1 - 16), (20, y1), (2, y1 + 2), 6))


def d_patch(pen, det):
    xs = [det["x"]]
    if det.get("pair"):
        xs = [-abs(det["x"]), abs(det["x"])]
    w, h = det.get("w", 50), det.get("h", 44)
    for x in xs:
        kind = det.get("shape", "round")
        if kind in ("heart", "star", "flower"):
            pts = shape_pts(kind, x, det["y"], w / 2.0)
        else:
            pts = rrect_pts(x - w / 2.0, det["y"] - h / 2.0, x + w / 2.0, det["y"] + h / 2.0, min(w, h) * 0.45, 3)
        pen.fill(pts, pen.paint[det.get("color", "accent")], sw=pen.lw)
        pen.stitch(geom.offset_polyline(geom.clockwise(pts), 5, closed=True), closed=True)


def d_sidestripe(pen, det):
    w = det.get("w", 12)
    ins = det.get("inset", 12)
    col = pen.paint[det.get("color", "trim")]
    for e in pen.shape.edges("outer"):
        a = geom.offset_polyline(e, ins)
        b = geom.offset_polyline(e, ins + w)
        pen.fill(a + list(reversed(b)), col, sw=pen.lw * 0.7)


def d_print(pen, det):
    kind = det.get("shape", "star")
    x, y, r = det.get("x", 0), det["y"], det.get("r", 34)
    col = pen.paint[det.get("color", "accent")]
    if kind == "bolt":
        pts = [(x + r * 0.15, y - r), (x - r * 0.55, y + r * 0.12), (x - r * 0.02, y + r * 0.12),
               (x - r * 0.2, y + r), (x + r * 0.55, y - r * 0.2), (x + r * 0.05, y - r * 0.2)]
        pen.fill(pts, col, sw=pen.lw)
    elif kind == "sun":
        pen.fill(star_pts(x, y, r, r * 0.72, 10), col, sw=pen.lw)
        pen.fill(circle_pts(x, y, r * 0.55), pen.paint["trim"], sw=pen.lw)
    elif kind == "anchor":
        cx = x
        pen.line([(cx, y - r * 0.7), (cx, y + r * 0.8)], sw=pen.lw * 2.6, col=col)
        pen.line([(cx - r * 0.7, y + r * 0.25)] + geom.quad((cx - r * 0.7, y + r * 0.25), (cx - r * 0.5, y + r * 0.9),
                                                             (cx, y + r * 0.85), 6) +
                 geom.quad((cx, y + r * 0.85), (cx + r * 0.5, y + r * 0.9), (cx + r * 0.7, y + r * 0.25), 6),
                 sw=pen.lw * 2.6, col=col)
        pen.line([(cx - r * 0.4, y - r * 0.3), (cx + r * 0.4, y - r * 0.3)], sw=pen.lw * 2.6, col=col)
        cx2, cy2 = pen.cv.p((cx, y - r * 0.85))
        pen.put(circle(cx2, cy2, r * 0.2 * pen.cv.s, stroke=col, sw=pen.lw * 2))
    elif kind == "car":
        body = [(x - r, y + r * 0.35), (x - r, y - r * 0.05), (x - r * 0.55, y - r * 0.15), (x - r * 0.3, y - r * 0.55),
                (x + r * 0.35, y - r * 0.55), (x + r * 0.6, y - r * 0.12), (x + r, y - r * 0.02), (x + r, y + r * 0.35)]
        pen.fill(body, col, sw=pen.lw)
        pen.fill([(x - r * 0.2, y - r * 0.45), (x + r * 0.3, y - r * 0.45), (x + r * 0.48, y - r * 0.14),
                  (x - r * 0.2, y - r * 0.14)], pen.paint["trim"], sw=pen.lw * 0.8)
        for wx in (-0.55, 0.55):
            pen.fill(circle_pts(x + r * wx, y + r * 0.38, r * 0.24), pen.paint["line"], stroke=False)
            pen.fill(circle_pts(x + r * wx, y + r * 0.38, r * 0.1), pen.paint["trim"], stroke=False)
    elif kind == "rocket":
        body = [(x, y - r)] + geom.quad((x, y - r), (x + r * 0.42, y - r * 0.5), (x + r * 0.3, y + r * 0.5), 6) + \
            [(x - r * 0.3, y + r * 0.5)] + geom.quad((x - r * 0.3, y + r * 0.5), (x - r * 0.42, y - r * 0.5), (x, y - r), 6)[:-1]
        for sx in (-1, 1):
            pen.fill([(x + sx * r * 0.28, y + r * 0.05), (x + sx * r * 0.62, y + r * 0.62), (x + sx * r * 0.22, y + r * 0.5)],
                     pen.paint["trim"], sw=pen.lw)
        pen.fill([(x - r * 0.18, y + r * 0.5), (x, y + r * 0.95), (x + r * 0.18, y + r * 0.5)], pen.paint["accent_shade"],
                 sw=pen.lw * 0.8)
        pen.fill(body, col, sw=pen.lw)
        pen.fill(circle_pts(x, y - r * 0.2, r * 0.16), pen.paint["trim"], sw=pen.lw * 0.8)
    elif kind == "stripe":
        band = pen.band_rows(y - r / 2.0, y + r / 2.0)
        pen.fill(band, col, stroke=False)
        for yy in (y - r / 2.0, y + r / 2.0):
            s = geom.span_h(pen.shape.outline, yy, x)
            if s:
                pen.line([(s[0], yy), (s[1], yy)], sw=pen.lw * 0.8)
    elif kind == "smile":
        pen.fill(circle_pts(x, y, r, 24), col, sw=pen.lw)
        for sx in (-1, 1):
            pen.fill(circle_pts(x + sx * r * 0.34, y - r * 0.2, r * 0.1), pen.paint["line"], stroke=False)
        pen.line([(x - r * 0.45, y + r * 0.18)] + geom.quad((x - r * 0.45, y + r * 0.18), (x, y + r * 0.7),
                                                             (x + r * 0.45, y + r * 0.18), 8), sw=pen.lw)
    elif kind == "moon":
        pts = [(x + r * math.cos(math.radians(a)), y + r * math.sin(math.radians(a))) for a in range(60, 301, 12)]
        inner = [(x + r * 0.45 + r * 0.75 * math.cos(math.radians(a)), y + r * 0.75 * math.sin(math.radians(a)))
                 for a in range(230, 129, -12)]
        pen.fill(pts + inner, col, sw=pen.lw)
    else:
        pen.fill(shape_pts(kind, x, y, r), col, sw=pen.lw)
        if det.get("stitched", True):
            pen.stitch(geom.offset_polyline(geom.clockwise(shape_pts(kind, x, y, r)), 5, closed=True), closed=True)


def d_collar(pen, det):
    a = pen.a
    top, nw, fr = a["top"], a["nw"], a["front"]
    col = pen.paint[det.get("color", "trim")]
    st = det.get("style", "peter")
    fc = front_curve(a)
    if st == "sailor":
        w = det.get("w", 20)
        for sx in (-1, 1):
            arm = [(sx * nw, top), (0, fr)]
            arm = geom.resample(arm, 10)
            if sx > 0:
                arm = list(reversed(arm))  # walk from the shoulder down towards the centre, body on the left
                band = arm + list(reversed(geom.offset_polyline(arm, -w)))
            else:
                band = arm + list(reversed(geom.offset_polyline(arm, w)))
            pen.fill(band if geom.area(band) > 0 else list(reversed(band)), col, sw=pen.lw)
            inner = geom.offset_polyline(arm, (w * 0.5) * (1 if sx < 0 else -1))
            pen.line(inner[1:-1], sw=pen.lw * 0.9, col=pen.paint["trim_shade"] if pen.mode == "book" else None,
                     op=None if pen.mode == "book" else 0.4)
        return
    for sx in (-1, 1):
        half = [q for q in fc if q[0] * sx >= -0.01]
        if sx < 0:
            half = list(reversed(half))  # from the centre outwards
        if st == "peter":
            end = half[-1]
            w = det.get("w", 30)
            outer = geom.cubic(end, (end[0] + sx * w * 0.7, end[1] + w * 1.0), (sx * w * 0.6, fr + w * 1.3),
                               (sx * 3, fr + w * 0.55), 12)
            flap = half + outer
        elif st == "ruffle":
            flap = None
        else:  # pointed
            end = half[-1]
            w = det.get("w", 30)
            flap = half + [(end[0] + sx * 6, end[1] + 6), (sx * w * 0.9, fr + w * 1.1), (sx * 3, fr + 4)]
        if flap:
            pts = flap if sx < 0 else list(reversed(flap))
            pen.fill(pts, col, sw=pen.lw)
            if det.get("stitch", True):
                pen.stitch(geom.offset_polyline(geom.clockwise(pts), 5, closed=True), closed=True)
    if st == "ruffle":
        bumps = geom.resample(fc, 14)
        for i in range(len(bumps) - 1):
            m = geom.lerp(bumps[i], bumps[i + 1], 0.5)
            pen.fill([bumps[i]] + geom.quad(bumps[i], (m[0], m[1] + 16), bumps[i + 1], 6), col, sw=pen.lw * 0.8)


def d_tiers(pen, det):
    for y in pen.a.get("tiers", [])[:-1]:
        s = geom.span_h(pen.shape.outline, y - 1, 0)
        if not s:
            continue
        pts = [(x, y - 1 + (2.5 if i % 2 else -1)) for i, x in enumerate(geom.frange(s[0] + 2, s[1] - 2, 10))]
        shadow = geom.clip_band_h(pen.shape.outline, y, y + 12)
        if shadow:
            pen.fill(shadow, pen.paint["shade"], stroke=False)
        pen.line(pts, sw=pen.lw)
        if det.get("lace"):
            for q in geom.resample(pts, 13)[1:-1]:
                cx, cy = pen.cv.p((q[0], q[1] + 6))
                pen.put(circle(cx, cy, 4.5 * pen.cv.s, fill=pen.paint["trim"], stroke=pen.paint["line"],
                               sw=max(0.9, pen.lw * 0.5)))


def d_pleats(pen, det):
    a = pen.a
    ww, wy = det.get("top", a.get("waist"))
    hw, hy = a["hem"] if a["family"] == "frock" else (a["hem"][0], a["hem"][1])
    n = det.get("n", 6)
    y0 = det.get("y0", wy + 8)
    for i in range(1, n):
        t = i / float(n)
        xa = -ww + 2 * ww * t
        xb = -hw + 2 * hw * t
        ya = y0
        yb = hy - 10
        if geom.inside(pen.shape.outline, (xa, ya)):
            pen.line([(xa, ya), geom.lerp((xa, ya), (xb, yb), 0.85)], sw=pen.lw * 0.8, op=0.6)


def d_crease(pen, det):
    a = pen.a
    ho, hi, hy = a["hem"]
    y0 = a["top"] + a.get("band", 28) + 30
    for sx in (-1, 1):
        x0 = sx * (a["hip"][0] * 0.55)
        x1 = sx * (ho + hi) / 2.0
        pen.line([(x0, y0), (x1, hy - 36)], sw=pen.lw * 0.8, op=0.5)


def d_zip(pen, det):
    y0 = det.get("y0", pen.a.get("front", pen.a["top"]))
    y1 = det.get("y1", pen.a["hem"][1] - 4)
    pen.line([(0, y0), (0, y1)], sw=pen.lw)
    for y in geom.frange(y0 + 6, y1 - 6, 8):
        pen.line([(-4, y), (4, y)], sw=pen.lw * 0.6, op=0.7)
    pen.fill(rrect_pts(-6, y0 + 4, 6, y0 + 28, 4, 2), pen.paint["accent"], sw=pen.lw * 0.8)


def d_yoke(pen, det):
    y = det["y"]
    s = geom.span_h(pen.shape.outline, y, 0)
    if not s:
        return
    pts = [(s[0] + 2, y + 6)] + geom.quad((s[0] + 2, y + 6), (0, y - 10), (s[1] - 2, y + 6), 12)
    pen.line(pts, sw=pen.lw)
    pen.stitch(geom.offset_polyline(pts, -5))


def d_straps(pen, det):
    bib = pen.a["bib"]
    bt, bw = bib["top"], bib["w"]
    w = det.get("w", 22)
    up = det.get("up", 34)
    col = pen.paint[det.get("color", "body")]
    for sx in (-1, 1):
        x = sx * (bw - w / 2.0 - 4)
        pts = [(x - w / 2.0, bt + 22), (x + w / 2.0, bt + 22), (x + w / 2.0 + sx * 8, bt - up), (x - w / 2.0 + sx * 8, bt - up)]
        pen.fill(pts, col, sw=pen.lw)
        pen.stitch(geom.offset_polyline(geom.clockwise(pts), 4, closed=True), closed=True)
        pen.button(x, bt + 14, 7)


def d_bibpocket(pen, det):
    bib = pen.a["bib"]
    d_pocket(pen, dict(x=0, y=det.get("y", bib["top"] + 48), w=det.get("w", bib["w"] * 0.9), h=det.get("h", 46),
                       shape=det.get("shape", "square"), heart=det.get("heart", False)))


def d_gathers(pen, det):
    """Short soft lines under a gathered edge (puff sleeves, waists)."""
    for e in pen.shape.edges(det.get("edge", "sleeve")):
        pts = geom.resample(e, det.get("step", 22))
        ins = geom.offset_polyline(pts, det.get("h", 16))
        for q, r in list(zip(pts, ins))[2:-2]:
            pen.line([geom.lerp(q, r, 0.35), r], sw=pen.lw * 0.7, op=0.45)


def d_ribhem(pen, det):
    d_cuffs(pen, dict(edge=det.get("edge", "hem"), h=det.get("h", 18), color=det.get("color", "trim"), rib=True))


def d_ruffles(pen, det):
    """Rows of little ruffles across the body."""
    for y in det["rows"]:
        s = geom.span_h(pen.shape.outline, y, 0)
        if not s:
            continue
        x0, x1 = s[0] + 10, s[1] - 10
        pts = geom.frange(x0, x1, 16)
        for i in range(len(pts) - 1):
            a, b = (pts[i], y), (pts[i + 1], y)
            pen.fill([a] + geom.quad(a, ((a[0] + b[0]) / 2, y + 15), b, 6), pen.paint[det.get("color", "trim")],
                     sw=pen.lw * 0.8)


DETAILS = {
    "pattern": d_pattern, "placket": d_placket, "pocket": d_pocket, "belt": d_belt, "frill": d_frill,
    "lace": d_lace, "cuffs": d_cuffs, "stitch": d_stitch, "waistband": d_waistband, "fly": d_fly, "patch": d_patch,
    "sidestripe": d_sidestripe, "print": d_print, "collar": d_collar, "tiers": d_tiers, "pleats": d_pleats,
    "zip": d_zip, "yoke": d_yoke, "bibpocket": d_bibpocket, "gathers": d_gathers, "ribhem": d_ribhem,
    "ruffles": d_ruffles, "crease": d_crease,
}
# drawn over the outline: things that sit on top of the garment's edge
LATE = {"buttons": d_buttons, "bow": d_bow, "straps": d_straps}
