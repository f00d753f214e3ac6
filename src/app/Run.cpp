#include "app/Run.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <thread>

#include "engine/EngineTypes.h"
#include "engine/RenderList.h"
#include "platform/Device.h"
#include "platform/Memory.h"
#include "platform/SystemEvents.h"

namespace app {

namespace {
// The canvas behind everything (a warm paper white).
constexpr qe::Color kClearColor{1.0f, 0.957f, 0.878f, 1};
}  // namespace

Run::Run(const Options& options, const GameHooks& hooks, const std::filesystem::path& dataDir,
         const std::filesystem::path& prefsDir)
    : m_options(options), m_hooks(hooks), m_dataDir(dataDir) {
    qe::giveBigBlocksBackWhenFreed();
    for (auto& reset : m_hooks.resetStatics) reset();
    // A new preference folder is made durable at once: the first save must not vanish with it.
    std::string folderError;
    qe::createFolders(prefsDir, folderError, qe::FileCalls::system());
    if (options.quietLog) m_log.setEchoLevel(qe::LogLevel::Error);
    m_log.openFile(prefsDir / "quiltora.log");
    if (!folderError.empty()) m_log.warning("the preference folder: " + folderError);
    m_prefs = std::make_unique<qe::Prefs>(m_log, prefsDir);
    // A later run reads every preference (consent, the rating): each change goes to disk at once.
    m_prefs->setWriteOnChange(true);
    // First of the data: without its English texts the game stops here, before a sound or a window.
    m_strings = std::make_unique<qe::Strings>(m_log, dataDir / "strings");
    chooseLanguage();
    m_assets = std::make_unique<qe::AssetLoader>(m_log, dataDir / "assets");
    m_audio = std::make_unique<qe::Audio>(m_log, m_assets->folder(), options.headless);
    m_links = std::make_unique<qe::Links>(m_log, options.headless);
    m_clipboard = std::make_unique<qe::Clipboard>(options.headless);
    m_viewer = std::make_unique<qe::SystemViewer>(m_log, options.headless);
    qe::registerEngineTypes(m_registry);
    for (auto& reg : m_hooks.registerTypes) reg(m_registry);
    m_layouts =
        std::make_unique<qe::LayoutLibrary>(m_registry, m_log, dataDir / "layouts", m_assets.get(), m_audio.get());
    qe::VideoConfig vc;
    vc.headless = options.headless;
    vc.fullscreen = options.fullscreen;
    // Compiling the scene's layouts takes about as long as opening a window: the two go side by
    // side. Nothing else touches the layouts, pictures or sounds meanwhile; a layout that fails is
    // compiled again, and reported, when the scene is built.
    {
        std::thread compiling;
#ifndef __EMSCRIPTEN__  // the page is built without threads
        if (!options.headless)
            compiling = std::thread([this] {
                try {
                    m_layouts->load(sceneLayout());
                } catch (...) {  // met again, and reported, on the game's thread
                }
            });
#endif
        struct Join {
            std::thread& thread;
            ~Join() {
                if (thread.joinable()) thread.join();
            }
        } join{compiling};
        m_video = std::make_unique<qe::Video>(m_log, *m_assets, vc);
    }

    qe::Services s;
    s.log = &m_log;
    s.prefs = m_prefs.get();
    s.assets = m_assets.get();
    s.video = m_video.get();
    s.audio = m_audio.get();
    s.links = m_links.get();
    s.clipboard = m_clipboard.get();
    s.viewer = m_viewer.get();
    s.layouts = m_layouts.get();
    s.strings = m_strings.get();
    s.probes = &m_probes;
    s.seed = options.seed;
    s.seedFixed = options.headless || options.seedGiven;
    // A headless run (a test, a soak) keeps its photos next to its preferences, out of the user's
    // own Pictures folder.
    if (!options.picturesDir.empty())
        s.picturesDir = options.picturesDir;
    else if (options.headless)
        s.picturesDir = (prefsDir / "Pictures").string();
    m_world = std::make_unique<qe::World>(s);
    m_world->setDecorationsRest(options.restDecorations);
    qe::World::setCurrent(m_world.get());
}

Run::~Run() {
    quit();
    // The scene goes first (its components still reach the services), then the services.
    qe::World::setCurrent(m_world.get());
    m_world.reset();
    qe::World::setCurrent(nullptr);
    m_layouts.reset();
    m_clipboard.reset();
    m_viewer.reset();
    m_strings.reset();
    m_links.reset();
    m_audio.reset();
    m_video.reset();
    m_assets.reset();
    m_prefs.reset();
    for (auto& reset : m_hooks.resetStatics) reset();
}

std::string Run::sceneLayout() const {
    return m_options.demo ? std::string("Demo") : m_hooks.sceneLayout;
}

bool Run::chooseLanguage(qe::Strings& strings, const std::string& commandLine, const std::string& kept) {
    if (!commandLine.empty() && strings.setLanguage(qe::Strings::pick({commandLine}, strings.languages()))) return true;
    if (!strings.setLanguage(kept)) {
        std::string picked = qe::Strings::pick(qe::preferredLocales(), strings.languages());
        if (!strings.setLanguage(picked)) strings.setLanguage(qe::Strings::kFallback);
    }
    return commandLine.empty();
}

void Run::chooseLanguage() {
    if (!chooseLanguage(*m_strings, m_options.lang, m_prefs->getString(qe::Strings::kPreference)))
        m_log.warning("--lang " + m_options.lang + " is not one of the game's languages");
}

bool Run::start(std::string& error) {
    if (!m_video->ok()) {
        error = "the screen could not be opened";
        return false;
    }
    try {
        const qe::CompiledLayout& layout = m_layouts->load(sceneLayout());
        m_layouts->instantiate(layout, *m_world, nullptr);
        m_world->startPending();
    } catch (const qe::LayoutError& e) {
        error = e.what();
        return false;
    }
    // A window's renderer takes longer to start than anything else: the first screen's pictures
    // are made on the worker threads meanwhile.
    if (!m_options.headless) {  // off screen the renderer is there at once
        m_world->collectDrawables(m_items);
        qe::RenderList::prepareInBackground(*m_video, m_items);
        m_items.clear();
    }
    if (!m_options.headless && !m_video->startRenderer()) {  // off screen, with the first frame drawn
        error = "the screen could not be opened";
        return false;
    }
    return true;
}

void Run::step(double seconds, bool draw) {
    auto began = std::chrono::steady_clock::now();
    qe::World::setCurrent(m_world.get());
    m_world->frame(seconds);
    m_audio->advance(m_world->paused() ? 0.0 : seconds);
    m_drawn = false;
    if (draw || m_world->hasEndOfFrameWaiters()) drawFrame();
    m_world->endFrame();
    m_prefs->poll();
    if (m_drawn) presented(began);
}

void Run::presented(std::chrono::steady_clock::time_point began) {
    m_video->endFrame();
    // The work of the frame, without the wait for the display inside the present.
    m_frameTimes.record(std::chrono::duration<double, std::milli>(m_video->presentBegan() - began).count());
    if (!m_presentedOnce) {
        m_presentedOnce = true;
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_options.started);
        m_firstPresentedMs = ms.count();
        m_log.info("first frame presented " + std::to_string(int(ms.count() + 0.5)) + " ms after start");
    }
}

bool Run::stepPaced(double seconds, FramePacer& pacer, bool touching, double now) {
    auto began = std::chrono::steady_clock::now();
    qe::World::setCurrent(m_world.get());
    m_world->frame(seconds);
    m_audio->advance(m_world->paused() ? 0.0 : seconds);
    m_world->collectDrawables(m_items);
    const qe::SceneLook look = qe::RenderList::look(m_items, m_looks, m_video.get());
    pacer.setDecorationPace(m_world->decorationPace());
    m_drawn = pacer.shouldDraw(touching, look, now) || m_world->hasEndOfFrameWaiters();
    if (m_drawn) {
        // Only the part of the picture that changed is drawn again, when that part is known.
        std::optional<std::vector<qe::Box>> areas;
        if (pacer.valid()) areas = qe::RenderList::changedAreas(m_lastLooks, m_looks);
        if (areas) {
            for (const qe::Box& area : *areas) {
                const qe::Box redrawn = m_video->beginFrame(kClearColor, area);
                qe::RenderList::draw(*m_video, m_items, redrawn);
                if (redrawn == qe::Box{0, 0, float(qe::Video::kCanvasWidth), float(qe::Video::kCanvasHeight)}) break;
            }
        } else {
            m_video->beginFrame(kClearColor);
            qe::RenderList::draw(*m_video, m_items);
        }
        pacer.drawn(look, now);
        m_lastLooks.swap(m_looks);
    }
    m_items.clear();
    m_world->endFrame();
    m_prefs->poll();
    if (m_drawn)
        presented(began);
    else if (!touching)
        warmUp(kWarmUpSliceMs);
    return m_drawn;
}

void Run::warmUp(double budgetMs) {
    if (!m_hooks.upcomingScreens) return;
    qe::World::setCurrent(m_world.get());
    m_hooks.upcomingScreens(m_upcoming);
    m_warmer.plan(m_upcoming);
    if (!m_warmer.done(*m_video)) m_warmer.step(*m_video, budgetMs);
}

double Run::windowClock() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_made).count();
}

void Run::drawFrame() {
    m_windowPacer.invalidate();
    m_video->beginFrame(kClearColor);
    m_world->draw(*m_video);
    m_drawn = true;
}

void Run::quit() {
    if (m_quit) return;
    m_quit = true;
    if (m_frameTimes.count() > 0) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "frame time: median %.2f ms, 95th percentile %.2f ms over the last %zu drawn frames",
                      m_frameTimes.quantile(0.5), m_frameTimes.quantile(0.95), m_frameTimes.count());
        m_log.info(line);
    }
    // The loudest moment of what was heard (a free-running silent device mixes at its own pace,
    // so there it would tell nothing).
    if (m_audio->deviceOpen() || m_audio->mixesInStep()) {
        const qe::Audio::OutputLevel level = m_audio->outputLevel();
        char line[160];
        std::snprintf(line, sizeof line, "sound: the mix peaked at %.1f dBFS, %lld samples at full scale",
                      level.peak > 0 ? 20 * std::log10(level.peak) : -200.0, static_cast<long long>(level.fullScale));
        m_log.info(line);
    }
    m_prefs->save();
    m_audio->pause();
}

bool Run::quitSignalled() {
    return qe::quitAsked();
}

void Run::cancelPress() {
    m_world->pushPointer({qe::PointerEvent::Type::Cancel, m_world->pointerPosition()});
}

void Run::setBackground(bool background) {
    for (auto& hook : m_hooks.background) hook(background);
    if (background) {
        cancelPress();
        m_prefs->save();
        m_audio->pause();
        m_world->setPaused(true);
    } else {
        m_audio->resume();
        m_world->setPaused(false);
    }
}

}  // namespace app
