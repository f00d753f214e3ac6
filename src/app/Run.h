#pragma once
// One run of the game: its services, its world and its scene, from start to quit. A scenario's
// `restart` ends one run and starts another in the same process.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/FramePacer.h"
#include "app/FrameTimes.h"
#include "app/GameHooks.h"
#include "app/Options.h"
#include "engine/Component.h"
#include "engine/Layout.h"
#include "engine/PictureWarmer.h"
#include "engine/ReflectFwd.h"
#include "engine/ScenarioProbes.h"
#include "engine/Strings.h"
#include "engine/World.h"
#include "platform/AssetLoader.h"
#include "platform/Audio.h"
#include "platform/Clipboard.h"
#include "platform/Links.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/SystemViewer.h"
#include "platform/Video.h"

namespace app {

class Run {
public:
    Run(const Options& options, const GameHooks& hooks, const std::filesystem::path& dataDir,
        const std::filesystem::path& prefsDir);
    ~Run();

    // Loads the scene; false with a message when it cannot (a bad layout, no video).
    bool start(std::string& error);
    // One frame of game time; draws it when asked (or when something waits for a drawn frame).
    void step(double seconds, bool draw);
    // In a window: one frame of game time, drawn and presented only when the pacer asks for it
    // (or something waits for a drawn frame). `now` is the real time in seconds. True when a
    // frame was presented.
    bool stepPaced(double seconds, FramePacer& pacer, bool touching, double now);
    // The pacing of the window the run draws in, and its clock (seconds since the run was made):
    // they last as long as the run and its picture on screen, so that a later loop over the same
    // run goes on from that picture instead of drawing it whole.
    FramePacer& windowPacer() { return m_windowPacer; }
    double windowClock() const;
    // Draws the whole frame, outside the pacing (the window's pacer then draws its next one whole).
    void drawFrame();
    // Time the screen does not need: the pictures of the screens that may come next are readied,
    // for about `budgetMs` of this machine's time.
    void warmUp(double budgetMs);
    // How long one idle frame readies pictures: short enough that a finger finds the game awake.
    static constexpr double kWarmUpSliceMs = 3;
    // Every picture of the upcoming screens was readied (or found no room).
    bool warmedUp() const { return m_warmer.done(*m_video); }
    // The platform's quit: preferences written, sound stopped.
    void quit();
    // Window minimised or app in the background, and back. Going to the background ends the
    // press in progress (cancelPress()).
    void setBackground(bool background);
    // Off screen: whether the process was asked to end (SIGTERM, SIGINT, which the platform turns
    // into a quit), so that a run without a window ends as a window does. The quit stays for a window.
    static bool quitSignalled();
    // The system took the finger away (the window lost its focus, the touch was cancelled): the
    // press in progress ends as a cancelled release, so nothing is tapped and no hold goes on.
    void cancelPress();

    qe::World& world() { return *m_world; }
    qe::Log& log() { return m_log; }
    qe::Prefs& prefs() { return *m_prefs; }
    qe::Video& video() { return *m_video; }
    qe::Audio& audio() { return *m_audio; }
    qe::Links& links() { return *m_links; }
    qe::Strings& strings() { return *m_strings; }
    qe::AssetLoader& assets() { return *m_assets; }
    qe::ScenarioProbes& probes() { return m_probes; }
    bool quitRequested() const { return m_world && m_world->quitRequested(); }
    // The fault in the game's data that ended the run during play ("" for none): the program
    // reports it as it reports one met at the start, and ends with status 1.
    std::string fault() const { return m_world ? m_world->fault() : std::string(); }
    bool drawnThisFrame() const { return m_drawn; }
    // The time the drawn frames of step() took, on this machine's clock.
    FrameTimes& frameTimes() { return m_frameTimes; }
    // Milliseconds from the start of the program to the first presented frame (0 before it).
    double firstPresentedMs() const { return m_firstPresentedMs; }

    // The language a run shows: the command line's code (matched as a system locale is: "pt" and
    // "pt_PT" find pt-BR), then the grown-ups' own choice, then the system's locales, then English.
    // False when the command line named none of the game's languages (the rest still chose).
    static bool chooseLanguage(qe::Strings& strings, const std::string& commandLine, const std::string& kept);

private:
    void chooseLanguage();
    std::string sceneLayout() const;
    void presented(std::chrono::steady_clock::time_point began);

    Options m_options;
    const GameHooks& m_hooks;
    std::filesystem::path m_dataDir;
    qe::Log m_log;
    std::unique_ptr<qe::Prefs> m_prefs;
    std::unique_ptr<qe::AssetLoader> m_assets;
    std::unique_ptr<qe::Video> m_video;
    std::unique_ptr<qe::Audio> m_audio;
    std::unique_ptr<qe::Links> m_links;
    std::unique_ptr<qe::Clipboard> m_clipboard;
    std::unique_ptr<qe::SystemViewer> m_viewer;
    std::unique_ptr<qe::Strings> m_strings;
    qe::TypeRegistry m_registry;
    std::unique_ptr<qe::LayoutLibrary> m_layouts;
    qe::ScenarioProbes m_probes;
    std::unique_ptr<qe::World> m_world;
    std::vector<qe::DrawItem> m_items;
    std::vector<qe::ItemLook> m_looks, m_lastLooks;  // this frame's and the last drawn one's
    FramePacer m_windowPacer;
    std::chrono::steady_clock::time_point m_made = std::chrono::steady_clock::now();
    qe::PictureWarmer m_warmer;
    std::vector<qe::WarmTree> m_upcoming;
    bool m_quit = false;
    bool m_drawn = false;
    bool m_presentedOnce = false;
    FrameTimes m_frameTimes;
    double m_firstPresentedMs = 0;
};

}  // namespace app
