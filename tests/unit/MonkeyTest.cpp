// The monkey's judge and its dice: which navigation stacks are legal, and that a seed plays the
// same game every time (a replay script depends on it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameHooks.h"
#include "app/Invariants.h"
#include "app/Monkey.h"

namespace fs = std::filesystem;

namespace {

// Stacks are listed bottom first. A legal one starts with GDPRConsentPopup and then MainMenu, if
// there is a second entry. From SelectionScene it follows either the dress panels in order or
// RepairPanel; the roads do not mix, so SewingPanel on RepairPanel fails. GrownUpCheck may lie
// over RateUsPanel but not under it, and an empty stack is illegal.
TEST(MonkeyInvariants, NavigationStacksHaveTheShapesOfTheTwoRoads) {
    struct Case {
        std::vector<std::string> stack;
        bool legal;
    } cases[] = {
        {{"GDPRConsentPopup"}, true},
        {{"GDPRConsentPopup", "MainMenu"}, true},
        {{"GDPRConsentPopup", "MainMenu", "PrivacyPolicyPanel"}, true},
        {{"GDPRConsentPopup", "MainMenu", "SelectionScene", "DressSelectionPanel", "ColorSelectionPanel",
          "DressCuttingPanel", "SewingPanel", "RateUsPanel"},
         true},
        {{"GDPRConsentPopup", "MainMenu", "SelectionScene", "RepairPanel", "GDPRConsentWithdrawalPopup"}, true},
        {{"GDPRConsentPopup", "MainMenu", "WardrobePanel"}, true},
        {{"GDPRConsentPopup", "MainMenu", "GrownUpCheck"}, true},
        {{"GDPRConsentPopup", "MainMenu", "RateUsPanel", "GrownUpCheck"}, true},
        {{"GDPRConsentPopup", "MainMenu", "GrownUpsCorner", "GDPRConsentWithdrawalPopup"}, true},
        {{"GDPRConsentPopup", "MainMenu", "GrownUpsCorner", "PrivacyPolicyPanel", "GrownUpCheck"}, true},
        {{"GDPRConsentPopup", "MainMenu", "SelectionScene", "RepairPanel", "RateUsPanel", "GrownUpCheck"}, true},
        {{}, false},
        {{"MainMenu"}, false},
        {{"GDPRConsentPopup", "PrivacyPolicyPanel"}, false},
        {{"GDPRConsentPopup", "MainMenu", "MainMenu"}, false},
        {{"GDPRConsentPopup", "MainMenu", "DressSelectionPanel"}, false},
        {{"GDPRConsentPopup", "MainMenu", "SelectionScene", "RepairPanel", "SewingPanel"}, false},
        {{"GDPRConsentPopup", "MainMenu", "SelectionScene", "RateUsPanel", "RateUsPanel"}, false},
        {{"GDPRConsentPopup", "MainMenu", "RateUsPanel", "SelectionScene"}, false},
        {{"GDPRConsentPopup", "MainMenu", "SelectionScene", "LoadingPanel"}, false},
        {{"GDPRConsentPopup", "MainMenu", "GrownUpCheck", "RateUsPanel"}, false},
        {{"GDPRConsentPopup", "MainMenu", "WardrobePanel", "SelectionScene"}, false},
        {{"GDPRConsentPopup", "MainMenu", "GrownUpsCorner", "GrownUpsCorner"}, false},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (auto& s : c.stack) shown += s + " ";
        EXPECT_EQ(app::Invariants::legalStack(c.stack), c.legal) << shown;
    }
}

TEST(Monkey, ASeedPlaysTheSameGameEveryTime) {
    // SDL reads these when its video and audio start, so they are set before a Monkey exists; the
    // dummy drivers need no screen or sound device.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("quiltora-monkey-test-" + std::to_string(::getpid()));
    app::GameHooks hooks;
    app::registerGame(hooks);
    // Plays one game and returns what it printed up to the memory line; without that line find
    // gives npos and substr keeps the whole text. Capture starts before the Monkey is built, so
    // its constructor's output is compared too, and ends before the next play, because gtest
    // allows one stdout capture at a time.
    auto play = [&](uint64_t seed) {
        app::Options o;
        o.headless = true;
        o.monkeyEvents = 60;
        o.seed = seed;
        o.replay = (folder / ("replay-" + std::to_string(seed) + ".txt")).string();
        fs::create_directories(folder);
        testing::internal::CaptureStdout();
        app::Monkey monkey(o, hooks, QUILTORA_DATA_DIR, folder);
        int rc = monkey.run();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, 0) << out;
        return out.substr(0, out.find("monkey: peak RSS"));  // memory differs from run to run
    };
    std::string first = play(3);
    EXPECT_NE(first.find("60 events"), std::string::npos) << first;
    EXPECT_EQ(play(3), first);
    // Another seed must give another game, or the equality above would prove nothing about the
    // seed.
    EXPECT_NE(play(4), first);
    fs::remove_all(folder);
}

}  // namespace
