// Reading scenario scripts into commands, and the `*` patterns of `expect link`.
#include <gtest/gtest.h>

#include "app/ScenarioRunner.h"

namespace {

using app::ScenarioRunner;
using Words = std::vector<std::string>;

// Each row holds a script and the commands it must give. Parsing and `*` matching are checked as
// two tables run through parameterised tests, with one plain test for the script that fails. A
// row's name becomes part of the test's name, so it has to be unique and made of letters, digits
// or underscores.
struct ParseCase {
    const char* name;
    std::string text;
    std::vector<std::pair<int, Words>> lines;  // line number and words of each command
};

class ScenarioParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ScenarioParseTest, SplitsLinesIntoWords) {
    const ParseCase& c = GetParam();
    std::string error;
    int errorLine = 0;
    auto lines = ScenarioRunner::parse(c.text, error, errorLine);
    EXPECT_EQ(error, "");
    // A fatal check, because the loop indexes the expected rows by the parsed size and would read
    // past their end on a mismatch.
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].number, c.lines[i].first) << "command " << i;
        EXPECT_EQ(lines[i].words, c.lines[i].second) << "command " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScenarioParseTest,
    ::testing::Values(
        ParseCase{"PlainWords", "tap   PlayButton\n\twait 1.2\n", {{1, {"tap", "PlayButton"}}, {2, {"wait", "1.2"}}}},
        ParseCase{"CommentsAndBlankLinesKeepLineNumbers",
                  "# first run\n\n   \ntap AgreeButton # the consent popup\n#tap Hidden\nwait 1\n",
                  {{4, {"tap", "AgreeButton"}}, {6, {"wait", "1"}}}},
        ParseCase{"QuotedWordsKeepBlanksAndHashes",
                  "expect log \"saved to # gallery\"\nexpect gm dressType \"\"\n",
                  {{1, {"expect", "log", "saved to # gallery"}}, {2, {"expect", "gm", "dressType", ""}}}},
        ParseCase{
            "QuotesJoinTheirNeighbours", "expect link mailto:\"a b\"@x\n", {{1, {"expect", "link", "mailto:a b@x"}}}},
        ParseCase{"WindowsLineEnds", "tap A\r\nwait 2\r\n", {{1, {"tap", "A"}}, {2, {"wait", "2"}}}},
        ParseCase{"NoFinalNewline", "moveby -120 40 0.5", {{1, {"moveby", "-120", "40", "0.5"}}}},
        ParseCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScenarioParseErrorTest, AnUnclosedQuoteIsAScriptErrorOnItsLine) {
    std::string error;
    int errorLine = 0;
    auto lines =
        ScenarioRunner::parse("tap A\n# fine \"so far\n\nexpect log \"never closed\nwait 1\n", error, errorLine);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(errorLine, 4);
    EXPECT_NE(error.find("unclosed quote"), std::string::npos) << error;
}

struct GlobCase {
    const char* pattern;
    const char* text;
    bool matches;
};

class GlobMatchTest : public ::testing::TestWithParam<GlobCase> {};

TEST_P(GlobMatchTest, StarStandsForAnyRunOfCharacters) {
    const GlobCase& c = GetParam();
    EXPECT_EQ(ScenarioRunner::globMatch(c.pattern, c.text), c.matches) << c.pattern << " vs " << c.text;
}

// A pattern must cover the whole text, so `exact` refuses `exactly`, and a star may stand for
// nothing, so `a**b` takes `ab`. The `?` is an ordinary character here. In `xxaxxcxxb` the only c
// comes before the b, so `*a*b*c` fails.
INSTANTIATE_TEST_SUITE_P(
    Patterns, GlobMatchTest,
    ::testing::Values(GlobCase{"market://details?id=*", "market://details?id=com.quiltora.dressmaker", true},
                      GlobCase{"market://details?id=*", "market://details?id=", true},
                      GlobCase{"market://details?id=*", "https://details?id=x", false},
                      GlobCase{"mailto:*?subject=*", "mailto:feedback@quiltora.games?subject=Hi", true},
                      GlobCase{"mailto:*?subject=*", "mailto:feedback@quiltora.games", false}, GlobCase{"*", "", true},
                      GlobCase{"", "", true}, GlobCase{"", "x", false}, GlobCase{"exact", "exact", true},
                      GlobCase{"exact", "exactly", false}, GlobCase{"*a*b*c", "xxaxxbxxbxxc", true},
                      GlobCase{"*a*b*c", "xxaxxcxxb", false}, GlobCase{"a**b", "ab", true},
                      GlobCase{"*.png", "shot.png.txt", false}));

}  // namespace
