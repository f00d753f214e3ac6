// Files the game keeps are written whole and in place of what was there, never through a link
// left under their name or their temporary name; a new file takes the first free name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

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
        folder = fs::temp_directory_path() / ("quiltora-atomic-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "elsewhere.txt") << "keep me";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
};

TEST_F(AtomicFileTest, ALinkUnderTheFileOrItsTemporaryNameIsReplacedAndItsTargetKept) {
    for (const char* linkName : {"prefs.json", "prefs.json.tmp"}) {
        SCOPED_TRACE(linkName);
        fs::remove(folder / "prefs.json");
        fs::create_symlink(folder / "elsewhere.txt", folder / linkName);
        std::string error, warning;
        ASSERT_TRUE(qe::writeFileAtomically(folder / "prefs.json", "{\"new\":1}", error, warning)) << error;
        EXPECT_EQ(readBytes(folder / "elsewhere.txt"), "keep me");
        EXPECT_FALSE(fs::is_symlink(folder / "prefs.json"));
        EXPECT_EQ(readBytes(folder / "prefs.json"), "{\"new\":1}");
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "prefs.json.tmp")));
    }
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
