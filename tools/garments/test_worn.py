#!/usr/bin/env python3
"""The worn-garment check refuses garments put on wrongly (run by CTest; exit 1 on a failure)."""
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import generate  # noqa: E402
import worn  # noqa: E402


def main():
    garments, errors = generate.load_garments(generate.ROOT)
    if errors:
        print("\n".join(errors))
        return 1
    by_key = {key: g for (_s, _t, _n, key), g in garments}
    failures = []

    def expect(name, errs, words):
        if not any(words in e for e in errs):
            failures.append("%s: expected a problem with '%s', got %s" % (name, words, errs or "none"))

    frock, top, pants = by_key["GirlFrocks1"], by_key["BoyTops1"], by_key["BoyPants1"]
    ok = worn.fit_made(frock)
    cases = [
        ("a frock slipped down to the knees", frock, worn.Fit(ok.sx, ok.sy, ok.ox, ok.oy + 150), "neck lands"),
        ("a frock three times too big", frock, worn.Fit(ok.sx * 3, ok.sy * 3, ok.ox, ok.oy), "leaves the"),
        ("a frock pushed aside", frock, worn.Fit(ok.sx, ok.sy, ok.ox + 90, ok.oy), "neck lands"),
        ("a top pulled over the face", top, worn.Fit(0.6, 0.6, worn.CX, 40), "beside the head"),
        ("trousers worn as a hat", pants, worn.Fit(0.45, 0.45, worn.CX, 20), "does not cover the hips"),
    ]
    for name, g, fit, words in cases:
        expect(name, worn.check_fit(name, worn.part_of(g.shape.a["family"]), g.shape.outline, worn.made_anchors(g), fit),
               words)
    # and every garment of the game, as the generator puts it on, passes
    real = worn.problems(garments)
    if real:
        failures += real
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
