"""Shared helpers for the Quiltora SVG art (nanosvg-safe: plain shapes, paths, gradients)."""
import math
import os

from dashes import solid_dashes

OUT = "#5A3E52"
CREAM = "#FFF4E0"
WHITE = "#FFFFFF"
CORAL, CORAL_D = "#FF7A6B", "#E0584B"
YELLOW, YELLOW_D = "#FFD45C", "#E6AE2E"
MINT, MINT_D = "#6ED3B3", "#45AE8D"
SKY, SKY_D = "#6EC1F0", "#4398CB"
LAV, LAV_D = "#B79CF2", "#8E72D0"
GREEN, GREEN_D = "#66CC77", "#43A457"
GREY, GREY_D = "#BDB3BA", "#948A92"
SKIN, SKIN_D = "#FFD9B8", "#F0B98F"
HAIR_BROWN = "#A0694B"
WOOD, WOOD_D = "#F4C98E", "#E2AE6C"

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "assets")


def f(v):
    """Compact number formatting."""
    if isinstance(v, str):
        return v
    r = round(v, 2)
    if r == int(r):
        return str(int(r))
    return ("%.2f" % r).rstrip("0").rstrip(".")


def svg(w, h, body, defs=""):
    d = "<defs>%s</defs>" % defs if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n%s\n</svg>\n'
            % (w, h, w, h, d, body))


def write(rel, text):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as fh:
        fh.write(solid_dashes(text) if rel.endswith(".svg") else text)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        out.append('%s="%s"' % (k.rstrip("_").replace("_", "-"), f(v)))
    return " ".join(out)


def circle(cx, cy, r, fill="none", stroke=None, sw=None, **kw):
    return "<circle %s/>" % attrs(cx=cx, cy=cy, r=r, fill=fill, stroke=stroke, stroke_width=sw, **kw)


def ellipse(cx, cy, rx, ry, fill="none", stroke=None, sw=None, **kw):
    return "<ellipse %s/>" % attrs(cx=cx, cy=cy, rx=rx, ry=ry, fill=fill, stroke=stroke, stroke_width=sw, **kw)


def rect(x, y, w, h, rx=0, fill="none", stroke=None, sw=None, **kw):
    return "<rect %s/>" % attrs(x=x, y=y, width=w, height=h, rx=rx if rx else None, fill=fill, stroke=stroke,
                                stroke_width=sw, **kw)


def path(d, fill="none", stroke=None, sw=None, cap="round", join="round", **kw):
    if stroke is None:
        cap = join = None
    return "<path %s/>" % attrs(d=d, fill=fill, stroke=stroke, stroke_width=sw, stroke_linecap=cap,
                                stroke_linejoin=join, **kw)


def g(body, transform=None, **kw):
    return "<g %s>%s</g>" % (attrs(transform=transform, **kw), body)


def pts(points):
    return " ".join("%s %s" % (f(x), f(y)) for x, y in points)


def poly_d(points, closed=True):
    s = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in points)
    return s + (" Z" if closed else "")


def arc_pts(cx, cy, rx, ry, a0, a1, n=None):
    """Points on an ellipse from angle a0 to a1 (degrees, y down: 0 right, 90 bottom)."""
    if n is None:
        n = max(6, int(abs(a1 - a0) / 8))
    out = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        out.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return out


def arc_d(cx, cy, rx, ry, a0, a1, n=None):
    return poly_d(arc_pts(cx, cy, rx, ry, a0, a1, n), closed=False)


def star_pts(cx, cy, ro, ri, n=5, rot=-90):
    out = []
    for i in range(2 * n):
        r = ro if i % 2 == 0 else ri
        a = math.radians(rot + i * 180.0 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def sparkle_d(cx, cy, r, waist=0.28):
    """Four-pointed star with curved (concave) sides."""
    w = r * waist
    return ("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % tuple(map(f, (
        cx, cy - r,
        cx + w, cy - w, cx + r, cy,
        cx + w, cy + w, cx, cy + r,
        cx - w, cy + w, cx - r, cy,
        cx - w, cy - w, cx, cy - r))))


def heart_d(cx, cy, s):
    """Heart centred on (cx, cy), about 2*s wide."""
    def p(x, y):
        return "%s %s" % (f(cx + x * s), f(cy + y * s))
    return ("M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %s Z" % (
        p(0, 0.95), p(-0.55, 0.55), p(-1.0, 0.2), p(-1.0, -0.3),
        p(-1.0, -0.85), p(-0.3, -1.05), p(0, -0.5),
        p(0.3, -1.05), p(1.0, -0.85), p(1.0, -0.3),
        p(1.0, 0.2), p(0.55, 0.55), p(0, 0.95)))


def gear_d(cx, cy, ro, ri, teeth=8, tooth_frac=0.5):
    """Gear outline; each tooth a trapezoid."""
    out = []
    step = 360.0 / teeth
    for i in range(teeth):
        a = i * step
        tw = step * tooth_frac
        for ang, r in ((a - tw / 2 - step * 0.08, ri), (a - tw / 2 + step * 0.04, ro),
                       (a + tw / 2 - step * 0.04, ro), (a + tw / 2 + step * 0.08, ri)):
            t = math.radians(ang - 90)
            out.append((cx + r * math.cos(t), cy + r * math.sin(t)))
    return poly_d(out)


def stitch_rect(x, y, w, h, rx, color, sw=4, dash="14 10", **kw):
    # spread the dashes evenly round the whole loop so no stub is left where it closes
    a, b = (float(v) for v in dash.split())
    per = 2 * (w + h) - 8 * rx + 2 * math.pi * rx
    n = max(4, int(round(per / (a + b))))
    period = per / n
    da = "%s %s" % (f(period * a / (a + b)), f(period * b / (a + b)))
    return rect(x, y, w, h, rx, fill="none", stroke=color, sw=sw, stroke_dasharray=da,
                stroke_linecap="round", **kw)


def button_disc(size, color, dark, ow=5, lip=None):
    """Round button base: darker lip below, main disc, soft highlight. Returns (svg, cx, cy, R)."""
    if lip is None:
        lip = max(4, size * 0.065)
    cx = size / 2.0
    R = size / 2.0 - ow / 2.0 - lip / 2.0 - 1
    cy = size / 2.0 - lip / 2.0
    body = circle(cx, cy + lip, R, fill=dark, stroke=OUT, sw=ow)
    body += circle(cx, cy, R, fill=color, stroke=OUT, sw=ow)
    body += path("M%s %s A%s %s 0 0 1 %s %s" % (f(cx - R * 0.62), f(cy - R * 0.42), f(R * 0.75), f(R * 0.75),
                                                f(cx + R * 0.2), f(cy - R * 0.72)),
                 stroke=WHITE, sw=R * 0.13, stroke_opacity=0.55)
    return body, cx, cy, R


def pill_base(w, h, color, dark, ow=5, lip=None):
    if lip is None:
        lip = max(5, h * 0.07)
    x, y = ow / 2.0 + 1, ow / 2.0 + 1
    bw, bh = w - ow - 2, h - ow - 2 - lip
    r = bh / 2.0
    body = rect(x, y + lip, bw, bh, r, fill=dark, stroke=OUT, sw=ow)
    body += rect(x, y, bw, bh, r, fill=color, stroke=OUT, sw=ow)
    body += path("M%s %s H%s" % (f(x + r * 0.8), f(y + bh * 0.22), f(x + bw * 0.42)), stroke=WHITE,
                 sw=bh * 0.1, stroke_opacity=0.5)
    return body, (x, y, bw, bh)


def icon_place(body, cx, cy, box):
    """Place an icon drawn in a 100x100 box centred at (50,50) so it fills `box` px."""
    k = box / 100.0
    return g(body, transform="translate(%s %s) scale(%s)" % (f(cx - 50 * k), f(cy - 50 * k), f(k)))


def two_pass(fn, ow):
    """Draw an icon outlined: fn(color, extra_stroke, phase) once in OUT widened by 2*ow, then in white."""
    return fn(OUT, 2 * ow, 0) + fn(WHITE, 0, 1)


def sw_or_none(extra, base=0):
    w = base + extra
    return w if w > 0 else None
