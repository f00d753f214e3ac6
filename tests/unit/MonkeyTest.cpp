// The monkey's judge and its dice: which navigation stacks are legal, and that a seed plays the
// same game every time (a replay script depends on it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessWorld.h"
#include "app/GameHooks.h"
#include "app/Invariants.h"
#include "app/Monkey.h"
#include "app/Run.h"
#include "platform/Log.h"
#include "services/WardrobeStore.h"

namespace fs = std::filesystem;

namespace {

// The rows fix the order of the stack: the consent popup lies at the bottom, and above it comes
// the main menu or, in one row, the grown-up check. A road may not skip or mix its steps, so a
// dress panel straight on the main menu fails, and so does sewing above repair. Panels that close
// a stack, such as the rating popup, may carry the grown-up check but not a second copy of
// themselves.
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
        {{"GDPRConsentPopup", "GrownUpCheck"}, true},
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
        {{"GDPRConsentPopup", "MainMenu", "WardrobePanel", "GrownUpCheck"}, false},
        {{"GDPRConsentPopup", "MainMenu", "Nowhere"}, false},
    };
    for (const Case& c : cases) {
        // The names are joined for the failure message, which is what tells one row of the table
        // from another; the row of the empty stack shows nothing.
        std::string shown;
        for (auto& s : c.stack) shown += s + " ";
        EXPECT_EQ(app::Invariants::legalStack(c.stack), c.legal) << shown;
    }
}

// Within this namespace the plain name Monkey means this fixture, so the test has to write
// app::Monkey for the player itself.
class Monkey : public testkit::HeadlessRun {};

TEST_F(Monkey, ASeedPlaysTheSameGameEveryTime) {
    // Each call builds a new monkey from a copy of the fixture's options, so only the seed and the
    // replay path that follows from it differ between calls. Both plays of seed 3 name
    // replay-3.txt.
    auto play = [&](uint64_t seed) {
        app::Options o = options;
        o.monkeyEvents = 60;
        o.seed = seed;
        o.replay = (folder / ("replay-" + std::to_string(seed) + ".txt")).string();
        fs::create_directories(folder);
        // The capture starts before the monkey is built, so that lines from its constructor are
        // compared too. It has to end before the next call of play, because only one capture of
        // stdout may be open at a time.
        testing::internal::CaptureStdout();
        app::Monkey monkey(o, hooks, QUILTORA_DATA_DIR, folder);
        int rc = monkey.run();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, 0) << out;
        // Without the marker, find gives npos and the whole text is kept.
        return out.substr(0, out.find("monkey: peak RSS"));  // memory differs from run to run
    };
    std::string first = play(3);
    // Two empty outputs would also be equal, so the first one must show that the 60 events were
    // played.
    EXPECT_NE(first.find("60 events"), std::string::npos) << first;
    EXPECT_EQ(play(3), first);
    EXPECT_NE(play(4), first);
}

// The wardrobe file as the invariants see it: it must parse, and it may lose a garment only when
// the game took it out on purpose (the bin, the corner's emptying) or made room for a new one.
class MonkeyWardrobe : public testkit::HeadlessRun {};

// The steps build on each other: every file is judged against the garments of the one before, so a
// step moved or left out changes what the later ones mean.
TEST_F(MonkeyWardrobe, TheWardrobeLosesGarmentsOnlyByTheBinOrTheCorner) {
    const fs::path& prefs = prefsDir;
    app::Run run(options, hooks, QUILTORA_DATA_DIR, prefs);
    std::string error;
    ASSERT_TRUE(run.start(error)) << error;
    app::Invariants invariants(60);
    invariants.runStarted(run);
    // Each character of ids is one garment's id, so "123" writes the garments 1, 2 and 3, and ids
    // are limited to one digit. The number next also sets how many spaces pad the file, which is
    // why it grows with each call.
    auto wardrobe = [&](const std::string& ids, int next) {
        std::string garments;
        for (char id : ids)
            garments +=
                std::string(garments.empty() ? "" : ",") + "{\"id\":" + id + ",\"type\":\"Frocks\",\"number\":1}";
        // Sized apart, so that the invariants see a change within the same second.
        std::ofstream(prefs / WardrobeStore::kFileName, std::ios::binary)
            << "{\"nextId\":" << next << ",\"garments\":[" << garments << "]}" << std::string(size_t(next), ' ');
        // The unnamed stream closed at the end of its statement, so the step and the check after
        // it meet a complete file.
        run.step(1.0 / 60, false);
        return invariants.afterFrame();
    };
    EXPECT_EQ(wardrobe("123", 4), std::nullopt);
    EXPECT_EQ(wardrobe("234", 5), std::nullopt) << "the oldest made room for a new one";
    // From 2, 3, 4 to 3, 4 a garment goes and none comes, unlike the step before, where 4 arrived
    // as 1 left. With no log line to explain it, this is a loss.
    auto lost = wardrobe("34", 6);
    ASSERT_TRUE(lost);
    EXPECT_NE(lost->find("to lose garments only by the bin or the grown-ups' corner, got 2 garments"),
              std::string::npos)
        << *lost;

    // The line has to be logged before the file shrinks, since it is what excuses the loss of
    // garment 3.
    run.log().info(std::string(WardrobeStore::kRemovedLine) + "3 (1 left)");
    EXPECT_EQ(wardrobe("4", 7), std::nullopt) << "the bin took garment 3";
    EXPECT_EQ(wardrobe("45", 8), std::nullopt);
    // The emptying names every garment it took, here both that the last file held.
    run.log().info(std::string(WardrobeStore::kEmptiedLine) + " 4 5");
    EXPECT_EQ(wardrobe("", 9), std::nullopt) << "the corner emptied it";
    // The bin's garment thrown away as the last run quit: told in the log file, not in this run's lines.
    EXPECT_EQ(wardrobe("67", 10), std::nullopt);
    std::ofstream(prefs / "quiltora.log", std::ios::app) << "[info] " << WardrobeStore::kRemovedLine << "6 (1 left)\n";
    EXPECT_EQ(wardrobe("7", 11), std::nullopt);

    // Written by hand because the helper can only write bare numbers as ids; here the JSON parses,
    // but the id is a string.
    std::ofstream(prefs / WardrobeStore::kFileName, std::ios::binary)
        << "{\"nextId\":12,\"garments\":[{\"id\":\"x\"}]}";
    run.step(1.0 / 60, false);
    auto broken = invariants.afterFrame();
    ASSERT_TRUE(broken);
    EXPECT_NE(broken->find("every garment of the wardrobe file to have its id"), std::string::npos) << *broken;
}

}  // namespace
