"""Dashed strokes written out as separate short strokes.

The game's SVG rasteriser strokes the last dash of a dashed outline from stroke data it never
computed, so that dash comes out with stray spikes that differ from run to run. Every picture the
art tools write therefore goes through `solid_dashes`, which replaces each element that has a
`stroke-dasharray` with one plain path holding one sub-path per dash, placed exactly where the
dash pattern puts it (the pattern restarts on every sub-path and an odd list is repeated, as SVG
says). A filled element keeps its fill in a copy without the stroke, drawn first.

Elements handled: path (commands M L H V Q C A Z, absolute), rect (with rx), circle and ellipse.
Python 3 standard library only; the output is the same on every run.
"""
import math
import re

ELEMENT = re.compile(r"<(path|rect|circle|ellipse)\b([^>]*?)\s*(/?)>")
ATTR = re.compile(r'([\w:-]+)="([^"]*)"')
NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
TOKEN = re.compile(r"[MLHVQCAZmlhvqcaz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")

STEP = 1.0  # longest straight piece that stands for a curve, in the element's own units
GEOMETRY = {"path": ("d",), "rect": ("x", "y", "width", "height", "rx", "ry"),
            "circle": ("cx", "cy", "r"), "ellipse": ("cx", "cy", "rx", "ry")}
PAINT_OF_STROKE = ("stroke", "stroke-width", "stroke-opacity", "stroke-linecap", "stroke-linejoin",
                   "stroke-miterlimit", "stroke-dasharray", "stroke-dashoffset")


def fmt(v):
    r = round(v, 2)
    if r == 0:
        r = 0.0  # no "-0"
    if r == int(r):
        return str(int(r))
    return ("%.2f" % r).rstrip("0").rstrip(".")


# ------------------------------------------------------------------ outlines as polylines

def _curve(points, fn, est):
    n = max(2, int(math.ceil(est / STEP)))
    for i in range(1, n + 1):
        points.append(fn(i / n))


def _arc(points, p0, rx, ry, phi_deg, large, sweep, p1):
    """The endpoint arc of SVG as points (its centre form, SVG 1.1 appendix F.6)."""
    if rx == 0 or ry == 0 or p0 == p1:
        points.append(p1)
        return
    rx, ry = abs(rx), abs(ry)
    phi = math.radians(phi_deg)
    cp, sp = math.cos(phi), math.sin(phi)
    dx, dy = (p0[0] - p1[0]) / 2, (p0[1] - p1[1]) / 2
    x1, y1 = cp * dx + sp * dy, -sp * dx + cp * dy
    lam = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry)
    if lam > 1:
        rx, ry = rx * math.sqrt(lam), ry * math.sqrt(lam)
    num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1
    den = rx * rx * y1 * y1 + ry * ry * x1 * x1
    k = math.sqrt(max(0.0, num / den)) if den else 0.0
    if large == sweep:
        k = -k
    cx1, cy1 = k * rx * y1 / ry, -k * ry * x1 / rx
    cx = cp * cx1 - sp * cy1 + (p0[0] + p1[0]) / 2
    cy = sp * cx1 + cp * cy1 + (p0[1] + p1[1]) / 2

    def angle(ux, uy, vx, vy):
        a = math.atan2(ux * vy - uy * vx, ux * vx + uy * vy)
        return a

    t0 = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry)
    dt = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry)
    if not sweep and dt > 0:
        dt -= 2 * math.pi
    elif sweep and dt < 0:
        dt += 2 * math.pi

    def at(t):
        a = t0 + dt * t
        ex, ey = rx * math.cos(a), ry * math.sin(a)
        return (cp * ex - sp * ey + cx, sp * ex + cp * ey + cy)

    _curve(points, at, abs(dt) * max(rx, ry))
    points[-1] = p1


def path_outlines(d):
    """The sub-paths of a path's d as (points, closed)."""
    tokens = TOKEN.findall(d)
    out, points, cmd, i = [], [], None, 0
    cur = start = (0.0, 0.0)

    def num():
        nonlocal i
        v = float(tokens[i])
        i += 1
        return v

    def finish(closed):
        nonlocal points
        if len(points) > 1:
            out.append((points, closed))
        points = []

    while i < len(tokens):
        if tokens[i].isalpha():
            cmd = tokens[i]
            i += 1
            if cmd in "Zz":
                finish(True)
                cur = start
                continue
        elif cmd is None:
            raise ValueError("path data starts with a number: %r" % d)
        if cmd.islower():
            raise ValueError("relative path commands are not drawn dashed: %r" % d)
        if cmd == "M":
            finish(False)
            cur = start = (num(), num())
            points = [cur]
            cmd = "L"  # further pairs are lines
            continue
        if not points:
            points = [cur]
        if cmd == "L":
            cur = (num(), num())
            points.append(cur)
        elif cmd == "H":
            cur = (num(), cur[1])
            points.append(cur)
        elif cmd == "V":
            cur = (cur[0], num())
            points.append(cur)
        elif cmd == "Q":
            p0, c, p1 = cur, (num(), num()), (num(), num())
            est = math.dist(p0, c) + math.dist(c, p1)
            _curve(points, lambda t: ((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * c[0] + t * t * p1[0],
                                      (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * c[1] + t * t * p1[1]), est)
            points[-1] = cur = p1
        elif cmd == "C":
            p0, c1, c2, p1 = cur, (num(), num()), (num(), num()), (num(), num())
            est = math.dist(p0, c1) + math.dist(c1, c2) + math.dist(c2, p1)

            def bez(t, p0=p0, c1=c1, c2=c2, p1=p1):
                u = 1 - t
                return (u ** 3 * p0[0] + 3 * u * u * t * c1[0] + 3 * u * t * t * c2[0] + t ** 3 * p1[0],
                        u ** 3 * p0[1] + 3 * u * u * t * c1[1] + 3 * u * t * t * c2[1] + t ** 3 * p1[1])
            _curve(points, bez, est)
            points[-1] = cur = p1
        elif cmd == "A":
            rx, ry, rot, large, sweep = num(), num(), num(), num(), num()
            p1 = (num(), num())
            _arc(points, cur, rx, ry, rot, int(large) != 0, int(sweep) != 0, p1)
            cur = p1
        else:
            raise ValueError("path command %s is not drawn dashed: %r" % (cmd, d))
    finish(False)
    return out


def ellipse_outline(cx, cy, rx, ry):
    """Starts at the right and runs clockwise on screen, as the rasteriser does."""
    n = max(8, int(math.ceil(2 * math.pi * max(rx, ry) / STEP)))
    pts = [(cx + rx * math.cos(2 * math.pi * i / n), cy + ry * math.sin(2 * math.pi * i / n)) for i in range(n)]
    return [(pts, True)]


def rect_outline(x, y, w, h, rx, ry):
    """Starts after the top-left corner and runs clockwise on screen, as the rasteriser does."""
    if rx <= 0 and ry <= 0:
        return [([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], True)]
    rx = min(rx if rx > 0 else ry, w / 2)
    ry = min(ry if ry > 0 else rx, h / 2)
    pts = [(x + rx, y), (x + w - rx, y)]

    def corner(cx, cy, a0):
        n = max(2, int(math.ceil(math.pi / 2 * max(rx, ry) / STEP)))
        for i in range(1, n + 1):
            a = a0 + math.pi / 2 * i / n
            pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))

    corner(x + w - rx, y + ry, -math.pi / 2)
    pts.append((x + w, y + h - ry))
    corner(x + w - rx, y + h - ry, 0)
    pts.append((x + rx, y + h))
    corner(x + rx, y + h - ry, math.pi / 2)
    pts.append((x, y + ry))
    corner(x + rx, y + ry, math.pi)
    return [(pts, True)]


def outlines(tag, a):
    g = lambda k: float(a.get(k, 0) or 0)  # noqa: E731
    if tag == "path":
        return path_outlines(a["d"])
    if tag == "circle":
        return ellipse_outline(g("cx"), g("cy"), g("r"), g("r"))
    if tag == "ellipse":
        return ellipse_outline(g("cx"), g("cy"), g("rx"), g("ry"))
    return rect_outline(g("x"), g("y"), g("width"), g("height"), g("rx"), g("ry"))


# ------------------------------------------------------------------ the dash pattern

def dash_pieces(points, closed, pattern, offset=0.0):
    """The dashes along one sub-path, each a list of points."""
    if closed and points[0] != points[-1]:
        points = points + [points[0]]
    if len(pattern) % 2:
        pattern = pattern * 2
    total = sum(pattern)
    if total <= 0:
        return [points]
    idx, on = 0, True
    pos = math.fmod(offset, total)
    if pos < 0:
        pos += total
    while pos > pattern[idx]:
        pos -= pattern[idx]
        idx = (idx + 1) % len(pattern)
        on = not on
    left = pattern[idx] - pos  # of the current dash or gap
    pieces, piece = [], [points[0]] if on else None
    for a, b in zip(points, points[1:]):
        seg = math.dist(a, b)
        done = 0.0
        while seg - done > left:
            done += left
            t = done / seg
            p = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
            if on:
                piece.append(p)
                pieces.append(piece)
                piece = None
            else:
                piece = [p]
            on = not on
            idx = (idx + 1) % len(pattern)
            left = pattern[idx]
        left -= seg - done
        if on:
            piece.append(b)
    if on and piece and len(piece) > 1:
        pieces.append(piece)
    return [p for p in pieces if sum(math.dist(u, v) for u, v in zip(p, p[1:])) > 1e-6]


def dashed_d(tag, a):
    pattern = [float(v) for v in NUMBER.findall(a["stroke-dasharray"])]
    offset = float(a.get("stroke-dashoffset", 0) or 0)
    parts = []
    for points, closed in outlines(tag, a):
        for piece in dash_pieces(points, closed, pattern, offset):
            parts.append("M" + " L".join("%s %s" % (fmt(x), fmt(y)) for x, y in piece))
    return " ".join(parts)


def _element(tag, attrs):
    return "<%s %s/>" % (tag, " ".join('%s="%s"' % kv for kv in attrs))


def solid_dashes(svg):
    """The same picture with every dashed stroke drawn as separate short strokes."""
    def replace(m):
        tag, body = m.group(1), m.group(2)
        attrs = ATTR.findall(body)
        a = dict(attrs)
        if "stroke-dasharray" not in a or a["stroke-dasharray"] in ("", "none"):
            return m.group(0)
        if m.group(3) != "/":
            raise ValueError("a dashed element with children: %s" % m.group(0))
        out = ""
        if a.get("fill", "black") != "none":
            out += _element(tag, [(k, v) for k, v in attrs if k not in PAINT_OF_STROKE] + [("stroke", "none")])
        d = dashed_d(tag, a)
        kept = [(k, v) for k, v in attrs if k not in GEOMETRY[tag] and k not in
                ("stroke-dasharray", "stroke-dashoffset", "fill", "fill-opacity", "fill-rule")]
        if d:
            out += _element("path", [("d", d), ("fill", "none")] + kept)
        return out
    return ELEMENT.sub(replace, svg)
