#!/usr/bin/env python3
"""The sewing screen's checks find the faults they are there for: a dot the cloth can reach out of
turn, a next dot or seam out of sight, a garment that can travel under the banner or off the
screen."""
import os
import sys
import types
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import sewing_check as sc  # noqa: E402

# Start and dots 1..7 of girl's frock 1 as it once was: bodice and skirt meet at dots 1, 2, 5 and 6,
# all on one row, so a sideways drag from dot 1 the wrong way found dot 6, then dot 7.
FROCK_ONE_ROW = [(-54.1, -122), (-54.1, 55.6), (-109.8, 55.6), (-109.8, 212.1), (109.8, 212.1), (109.8, 55.6),
                 (54.1, 55.6), (54.1, -122)]
# The same frock with its right half turning 30 lower.
FROCK_TWO_ROWS = [(-54.1, -122), (-54.1, 55.6), (-109.8, 55.6), (-109.8, 212.1), (112, 212.1), (112, 85.6),
                  (54.1, 85.6), (54.1, -122)]
# Girl's pants 1 as they once were: both legs' hem seams on one row, the right leg's beyond dot 2.
PANTS_ONE_ROW = [(-106, -180), (-106, 208), (-42, 208), (-42, -78), (42, -78), (42, 208), (106, 208), (106, -180)]
# A path whose third seam runs down the column of dot 6.
SHARED_COLUMN = [(-50, -100), (-50, 0), (-100, 0), (-100, 150), (100, 150), (100, 40), (-100, 40), (-100, -60)]


def screen(machine, scale=0.5):
    """A screen with the needle at the centre, the cloth at half size, the banner at the top."""
    return types.SimpleNamespace(scale=scale, needle=(0.0, 0.0), needle_area=8.0, machine=machine,
                                 banner=(-364, -360, 364, -270), menu=(-620, -340, -520, -240),
                                 at=lambda q, p: ((p[0] - q[0]) * scale, (p[1] - q[1]) * scale))


class WayOn(unittest.TestCase):
    def test_paths(self):
        cases = [
            ("one row for dots 1, 2, 5, 6", FROCK_ONE_ROW, ["from dot 1 the needle moving right over the cloth meets dot 5",
                                                         "from dot 1 the needle moving right over the cloth meets dot 6"]),
            ("the right half turning lower", FROCK_TWO_ROWS, []),
            ("dots 5 and 6 beyond dot 2", PANTS_ONE_ROW, ["from dot 1 the needle moving right over the cloth meets dot 5",
                                                        "from dot 1 the needle moving right over the cloth meets dot 6"]),
            ("a column shared with a later dot", SHARED_COLUMN,
             ["from dot 2 the needle moving down over the cloth meets dot 6",
              "from dot 2 the needle moving up over the cloth meets dot 7"]),
        ]
        for what, points, expected in cases:
            with self.subTest(what):
                got = sc.path_problems(points, sc.travel(points), 18)
                self.assertEqual([g.split(" (")[0] for g in got], expected)

    def test_a_dot_beyond_the_travel_limit_cannot_be_met(self):
        points = [(-50, -100), (-50, 0), (-100, 0), (-100, 150), (100, 150), (100, 60), (60, 60), (60, -60)]
        near = sc.path_problems(points, sc.travel(points), 18)
        self.assertEqual(near, [])
        moved = list(points)
        moved[5], moved[6] = (100, 10), (60, 10)  # dots 5 and 6 within reach of dot 1's row
        self.assertEqual(len(sc.path_problems(moved, sc.travel(moved), 18)), 2)


class View(unittest.TestCase):
    SMALL = (-150, -100, 150, 100)  # a garment's outline box that fits anywhere it can travel

    def test_a_machine_straight_above_the_needle_hides_the_dots_that_come_from_above(self):
        points = FROCK_TWO_ROWS
        head = (-40, -400, 40, -30)
        got = sc.view_problems(points, self.SMALL, screen([head]), sc.travel(points))
        self.assertIn("dot 5 is under the machine while seam 5 is sewn", got)
        self.assertIn("dot 7 is under the machine while seam 7 is sewn", got)
        self.assertFalse([g for g in got if g.startswith(("dot 1 ", "dot 3 "))], got)

    def test_a_machine_off_the_needles_four_ways_hides_nothing(self):
        points = FROCK_TWO_ROWS
        corner = (30, -400, 400, -30)
        self.assertEqual(sc.view_problems(points, self.SMALL, screen([corner]), sc.travel(points)), [])

    def test_a_hand_over_the_row_hides_the_sideways_dots_but_only_while_it_is_up(self):
        points = FROCK_TWO_ROWS
        scr = screen([])
        scr.hints = {"HorizontalHint": (-200, -20, 200, 20), "VerticalHint": (-400, -400, -300, 400)}
        got = sc.view_problems(points, self.SMALL, scr, sc.travel(points))
        self.assertEqual(sorted(g.split(" is ")[0] for g in got), ["dot 2", "dot 4", "dot 6"], got)

    def test_a_garment_that_can_travel_under_the_banner_or_off_the_screen(self):
        points = FROCK_TWO_ROWS
        tall = (-200, -600, 200, 600)  # hem at the needle: the top reaches above the banner and the screen
        got = sc.view_problems(points, tall, screen([]), sc.travel(points))
        self.assertTrue(any(g.startswith("the garment can travel under the banner") for g in got), got)
        self.assertTrue(any(g.startswith("the garment can travel off the screen") for g in got), got)


if __name__ == "__main__":
    unittest.main()
