#!/usr/bin/env python3
"""Broken game files, one at a time: the game must start and play on, or stop at once with one
clear message that names the broken file. Never a crash, a hang, or memory beyond 256 MiB.
The same for hostile files in the preference folder (the wardrobe): the game plays on, and the
garments it could read are still in a sound wardrobe file when it ends.

    bad_files.py GAME DATA_DIR SCRIPT WORK [PLAIN_GAME]

GAME is run for every case (a sanitizer build catches memory faults); PLAIN_GAME, an optimised
build without sanitizers, is run too where given, and its peak memory is measured.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import threading

LIMIT_MB = 256
CRASH = 86  # what the sanitizers exit with here, kept apart from the game's own 1 and 2


def layout(data, name):
    with open(os.path.join(data, "layouts", name + ".json")) as fh:
        return json.load(fh)


def put_layout(data, name, doc):
    with open(os.path.join(data, "layouts", name + ".json"), "w") as fh:
        fh.write(doc if isinstance(doc, str) else json.dumps(doc))


def first_component(node):
    if node.get("components"):
        return node["components"][0]
    for child in node.get("children", []):
        c = first_component(child)
        if c:
            return c
    return None


def missing_field(data):
    doc = layout(data, "MainMenu")
    del first_component(doc["root"])["type"]
    put_layout(data, "MainMenu", doc)


def wrong_type(data):
    doc = layout(data, "MainMenu")
    doc["root"]["position"] = "left of the middle"
    put_layout(data, "MainMenu", doc)


def deep_nesting(data):
    text = '{"name": "n"}'
    for _ in range(10000):
        text = '{"name": "n", "children": [%s]}' % text
    put_layout(data, "MainMenu", '{"root": %s}' % text)


def unknown_component(data):
    doc = layout(data, "MainMenu")
    first_component(doc["root"])["type"] = "NoSuchWidget"
    put_layout(data, "MainMenu", doc)


def svg_file(data, asset):
    return os.path.join(data, "assets", asset + ".svg")


def truncated_svg(data):
    fn = svg_file(data, "Menu/Title")
    with open(fn) as fh:
        text = fh.read()
    with open(fn, "w") as fh:
        fh.write(text[: len(text) // 2])


def huge_svg(data):
    fn = svg_file(data, "Menu/Title")
    with open(fn, "w") as fh:
        fh.write('<svg xmlns="http://www.w3.org/2000/svg" width="50000" height="50000" viewBox="0 0 50000 50000">'
                 '<rect width="50000" height="50000" fill="#FF7A6B"/></svg>\n')


def missing_sound(data):
    os.remove(os.path.join(data, "assets", "Sounds", "MenuMusic.ogg"))


def missing_font(data):
    shutil.rmtree(os.path.join(data, "assets", "Fonts"))


# The garment the cutting-screen script chooses; its template is read only when the chalk is taken.
GARMENT = "Garments/Cutting/GirlShirts2"


def truncated_garment(data):
    fn = os.path.join(data, "layouts", GARMENT + ".json")
    with open(fn) as fh:
        text = fh.read()
    with open(fn, "w") as fh:
        fh.write(text[: len(text) // 2])


def missing_garment(data):
    os.remove(os.path.join(data, "layouts", GARMENT + ".json"))


def strings_file(data, code):
    return os.path.join(data, "strings", code + ".json")


def with_text(data, code, key, text):
    fn = strings_file(data, code)
    with open(fn) as fh:
        table = json.load(fh)
    table[key] = text
    with open(fn, "w") as fh:
        json.dump(table, fh)


def as_folder(data, code):
    os.remove(strings_file(data, code))
    os.makedirs(strings_file(data, code))


def as_pipe(data, code):
    os.remove(strings_file(data, code))
    os.mkfifo(strings_file(data, code))


# The language a case plays in (--lang), where it is not the system's, and the script it plays
# where it is not the first minute's.
LANGUAGE = {}
SCRIPT = {}


def in_french(name, script=None):
    LANGUAGE[name] = "fr"
    if script:
        SCRIPT[name] = script
    return name


GOOD_GARMENTS = [
    {"id": 1, "section": "Girl", "type": "Frocks", "number": 2, "color": 1, "tint": [1, 0.5, 0.25, 1]},
    {"id": 2, "type": "Mended", "number": 4, "buttons": 5, "patch": -1},
]


def wardrobe_with(prefs, entry=None, **top):
    garments = GOOD_GARMENTS[:1] + ([entry] if entry is not None else []) + GOOD_GARMENTS[1:]
    doc = dict({"nextId": 3, "garments": garments}, **top)
    with open(os.path.join(prefs, "wardrobe.json"), "w") as fh:
        fh.write(json.dumps(doc))


def wardrobe_raw(prefs, text):
    with open(os.path.join(prefs, "wardrobe.json"), "w") as fh:
        fh.write(text)


def huge_wardrobe(prefs):
    garment = json.dumps(GOOD_GARMENTS[1]) + ","
    with open(os.path.join(prefs, "wardrobe.json"), "w") as fh:
        fh.write('{"nextId": 3, "garments": [')
        for _ in range(10 ** 6):
            fh.write(garment)
        fh.write(json.dumps(GOOD_GARMENTS[0]) + "]}")


def frock(**fields):
    return dict({"id": 9, "section": "Girl", "type": "Frocks", "number": 1, "color": 0, "tint": [1, 1, 1, 1]}, **fields)


# name, what to plant in the fresh preference folder, how many garments a sound wardrobe file
# holds when the run ends
PREF_CASES = [
    ("wardrobe-next-id-string", lambda p: wardrobe_with(p, nextId="three"), 2),
    ("wardrobe-next-id-null", lambda p: wardrobe_with(p, nextId=None), 2),
    ("wardrobe-next-id-true", lambda p: wardrobe_with(p, nextId=True), 2),
    ("wardrobe-next-id-1e300", lambda p: wardrobe_raw(p, '{"nextId": 1e300, "garments": []}'), 0),
    ("wardrobe-id-0", lambda p: wardrobe_with(p, frock(id=0)), 2),
    ("wardrobe-id-negative", lambda p: wardrobe_with(p, frock(id=-3)), 2),
    ("wardrobe-id-2^63-1", lambda p: wardrobe_with(p, frock(id=2 ** 63 - 1)), 2),
    ("wardrobe-number-6", lambda p: wardrobe_with(p, frock(number=6)), 2),
    ("wardrobe-boys-frock", lambda p: wardrobe_with(p, frock(section="Boy")), 2),
    ("wardrobe-colour-minus-1", lambda p: wardrobe_with(p, frock(color=-1)), 2),
    ("wardrobe-tint-of-three", lambda p: wardrobe_with(p, frock(tint=[1, 1, 1])), 2),
    ("wardrobe-tint-1e300", lambda p: wardrobe_raw(p, json.dumps({"garments": GOOD_GARMENTS}).replace(
        "0.25", "1e300")), 1),
    ("wardrobe-not-json", lambda p: wardrobe_raw(p, '{"nextId": 3, "garments": [{"id": 1,'), 0),
    ("wardrobe-folder", lambda p: os.makedirs(os.path.join(p, "wardrobe.json", "inside")), 0),
    ("wardrobe-fifo", lambda p: os.mkfifo(os.path.join(p, "wardrobe.json")), 0),
    ("wardrobe-link-to-dev-zero", lambda p: os.symlink("/dev/zero", os.path.join(p, "wardrobe.json")), 0),
    ("wardrobe-10^6-garments", huge_wardrobe, 0),
]


def sound_wardrobe(prefs):
    """The number of garments in the wardrobe file left behind, or None when it is not sound."""
    fn = os.path.join(prefs, "wardrobe.json")
    if not os.path.exists(fn):
        return 0
    try:
        with open(fn) as fh:
            return len(json.load(fh)["garments"])
    except (OSError, ValueError, KeyError, TypeError):
        return None


# name, how to break the data, the file a stop must name (None: the game must play on), and for a
# file that only the cutting screen reads, the file a game that plays on must name in its log
CASES = [
    ("layout-missing-field", missing_field, "layouts/MainMenu.json"),
    ("layout-wrong-type", wrong_type, "layouts/MainMenu.json"),
    ("layout-10000-levels", deep_nesting, "layouts/MainMenu.json"),
    ("layout-unknown-component", unknown_component, "layouts/MainMenu.json"),
    ("svg-truncated", truncated_svg, "Menu/Title"),
    ("svg-50000-px", huge_svg, None),
    ("sound-missing", missing_sound, None),
    ("font-missing", missing_font, None),
    ("garment-template-truncated", truncated_garment, None, "layouts/%s.json" % GARMENT),
    ("garment-template-missing", missing_garment, None, "layouts/%s.json" % GARMENT),
    ("strings-en-missing", lambda d: os.remove(strings_file(d, "en")), "strings/en.json"),
    ("strings-en-folder", lambda d: as_folder(d, "en"), "strings/en.json"),
    ("strings-en-pipe", lambda d: as_pipe(d, "en"), "strings/en.json"),
    ("strings-en-100000-lines", lambda d: with_text(d, "en", "policy.text", "\n" * 100000), "strings/en.json"),
    ("strings-en-10-MB-text", lambda d: with_text(d, "en", "consent.text", "a" * (10 << 20)), "strings/en.json"),
    (in_french("strings-fr-missing", "bad-files-strings.txt"), lambda d: os.remove(strings_file(d, "fr")), None),
    (in_french("strings-fr-folder", "bad-files-strings.txt"), lambda d: as_folder(d, "fr"), None),
    (in_french("strings-fr-pipe", "bad-files-strings.txt"), lambda d: as_pipe(d, "fr"), None),
    (in_french("strings-fr-100000-lines", "bad-files-strings.txt"), lambda d: with_text(d, "fr", "policy.text", "\n" * 100000), None),
    (in_french("strings-fr-10-MB-text", "bad-files-strings.txt"), lambda d: with_text(d, "fr", "consent.text", "a" * (10 << 20)), None),
    (in_french("strings-fr-long-text"), lambda d: with_text(d, "fr", "consent.text", "a " * 1500), None),
]


def run(game, data, script, work, measure, args=(), plant=None):
    prefs = os.path.join(work, "prefs")
    shutil.rmtree(prefs, ignore_errors=True)
    os.makedirs(prefs)
    if plant:
        plant(prefs)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", XDG_PICTURES_DIR=work,
               ASAN_OPTIONS="exitcode=%d:detect_leaks=1" % CRASH, UBSAN_OPTIONS="exitcode=%d" % CRASH)
    log = os.path.join(work, "output.txt")
    with open(log, "w") as fh:
        proc = subprocess.Popen([game, "--headless", "--script", script, "--data-dir", data, "--prefs-dir", prefs,
                                 "--screenshot-dir", work] + list(args), stdout=fh, stderr=subprocess.STDOUT, env=env)
        hung = threading.Event()
        timer = threading.Timer(120, lambda: (hung.set(), proc.kill()))
        timer.start()
        _, status, usage = os.wait4(proc.pid, 0)  # this child's own peak memory
        timer.cancel()
        proc.returncode = os.waitstatus_to_exitcode(status)
    with open(log, errors="replace") as fh:
        text = fh.read()
    if hung.is_set():
        return None, text, 0
    return proc.returncode, text, usage.ru_maxrss / 1024 if measure else 0


def main():
    game, data, script, work = sys.argv[1:5]
    plain = sys.argv[5] if len(sys.argv) > 5 and os.path.exists(sys.argv[5]) else None
    # The cutting screen's script stands beside the first minute's.
    cutting_script = os.path.join(os.path.dirname(script), "bad-files-cutting.txt")
    failures = []
    for name, breaks, names, *logged in CASES:
        case_script = cutting_script if logged else script
        if name in SCRIPT:
            case_script = os.path.join(os.path.dirname(script), SCRIPT[name])
        case_dir = os.path.join(work, name)
        shutil.rmtree(case_dir, ignore_errors=True)
        broken = os.path.join(case_dir, "data")
        shutil.copytree(data, broken, symlinks=True)
        breaks(broken)
        for binary, measure in [(game, False)] + ([(plain, True)] if plain else []):
            args = ["--lang", LANGUAGE[name]] if name in LANGUAGE else []
            rc, text, peak = run(binary, broken, case_script, case_dir, measure, args)
            what = "%s (%s)" % (name, os.path.basename(binary))
            if rc is None:
                failures.append("%s: hung" % what)
            elif rc < 0 or rc == CRASH:
                failures.append("%s: crashed (%s)\n%s" % (what, signal.Signals(-rc).name if rc < 0 else "sanitizer",
                                                          text[-3000:]))
            elif names is None and rc != 0:
                failures.append("%s: should play on, ended with %d\n%s" % (what, rc, text[-2000:]))
            elif names is not None and rc not in (0, 1):
                failures.append("%s: ended with %d\n%s" % (what, rc, text[-2000:]))
            elif rc == 1 and (names is None or names not in text):
                failures.append("%s: stopped without naming %s\n%s" % (what, names, text[-2000:]))
            elif logged and logged[0] not in text:
                failures.append("%s: played on without naming %s\n%s" % (what, logged[0], text[-2000:]))
            elif measure and peak > LIMIT_MB:
                failures.append("%s: took %.0f MiB" % (what, peak))
            else:
                print("%-28s %-20s exit %d%s" % (name, os.path.basename(binary), rc,
                                                  ", %.0f MiB" % peak if measure else ""))
    for name, plant, garments in PREF_CASES:
        case_dir = os.path.join(work, name)
        shutil.rmtree(case_dir, ignore_errors=True)
        os.makedirs(case_dir)
        for binary, measure in [(game, False)] + ([(plain, True)] if plain else []):
            rc, text, peak = run(binary, data, script, case_dir, measure, plant=plant)
            what = "%s (%s)" % (name, os.path.basename(binary))
            kept = sound_wardrobe(os.path.join(case_dir, "prefs"))
            if rc is None:
                failures.append("%s: hung" % what)
            elif rc != 0:
                failures.append("%s: should play on, ended with %d\n%s" % (what, rc, text[-2000:]))
            elif "wardrobe.json" not in text:
                failures.append("%s: played on without naming wardrobe.json\n%s" % (what, text[-2000:]))
            elif kept != garments:
                failures.append("%s: the wardrobe file holds %s garments, not %d" % (what, kept, garments))
            elif measure and peak > LIMIT_MB:
                failures.append("%s: took %.0f MiB" % (what, peak))
            else:
                print("%-28s %-20s exit %d%s" % (name, os.path.basename(binary), rc,
                                                  ", %.0f MiB" % peak if measure else ""))
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
