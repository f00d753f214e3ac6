/*
 * Turns the command line into an Options value, or into one sentence that says why it can't. The
 * parser walks the arguments once, fills a struct that starts with its defaults, and stops at the
 * first mistake with a message in `error`. Rules that tie two options together wait until the walk
 * is over, so the order of the options doesn't matter to them. Nothing is opened or started here:
 * help, version and the rest are only recorded for the caller to act on.
 */
#include "app/Options.h"

#include <charconv>
#include <cstring>

namespace app {

namespace {
// Strict number reading: the whole text must be one number that fits T. Empty text, a leading
// space or plus sign, and a value too large for T all give false.
template <class T>
bool number(const char* text, T& out) {
    auto end = text + std::strlen(text);
    auto r = std::from_chars(text, end, out);
    // from_chars stops happily at the first character it can't use, so "12x" reads as 12 with no
    // error; only the end check turns it down.
    return r.ec == std::errc() && r.ptr == end;
}
}  // namespace

// Kept by hand beside parseOptions: an option added there shows up here only when its line is
// added too. The text is a literal, so the caller never frees it.
const char* usageText() {
    return "Usage: quiltora [options]\n"
           "\n"
           "A dress-making game for young children.\n"
           "\n"
           "Options:\n"
           "  --fullscreen           start in full screen\n"
           "  --demo                 show the engine demo scene instead of the game\n"
           "  --headless             no window and no sound device; frames advance on a fixed step\n"
           "  --script FILE          play a scenario script (headless, or in a window with every frame shown)\n"
           "  --prefs-dir DIR        keep preferences and the log in DIR\n"
           "  --screenshot-dir DIR   where `screenshot` commands write their pictures\n"
           "  --data-dir DIR         the game's data folder (layouts and assets)\n"
           "  --lang CODE            show the texts in this language (en, de, fr, es, it, pt-BR, pl; a\n"
           "                         locale such as pt or de_AT finds its language as the system's does)\n"
           "  --pictures-dir DIR     where the camera button's photos go (headless default: PREFS/Pictures)\n"
           "  --monkey N             play N seeded random events, checking the game after every frame\n"
           "  --replay FILE          where --monkey writes the script that replays a fault\n"
           "  --keep-going           the monkey goes on past a broken invariant, counting them\n"
           "  --invariants           a script checks the game's invariants after every frame\n"
           "  --rest-decorations     decorations rest while nobody touches, as in a window\n"
           "  --fps N                frames per second of a headless run (default 60)\n"
           "  --seed N               seed for the game's random effects (default 1)\n"
           "  --draw-every N         headless: draw every Nth frame (default: only when needed)\n"
           "  --frames N             run N frames, then quit (for measurements)\n"
           "  --rewrite-prefs        headless: after the frames, rewrite the preferences in a loop\n"
           "                         until killed (for power-cut tests)\n"
           "  --analytics-collector URL  send the analytics hits to a test collector on this machine\n"
           "                         (http:// or https:// to localhost, 127.0.0.1 or ::1 only)\n"
           "  --help                 show this text\n"
           "  --version              show the version\n";
}

// When an option with a value is repeated, the last one wins. `error` is written only on failure.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves `i` past it, so the loop doesn't read the value as an
        // option. Whatever follows is taken, even a word that starts with dashes.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--demo")
            o.demo = true;
        else if (a == "--rewrite-prefs")
            o.rewritePrefs = true;
        else if (a == "--script") {
            auto v = value("a file");
            // The null test must come before the assignment: a std::string can't be made from a
            // null pointer.
            if (!v) return std::nullopt;
            o.script = v;
        } else if (a == "--prefs-dir") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            o.prefsDir = v;
        } else if (a == "--screenshot-dir") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            o.screenshotDir = v;
        } else if (a == "--data-dir") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            o.dataDir = v;
        } else if (a == "--lang") {
            auto v = value("a language code");
            if (!v) return std::nullopt;
            o.lang = v;
        } else if (a == "--pictures-dir") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            o.picturesDir = v;
        } else if (a == "--analytics-collector") {
            auto v = value("an address");
            if (!v) return std::nullopt;
            o.analyticsCollector = v;
        } else if (a == "--replay") {
            auto v = value("a file");
            if (!v) return std::nullopt;
            o.replay = v;
        } else if (a == "--invariants")
            o.invariants = true;
        else if (a == "--rest-decorations")
            o.restDecorations = true;
        else if (a == "--keep-going")
            o.keepGoing = true;
        else if (a == "--monkey") {
            auto v = value("a number of events");
            if (!v) return std::nullopt;
            // Zero is refused because monkeyEvents == 0 already means "no monkey". The field is
            // unsigned, so "-5" fails inside number().
            if (!number(v, o.monkeyEvents) || o.monkeyEvents == 0) {
                error = a + " needs a positive number, got '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--fps" || a == "--seed" || a == "--draw-every" || a == "--frames") {
            auto v = value("a number");
            if (!v) return std::nullopt;
            // Recorded apart from the value, since `--seed 1` equals the default and couldn't be
            // told from no seed at all; Run fixes the seed in a window only when this is set.
            if (a == "--seed") o.seedGiven = true;
            bool ok = a == "--seed"     ? number(v, o.seed)
                      : a == "--fps"    ? number(v, o.fps)
                      : a == "--frames" ? number(v, o.frames)
                                        : number(v, o.drawEvery);
            // The int fields do accept a minus sign, so the range is tested here. `--frames 0`
            // passes and keeps its meaning of no limit, while `--fps 0` is refused.
            if (!ok || (a == "--fps" && (o.fps < 1 || o.fps > 1000)) || o.drawEvery < 0 || o.frames < 0) {
                error = a + " needs a positive number, got '" + v + "'";
                return std::nullopt;
            }
        } else {
            // Names are compared whole, so `--fps=30` and a bare word both end here.
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // An empty script name counts as no script, here and in the next test.
    if (o.rewritePrefs && (!o.headless || !o.script.empty())) {
        error = "--rewrite-prefs needs --headless and no --script";
        return std::nullopt;
    }
    if (!o.script.empty() && o.monkeyEvents > 0) {
        error = "--script and --monkey cannot be used together";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
