// What the game costs in a real window, next to a bare SDL window that clears and presents every
// frame (the floor every windowed SDL program pays), case by case:
//   idle    screens whose decorations loop (consent, menu, book, colour, chalk, sewing, wash, the
//           empty wardrobe), sitting still; menu-rested: the menu left untouched for half a minute;
//   corner  the grown-ups' corner over the main menu: nothing on it changes;
//   still   screens where nothing moves (sections, the final screen, the repair choice, a full
//           wardrobe);
//   drag    a finger path replayed through the X server (xdotool), as a player's: the chalk round
//           its dots, the scissors round theirs, the cloth under the needle, the wardrobe's rail
//           (back and forth along the way until the time is up);
//   road    peak memory screen by screen from the consent popup to the final screen;
//   start   a headless start to exit with an empty script, next to SDL's bare start and quit.
// Each case runs in a process of its own, rounds interleave the cases (a busy machine weighs on
// all alike), and every figure is the median of the runs with its spread (lowest-highest):
// CPU of one core, presents a second, textures made and screens of output pixels drawn per
// presented frame, peak resident memory, each with its ratio to the bare window of the same run.
//
// Needs an X display of 1280x720 (the window lands at its top left) and xdotool for the drags;
// bench/window_idle.sh starts a virtual one:
//   bench/window_idle.sh build-rel 57 --seconds 5 --runs 5 [CASE...]
// One case alone, for a profiler: window_idle --case sewing --seconds 10
#include <SDL.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "app/App.h"
#include "app/GameHooks.h"
#include "app/Options.h"
#include "app/Run.h"
#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/GameState.h"
#include "engine/DragObject.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Video.h"

namespace {

using clock_type = std::chrono::steady_clock;
const clock_type::time_point g_started = clock_type::now();
constexpr double kSettleSeconds = 2.5;  // the screen's own opening animations play out first
std::filesystem::path g_self;           // this program, to find the game and the test data beside it

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double sinceStart() {
    return std::chrono::duration<double>(clock_type::now() - g_started).count();
}

// The peak resident memory of this process so far, in MiB.
double peakRssMiB() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// The figures of a case go to a file: helpers the window system starts may keep standard output
// open. One "name=value" a line.
std::string g_out;
std::map<std::string, double> g_figures;
void report() {
    if (FILE* out = g_out.empty() ? stdout : std::fopen(g_out.c_str(), "w")) {
        for (const auto& [k, v] : g_figures) std::fprintf(out, "%s=%.4f\n", k.c_str(), v);
        if (out != stdout) std::fclose(out);
    }
}

// A finger path through the X server: press at the first point, glide through the others at a
// child's pace (about 400 px a second, 60 moves a second), back and forth until `seconds` pass.
pid_t startFingerPath(const std::vector<qe::Vec2>& points, double seconds) {
    if (points.size() < 2) return -1;
    std::vector<std::string> args{
        "xdotool", "mousemove", std::to_string(int(points[0].x)), std::to_string(int(points[0].y)), "mousedown", "1"};
    constexpr double kStep = 1.0 / 60, kSpeed = 400;
    std::vector<qe::Vec2> way = points;
    for (size_t i = points.size() - 1; i-- > 0;) way.push_back(points[i]);  // and back
    double t = 0;
    for (size_t leg = 0; t < seconds; leg = (leg + 1) % (way.size() - 1)) {
        const qe::Vec2 a = way[leg], b = way[leg + 1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const int steps = std::max(1, int(length / (kSpeed * kStep)));
        for (int s = 1; s <= steps && t < seconds; ++s, t += kStep) {
            const double f = double(s) / steps;
            args.insert(args.end(), {"mousemove", std::to_string(int(a.x + (b.x - a.x) * f)),
                                     std::to_string(int(a.y + (b.y - a.y) * f)), "sleep", "0.016"});
        }
    }
    args.insert(args.end(), {"mouseup", "1"});
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp("xdotool", argv.data());
        _exit(127);
    }
    return pid;
}

// A tap through the X server.
void tapAt(qe::Vec2 p) {
    const std::string cmd = "xdotool mousemove " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)) +
                            " mousedown 1 sleep 0.05 mouseup 1";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "xdotool failed: %s\n", cmd.c_str());
}

// The floor: a window that clears and presents every frame, paced by the display.
int bareWindow(double seconds) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 1280, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer) return 1;
    double cpuAt = 0, wallAt = 0;
    bool measuring = false;
    int presents = 0;
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(renderer, 255, 244, 224, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        const double now = sinceStart();
        if (g_figures.empty()) g_figures["first"] = now * 1000;
        if (!measuring && now >= kSettleSeconds) {
            measuring = true;
            cpuAt = cpuSeconds();
            wallAt = now;
            presents = 0;
        }
        ++presents;
        if (measuring && now - wallAt >= seconds) {
            g_figures["cpu"] = (cpuSeconds() - cpuAt) / (now - wallAt);
            g_figures["presents"] = presents / (now - wallAt);
            g_figures["textures"] = 0;
            g_figures["screens"] = 1;
            break;
        }
    }
    g_figures["rss"] = peakRssMiB();
    report();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

struct Case {
    std::string name;
    std::string kind;                 // idle, corner, still, drag, road
    int section = 0;                  // 0 girl, 1 boy, 2 repair
    std::vector<GameState> road;      // panels opened over the main menu, in order
    std::string prefsFrom;            // a folder of tests/data copied into the fresh preference folder
    std::vector<std::string> taps;    // tapped through the X server before the settling
    std::vector<std::string> before;  // finger paths (one a target list, ';'-separated) played first
    std::vector<std::string> path;    // the finger's way while measuring: targets, or @x,y points
    bool carry = false;               // the path carries what is pressed: each target is brought to the last one
    double settle = kSettleSeconds;   // untouched before measuring (past 30 s decorations rest)
};

const std::vector<Case>& cases() {
    using G = GameState;
    static const std::vector<Case> all = {
        {"consent", "idle", 0, {}, "", {}, {}, {}},
        {"menu", "idle", 0, {}, "", {}, {}, {}},
        {"book", "idle", 0, {G::SelectionScene, G::DressSelectionPanel}, "", {}, {}, {}},
        {"colour", "idle", 0, {G::SelectionScene, G::ColorSelectionPanel}, "", {}, {}, {}},
        {"chalk", "idle", 0, {G::SelectionScene, G::DressCuttingPanel}, "", {}, {}, {}},
        {"sewing", "idle", 0, {G::SelectionScene, G::SewingPanel}, "", {}, {}, {}},
        {"wash", "idle", 2, {G::SelectionScene, G::RepairPanel}, "", {"GarmentChoice/0"}, {}, {}},
        {"wardrobe", "idle", 0, {G::WardrobePanel}, "", {}, {}, {}},
        {"menu-rested", "idle", 0, {}, "", {}, {}, {}, false, 31},
        {"corner", "corner", 0, {G::GrownUpsCorner}, "", {}, {}, {}},
        {"sections", "still", 0, {G::SelectionScene}, "", {}, {}, {}},
        {"final",
         "still",
         0,
         {G::SelectionScene, G::SewingPanel},
         "",
         {},
         {"Cloth;Dots/1;Dots/2;Dots/3;Dots/4;Dots/5;Dots/6;Dots/7;Needle"},
         {}},
        {"repair-choice", "still", 2, {G::SelectionScene, G::RepairPanel}, "", {}, {}, {}},
        {"full-wardrobe", "still", 0, {G::WardrobePanel}, "wardrobe-full", {}, {}, {}},
        {"chalk-drag",
         "drag",
         0,
         {G::SelectionScene, G::DressCuttingPanel},
         "",
         {"ChalkButton"},
         {},
         {"Chalk/Tip", "ChalkDots/1", "ChalkDots/2", "ChalkDots/3", "ChalkDots/4", "ChalkDots/5", "ChalkDots/1"}},
        {"scissors-drag",
         "drag",
         0,
         {G::SelectionScene, G::DressCuttingPanel},
         "",
         {"ChalkButton"},
         {"Chalk/Tip;ChalkDots/1;ChalkDots/2;ChalkDots/3;ChalkDots/4;ChalkDots/5;ChalkDots/1", "tap:ScissorsButton"},
         {"Scissors/Tip", "CuttingDots/1", "CuttingDots/2", "CuttingDots/3", "CuttingDots/4", "CuttingDots/5",
          "CuttingDots/1"}},
        {"sewing-drag",
         "drag",
         0,
         {G::SelectionScene, G::SewingPanel},
         "",
         {},
         {},
         {"Cloth", "Dots/1", "Dots/2", "Dots/3", "Dots/4", "Dots/5", "Needle"},
         true},
        {"wardrobe-drag", "drag", 0, {G::WardrobePanel}, "wardrobe-full", {}, {}, {"Rail/3", "@200,0", "@1100,0"}},
        {"road",
         "road",
         0,
         {G::SelectionScene, G::DressSelectionPanel, G::ColorSelectionPanel, G::DressCuttingPanel, G::SewingPanel},
         "",
         {},
         {},
         {}},
    };
    return all;
}

std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t next; (next = s.find(by, at)) != std::string::npos; at = next + 1)
        out.push_back(s.substr(at, next - at));
    out.push_back(s.substr(at));
    return out;
}

// The canvas point of an active object whose path ends with `target` (1280x720 window: canvas
// points are window points), or of "@x,y"; `y` of "@x,0" is taken from `last`.
bool pointOf(qe::World& world, const std::string& target, qe::Vec2 last, qe::Vec2& out) {
    if (target.rfind('@', 0) == 0) {
        float x = 0, y = 0;
        if (std::sscanf(target.c_str() + 1, "%f,%f", &x, &y) != 2) return false;
        out = {x, y == 0 ? last.y : y};
        return true;
    }
    qe::Object* found = nullptr;
    world.forEachObject([&](qe::Object& o) {
        if (found) return;
        const std::string p = o.path();
        if (p == target ||
            (p.size() > target.size() && p.compare(p.size() - target.size(), target.size(), target) == 0 &&
             p[p.size() - target.size() - 1] == '/'))
            found = &o;
    });
    if (!found) return false;
    out = found->worldPosition();
    return true;
}

// A tool's path (the finger on the tool, its tip on each target in turn: the finger keeps its
// offset from the tip), a carried path (the first target pressed, each next target brought to the
// last one) or plain points.
bool fingerPath(qe::World& world, const std::vector<std::string>& targets, bool carry, std::vector<qe::Vec2>& out) {
    out.clear();
    if (targets.empty()) return false;
    std::vector<qe::Vec2> at;
    qe::Vec2 last{640, 360};
    for (const std::string& t : targets) {
        qe::Vec2 p;
        if (pointOf(world, t, last, p)) {
            at.push_back(last = p);
        } else if (at.empty() || (carry && &t == &targets.back())) {  // a garment may have fewer dots
            std::fprintf(stderr, "no %s on this screen\n", t.c_str());
            return false;
        }
    }
    if (at.size() < 2) return false;
    if (carry) {
        // What is dragged follows a share of the finger's way on each axis (none on some).
        qe::Vec2 follows{1, 1};
        world.forEachObject([&](qe::Object& o) {
            if (auto* d = o.get<qe::DragObject>(); d && o.path().ends_with(targets[0]))
                follows = {d->scale.x, d->scale.y};
        });
        const qe::Vec2 press = at.front(), goal = at.back();
        out.push_back(press);
        for (size_t i = 1; i + 1 < at.size(); ++i)
            out.push_back({follows.x > 0 ? press.x + (goal.x - at[i].x) / follows.x : press.x,
                           follows.y > 0 ? press.y + (goal.y - at[i].y) / follows.y : press.y});
        return true;
    }
    out = at;
    if (targets[0].find("/Tip") != std::string::npos) {
        // Pressed on the tool itself, a little above its tip.
        qe::Vec2 tool;
        const std::string name = targets[0].substr(0, targets[0].find('/'));
        if (!pointOf(world, name, last, tool)) tool = at[0];
        const qe::Vec2 off{tool.x - at[0].x, tool.y - at[0].y};
        for (size_t i = 1; i < out.size(); ++i) out[i] = {out[i].x + off.x, out[i].y + off.y};
        out[0] = tool;
    }
    return true;
}

bool playPath(app::Run& run, const std::vector<std::string>& targets, bool carry, double seconds) {
    std::vector<qe::Vec2> points;
    if (!fingerPath(run.world(), targets, carry, points)) return false;
    if (std::getenv("QUILTORA_BENCH_VERBOSE"))
        for (const qe::Vec2& p : points) std::fprintf(stderr, "finger %.0f,%.0f\n", p.x, p.y);
    const pid_t pid = startFingerPath(points, seconds);
    if (pid < 0) return false;
    app::App::playWindowed(run, 0, seconds + 0.3);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The game in a window on one case's screen, consent given (except for the consent case).
int gameScreen(const Case& c, double seconds) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quiltora-idle-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const std::filesystem::path prefsDir = pattern;
    std::error_code ec;
    if (!c.prefsFrom.empty())
        std::filesystem::copy(std::filesystem::path(QUILTORA_SOURCE_DIR) / "tests/data" / c.prefsFrom, prefsDir,
                              std::filesystem::copy_options::recursive, ec);
    int rc = 1;
    {
        app::GameHooks hooks;
        app::registerGame(hooks);
        app::Options options;
        options.started = g_started;
        app::Run run(options, hooks, std::filesystem::path(QUILTORA_DATA_DIR), prefsDir);
        run.log().setEchoLevel(qe::LogLevel::Error);
        if (c.name != "consent") run.prefs().setInt(GameManager::ADS_ENABLED, 1);
        std::string error;
        if (run.start(error)) {
            app::App::playWindowed(run, 0, 0.2);
            GameManager* gm = Singleton<GameManager>::Instance();
            GameNavigationController* nav = GameNavigationController::Instance();
            if (gm && nav) {
                gm->sectionSelected = c.section;
                gm->dressType = std::string("Frocks");
                gm->dressNum = std::string("3");
                gm->dressColor = 2;
                bool ok = true;
                g_figures["first"] = run.firstPresentedMs();
                // The road's peaks: the menu, then each screen after a moment on it.
                if (c.kind == "road") g_figures["rss1"] = peakRssMiB();
                for (size_t i = 0; i < c.road.size(); ++i) {
                    nav->PushPanel(c.road[i]);
                    app::App::playWindowed(run, 0, c.kind == "road" ? 1.5 : 0.1);
                    if (c.kind == "road") g_figures["rss" + std::to_string(i + 2)] = peakRssMiB();
                }
                app::App::playWindowed(run, 0, 0.5);
                for (const std::string& t : c.taps) {
                    qe::Vec2 p;
                    ok = ok && pointOf(run.world(), t, {}, p);
                    if (ok) tapAt(p);
                    app::App::playWindowed(run, 0, 0.8);
                }
                for (const std::string& b : c.before) {
                    qe::Vec2 p;
                    if (b.rfind("tap:", 0) == 0) {
                        ok = ok && pointOf(run.world(), b.substr(4), {}, p);
                        if (ok) tapAt(p);
                    } else {
                        ok = ok && playPath(run, split(b, ';'), b.rfind("Cloth", 0) == 0, 6);
                    }
                    app::App::playWindowed(run, 0, 1.2);
                }
                app::App::playWindowed(run, 0, c.settle);
                const qe::VideoDrawStats s0 = run.video().drawStats();
                const double cpuAt = cpuSeconds(), wallAt = sinceStart();
                if (c.path.empty())
                    app::App::playWindowed(run, 0, seconds);
                else
                    ok = ok && playPath(run, c.path, c.carry, seconds);
                const double wall = sinceStart() - wallAt;
                const qe::VideoDrawStats s1 = run.video().drawStats();
                const double frames = double(s1.presents - s0.presents);
                g_figures["cpu"] = (cpuSeconds() - cpuAt) / wall;
                g_figures["presents"] = frames / wall;
                g_figures["textures"] = frames > 0 ? double(s1.texturesMade - s0.texturesMade) / frames : 0;
                g_figures["screens"] = frames > 0 && s1.outputPixels > 0
                                           ? (s1.pixelsDrawn - s0.pixelsDrawn) / s1.outputPixels / frames
                                           : 0;
                g_figures["rss"] = peakRssMiB();
                if (ok) {
                    report();
                    rc = 0;
                } else {
                    std::fprintf(stderr, "case %s: a target or the finger path failed\n", c.name.c_str());
                }
            }
        } else {
            std::fprintf(stderr, "%s\n", error.c_str());
        }
        run.quit();
    }
    std::filesystem::remove_all(prefsDir, ec);
    return rc;
}

using Sample = std::map<std::string, double>;

bool readFigures(const std::string& file, Sample& out) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) out[line.substr(0, eq)] = std::atof(line.c_str() + eq + 1);
    }
    return !out.empty();
}

// Runs one case in a child process of this program and reads its figures.
bool runCase(const std::string& name, double seconds, Sample& out) {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("quiltora-idle-" + std::to_string(getpid()) + ".txt")).string();
    std::remove(file.c_str());
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        std::string s = std::to_string(seconds);
        execl(g_self.c_str(), g_self.c_str(), "--case", name.c_str(), "--seconds", s.c_str(), "--out", file.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && readFigures(file, out);
    std::remove(file.c_str());
    return ok;
}

// Milliseconds from start to exit of a program run with these arguments.
double startToExitMs(const std::vector<std::string>& args) {
    const auto began = clock_type::now();
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::vector<std::string> a = args;
        std::vector<char*> argv;
        for (auto& s : a) argv.push_back(s.data());
        argv.push_back(nullptr);
        if (FILE* null = std::fopen("/dev/null", "w")) {
            dup2(fileno(null), 1);
            dup2(fileno(null), 2);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(clock_type::now() - began).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Spread {
    double median = 0, low = 0, high = 0;
};
Spread spread(const std::vector<Sample>& samples, const std::string& key) {
    std::vector<double> v;
    for (const Sample& s : samples)
        if (auto it = s.find(key); it != s.end()) v.push_back(it->second);
    if (v.empty()) return {};
    return {median(v), *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end())};
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 5;
    int runs = 5;
    std::string only;
    std::vector<std::string> names;
    g_self = std::filesystem::absolute(argv[0]);
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--case" && i + 1 < argc)
            only = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            g_out = argv[++i];
        else
            names.push_back(a);
    }
    if (!only.empty()) {
        if (only == "bare") return bareWindow(seconds);
        for (const Case& c : cases())
            if (c.name == only) return gameScreen(c, seconds);
        std::fprintf(stderr, "unknown case: %s\n", only.c_str());
        return 1;
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "window_idle needs an X display (see bench/window_idle.sh)\n");
        return 1;
    }
    if (names.empty())
        for (const Case& c : cases()) names.push_back(c.name);
    names.push_back("start");

    const std::filesystem::path dir = g_self.parent_path();
    const std::string emptyScript =
        (std::filesystem::temp_directory_path() / ("quiltora-idle-empty-" + std::to_string(getpid()) + ".txt"))
            .string();
    std::ofstream(emptyScript) << "# nothing\n";
    std::map<std::string, std::vector<Sample>> samples;
    for (int r = 0; r < runs; ++r) {
        Sample bare;
        if (!runCase("bare", seconds, bare)) {
            std::fprintf(stderr, "the bare window failed\n");
            return 1;
        }
        samples["bare"].push_back(bare);
        for (const std::string& name : names) {
            Sample s;
            if (name == "start") {
                std::string prefs = (std::filesystem::temp_directory_path() / "quiltora-idle-XXXXXX").string();
                if (!mkdtemp(prefs.data())) return 1;
                s["game"] = startToExitMs(
                    {(dir / "quiltora").string(), "--headless", "--script", emptyScript, "--prefs-dir", prefs});
                s["bare"] = startToExitMs({(dir / "bare_window").string(), "--headless"});
                std::error_code ec;
                std::filesystem::remove_all(prefs, ec);
                if (s["game"] < 0 || s["bare"] < 0) {
                    std::fprintf(stderr, "the headless start failed\n");
                    return 1;
                }
            } else if (!runCase(name, seconds, s)) {
                std::fprintf(stderr, "case %s failed\n", name.c_str());
                return 1;
            }
            samples[name].push_back(s);
        }
    }
    std::remove(emptyScript.c_str());

    const double bareCpu = spread(samples["bare"], "cpu").median, bareRss = spread(samples["bare"], "rss").median;
    const Spread barePresents = spread(samples["bare"], "presents");
    std::printf("medians (lowest-highest) of %d runs, %.0f s each, beside a bare window in the same run\n", runs,
                seconds);
    std::printf("bare window: cpu %.1f%% (%.1f-%.1f), %.0f presents/s, peak RSS %.0f MiB\n", bareCpu * 100,
                spread(samples["bare"], "cpu").low * 100, spread(samples["bare"], "cpu").high * 100,
                barePresents.median, bareRss);
    std::printf("%-14s %-6s %17s %6s %10s %9s %9s %9s %6s\n", "case", "kind", "cpu (spread)", "ratio", "presents/s",
                "tex/frame", "screens/f", "peak RSS", "ratio");
    for (const std::string& name : names) {
        const std::vector<Sample>& v = samples[name];
        if (name == "start") {
            const Spread g = spread(v, "game"), b = spread(v, "bare");
            std::printf("%-14s %-6s %6.0f ms (%.0f-%.0f) %5.2fx   bare SDL start and quit %.0f ms (%.0f-%.0f)\n",
                        "start-to-exit", "start", g.median, g.low, g.high, b.median > 0 ? g.median / b.median : 0,
                        b.median, b.low, b.high);
            continue;
        }
        std::string kind = "?";
        for (const Case& c : cases())
            if (c.name == name) kind = c.kind;
        const Spread cpu = spread(v, "cpu"), rss = spread(v, "rss");
        std::printf("%-14s %-6s %5.1f%% (%4.1f-%4.1f) %5.2fx %10.1f %9.2f %9.2f %5.0f MiB %5.2fx\n", name.c_str(),
                    kind.c_str(), cpu.median * 100, cpu.low * 100, cpu.high * 100,
                    bareCpu > 0 ? cpu.median / bareCpu : 0, spread(v, "presents").median, spread(v, "textures").median,
                    spread(v, "screens").median, rss.median, bareRss > 0 ? rss.median / bareRss : 0);
        if (kind == "road") {
            std::printf("%-14s %-6s peak RSS after each screen:", "", "");
            for (int i = 1; spread(v, "rss" + std::to_string(i)).median > 0; ++i) {
                const double m = spread(v, "rss" + std::to_string(i)).median;
                std::printf(" %.0f (%.2fx)", m, bareRss > 0 ? m / bareRss : 0);
            }
            std::printf("\n");
        }
    }
    return 0;
}
