#pragma once
// What must hold after every frame of the game, whatever a player does: the navigation stack has
// one of its legal shapes, only the front panel (and the ad layer above the panels) gets touches,
// the tool loop plays only while a tool works, every return to the main menu finds the scene as
// small as the first time, the preference file always parses, and the wardrobe file parses and
// loses garments only by the bin or the grown-ups' corner's emptying. The monkey checks these after
// every frame; a scenario script run with --invariants does the same, so a replay of a fault
// stops at the line where the fault shows.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ScenarioRunner.h"

namespace app {

class Run;

class Invariants : public ScenarioRunner::Observer {
public:
    // How long (seconds of frames) the tool loop may go on after the last tool stopped working.
    static constexpr double kToolLoopGrace = 0.5;
    // What a return to the main menu may carry beyond the first one.
    static constexpr std::size_t kObjectSlack = 4;
    static constexpr std::size_t kSequenceSlack = 12;
    static constexpr std::size_t kContactSlack = 2;

    explicit Invariants(int fps) : m_fps(fps) {}

    void runStarted(Run& run) override;
    std::optional<std::string> beforePointer(const qe::PointerEvent& e) override;
    std::optional<std::string> afterFrame() override;

    // Each single check made so far.
    uint64_t checks() const { return m_checks; }
    // Returns to the main menu measured so far.
    uint64_t menuReturns() const { return m_menuReturns; }

    // The legal shapes of the navigation stack, bottom first: the screen graph's pushes.
    static bool legalStack(const std::vector<std::string>& stack);

private:
    std::optional<std::string> checkStack(const std::vector<std::string>& stack);
    std::optional<std::string> checkToolLoop();
    std::optional<std::string> checkMenuReturn(const std::vector<std::string>& stack);
    std::optional<std::string> checkPrefsFile();
    std::optional<std::string> checkWardrobeFile();
    // The garment was taken out on purpose in this run (the bin, the corner's emptying).
    bool takenOut(int64_t id) const;

    struct Footprint {
        std::size_t objects = 0, sequences = 0, contacts = 0;
    };

    int m_fps;
    Run* m_run = nullptr;
    uint64_t m_checks = 0, m_menuReturns = 0;
    uint64_t m_frame = 0, m_lastToolWork = 0;
    bool m_atMenu = false;
    std::optional<Footprint> m_baseline;
    std::map<const void*, std::pair<float, float>> m_toolPositions;
    // A kept file is read again only when its time or size changed since the last look.
    struct FileStamp {
        std::filesystem::file_time_type time{};
        uintmax_t size = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const std::filesystem::path& file);
    FileStamp m_prefsStamp;
    bool m_prefsSeen = false;
    // The wardrobe file as last read (kept across runs: a start must not lose garments).
    FileStamp m_wardrobeStamp;
    bool m_wardrobeSeen = false;
    std::set<int64_t> m_wardrobeIds;
    std::size_t m_assetFiles = 0;
};

}  // namespace app
