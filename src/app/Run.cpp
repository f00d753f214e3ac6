#include "app/Run.h"

#include <chrono>

#include "engine/EngineTypes.h"

namespace app {

Run::Run(const Options& options, const GameHooks& hooks, const std::filesystem::path& dataDir,
         const std::filesystem::path& prefsDir)
    : m_options(options), m_hooks(hooks), m_dataDir(dataDir) {
    for (auto& reset : m_hooks.resetStatics) reset();
    std::error_code ec;
    std::filesystem::create_directories(prefsDir, ec);
    if (options.quietLog) m_log.setEchoLevel(qe::LogLevel::Error);
    m_log.openFile(prefsDir / "quiltora.log");
    m_prefs = std::make_unique<qe::Prefs>(m_log, prefsDir);
    m_assets = std::make_unique<qe::AssetLoader>(m_log, dataDir / "assets");
    qe::VideoConfig vc;
    vc.headless = options.headless;
    vc.fullscreen = options.fullscreen;
    m_video = std::make_unique<qe::Video>(m_log, *m_assets, vc);
    m_audio = std::make_unique<qe::Audio>(m_log, dataDir / "assets", options.headless);
    m_links = std::make_unique<qe::Links>(m_log, options.headless);
    m_clipboard = std::make_unique<qe::Clipboard>(options.headless);
    qe::registerEngineTypes(m_registry);
    for (auto& reg : m_hooks.registerTypes) reg(m_registry);
    m_layouts = std::make_unique<qe::LayoutLibrary>(m_registry, m_log, dataDir / "layouts", m_assets.get(), m_audio.get());

    qe::Services s;
    s.log = &m_log;
    s.prefs = m_prefs.get();
    s.assets = m_assets.get();
    s.video = m_video.get();
    s.audio = m_audio.get();
    s.links = m_links.get();
    s.clipboard = m_clipboard.get();
    s.layouts = m_layouts.get();
    s.probe = &m_probe;
    s.headless = options.headless;
    s.seed = options.seed;
    // A headless run (a test, a soak) keeps its photos next to its preferences, out of the user's
    // own Pictures folder.
    if (!options.picturesDir.empty()) s.picturesDir = options.picturesDir;
    else if (options.headless) s.picturesDir = (prefsDir / "Pictures").string();
    m_world = std::make_unique<qe::World>(s);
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
    m_links.reset();
    m_audio.reset();
    m_video.reset();
    m_assets.reset();
    m_prefs.reset();
    for (auto& reset : m_hooks.resetStatics) reset();
}

bool Run::start(std::string& error) {
    if (!m_video->ok()) {
        error = "the screen could not be opened";
        return false;
    }
    std::string scene = m_options.demo ? std::string("Demo") : m_hooks.sceneLayout;
    try {
        const qe::CompiledLayout& layout = m_layouts->load(scene);
        m_layouts->instantiate(layout, *m_world, nullptr);
        m_world->startPending();
    } catch (const qe::LayoutError& e) {
        error = e.what();
        return false;
    }
    return true;
}

void Run::step(double seconds, bool draw) {
    qe::World::setCurrent(m_world.get());
    m_world->frame(seconds);
    m_audio->advance(m_world->paused() ? 0.0 : seconds);
    m_drawn = false;
    if (draw || m_world->hasEndOfFrameWaiters()) drawFrame();
    m_world->endFrame();
    if (m_drawn) {
        m_video->endFrame();
        if (!m_presentedOnce) {
            m_presentedOnce = true;
            auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_options.started);
            m_log.info("first frame presented " + std::to_string(int(ms.count() + 0.5)) + " ms after start");
        }
    }
}

void Run::drawFrame() {
    m_video->beginFrame({1.0f, 0.957f, 0.878f, 1});
    m_world->draw(*m_video);
    m_drawn = true;
}

void Run::quit() {
    if (m_quit) return;
    m_quit = true;
    m_prefs->save();
    m_audio->pause();
}

void Run::setBackground(bool background) {
    if (background) {
        m_prefs->save();
        m_audio->pause();
        m_world->setPaused(true);
    } else {
        m_audio->resume();
        m_world->setPaused(false);
    }
}

}  // namespace app
