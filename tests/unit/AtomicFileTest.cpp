// Files the game keeps are written whole and in place of what was there, never through a link
// left under their name or their temporary name; a new file takes the first free name.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "TestFolder.h"
#include "platform/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testkit::testFolder("atomic");
        std::ofstream(folder / "elsewhere.txt") << "keep me";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
};

// The temporary name the next write of file takes (this process counts its writes).
fs::path nextTemporaryName(const fs::path& file) {
    const std::string taken = qe::temporaryNameFor(file).string();
    const std::size_t dash = taken.rfind('-');
    return taken.substr(0, dash + 1) + std::to_string(std::stoull(taken.substr(dash + 1)) + 1);
}

// The names in folder, sorted.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(AtomicFileTest, ALinkUnderTheFileOrItsTemporaryNameIsReplacedAndItsTargetKept) {
    const fs::path file = folder / "prefs.json";
    for (bool atTemporary : {false, true}) {
        SCOPED_TRACE(atTemporary ? "a link at the temporary name" : "a link at the file");
        fs::remove(file);
        const fs::path planted = atTemporary ? nextTemporaryName(file) : file;
        fs::create_symlink(folder / "elsewhere.txt", planted);
        std::string error, warning;
        ASSERT_TRUE(qe::writeFileAtomically(file, "{\"new\":1}", error, warning)) << error;
        EXPECT_EQ(readBytes(folder / "elsewhere.txt"), "keep me");
        EXPECT_FALSE(fs::is_symlink(file));
        EXPECT_EQ(readBytes(file), "{\"new\":1}");
        if (atTemporary) {
            EXPECT_TRUE(fs::is_symlink(planted));  // left alone: the write took another name
            fs::remove(planted);
        }
        EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"elsewhere.txt", "prefs.json"}));
    }
}

TEST_F(AtomicFileTest, WritesOfOneFileAtOnceNeverShareATemporaryFile) {
    // Two writers of the same file, as two copies of the game or two threads would be: every write
    // lands whole and nothing is left behind.
    const fs::path file = folder / "wardrobe.json";
    constexpr int kWrites = 300;
    auto contents = [](int writer, int n) { return std::string(std::size_t(1000 + n), char('a' + writer)); };
    int failed[2] = {0, 0};
    std::string lastError[2];
    auto writeMany = [&](int writer) {
        for (int n = 0; n < kWrites; ++n) {
            std::string error, warning;
            if (!qe::writeFileAtomically(file, contents(writer, n), error, warning)) {
                ++failed[writer];
                lastError[writer] = error;
            }
        }
    };
    std::thread other(writeMany, 1);
    writeMany(0);
    other.join();
    EXPECT_EQ(failed[0], 0) << lastError[0];
    EXPECT_EQ(failed[1], 0) << lastError[1];
    const std::string last = readBytes(file);
    EXPECT_TRUE(last == contents(0, kWrites - 1) || last == contents(1, kWrites - 1)) << last.size();
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"elsewhere.txt", "wardrobe.json"}));
}

TEST_F(AtomicFileTest, LeftoverTemporaryFilesAreRemovedAndNothingElse) {
    const fs::path thumbnails = folder / "wardrobe";
    fs::create_directories(thumbnails);
    const fs::path leftovers[] = {qe::temporaryNameFor(folder / "prefs.json"),
                                  qe::temporaryNameFor(thumbnails / "7.png")};
    for (const auto& f : leftovers) std::ofstream(f) << "half a write";
    std::ofstream(folder / "prefs.json") << "{}";
    std::ofstream(folder / "notes.tmp") << "not ours";
    std::ofstream(folder / "a.tmp-12") << "not ours";
    std::ofstream(folder / ".tmp-1-2") << "not ours";
    fs::create_symlink(folder / "elsewhere.txt", folder / "x.json.tmp-1-1");  // a link: left alone
    fs::create_directories(folder / "y.json.tmp-1-2");                        // a folder: left alone
    EXPECT_TRUE(qe::isTemporaryName(leftovers[0]));
    EXPECT_EQ(qe::removeLeftoverTemporaries(folder), 2);
    for (const auto& f : leftovers) EXPECT_FALSE(fs::exists(f)) << f;
    EXPECT_EQ(namesIn(folder),
              (std::vector<std::string>{".tmp-1-2", "a.tmp-12", "elsewhere.txt", "notes.tmp", "prefs.json", "wardrobe",
                                        "x.json.tmp-1-1", "y.json.tmp-1-2"}));
    EXPECT_EQ(readBytes(folder / "elsewhere.txt"), "keep me");
}

TEST_F(AtomicFileTest, ANewFileTakesTheFirstNameNothingHoldsAndLeavesTheOthersAsTheyWere) {
    const fs::path pictures = folder / "Pictures";
    fs::create_directories(pictures / "Photo (2).png");                        // a folder
    std::ofstream(pictures / "Photo.png") << "an older picture";               // a file
    fs::create_symlink(folder / "nowhere.png", pictures / "Photo (3).png");    // a broken link
    fs::create_symlink(folder / "elsewhere.txt", pictures / "Photo (4).png");  // a link
    std::string error, warning;
    auto written = qe::writeNewFileAtomically(pictures, "Photo", ".png", "new picture", error, warning);
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(*written, pictures / "Photo (5).png");
    EXPECT_EQ(readBytes(*written), "new picture");
    EXPECT_EQ(readBytes(pictures / "Photo.png"), "an older picture");
    EXPECT_TRUE(fs::is_directory(pictures / "Photo (2).png"));
    EXPECT_FALSE(fs::exists(folder / "nowhere.png"));
    EXPECT_EQ(readBytes(folder / "elsewhere.txt"), "keep me");

    // A folder not made yet is made, and its first picture takes the plain name.
    written = qe::writeNewFileAtomically(folder / "New" / "Album", "Photo", ".png", "first", error, warning);
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(*written, folder / "New" / "Album" / "Photo.png");
}

}  // namespace
