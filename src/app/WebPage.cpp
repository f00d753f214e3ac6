#include "app/WebPage.h"

#include "platform/Browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <cstdio>

#include "app/ScenarioRunner.h"
#include "app/WindowLoop.h"
#include "engine/World.h"
#endif

namespace app {

#ifdef __EMSCRIPTEN__

namespace {

// The one game of the page and the probe that looks at it.
struct Page {
    std::unique_ptr<WindowLoop> loop;
    std::unique_ptr<ScenarioRunner> probe;
    std::string answer;  // the last answer handed to the page (it copies it at once)
};
Page* g_page = nullptr;

void frame(void* arg) {
    auto* page = static_cast<Page*>(arg);
    if (page->loop->frame()) return;
    emscripten_cancel_main_loop();
    page->loop->finish();
    qe::pageQuit();
}

const char* reply(std::string text) {
    if (!g_page) return "error: the game is not running";
    g_page->answer = std::move(text);
    return g_page->answer.c_str();
}

std::string point(qe::Vec2 p) {
    char s[64];
    std::snprintf(s, sizeof s, "%.1f %.1f", double(p.x), double(p.y));
    return s;
}

}  // namespace

void WebPage::play(std::unique_ptr<WindowLoop> loop) {
    g_page = new Page;  // lives as long as the page
    g_page->loop = std::move(loop);
    WindowLoop& l = *g_page->loop;
    g_page->probe = std::make_unique<ScenarioRunner>(l.options(), l.hooks(), l.run());
    emscripten_set_main_loop_arg(&frame, g_page, 0, 0);  // 0: at the browser's animation frames
    qe::pagePlaying();
}

void WebPage::showError(const std::string& message) {
    qe::showPageError(message);
}

}  // namespace app

// Reached from the page through window.quiltora (web/shell.html).
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* quiltora_expect(const char* line) {
    if (!app::g_page) return app::reply("");
    return app::reply(app::g_page->probe->answer(std::string("expect ") + line));
}

EMSCRIPTEN_KEEPALIVE const char* quiltora_point(const char* path) {
    if (!app::g_page) return app::reply("");
    qe::Vec2 p;
    std::string error;
    return app::reply(app::g_page->probe->touchPoint(path, p, error) ? app::point(p) : "error: " + error);
}

EMSCRIPTEN_KEEPALIVE const char* quiltora_bring(const char* part, const char* goal) {
    if (!app::g_page) return app::reply("");
    qe::Vec2 move;
    std::string error;
    return app::reply(app::g_page->probe->bringMove(part, goal, move, error) ? app::point(move) : "error: " + error);
}

// The browser took the touch away (touchcancel: a system gesture, an incoming call): the press in
// progress ends as a cancelled release, before the finger's lift that the platform makes of it arrives.
EMSCRIPTEN_KEEPALIVE void quiltora_cancel_press() {
    if (app::g_page) app::g_page->loop->run().cancelPress();
}

// The points a reading grown-up taps to pass the grown-ups' check, "x y x y ...".
EMSCRIPTEN_KEEPALIVE const char* quiltora_grownup() {
    if (!app::g_page) return app::reply("");
    std::vector<qe::Vec2> taps;
    std::string error;
    if (!app::g_page->probe->grownUpTaps(taps, error)) return app::reply("error: " + error);
    std::string out;
    for (qe::Vec2 p : taps) out += (out.empty() ? "" : " ") + app::point(p);
    return app::reply(out);
}

// The phone's back gesture (the page's history going back): the game's back key.
EMSCRIPTEN_KEEPALIVE void quiltora_back_key() {
    if (app::g_page) app::g_page->loop->run().world().pressBackKey();
}

// What a finger and an eye meet on screen now, one a line: "target|text SIZE PATH", in canvas units.
EMSCRIPTEN_KEEPALIVE const char* quiltora_sizes() {
    if (!app::g_page) return app::reply("");
    std::string out;
    char size[32];
    for (const app::ScenarioRunner::Measured& m : app::g_page->probe->measure()) {
        std::snprintf(size, sizeof size, " %.1f ", double(m.size));
        out += (m.text ? "text" : "target") + std::string(size) + m.path + "\n";
    }
    return app::reply(out);
}

// {"frames": n, "median": ms, "p95": ms} of the drawn frames since the last reset.
EMSCRIPTEN_KEEPALIVE const char* quiltora_frame_times(int reset) {
    if (!app::g_page) return app::reply("");
    app::FrameTimes& t = app::g_page->loop->run().frameTimes();
    char s[128];
    std::snprintf(s, sizeof s, "{\"frames\": %zu, \"median\": %.3f, \"p95\": %.3f}", t.count(), t.quantile(0.5),
                  t.quantile(0.95));
    if (reset) t.clear();
    return app::reply(s);
}

}  // extern "C"

#else

void WebPage::play(std::unique_ptr<WindowLoop>) {}

void WebPage::showError(const std::string&) {}

}  // namespace app

#endif
