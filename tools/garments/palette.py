"""The game's colours (shared with the other art of the game) by name."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art"))
import lib  # noqa: E402  (the art helpers of the rest of the game)

OUT = lib.OUT
CREAM = lib.CREAM
WHITE = lib.WHITE

COLORS = {
    "coral": (lib.CORAL, lib.CORAL_D), "yellow": (lib.YELLOW, lib.YELLOW_D), "mint": (lib.MINT, lib.MINT_D),
    "sky": (lib.SKY, lib.SKY_D), "lavender": (lib.LAV, lib.LAV_D), "green": (lib.GREEN, lib.GREEN_D),
    "grey": (lib.GREY, lib.GREY_D), "wood": (lib.WOOD, lib.WOOD_D), "white": ("#FFFFFF", "#EDE6EA"),
    "cream": (lib.CREAM, "#F1DFC2"), "pink": ("#FFA8C5", "#EE7FA4"), "peach": ("#FFB48A", "#F0915E"),
    "navy": ("#5C7BD9", "#4260B8"), "denim": ("#7FA7DD", "#5E86C0"), "teal": ("#4FC1C6", "#2F9EA3"),
    "lilac": ("#D8C4FF", "#B9A0EE"), "lemon": ("#FFE98A", "#F0CF55"), "red": ("#F2605A", "#CC453F"),
    "olive": ("#A9C76A", "#88A64B"), "sand": ("#E9CFA0", "#D2B37C"), "rose": ("#FF93A0", "#E9707F"),
}


def named(name):
    if name in COLORS:
        return COLORS[name]
    if name.startswith("#"):
        return name, name
    raise KeyError("unknown colour %r" % name)
