// The one rule for paths named by data files and scripts: they stay inside their folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestFolder.h"
#include "platform/PathGuard.h"

namespace fs = std::filesystem;

namespace {

// Builds a real folder tree holding two directory links, one leading out of the root and one
// pointing back into it, then asks qe::confinedPath about names relative to that root. An accepted
// name must give a path that still begins with the root; a refused one must give no path and a
// reason containing the expected words. The tree is made afresh before a test and removed after
// it.
class PathGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = testkit::testFolder("paths");
        fs::create_directories(base / "root" / "Inner");
        fs::create_directories(base / "outside");
        fs::create_directory_symlink(base / "outside", base / "root" / "Out");
        fs::create_directory_symlink(base / "root" / "Inner", base / "root" / "In");
        root = qe::canonicalFolder(base / "root");
    }
    void TearDown() override { fs::remove_all(base); }
    fs::path base, root;
};

TEST_F(PathGuardTest, AcceptsPathsThatStayInsideEvenThroughLinks) {
    for (const char* rel : {"picture.png", "my..picture.png", "Inner/a.json", "In/a.json", "New/Folder/x.png"}) {
        SCOPED_TRACE(rel);
        std::string why;
        auto p = qe::confinedPath(root, rel, &why);
        ASSERT_TRUE(p.has_value()) << why;
        // Compares whole path components, not characters: the mismatch lands on root.end() only
        // when the result opens with the full root.
        EXPECT_EQ(std::mismatch(root.begin(), root.end(), p->begin()).first, root.end());
    }
}

TEST_F(PathGuardTest, RefusesEveryWayOut) {
    struct Case {
        std::string rel;
        const char* why;
    };
    for (const Case& c :
         {Case{"", "empty"}, Case{"../x", ".."}, Case{"Inner/../../x", ".."}, Case{"/etc/passwd", "absolute"},
          Case{"Inner\\x", "backslash"}, Case{std::string("a\0b", 3), "NUL"}, Case{"Out/secret.txt", "leads out"}}) {
        SCOPED_TRACE(c.rel);
        std::string why;
        EXPECT_FALSE(qe::confinedPath(root, c.rel, &why).has_value());
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

}  // namespace
