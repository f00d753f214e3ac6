#!/usr/bin/env python3
"""Makes every picture and layout of the garment road from the shape descriptions in
data/garments/*.json: finished garments (Sewing/...), cutting templates and sewing cloths
(Garments/...), the two pattern books and the opening book (Book/...), the tools and props of the
cutting and sewing screens (Tools/...), the wardrobe's characters and every garment worn by them
(Wardrobe/Girl, Wardrobe/Boy; see worn.py) and the layouts data/layouts/Garments/{Cutting,Sewing,Worn}.

    tools/garments/generate.py            write everything (and remove what it no longer makes
                                          from the folders that only it writes)
    tools/garments/generate.py --check    exit 1 listing every file that differs from what would be
                                          written (or is missing, or is left over in a folder that
                                          only this tool writes), and every garment whose sewing
                                          path can skip a dot or leaves sight (sewing_check.py)

Python 3 standard library only; the output is the same on every run.
"""
import argparse
import json
import os
import sys

sys.dont_write_bytecode = True  # leave no caches in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import garment_files  # noqa: E402
import book  # noqa: E402
import props  # noqa: E402
import sewing_check  # noqa: E402
from palette import lib  # noqa: E402  (the art helpers of the rest of the game)
import worn  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
# folders whose every file comes from this tool
OWNED = ["data/assets/Garments", "data/assets/Sewing", "data/assets/Book",
         "data/layouts/Garments/Cutting", "data/layouts/Garments/Sewing",
         "data/assets/Wardrobe/Girl", "data/assets/Wardrobe/Boy", "data/assets/Wardrobe/Looks",
         "data/layouts/Garments/Worn"]


def dump_json(value, indent=0):
    """JSON with short objects and arrays kept on one line, like the hand-written layouts."""
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= 110 or not isinstance(value, (dict, list)):
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dump_json(v, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dump_json(v, indent + 2) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def load_garments(root):
    out = []
    errors = []
    for sec, typ, n, key in garment_files.keys():
        fn = os.path.join(root, "data", "garments", key + ".json")
        try:
            with open(fn) as fh:
                desc = json.load(fh)
        except (OSError, ValueError) as e:
            errors.append("%s: %s" % (key, e))
            continue
        try:
            g = garment_files.Garment(key, desc)
        except Exception as e:  # a broken description names itself and stops the run
            errors.append("%s: %s" % (key, e))
            continue
        for p in g.problems():
            errors.append("%s: %s" % (key, p))
        out.append(((sec, typ, n, key), g))
    return out, errors


def all_files(root):
    garments, errors = load_garments(root)
    if not errors:
        errors = worn.problems(garments)  # every worn garment sits on its character
    if errors:
        return None, errors
    files = garment_files.files(garments)
    files.update(book.files(garments))
    files.update(props.files())
    files.update(worn.files(garments))
    text = {}
    for rel, content in files.items():
        if not isinstance(content, str):
            content = dump_json(content) + "\n"
        elif rel.endswith(".svg"):
            content = lib.solid_dashes(content)
        text[rel] = content
    return text, []


def leftovers(root, files):
    """Files in the folders this tool owns that it would not write (a garment renamed, say)."""
    out = []
    for d in OWNED:
        for dirpath, _subdirs, names in os.walk(os.path.join(root, d)):
            for nm in names:
                rel = os.path.relpath(os.path.join(dirpath, nm), root).replace(os.sep, "/")
                if rel not in files:
                    out.append(rel)
    return sorted(out)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--check", action="store_true", help="compare instead of writing")
    ap.add_argument("--root", default=ROOT, help=argparse.SUPPRESS)
    args = ap.parse_args(argv)
    root = os.path.abspath(args.root)
    files, errors = all_files(root)
    if errors:
        for e in errors:
            print("garments: " + e, file=sys.stderr)
        return 1
    if args.check:
        bad = []
        for rel in sorted(files):
            fn = os.path.join(root, rel)
            try:
                with open(fn, encoding="utf-8") as fh:
                    if fh.read() != files[rel]:
                        bad.append(rel + " differs")
            except OSError:
                bad.append(rel + " is missing")
        for rel in leftovers(root, files):
            bad.append(rel + " is not made by tools/garments/generate.py")
        for b in sorted(bad):
            print(b)
        sewing = sewing_check.problems(root, load_garments(root)[0])
        for e in sewing:
            print("sewing screen: " + e)
        if sewing:
            print("%d fault(s) of the sewing screen" % len(sewing), file=sys.stderr)
        if bad:
            print("%d garment file(s) out of date: run tools/garments/generate.py" % len(bad), file=sys.stderr)
        return 1 if bad or sewing else 0
    for rel in leftovers(root, files):
        os.remove(os.path.join(root, rel))
    for rel in sorted(files):
        fn = os.path.join(root, rel)
        os.makedirs(os.path.dirname(fn), exist_ok=True)
        try:
            with open(fn, encoding="utf-8") as fh:
                if fh.read() == files[rel]:
                    continue
        except OSError:
            pass
        with open(fn, "w", encoding="utf-8") as fh:
            fh.write(files[rel])
    sewing = sewing_check.problems(root, load_garments(root)[0])
    for e in sewing:
        print("garments: sewing screen: " + e, file=sys.stderr)
    return 1 if sewing else 0


if __name__ == "__main__":
    sys.exit(main())
