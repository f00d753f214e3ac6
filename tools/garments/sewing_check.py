"""What the sewing screen does with a garment's seam path, checked for every garment.

The cloth is dragged under a fixed needle, one axis at a time: up or down from the start, and after
dot k sideways (k odd) or up and down (k even). Two things must hold for every garment:

- the way on: from the start and from each dot k, a drag along the allowed axis, either way, as far
  as the cloth's travel limit, meets no dot still to be sewn other than k + 1 (a dot counts as met
  when the needle's trigger area overlaps the dot's);
- the view: while seam k is sewn, dot k and the rest of seam k are on the screen, clear of the
  banner ad, the settings button, the machine's body and the pointing hand shown for that seam;
  and wherever the cloth can travel, the garment stays on the screen and below the banner.

The screen's numbers (cloth scale, needle, machine, banner, settings button) are read from the
layouts the game loads; the machine's body is the list of boxes the machine picture is drawn from.
"""
import json
import os

import props

SCREEN_W, SCREEN_H = 1280, 720
DOT_PICTURE = 44     # the stitch dot's picture, cloth units
DOT_AREA = 24        # the stitch dot's trigger area, cloth units
TRAVEL_MARGIN = 16   # how far past the outermost dots the needle may travel over the cloth
STEP = 5             # sampling step along seams, cloth units


def travel(points, margin=TRAVEL_MARGIN):
    """The needle's travel rectangle over the cloth (x0, y0, x1, y1): the path's box and a margin."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs) - margin, min(ys) - margin, max(xs) + margin, max(ys) + margin)


def _find(obj, name):
    for c in obj.get("children", []):
        if c.get("name") == name:
            return c
    return None


def _component(obj, kind):
    for c in obj.get("components", []):
        if c.get("type") == kind:
            return c
    return None


class Screen:
    """The sewing screen's geometry in the screen's own frame: origin at the centre, y down."""

    def __init__(self, root):
        def load(name):
            with open(os.path.join(root, "data", "layouts", name + ".json")) as fh:
                return json.load(fh)["root"]

        panel = load("SewingPanel")
        cloth = _find(panel, "Cloth")
        machine = _find(panel, "Machine")
        needle = _find(machine, "Needle")
        self.scale = cloth.get("scale", [1, 1])[0]
        mx, my = machine.get("position", [0, 0])[:2]
        msx, msy = machine.get("scale", [1, 1])[:2]
        pw, ph = _component(machine, "PictureWidget")["size"]
        nx, ny = needle.get("position", [0, 0])[:2]
        self.needle = (mx + nx * msx, my + ny * msy)
        self.needle_area = _component(needle, "TriggerArea")["size"][0] * msx

        def box(r):
            x0, y0, x1, y1 = r
            return (mx + (x0 - pw / 2.0) * msx, my + (y0 - ph / 2.0) * msy,
                    mx + (x1 - pw / 2.0) * msx, my + (y1 - ph / 2.0) * msy)

        self.machine = [box(r) for r in props.MACHINE_BODY]
        self.drawn_point = box(props.NEEDLE_POINT * 2)[:2]  # where the picture has its needle
        scene = load("Scene")
        ads = _find(_find(scene, "UIRoot"), "Ads")
        banner = _find(ads, "Banner")
        bx, by = banner.get("position", [0, 0])[:2]
        bw, bh = _component(banner, "PictureWidget")["size"]
        self.banner = (bx - bw / 2.0, by - bh / 2.0, bx + bw / 2.0, by + bh / 2.0)
        # the pointing hands, over their whole slide either way: (x0, y0, x1, y1) of each
        self.hints = {}
        for name in ("VerticalHint", "HorizontalHint"):
            hint = _find(panel, name)
            tween = _component(hint, "TweenPosition")
            w, h = _component(hint, "PictureWidget")["size"]
            at = [tuple(tween["from"][:2]), tuple(tween["to"][:2])]
            way = _component(hint, "SewingHint")
            if way:
                ax, ay = way["axis"]
                st = way["stroke"]
                at += [(at[0][0] - ax * st, at[0][1] - ay * st), (at[0][0] + ax * st, at[0][1] + ay * st)]
            self.hints[name] = (min(p[0] for p in at) - w / 2.0, min(p[1] for p in at) - h / 2.0,
                                max(p[0] for p in at) + w / 2.0, max(p[1] for p in at) + h / 2.0)
        menu = _find(load("SettingsMenu"), "MenuButton")
        sx, sy = menu.get("position", [0, 0])[:2]
        sw, sh = _component(menu, "PictureWidget")["size"]
        self.menu = (sx - sw / 2.0, sy - sh / 2.0, sx + sw / 2.0, sy + sh / 2.0)

    def reach(self):
        """How far off a dot's centre the needle still touches it, in cloth units."""
        return DOT_AREA / 2.0 + self.needle_area / 2.0 / self.scale

    def at(self, under_needle, p):
        """Screen point of cloth point p while cloth point under_needle lies under the needle."""
        return (self.needle[0] + (p[0] - under_needle[0]) * self.scale,
                self.needle[1] + (p[1] - under_needle[1]) * self.scale)


def _overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def path_problems(points, limits, reach):
    """Dots met out of turn: points are the start and dots 1..7, limits the travel rectangle."""
    errs = []
    x0, y0, x1, y1 = limits
    for k in range(7):
        here = points[k]
        vertical = k % 2 == 0
        ax, lo, hi = (1, y0, y1) if vertical else (0, x0, x1)
        for j in range(k + 2, 8):
            p = points[j]
            off = abs(p[1 - ax] - here[1 - ax])
            if off < reach and lo - reach < p[ax] < hi + reach:
                way = ("up" if p[ax] < here[ax] else "down") if vertical else \
                      ("left" if p[ax] < here[ax] else "right")
                frm = "the start" if k == 0 else "dot %d" % k
                errs.append("from %s the needle moving %s over the cloth meets dot %d (only dot %d may be met)"
                            % (frm, way, j, k + 1))
    return errs


def view_problems(points, outline_box, screen, limits):
    errs = []
    s = screen.scale
    W, H = SCREEN_W / 2.0, SCREEN_H / 2.0
    always = [("the banner", screen.banner), ("the settings button", screen.menu)] + \
             [("the machine", r) for r in screen.machine]
    hints = getattr(screen, "hints", {})

    def trouble(box, blocked):
        if box[0] < -W or box[1] < -H or box[2] > W or box[3] > H:
            return "off the screen"
        for what, r in blocked:
            if _overlap(box, r):
                return "under " + what
        return None

    for k in range(1, 8):
        # the hand for this seam's axis is up while it is sewn
        hint = hints.get("VerticalHint" if k % 2 == 1 else "HorizontalHint")
        blocked = always + ([("the pointing hand", hint)] if hint else [])
        a, b = points[k - 1], points[k]
        ln = max(abs(b[0] - a[0]), abs(b[1] - a[1]))
        n = max(1, int(ln // STEP))
        # With cloth point q under the needle, dot k and the rest of the seam lie between the
        # needle and the needle + (b - q) * scale: over the whole seam, the stretch from the
        # needle out to the needle + (b - a) * scale, the dot anywhere along it. The dot is wider
        # than the seam, so where the dot is clear all along, so is the seam.
        r = DOT_PICTURE / 2.0 * s
        for i in range(n + 1):
            q = (a[0] + (b[0] - a[0]) * i / float(n), a[1] + (b[1] - a[1]) * i / float(n))
            c = screen.at(q, b)
            why = trouble((c[0] - r, c[1] - r, c[0] + r, c[1] + r), blocked)
            if why:
                errs.append("dot %d is %s while seam %d is sewn" % (k, why, k))
                break
    # wherever the needle can be over the cloth, the whole garment is in sight and below the banner
    gx0, gy0, gx1, gy1 = outline_box
    tx0, ty0, tx1, ty1 = limits
    nx, ny = screen.needle
    reach_box = (nx + (gx0 - tx1) * s, ny + (gy0 - ty1) * s, nx + (gx1 - tx0) * s, ny + (gy1 - ty0) * s)
    if reach_box[0] < -W or reach_box[2] > W or reach_box[1] < -H or reach_box[3] > H:
        errs.append("the garment can travel off the screen (%.0f %.0f %.0f %.0f)" % reach_box)
    if _overlap(reach_box, screen.banner):
        errs.append("the garment can travel under the banner (top at %.0f, banner down to %.0f)"
                    % (reach_box[1], screen.banner[3]))
    return errs


def sewing_points(layout):
    """Start, dots 1..7 and the travel rectangle (or None) of a sewing layout as the game reads it."""
    root = layout["root"]
    dots = {d["name"]: tuple(d["position"][:2]) for d in _find(root, "Dots")["children"]}
    start = tuple(_find(root, "Start")["position"][:2])
    lo, hi = _find(root, "TravelMin"), _find(root, "TravelMax")
    limits = None
    if lo and hi:
        limits = tuple(lo["position"][:2]) + tuple(hi["position"][:2])
    return [start] + [dots[str(k)] for k in range(1, 8)], limits


def problems(root, garments):
    """Every fault of the way on and the view, for the sewing layouts on disk (data/layouts)."""
    screen = Screen(root)
    errs = []
    if max(abs(screen.needle[0] - screen.drawn_point[0]), abs(screen.needle[1] - screen.drawn_point[1])) > 2:
        errs.append("the needle's trigger area (%.0f, %.0f) is not where the machine picture has its needle "
                    "(%.0f, %.0f)" % (screen.needle + screen.drawn_point))
    for (_sec, _typ, _n, key), g in garments:
        fn = os.path.join(root, "data", "layouts", "Garments", "Sewing", key + ".json")
        try:
            with open(fn) as fh:
                points, limits = sewing_points(json.load(fh))
        except (OSError, ValueError, KeyError, TypeError) as e:
            errs.append("%s: no sewing layout (%s)" % (key, e))
            continue
        if limits is None:
            errs.append("%s: the sewing layout has no travel limit (TravelMin, TravelMax)" % key)
            limits = travel(points, 0)
        for e in path_problems(points, limits, screen.reach()):
            errs.append("%s: %s" % (key, e))
        for e in view_problems(points, g.outline_box(), screen, limits):
            errs.append("%s: %s" % (key, e))
    return errs
