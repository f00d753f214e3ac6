#!/usr/bin/env python3
"""The source's layers only point down, and SDL stays in the platform.

The layers, lowest first: platform, engine, core, services, screens, tools, app. A file may include
the headers of its own layer and of the layers below it, never above. Only the platform (and the
program's main, which starts it) may include SDL or its companions, or name anything of theirs: the
rest of the game asks the platform. Prints every file that breaks a rule and fails; quiet otherwise.
"""
import pathlib
import re
import sys

LAYERS = ["platform", "engine", "core", "services", "screens", "tools", "app"]
# The one file above the platform that may start SDL itself.
SDL_ALLOWED = {"app/main.cpp"}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.MULTILINE)
# SDL, SDL_image, SDL_mixer and SDL_ttf by their headers and their names (SDL_Surface,
# IMG_SavePNG, Mix_PlayChannel, TTF_OpenFont, SDLK_ESCAPE, Uint8...), in code or in a comment.
SDL_WORD = re.compile(r"\b(SDL\w*|IMG_\w+|Mix_\w+|TTF_\w+|Uint(8|16|32|64)|Sint(8|16|32|64))\b")


def check(src: pathlib.Path) -> list[str]:
    faults = []
    files = sorted(p for p in src.rglob("*") if p.suffix in (".cpp", ".h", ".h.in", ".in") and p.is_file())
    for path in files:
        relative = path.relative_to(src).as_posix()
        layer = relative.split("/", 1)[0]
        if layer not in LAYERS:
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        rank = LAYERS.index(layer)
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            line = text.count("\n", 0, match.start()) + 1
            head = target.split("/", 1)[0]
            if "/" in target and head in LAYERS and LAYERS.index(head) > rank:
                faults.append(f"src/{relative}:{line}: the {layer} layer includes {target}, a layer above it")
        if layer != "platform" and relative not in SDL_ALLOWED:
            for match in SDL_WORD.finditer(text):
                line = text.count("\n", 0, match.start()) + 1
                faults.append(f"src/{relative}:{line}: names {match.group(1)} outside the platform")
    return faults


def main() -> int:
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    src = root / "src"
    if not (src / "platform").is_dir():
        print(f"no source folder at {src}", file=sys.stderr)
        return 2
    faults = check(src)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} place(s) break the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
