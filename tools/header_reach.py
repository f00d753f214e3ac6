#!/usr/bin/env python3
"""How many objects of the game's library each header reaches: touching the header rebuilds them.

    header_reach.py BUILD_DIR [PREFIX]

BUILD_DIR is a Ninja build that has built everything (Ninja keeps the headers an object read only
for objects it has compiled). Prints the number of quiltora_lib objects, then every header under
src/ whose path starts with PREFIX (default "engine/"), with the objects that read it, most first.
A header that reaches more than a third of the objects makes a change to it cost about a full build.
"""
import collections
import signal
import subprocess
import sys


def objects_and_headers(build_dir):
    out = subprocess.run(["ninja", "-C", build_dir, "-t", "deps"], capture_output=True, text=True,
                         check=True).stdout
    objects, current = {}, None
    for line in out.splitlines():
        if not line.startswith(" ") and ":" in line:
            current = line.split(":")[0]
            objects[current] = []
        elif line.strip() and current:
            objects[current].append(line.strip())
    return {o: d for o, d in objects.items() if o.endswith(".o") and "quiltora_lib" in o}


def main(build_dir, prefix="engine/"):
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quiet when piped into head
    lib = objects_and_headers(build_dir)
    reach = collections.Counter()
    for deps in lib.values():
        for header in set(deps):
            if "/src/" in header and header.endswith(".h"):
                reach[header.split("/src/")[1]] += 1
    print("lib objects", len(lib), "(a third:", len(lib) // 3, ")")
    for header, count in sorted(reach.items(), key=lambda x: (-x[1], x[0])):
        if header.startswith(prefix):
            print(count, header)


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip().splitlines()[2].strip())
    main(*sys.argv[1:])
