// What a screen sitting still costs in a real window, next to a bare SDL window that clears and
// presents every frame (the floor every windowed SDL program pays). Each case runs in a process of
// its own on the current display; the report gives, per case, the CPU of one core while idle, the
// peak resident memory and the time from the start of the process to its first presented frame,
// and the ratios to the bare window of the same run.
//
// Needs an X display; a virtual one is fine (bench/window_idle.sh starts one):
//   Xvfb :57 -screen 0 1280x720x24 &  DISPLAY=:57 build-rel/window_idle [--seconds 5] [--runs 3]
// Cases: bare, consent (the first run's consent popup), menu, selection, colour, sewing, repair.
// One case alone, for a profiler: window_idle --case sewing --seconds 10
#include <SDL.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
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
#include "engine/World.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace {

using clock_type = std::chrono::steady_clock;
const clock_type::time_point g_started = clock_type::now();
constexpr double kSettleSeconds = 2.5;  // the screen's own opening animations play out first

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double sinceStart() { return std::chrono::duration<double>(clock_type::now() - g_started).count(); }

struct Figures {
    double cpu = 0;           // share of one core while idle
    double firstFrameMs = 0;  // from the start of the process
};

// The figures of a case go to a file: helpers the window system starts may keep standard output open.
std::string g_out;
void report(const Figures& f) {
    if (FILE* out = g_out.empty() ? stdout : std::fopen(g_out.c_str(), "w")) {
        std::fprintf(out, "cpu=%.4f first=%.1f\n", f.cpu, f.firstFrameMs);
        if (out != stdout) std::fclose(out);
    }
}

// The floor: a window that clears and presents every frame, paced by the display.
int bareWindow(double seconds) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer) return 1;
    Figures f;
    double cpuAt = 0, wallAt = 0;
    bool measuring = false;
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(renderer, 255, 244, 224, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        double now = sinceStart();
        if (f.firstFrameMs == 0) f.firstFrameMs = now * 1000;
        if (!measuring && now >= kSettleSeconds) {
            measuring = true;
            cpuAt = cpuSeconds();
            wallAt = now;
        }
        if (measuring && now - wallAt >= seconds) {
            f.cpu = (cpuSeconds() - cpuAt) / (now - wallAt);
            break;
        }
    }
    report(f);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// The game in a window on one screen, consent given (except for the consent case).
int gameScreen(const std::string& name, double seconds) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quiltora-idle-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const std::filesystem::path prefsDir = pattern;
    int rc = 1;
    {
        app::GameHooks hooks;
        app::registerGame(hooks);
        app::Options options;
        options.started = g_started;
        app::Run run(options, hooks, std::filesystem::path(QUILTORA_DATA_DIR), prefsDir);
        run.log().setEchoLevel(qe::LogLevel::Error);
        if (name != "consent") run.prefs().setInt(GameManager::ADS_ENABLED, 1);
        std::string error;
        if (run.start(error)) {
            app::App::playWindowed(run, 0, 0.2);
            GameManager* gm = Singleton<GameManager>::Instance();
            GameNavigationController* nav = GameNavigationController::Instance();
            const std::map<std::string, std::vector<GameState>> roads = {
                {"consent", {}},
                {"menu", {}},
                {"selection", {GameState::SelectionScene}},
                {"colour", {GameState::SelectionScene, GameState::ColorSelectionPanel}},
                {"sewing", {GameState::SelectionScene, GameState::SewingPanel}},
                {"repair", {GameState::SelectionScene, GameState::RepairPanel}},
            };
            auto road = roads.find(name);
            if (gm && nav && road != roads.end()) {
                gm->sectionSelected = name == "repair" ? 2 : 0;
                gm->dressType = std::string("Frocks");
                gm->dressNum = std::string("3");
                gm->dressColor = 2;
                for (GameState s : road->second) {
                    nav->PushPanel(s);
                    app::App::playWindowed(run, 0, 0.1);
                }
                Figures f;
                f.firstFrameMs = run.firstPresentedMs();
                app::App::playWindowed(run, 0, kSettleSeconds);
                const double cpuAt = cpuSeconds(), wallAt = sinceStart();
                app::App::playWindowed(run, 0, seconds);
                f.cpu = (cpuSeconds() - cpuAt) / (sinceStart() - wallAt);
                report(f);
                rc = 0;
            } else {
                std::fprintf(stderr, "unknown case or no navigation: %s\n", name.c_str());
            }
        } else {
            std::fprintf(stderr, "%s\n", error.c_str());
        }
        run.quit();
    }
    std::error_code ec;
    std::filesystem::remove_all(prefsDir, ec);
    return rc;
}

struct Sample {
    double cpu = 0, firstMs = 0, rssMiB = 0;
};

// Runs one case in a child process of this program and reads its figures.
bool runCase(const char* self, const std::string& name, double seconds, Sample& out) {
    const std::string file = (std::filesystem::temp_directory_path() / ("quiltora-idle-" + std::to_string(getpid()) + ".txt")).string();
    std::remove(file.c_str());
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        std::string s = std::to_string(seconds);
        execl(self, self, "--case", name.c_str(), "--seconds", s.c_str(), "--out", file.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    std::string text;
    if (FILE* in = std::fopen(file.c_str(), "r")) {
        char buf[256];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) text.append(buf, n);
        std::fclose(in);
    }
    std::remove(file.c_str());
    auto at = text.rfind("cpu=");
    if (at == std::string::npos || std::sscanf(text.c_str() + at, "cpu=%lf first=%lf", &out.cpu, &out.firstMs) != 2)
        return false;
    out.rssMiB = double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    return true;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 5;
    int runs = 3;
    std::string only;
    std::vector<std::string> cases;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--case" && i + 1 < argc) only = argv[++i];
        else if (a == "--out" && i + 1 < argc) g_out = argv[++i];
        else cases.push_back(a);
    }
    if (!only.empty()) return only == "bare" ? bareWindow(seconds) : gameScreen(only, seconds);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "window_idle needs a display (see bench/window_idle.sh)\n");
        return 1;
    }
    if (cases.empty()) cases = {"consent", "menu", "selection", "colour", "sewing", "repair"};
    cases.insert(cases.begin(), "bare");

    std::map<std::string, std::vector<Sample>> samples;
    // Rounds interleave the cases, so that a busy machine weighs on all of them alike.
    for (int r = 0; r < runs; ++r)
        for (const auto& name : cases) {
            Sample s;
            if (!runCase(argv[0], name, seconds, s)) {
                std::fprintf(stderr, "case %s failed\n", name.c_str());
                return 1;
            }
            samples[name].push_back(s);
        }
    auto med = [&](const std::string& name, double Sample::*field) {
        std::vector<double> v;
        for (const Sample& s : samples[name]) v.push_back(s.*field);
        return median(v);
    };
    const double bareCpu = med("bare", &Sample::cpu), bareRss = med("bare", &Sample::rssMiB),
                 bareFirst = med("bare", &Sample::firstMs);
    std::printf("medians of %d runs, %.0f s idle each\n", runs, seconds);
    std::printf("%-10s %8s %6s %9s %6s %10s %6s\n", "case", "cpu", "ratio", "peak RSS", "ratio", "1st frame", "ratio");
    for (const auto& name : cases) {
        const double cpu = med(name, &Sample::cpu), rss = med(name, &Sample::rssMiB), first = med(name, &Sample::firstMs);
        std::printf("%-10s %7.1f%% %5.2fx %5.0f MiB %5.2fx %7.0f ms %5.2fx\n", name.c_str(), cpu * 100,
                    bareCpu > 0 ? cpu / bareCpu : 0, rss, bareRss > 0 ? rss / bareRss : 0, first,
                    bareFirst > 0 ? first / bareFirst : 0);
    }
    return 0;
}
