"""Plane geometry for the garment shapes: curves sampled into polylines, polygon queries, insets.

Coordinates are y-down. A garment is drawn in its design space, x in -210..210, y in -240..240,
which is the cut-out picture's frame with its centre at the origin.
"""
import math


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def quad(p0, c, p1, n=10):
    out = []
    for i in range(1, n + 1):
        t = i / float(n)
        u = 1 - t
        out.append((u * u * p0[0] + 2 * u * t * c[0] + t * t * p1[0], u * u * p0[1] + 2 * u * t * c[1] + t * t * p1[1]))
    return out


def cubic(p0, c0, c1, p1, n=14):
    out = []
    for i in range(1, n + 1):
        t = i / float(n)
        u = 1 - t
        a, b, c, d = u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t
        out.append((a * p0[0] + b * c0[0] + c * c1[0] + d * p1[0], a * p0[1] + b * c0[1] + c * c1[1] + d * p1[1]))
    return out


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def seg_dist(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    l2 = dx * dx + dy * dy
    t = 0 if l2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / l2))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


def area(poly):
    s = 0.0
    for i in range(len(poly)):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % len(poly)]
        s += x0 * y1 - x1 * y0
    return s / 2.0


def inside(poly, p):
    x, y = p
    c = False
    n = len(poly)
    for i in range(n):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % n]
        if (y0 > y) != (y1 > y):
            xi = x0 + (y - y0) * (x1 - x0) / (y1 - y0)
            if xi > x:
                c = not c
    return c


def edge_dist(poly, p):
    n = len(poly)
    return min(seg_dist(p, poly[i], poly[(i + 1) % n]) for i in range(n))


def crossings_h(poly, y):
    """Sorted x of the outline's crossings with the horizontal line at y."""
    xs = []
    n = len(poly)
    for i in range(n):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % n]
        if (y0 > y) != (y1 > y):
            xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
    return sorted(xs)


def crossings_v(poly, x):
    ys = []
    n = len(poly)
    for i in range(n):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % n]
        if (x0 > x) != (x1 > x):
            ys.append(y0 + (x - x0) * (y1 - y0) / (x1 - x0))
    return sorted(ys)


def span_h(poly, y, x_ref):
    """(left, right) of the inside interval on row y that holds x_ref, or None."""
    xs = crossings_h(poly, y)
    for i in range(0, len(xs) - 1, 2):
        if xs[i] <= x_ref <= xs[i + 1]:
            return xs[i], xs[i + 1]
    return None


def span_v(poly, x, y_ref):
    ys = crossings_v(poly, x)
    for i in range(0, len(ys) - 1, 2):
        if ys[i] <= y_ref <= ys[i + 1]:
            return ys[i], ys[i + 1]
    return None


def frange(a, b, step=3.0):
    n = max(1, int(abs(b - a) / step))
    return [a + (b - a) * i / float(n) for i in range(n + 1)]


def bbox(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def polyline_length(pl):
    return sum(dist(pl[i], pl[i + 1]) for i in range(len(pl) - 1))


def resample(pl, step):
    """Points every `step` along a polyline (first and last kept)."""
    total = polyline_length(pl)
    if total == 0:
        return list(pl)
    n = max(1, int(round(total / step)))
    out = []
    for k in range(n + 1):
        target = total * k / n
        acc = 0.0
        for i in range(len(pl) - 1):
            d = dist(pl[i], pl[i + 1])
            if acc + d >= target - 1e-9 or i == len(pl) - 2:
                t = 0 if d == 0 else min(1.0, max(0.0, (target - acc) / d))
                out.append(lerp(pl[i], pl[i + 1], t))
                break
            acc += d
    return out


def offset_polyline(pl, d, closed=False):
    """Move every vertex by d along the left normal (y-down: for a clockwise outline, positive d
    moves inwards). Corners use the mitre of the two neighbouring edges, capped."""
    n = len(pl)
    out = []
    for i in range(n):
        if closed:
            a, b = pl[i - 1], pl[(i + 1) % n]
        else:
            a, b = pl[max(0, i - 1)], pl[min(n - 1, i + 1)]
        p = pl[i]
        normals = []
        for (u, v) in ((a, p), (p, b)):
            dx, dy = v[0] - u[0], v[1] - u[1]
            ln = math.hypot(dx, dy)
            if ln > 1e-9:
                normals.append((-dy / ln, dx / ln))
        if not normals:
            out.append(p)
            continue
        nx = sum(q[0] for q in normals)
        ny = sum(q[1] for q in normals)
        ln = math.hypot(nx, ny)
        if ln < 1e-9:
            nx, ny = normals[0]
            k = 1.0
        else:
            nx, ny = nx / ln, ny / ln
            cosang = nx * normals[0][0] + ny * normals[0][1]
            k = 1.0 / max(cosang, 0.5)
        # (-dy, dx) of a walk that is clockwise on screen (y down) points inwards
        out.append((p[0] + nx * d * k, p[1] + ny * d * k))
    return out


def clockwise(poly):
    """The polygon walked clockwise on screen (positive area), so that offsets go inwards."""
    return list(poly) if area(poly) >= 0 else list(reversed(poly))


def clip_halfplane(poly, a, b, c):
    """Keep the part of poly where a*x + b*y + c >= 0 (Sutherland-Hodgman, one plane)."""
    out = []
    n = len(poly)
    for i in range(n):
        p, q = poly[i], poly[(i + 1) % n]
        fp, fq = a * p[0] + b * p[1] + c, a * q[0] + b * q[1] + c
        if fp >= 0:
            out.append(p)
        if (fp >= 0) != (fq >= 0):
            t = fp / (fp - fq)
            out.append(lerp(p, q, t))
    return out


def clip_band_h(poly, y0, y1):
    """The part of poly between the rows y0 < y1."""
    p = clip_halfplane(poly, 0, 1, -y0)
    if len(p) < 3:
        return []
    p = clip_halfplane(p, 0, -1, y1)
    return p if len(p) >= 3 else []


def clip_band_v(poly, x0, x1):
    p = clip_halfplane(poly, 1, 0, -x0)
    if len(p) < 3:
        return []
    p = clip_halfplane(p, -1, 0, x1)
    return p if len(p) >= 3 else []


def clip_box(poly, x0, y0, x1, y1):
    p = clip_band_h(poly, y0, y1)
    return clip_band_v(p, x0, x1) if p else []


def dedupe(points, eps=0.05):
    out = []
    for p in points:
        if not out or dist(out[-1], p) > eps:
            out.append(p)
    if len(out) > 2 and dist(out[0], out[-1]) <= eps:
        out.pop()
    return out


def mirror(points):
    return [(-x, y) for (x, y) in points]


def segments_cross(p1, p2, q1, q2):
    def orient(a, b, c):
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
    d1, d2 = orient(q1, q2, p1), orient(q1, q2, p2)
    d3, d4 = orient(p1, p2, q1), orient(p1, p2, q2)
    return ((d1 > 0) != (d2 > 0)) and ((d3 > 0) != (d4 > 0))
