"""Garment outlines built from a shape description.

A description (data/garments/K.json) names a family ("frock", "top" or "bottoms") and the
parameters of that family's outline; everything the game shows of the garment is derived from the
outline made here: the cut-out and finished pictures, the cutting template (chalk dots at four
corners, four pieces of cloth around it) and the sewing cloth with its seven seams.

Outlines are symmetric: the right half is walked from the top centre clockwise (y down) to the
bottom centre and mirrored. Each stretch of the walk carries a label ("neck", "sleeve", "hem",
...), so details can follow an edge of the garment.
"""
import math

import geom


class Half:
    """The right half of an outline, walked from the top centre to the bottom centre."""

    def __init__(self, start):
        self.points = [start]
        self.runs = []  # (label, [points incl. the run's first point])

    @property
    def at(self):
        return self.points[-1]

    def _add(self, pts, label):
        start = self.points[-1]
        self.points.extend(pts)
        if self.runs and self.runs[-1][0] == label:
            self.runs[-1][1].extend(pts)
        else:
            self.runs.append((label, [start] + list(pts)))

    def line(self, p, label):
        self._add([p], label)

    def quad(self, c, p, label, n=10):
        self._add(geom.quad(self.at, c, p, n), label)

    def cubic(self, c0, c1, p, label, n=14):
        self._add(geom.cubic(self.at, c0, c1, p, n), label)

    def scallops(self, p, n, depth, label, outward=True):
        """n round bumps from the current point to p, bulging to the left of the walk."""
        a = self.at
        for i in range(n):
            s = geom.lerp(a, p, i / float(n))
            e = geom.lerp(a, p, (i + 1) / float(n))
            m = geom.lerp(s, e, 0.5)
            dx, dy = e[0] - s[0], e[1] - s[1]
            ln = math.hypot(dx, dy) or 1
            sgn = 1 if outward else -1
            # the left normal of a clockwise walk points inwards, so outward is its opposite
            c = (m[0] + dy / ln * depth * 2 * sgn, m[1] - dx / ln * depth * 2 * sgn)
            self.quad(c, e, label, 8)


class Shape:
    """A finished outline: polygon (clockwise on screen), labelled edges and named anchors."""

    def __init__(self, half, anchors):
        right = geom.dedupe(half.points)
        left = geom.mirror(list(reversed(right)))[1:-1]
        self.outline = geom.dedupe(right + left)
        if geom.area(self.outline) < 0:
            raise ValueError("outline walks the wrong way round")
        self.runs = half.runs
        self.a = anchors

    def edges(self, label):
        """Polylines of an edge: one that crosses the centre, or a right and a left one."""
        out = []
        for lab, pts in self.runs:
            if lab != label:
                continue
            touches_start = abs(pts[0][0]) < 1e-6
            touches_end = abs(pts[-1][0]) < 1e-6
            m = geom.mirror(pts)
            if touches_start:
                out.append(list(reversed(m))[:-1] + pts)
            elif touches_end:
                out.append(pts + list(reversed(m))[1:])
            else:
                out.append(pts)
                out.append(list(reversed(m)))  # walked clockwise like the right one
        return out


def neck_back(h, top, nw, back):
    h.quad((nw * 0.55, top + back), (nw, top), "neck")


# ------------------------------------------------------------------ sleeves
def sleeve(h, s, sw, sy, bw, ay, style):
    """Walks from the shoulder end (sw, sy) round the sleeve to the armpit. Returns the armpit and
    the cuff corners (or None)."""
    if style in ("none", "strap"):
        h.cubic((sw - 2, sy + (ay - sy) * 0.62), (bw - (bw - sw) * 0.7, ay), (bw, ay), "armhole")
        return (bw, ay), None
    if style == "puff":
        bulge = s.get("puff", 58)
        h.cubic((sw + bulge * 0.8, sy - bulge * 0.55), (bw + bulge * 1.1, ay + bulge * 0.1), (bw, ay), "sleeve", 18)
        return (bw, ay), None
    if style == "cap":
        ln = s.get("len", 36)
        ct = (sw + ln, sy + ln * 0.55)
        h.quad((sw + ln * 0.7, sy - 4), ct, "sleeve")
        h.quad((bw + ln * 0.6, ay + 2), (bw, ay), "sleeve")
        return (bw, ay), None
    ang = math.radians(s.get("angle", 24))
    ln = s.get("len", 70)
    cw = s.get("cuff", 56)
    u = (math.cos(ang), math.sin(ang))
    v = (-math.sin(ang), math.cos(ang))
    ct = (sw + ln * u[0], sy + ln * u[1])
    cb = (ct[0] + cw * v[0], ct[1] + cw * v[1])
    h.line(ct, "sleeve")
    if style == "flutter":
        h.scallops(cb, 3, 7, "cuff")
    else:
        h.line(cb, "cuff")
    rise = s.get("rise", 0)
    arm = (bw, cb[1] - rise) if ay is None else (bw, ay)
    h.line(arm, "underarm")
    return arm, (ct, cb)


def hem_walk(h, end, style, n=5, depth=8, label="hem"):
    if style == "curve":
        a = h.at
        h.quad(((a[0] + end[0]) / 2.0, max(a[1], end[1]) + depth), end, label, 12)
    elif style == "scallop":
        h.scallops(end, n, depth, label)
    elif style == "points":
        a = h.at
        for i in range(n):
            s = geom.lerp(a, end, i / float(n))
            e = geom.lerp(a, end, (i + 1) / float(n))
            m = geom.lerp(s, e, 0.5)
            h.line((m[0], m[1] + depth), label)
            h.line(e, label)
    elif style == "wave":
        a = h.at
        for i in range(n):
            s = geom.lerp(a, end, i / float(n))
            e = geom.lerp(a, end, (i + 1) / float(n))
            m = geom.lerp(s, e, 0.5)
            d = depth if i % 2 == 0 else -depth
            h.quad((m[0], m[1] + d), e, label, 8)
    else:
        h.line(end, label)


# ------------------------------------------------------------------ families
def frock(sp):
    top = sp.get("top", -218)
    nk = sp.get("neck", {})
    nw, back = nk.get("w", 46), nk.get("back", 10)
    sh = sp.get("shoulder", {})
    sw, drop = sh.get("w", 80), sh.get("drop", 10)
    sl = sp.get("sleeve", {})
    style = sl.get("style", "none")
    bd = sp.get("bodice", {})
    bw = bd.get("w", 88)
    ay = bd.get("armpit")
    if ay is None and style in ("none", "strap", "puff", "cap"):
        ay = -140
    wd = sp.get("waist", {})
    ww, wy = wd.get("w", 74), wd.get("y", -60)
    sk = sp.get("skirt", {})
    kstyle = sk.get("style", "flared")
    hw, hy = sk.get("w", 196), sk.get("y", 222)
    hm = sp.get("hem", {})

    h = Half((0, top + back))
    neck_back(h, top, nw, back)
    h.line((sw, top + drop), "shoulder")
    arm, cuff = sleeve(h, sl, sw, top + drop, bw, ay, style)
    h.line((ww, wy), "side")
    tiers = []
    if kstyle == "straight":
        h.line((hw, hy), "skirt")
    elif kstyle == "flared":
        h.quad(((ww + hw) / 2.0 + sk.get("bulge", 6), (wy + hy) / 2.0), (hw, hy), "skirt")
    elif kstyle == "bell":
        k = sk.get("knee", 0.42)
        ky = wy + (hy - wy) * k
        h.cubic((ww + (hw - ww) * 0.55, wy + (hy - wy) * 0.08), (hw - 2, ky - (hy - wy) * k * 0.45), (hw, ky), "skirt")
        h.line((hw + sk.get("flare", 6), hy), "skirt")
    elif kstyle == "tiered":
        n = sk.get("tiers", 3)
        widths = sk.get("widths") or [ww + (hw - ww) * (i + 1) / float(n) for i in range(n)]
        y0 = wy
        for i in range(n):
            y1 = wy + (hy - wy) * (i + 1) / float(n)
            if i > 0:
                h.line((widths[i - 1] + sk.get("step", 9), y0), "tier")
            h.quad((widths[i] - 4, (y0 + y1) / 2.0), (widths[i], y1), "skirt" if i == n - 1 else "tier", 6)
            tiers.append(y1)
            y0 = y1
    hem_walk(h, (0, hy + hm.get("dip", 0)), hm.get("style", "straight"), hm.get("n", 5), hm.get("depth", 8))
    anchors = dict(top=top, nw=nw, back=back, front=top + nk.get("depth", 34), neck=nk.get("style", "round"),
                   sw=sw, sy=top + drop, arm=arm, cuff=cuff, sleeve=style, waist=(ww, wy), hem=(hw, hy),
                   tiers=tiers, skirt=kstyle, family="frock")
    return Shape(h, anchors)


def top_family(sp):
    top = sp.get("top", -200)
    nk = sp.get("neck", {})
    nstyle = nk.get("style", "crew")
    nw, back = nk.get("w", 50), nk.get("back", 10)
    sh = sp.get("shoulder", {})
    sw, drop = sh.get("w", 104), sh.get("drop", 14)
    sl = sp.get("sleeve", {})
    style = sl.get("style", "short")
    bd = sp.get("body", {})
    bw = bd.get("w", 112)
    ay = bd.get("armpit")
    if ay is None and style in ("none", "strap", "puff", "cap"):
        ay = -120
    hw, hy = bd.get("hemw", bw + 4), bd.get("y", 205)
    hm = sp.get("hem", {})

    if nstyle == "hood":
        hh = nk.get("hood", 70)
        h = Half((0, top - hh))
        h.cubic((nw + 40, top - hh), (nw + 46, top - 10), (nw + 24, top + 4), "hood", 16)
        nwo = nw + 24
    elif nstyle == "turtle":
        th = nk.get("height", 26)
        h = Half((0, top - th))
        h.line((nw, top - th), "collarband")
        h.line((nw + 6, top + 2), "collarband")
        nwo = nw + 6
    elif nstyle in ("collar", "polo"):
        st = nk.get("stand", 12)
        h = Half((0, top - st))
        h.quad((nw * 0.6, top - st), (nw, top - st + 4), "collarband")
        h.line((nw + 8, top + 2), "collarband")
        nwo = nw + 8
    else:
        h = Half((0, top + back))
        neck_back(h, top, nw, back)
        nwo = nw
    h.line((sw, top + drop), "shoulder")
    arm, cuff = sleeve(h, sl, sw, top + drop, bw, ay, style)
    peplum = bd.get("peplum")
    if peplum:
        ww, wy = peplum["w"], peplum["y"]
        h.line((ww, wy), "side")
        h.quad(((ww + hw) / 2.0 + 8, (wy + hy) / 2.0), (hw, hy), "peplum")
    else:
        wd = bd.get("waist")
        if wd:
            h.line((wd["w"], wd["y"]), "side")
        h.line((hw, hy), "side")
    hem_walk(h, (0, hy + hm.get("dip", 0)), hm.get("style", "straight"), hm.get("n", 5), hm.get("depth", 8))
    anchors = dict(top=top, nw=nw, nwo=nwo, back=back, front=top + nk.get("depth", 32), neck=nstyle, sw=sw,
                   sy=top + drop, arm=arm, cuff=cuff, sleeve=style, hem=(hw, hy), family="top",
                   waist=(peplum["w"], peplum["y"]) if peplum else None, hood=nk.get("hood", 70))
    return Shape(h, anchors)


def bottoms(sp):
    top = sp.get("top", -210)
    ww = sp.get("waist", 132)
    wb = sp.get("band", 30)
    hip = sp.get("hip", {})
    hpw, hpy = hip.get("w", ww + 12), hip.get("y", top + 90)
    cy = sp.get("crotch", top + 170)
    lg = sp.get("leg", {})
    lstyle = lg.get("style", "straight")
    hy = lg.get("y", 220)
    ho, hi = lg.get("outer", 128), lg.get("inner", 14)
    hm = sp.get("hem", {})
    bib = sp.get("bib")

    if bib:
        bt, bw = bib["top"], bib["w"]
        h = Half((0, bt))
        h.line((bw, bt), "bib")
        h.line((bw, top), "bibside")
    else:
        h = Half((0, top))
    h.line((ww, top), "waist")
    if lstyle == "puff":
        h.quad((hpw + 6, (top + hpy) / 2.0), (hpw, hpy), "outer")
        h.quad((ho + lg.get("puff", 40), (hpy + hy) / 2.0 + 10), (ho, hy), "outer", 14)
    elif lstyle == "flare":
        h.quad((hpw + 4, (top + hpy) / 2.0), (hpw, hpy), "outer")
        knee = lg.get("knee", 0.55)
        h.line((lg.get("kneeouter", hpw - 10), hpy + (hy - hpy) * knee), "outer")
        h.line((ho, hy), "outer")
    else:
        h.quad((hpw + 4, (top + hpy) / 2.0), (hpw, hpy), "outer")
        h.line((ho, hy), "outer")
    hem_walk(h, (hi, hy + hm.get("dip", 0)), hm.get("style", "straight"), hm.get("n", 3), hm.get("depth", 7),
             label="leghem")
    if lstyle == "puff":
        h.quad((hi - 10, (cy + hy) / 2.0), (hi * 0.3, cy + 14), "inner")
        h.quad((4, cy + 4), (0, cy), "inner")
    elif lstyle == "flare":
        knee = lg.get("knee", 0.55)
        ki = lg.get("kneeinner", hi + 22)
        h.line((ki, cy + (hy - cy) * knee), "inner")
        h.quad((ki, cy + 2), (0, cy), "inner")
    else:
        h.quad((hi + lg.get("crotchround", 0), cy + 2), (0, cy), "inner")
    anchors = dict(top=top, ww=ww, band=wb, hip=(hpw, hpy), crotch=cy, hem=(ho, hi, hy), leg=lstyle,
                   bib=bib, family="bottoms")
    return Shape(h, anchors)


FAMILIES = {"frock": frock, "top": top_family, "bottoms": bottoms}


def build(desc):
    return FAMILIES[desc["family"]](desc.get("shape", {}))


# ------------------------------------------------------------------ cutting template
def corner_dots(outline):
    """Indices of the four outline corners, clockwise from the top left: the extreme points of
    the outline towards the four corners of the cloth. A ray from each to its cloth corner never
    crosses the outline, so the cloth around the garment splits into four simple pieces."""
    n = len(outline)
    keys = [lambda p: p[0] + p[1], lambda p: -p[0] + p[1], lambda p: -p[0] - p[1], lambda p: p[0] - p[1]]
    idx = []
    for k in keys:
        best = min(range(n), key=lambda i: (round(k(outline[i]), 6), i))
        idx.append(best)
    return idx


def arc(outline, i, j):
    """Outline points from index i to index j walking clockwise (both included)."""
    n = len(outline)
    out = [outline[i]]
    k = i
    while k != j:
        k = (k + 1) % n
        out.append(outline[k])
    return out


# ------------------------------------------------------------------ seams
class SeamError(Exception):
    pass


def _right_edge(poly, y, xref):
    s = geom.span_h(poly, y, xref)
    if s is None:
        raise SeamError("row %.1f misses the cloth at x %.1f" % (y, xref))
    return s[1]


def _left_edge(poly, y, xref):
    s = geom.span_h(poly, y, xref)
    if s is None:
        raise SeamError("row %.1f misses the cloth at x %.1f" % (y, xref))
    return s[0]


def _bottom(poly, x, yref):
    s = geom.span_v(poly, x, yref)
    if s is None:
        raise SeamError("column %.1f misses the cloth at y %.1f" % (x, yref))
    return s[1]


def _top(poly, x, yref):
    s = geom.span_v(poly, x, yref)
    if s is None:
        raise SeamError("column %.1f misses the cloth at y %.1f" % (x, yref))
    return s[0]


def _inner_right(poly, y0, y1, xref, inset):
    return min(_right_edge(poly, y, xref) for y in geom.frange(y0, y1)) - inset


def _hem_y(poly, x0, x1, yref, inset):
    return min(_bottom(poly, x, yref) for x in geom.frange(x0, x1)) - inset


def seam_path(shape, desc):
    """Start and dots 1..7 of the sewing path. It runs down and round the left half, across, and
    back up the right half; seams alternate vertical and horizontal. The right half turns at a row
    `shift` below the left half's (above when negative; by default 30 below for the tops' and
    frocks' step, 24 above for a sleeve, 30 above for the legs' hem), so that no row holds a dot the
    cloth could reach out of turn: a sideways drag from dot 1 the wrong way must not find dot 6."""
    sd = desc.get("seams", {})
    a = shape.a
    poly = shape.outline
    fam = a["family"]
    plan = sd.get("plan") or ("pants" if fam == "bottoms" else
                              ("tee" if a.get("cuff") else ("strap" if fam == "top" else "stair")))
    ins = sd.get("inset", 18)
    shift = -sd.get("shift", {"pants": -30, "tee": -24}.get(plan, 30))
    if plan == "pants":
        ho, hi, hy = a["hem"]
        leg = (ho + hi) / 2.0
        ys = sd.get("start", a["top"] + a["band"] + ins)
        yc = sd.get("crotch", a["crotch"] - ins)

        def half(dy):
            xo = _inner_right(poly, ys, hy - 4, leg, ins)
            xi = max(_left_edge(poly, y, leg) for y in geom.frange(yc, hy - 4)) + ins
            yh = _hem_y(poly, xi, xo, hy - 20, ins) - dy
            return [(xi, yc), (xi, yh), (xo, yh), (xo, ys)]
    elif plan == "tee":
        ct, cb = a["cuff"]
        arm = a["arm"]
        cin = sd.get("cuffinset", 14)
        hy = a["hem"][1]
        yu0 = min(arm[1], cb[1]) - cin

        def across(yu):
            xc = min(ct[0], cb[0]) - cin
            for _ in range(40):
                top_y = _top(poly, xc, yu - 2) + cin
                xr = _inner_right(poly, top_y, yu, xc, cin)
                if xr >= xc - 0.5:
                    break
                xc = xr
            return xc, top_y, _inner_right(poly, yu, hy - 6, 0, ins)

        xs0 = across(yu0)[2]
        xs1 = across(yu0 - shift)[2]
        yh = min(_hem_y(poly, -xs0, xs0, hy - 30, ins), _hem_y(poly, -xs1, xs1, hy - 30, ins))

        def half(dy):
            xc, ys, xs = across(yu0 - dy)
            return [(xs, yh), (xs, yu0 - dy), (xc, yu0 - dy), (xc, ys)]
    elif plan in ("strap", "stair"):
        hy = a["hem"][1]
        if plan == "strap":
            xa = sd.get("x", (a["nw"] + a["sw"]) / 2.0)
            ys = _top(poly, xa, a["arm"][1]) + ins
            y0 = sd.get("y", a["arm"][1] + ins)
        else:
            ys = sd.get("start", a["arm"][1] + ins)
            wy = a["waist"][1]
            y0 = sd.get("y", wy + (hy - wy) * sd.get("step", 0.42))

        def columns(y1):
            inner = xa if plan == "strap" else _inner_right(poly, ys, y1, 0, ins)
            return inner, _inner_right(poly, y1, hy - 6, 0, ins)

        yh = min(_hem_y(poly, -x, x, hy - 30, ins) for x in (columns(y0)[1], columns(y0 - shift)[1]))

        def half(dy):
            x1, x2 = columns(y0 - dy)
            return [(x2, yh), (x2, y0 - dy), (x1, y0 - dy), (x1, ys)]
    else:
        raise SeamError("unknown seam plan %r" % plan)
    left = [(-x, y) for (x, y) in reversed(half(0))]
    pts = left + half(shift)  # Start, d1 .. d7
    return [(round(x, 1), round(y, 1)) for (x, y) in pts]


def check_seams(poly, pts, min_len=50, margin=9):
    """Problems of a seam path: wrong directions, too short, outside the cloth, dots on the way."""
    errs = []
    for k in range(7):
        a, b = pts[k], pts[k + 1]
        vertical = (k % 2 == 0)
        if vertical and abs(a[0] - b[0]) > 1e-6:
            errs.append("seam %d is not vertical" % (k + 1))
        if not vertical and abs(a[1] - b[1]) > 1e-6:
            errs.append("seam %d is not horizontal" % (k + 1))
        ln = geom.dist(a, b)
        if ln < min_len:
            errs.append("seam %d is only %.0f long" % (k + 1, ln))
        for t in [i / 20.0 for i in range(21)]:
            p = geom.lerp(a, b, t)
            if not geom.inside(poly, p) or geom.edge_dist(poly, p) < margin:
                errs.append("seam %d leaves the cloth near (%.0f, %.0f)" % (k + 1, p[0], p[1]))
                break
    for j in range(1, 8):
        for k in range(7):
            if k + 1 == j or k == j:
                continue
            if geom.seg_dist(pts[j], pts[k], pts[k + 1]) < 30:
                errs.append("dot %d lies on seam %d" % (j, k + 1))
    return errs
