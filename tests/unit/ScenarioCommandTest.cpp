// The scenario language's commands as a script meets them: a line the runner cannot play is
// refused with one clear message on its own line, and every command is documented.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "HeadlessWorld.h"
#include "app/GameHooks.h"
#include "app/Options.h"
#include "app/ScenarioRunner.h"

namespace fs = std::filesystem;

namespace {

// Adds to the headless fixture a preferences folder that exists before a runner is built, and a
// screenshot folder inside the test's own one. Some tests play single lines through runLine,
// another a whole script file through run.
class ScenarioCommandTest : public testkit::HeadlessRun {
protected:
    void SetUp() override {
        // Called first because the lines below use prefsDir, folder and options, which come from
        // the base class.
        testkit::HeadlessRun::SetUp();
        fs::create_directories(prefsDir);
        options.screenshotDir = (folder / "shots").string();
    }
};

// A script line as it would be written, and the whole message it must give; the two are compared
// for equality, so any change of wording in the runner has to be made here too.
struct Refusal {
    const char* line;
    const char* message;
};

// Each bad line, played on the consent popup of a fresh run, is a script error with this message.
const Refusal kRefusals[] = {
    {"jump", "unknown command 'jump'"},
    {"expect", "'expect' what?"},
    {"expect jump", "unknown expectation 'jump'"},
    {"expect analytics", "'expect analytics' what? (screen, event or total)"},
    {"expect analytics views", "unknown expectation 'analytics views' (screen, event or total)"},
    {"tap", "'tap' takes 1 argument(s): tap TARGET"},
    {"release now", "'release' takes 0 argument(s): release"},
    {"move AgreeButton 1 2", "'move' takes 1 to 2 argument(s): move TARGET [S]"},
    {"bring Tip to", "'bring' takes 3 to 4 argument(s): bring PART to TARGET [S]"},
    {"bring Tip onto Cloth 1", "expected to, got 'onto': bring PART to TARGET [S]"},
    {"expect tint AgreeButton 1 1 1", "'expect tint' takes 5 argument(s): expect tint TARGET R G B A"},
    {"expect banner up", "expected shown/hidden, got 'up': expect banner shown|hidden"},
    {"expect peak under -3", "expected below/above, got 'under': expect peak below|above DB"},
    {"expect photo AgreeButton maybe", "expected in/out, got 'maybe': expect photo TARGET in|out"},
    {"kill 9", "'kill' takes 0 argument(s): kill"},
    {"frames 2.5", "expected a whole number of frames from 0 to 5184000, got '2.5'"},
    {"wait soon", "expected seconds from 0 to 86400, got 'soon'"},
    {"wait -1", "expected seconds from 0 to 86400, got '-1'"},
    {"moveby 10 far", "expected a number, got 'far'"},
    {"moveby 200000 0", "a move is at most 100000 pixels"},
    {"expect wardrobe 0.7", "expected a whole number, got '0.7'"},
    {"expect wardrobe -1", "expected a whole number, got '-1'"},
    {"expect wardrobe many", "expected a number, got 'many'"},
    {"expect analytics total 1e12", "expected a whole number, got '1e12'"},
    {"expect analytics screen MainMenu 1.5", "expected a whole number, got '1.5'"},
    {"expect analytics event GDPR Agree Tick 0.5", "expected a whole number, got '0.5'"},
    {"expect rotation AgreeButton 0 -1", "a tolerance is not negative, got '-1'"},
    {"expect volume loud", "expected a number, got 'loud'"},
    {"expect opacity AgreeButton nan", "expected a number, got 'nan'"},
    {"expect sizes 40 tall", "expected a number, got 'tall'"},
    {"tap @2000,10", "a point is written @X,Y with X from 0 to 1280 and Y from 0 to 720, got '@2000,10'"},
    {"tap NoSuchButton", "no shown object matches 'NoSuchButton'"},
    {"expect gm colour 3", "the game manager has no field 'colour'"},
    {"expect wearing Girl Frocks 3", "this build has no wardrobe stage"},
    {"release", "the finger is not down"},
};

TEST_F(ScenarioCommandTest, EachBadLineIsRefusedWithOneClearMessage) {
    // One runner plays the whole table, so a refused line must leave the run as it was. The last
    // row, for example, relies on no earlier tap or move having left the finger down.
    app::ScenarioRunner runner(options, hooks, QUILTORA_DATA_DIR, prefsDir);
    ASSERT_TRUE(runner.begin());
    for (const Refusal& r : kRefusals) {
        std::string error;
        int errorLine = 0;
        auto lines = app::ScenarioRunner::parse(r.line, error, errorLine);
        // Parsing only splits the line into words; even an unknown command gets through it, and
        // the refusal comes from runLine.
        ASSERT_EQ(lines.size(), 1u) << r.line;
        std::string message;
        EXPECT_EQ(runner.runLine(lines[0], message), app::ScenarioRunner::Outcome::ScriptError) << r.line;
        // For example, "move AgreeButton 1 2" has three arguments where one or two are taken, so
        // the message gives that range and the usage.
        EXPECT_EQ(message, r.message) << r.line;
    }
}

TEST_F(ScenarioCommandTest, ARefusalNamesTheScriptAndItsLineAndStopsThere) {
    const fs::path script = folder / "bad.txt";
    std::ofstream(script) << "# a count that is not whole\nexpect front GDPRConsentPopup\n\nexpect wardrobe 0.7\n"
                             "expect front Nowhere\n";
    app::ScenarioRunner runner(options, hooks, QUILTORA_DATA_DIR, prefsDir);
    ::testing::internal::CaptureStderr();
    const int status = runner.run(script);
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The refusal shows in the exit status as well as in the text on stderr.
    EXPECT_EQ(status, 2);
    EXPECT_NE(said.find(script.string() + ":4: expected a whole number, got '0.7'\n"), std::string::npos) << said;
    EXPECT_EQ(said.find("Nowhere"), std::string::npos) << "the script stops at the refused line";
}

TEST_F(ScenarioCommandTest, AnExpectationThatRunsAndFailsIsNotAScriptError) {
    app::ScenarioRunner runner(options, hooks, QUILTORA_DATA_DIR, prefsDir);
    ASSERT_TRUE(runner.begin());
    std::string message;
    // The line is built by hand from its number and words, without the parser. It is well formed
    // and the count is merely wrong, 0 garments instead of 2, so the outcome is Failed and not
    // ScriptError.
    EXPECT_EQ(runner.runLine({1, {"expect", "wardrobe", "2"}}, message), app::ScenarioRunner::Outcome::Failed);
    EXPECT_EQ(message, "expected 2 garments in the wardrobe, got 0");
    EXPECT_EQ(runner.runLine({2, {"expect", "stack", "GDPRConsentPopup"}}, message),
              app::ScenarioRunner::Outcome::Passed);
    // With no names after it, "expect stack" is a valid line that expects an empty stack, so the
    // open popup makes it fail instead of being refused for a missing argument.
    EXPECT_EQ(runner.runLine({3, {"expect", "stack"}}, message), app::ScenarioRunner::Outcome::Failed);
    EXPECT_EQ(message, "expected stack an empty stack, got GDPRConsentPopup");
}

// Needs no fixture: the command names come from a static call, and no game is started.
TEST(ScenarioCommands, EveryCommandIsDocumented) {
    std::ifstream in(fs::path(QUILTORA_TEST_DATA) / ".." / ".." / "docs" / "scenarios.md");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    // Looks for a backtick followed by the name, with no closing one, so an entry that goes on
    // with its arguments, such as tap TARGET, counts too. The names come from the runner itself,
    // so a newly listed command fails here until the document mentions it.
    for (const std::string& name : app::ScenarioRunner::commandNames())
        EXPECT_NE(text.str().find("`" + name), std::string::npos) << name << " is missing from docs/scenarios.md";
}

}  // namespace
