// A broken install of the string tables: the game never hangs on them or takes much memory or
// time, a broken language shows English, and a broken English stops the start with one message
// that names the file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "engine/Strings.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = QUILTORA_DATA_DIR;

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// A string folder copied from the game's, for one case to break.
class BrokenStrings : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testkit::testFolder("strings");
        for (auto& entry : fs::directory_iterator(kData / "strings"))
            fs::copy_file(entry.path(), folder / entry.path().filename());
        log.setEchoLevel(qe::LogLevel::Error);
        log.clearRecord();
    }
    void TearDown() override { fs::remove_all(folder); }

    // A table with one text replaced (the rest of the game's table kept).
    std::string tableWith(const std::string& code, const std::string& key, const std::string& text) {
        std::ifstream in(kData / "strings" / (code + ".json"));
        std::string body((std::istreambuf_iterator<char>(in)), {});
        const std::string mark = "\"" + key + "\": \"";
        const size_t at = body.find(mark) + mark.size();
        const size_t end = body.find("\",\n", at);
        std::string escaped;
        for (char c : text) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
        return body.substr(0, at) + escaped + body.substr(end);
    }

    // Runs `what` and fails when it takes longer than a second or grows the peak memory by more
    // than 64 MiB (the game's whole table is 3 KB).
    void withinBounds(const std::function<void()>& what) {
        const long before = peakKiB();
        const auto started = std::chrono::steady_clock::now();
        what();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_LT(seconds, 1.0);
        EXPECT_LT(peakKiB() - before, 64 * 1024);
    }

    struct Case {
        std::string what;
        std::function<void(const fs::path&)> breakIt;
    };
    // What a broken install can put at a language's table, whichever language it is.
    std::vector<Case> unreadableTables(const std::string& code) {
        return {
            {"missing", [](const fs::path& f) { fs::remove(f); }},
            {"a folder", [](const fs::path& f) { fs::remove(f), fs::create_directory(f); }},
            {"a pipe",
             [](const fs::path& f) {
                 fs::remove(f);
                 ASSERT_EQ(mkfifo(f.c_str(), 0644), 0);
             }},
            {"100,000 lines",
             [this, code](const fs::path& f) { write(f, tableWith(code, "policy.text", std::string(100000, '\n'))); }},
            {"10 MB",
             [this, code](const fs::path& f) {
                 write(f, tableWith(code, "consent.text", std::string(10 << 20, 'a')));
             }},
        };
    }

    fs::path folder;
    qe::Log log;
};

// What a hostile fr.json does, one case each: French is not offered, English shows, quickly.
TEST_F(BrokenStrings, ABrokenLanguageIsNotOfferedAndShowsEnglish) {
    const std::string english = qe::Strings(log, kData / "strings").get("consent.title");
    std::vector<Case> cases = unreadableTables("fr");
    cases.push_back({"not JSON", [](const fs::path& f) { write(f, "{\"consent.title\": \"Bonjour"); }});
    cases.push_back({"an array", [](const fs::path& f) { write(f, "[\"Bonjour\"]"); }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.breakIt(folder / "fr.json");
        withinBounds([&] {
            qe::Strings strings(log, folder);
            ASSERT_TRUE(strings.setLanguage("de"));
            EXPECT_FALSE(strings.setLanguage("fr"));
            EXPECT_EQ(strings.language(), "de");
            EXPECT_FALSE(strings.ships("fr"));
            ASSERT_TRUE(strings.setLanguage(qe::Strings::kFallback));
            EXPECT_EQ(strings.get("consent.title"), english);
        });
        EXPECT_TRUE(log.contains("fr.json"));
    }
}

// One text too long or of too many lines is set aside: its English shows, the rest stays French.
TEST_F(BrokenStrings, AnOverlongTextOfALanguageShowsInEnglishAndTheOthersStay) {
    const qe::Strings shipped(log, kData / "strings");
    for (const std::string& text :
         {std::string(qe::Strings::kMaxTextLines, '\n'), std::string(qe::Strings::kMaxTextBytes + 1, 'x')}) {
        SCOPED_TRACE(text.size());
        write(folder / "fr.json", tableWith("fr", "policy.text", text));
        withinBounds([&] {
            qe::Strings strings(log, folder);
            ASSERT_TRUE(strings.setLanguage("fr"));
            EXPECT_EQ(strings.get("policy.text"), shipped.get("policy.text"));
            EXPECT_EQ(strings.get("consent.agree"), "J'accepte");
        });
        EXPECT_TRUE(log.contains("policy.text"));
    }
}

// Without a whole English table the game does not start; the message names the file.
TEST_F(BrokenStrings, AMissingOrBrokenEnglishStopsTheStartNamingTheFile) {
    std::vector<Case> cases = unreadableTables("en");
    cases.push_back({"truncated", [](const fs::path& f) { write(f, "{\"check.title\": \"For grown"); }});
    cases.push_back({"a text that is a number", [](const fs::path& f) { write(f, "{\"check.question\": 7}"); }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.breakIt(folder / "en.json");
        withinBounds([&] {
            try {
                qe::Strings strings(log, folder);
                ADD_FAILURE() << "started with a broken English";
            } catch (const qe::StringsError& e) {
                EXPECT_NE(std::string(e.what()).find((folder / "en.json").string()), std::string::npos) << e.what();
            }
        });
    }
}

// languages.json broken in every way still leaves English, and never a file outside the folder.
TEST_F(BrokenStrings, ABrokenListOfLanguagesLeavesEnglish) {
    for (const char* list :
         {"", "[{\"code\": 7}, {\"code\": \"de\", \"name\": [1]}]", "[{\"code\": \"../en\"}]", "{}"}) {
        SCOPED_TRACE(list);
        write(folder / "languages.json", list);
        qe::Strings strings(log, folder);
        for (const std::string& code : strings.languages()) EXPECT_TRUE(code == "en" || code == "de") << code;
        EXPECT_FALSE(strings.setLanguage("../en"));
        EXPECT_EQ(strings.get("corner.title"), "Grown-ups' corner");
    }
    fs::remove(folder / "languages.json");
    mkfifo((folder / "languages.json").c_str(), 0644);
    withinBounds([&] { EXPECT_EQ(qe::Strings(log, folder).languages(), std::vector<std::string>{"en"}); });
}

// A placeholder is filled in once: a value that holds placeholders is shown as it is.
TEST_F(BrokenStrings, PlaceholdersAreFilledInOnce) {
    write(folder / "en.json", "{\"grow\": \"{a}{a}{b}-{c}{\", \"plain\": \"no marks\"}");
    qe::Strings strings(log, folder);
    EXPECT_EQ(strings.format("grow", {{"a", "{a}{b}"}, {"b", "{a}{a}"}}), "{a}{b}{a}{b}{a}{a}-{c}{");
    EXPECT_EQ(strings.format("plain", {{"a", "x"}}), "no marks");
}

}  // namespace
