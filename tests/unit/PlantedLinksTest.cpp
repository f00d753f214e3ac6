// Links planted in the game's folders: every file the game writes there is written as a new file
// and renamed, or opened without following a link, so nothing lands where a link points.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "TestFolder.h"
#include "platform/AtomicFile.h"
#include "platform/FileRotation.h"
#include "platform/Log.h"
#include "services/WardrobeStore.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string here, so a check against expected text
// fails plainly instead of throwing.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

WardrobeRecord frock() {
    WardrobeRecord r;
    r.section = "Girl";
    r.type = "Frocks";
    r.number = 3;
    r.color = 2;
    r.tint = {0.5f, 0.9f, 0.7f, 1};
    return r;
}

struct PlantedLink {
    const char* name;
    const char* planted;  // the name in the preference folder that is a link
    // Chooses what the planted name could do harm to: a file link could have its target
    // overwritten, a folder link could gain new files in its target.
    bool toFolder;        // the link points at a folder (else at a file)
    // Does what the game does with that name; the preference folder is given.
    std::function<void(const fs::path& prefs)> write;
    // What must hold of the game's own files afterwards.
    std::function<void(const fs::path& prefs)> check;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const PlantedLink& c, std::ostream* os) {
    *os << c.planted;
}

// Each case gets two sibling folders: one stands for the game's own, the other for a place the
// game must not touch. The second holds exactly one file of known content, which is what the test
// body counts and compares.
class PlantedLinks : public ::testing::TestWithParam<PlantedLink> {
protected:
    void SetUp() override {
        root = testkit::testFolder("links");
        fs::create_directories(prefs());
        fs::create_directories(elsewhere());
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before any link to it is made.
        std::ofstream(elsewhere() / "precious", std::ios::binary) << "precious";
    }
    // Removing the tree removes the links themselves and does not follow them.
    void TearDown() override { fs::remove_all(root); }
    fs::path prefs() const { return root / "prefs"; }
    fs::path elsewhere() const { return root / "elsewhere"; }
    fs::path root;
};

TEST_P(PlantedLinks, NothingIsWrittenThroughTheLink) {
    const PlantedLink& c = GetParam();
    const fs::path link = prefs() / c.planted;
    // A planted name may lie in a subfolder: for "Shared/Quiltora 1.png" this makes a real
    // "Shared" and only the picture's name is a link. For a plain name the parent is the
    // preference folder, and nothing is made.
    fs::create_directories(link.parent_path());
    fs::create_symlink(c.toFolder ? elsewhere() : elsewhere() / "precious", link);

    c.write(prefs());

    // The two checks cover the two kinds of link: changed content shows a write through a file
    // link, a second entry shows a file created through a folder link.
    EXPECT_EQ(readBytes(elsewhere() / "precious"), "precious");
    int there = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(elsewhere())) ++there;
    EXPECT_EQ(there, 1) << "nothing new beside the file the link points at";
    // An empty std::function tests false, and calling it would throw; the cases that give nullptr
    // have nothing more to check.
    if (c.check) c.check(prefs());
}

INSTANTIATE_TEST_SUITE_P(
    PlantedLinks, PlantedLinks,
    ::testing::Values(
        PlantedLink{"WardrobeTemporaryFile", "wardrobe.json.tmp", false,
                    [](const fs::path& prefs) {
                        qe::Log log;
                        WardrobeStore store(log, prefs);
                        store.load();
                        // A failed ASSERT returns from this lambda only, so the test body still
                        // goes on to check the files elsewhere.
                        ASSERT_TRUE(store.keep(frock()));
                    },
                    [](const fs::path& prefs) {
                        // symlink_status looks at the name itself. Plain is_regular_file(path)
                        // would follow a link and be true for a link to a file as well.
                        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(prefs / "wardrobe.json")));
                        // Every write goes through a temporary name of its own: the old name is left as it was.
                        EXPECT_TRUE(fs::is_symlink(prefs / "wardrobe.json.tmp"));
                    }},
        PlantedLink{"WardrobeDamagedCopy", "wardrobe.json.bad", false,
                    [](const fs::path& prefs) {
                        // JSON cut off in the middle, so that load() finds damage and has a reason
                        // to put a copy aside under the planted name.
                        std::ofstream(prefs / "wardrobe.json", std::ios::binary) << "{\"garments\": [";
                        qe::Log log;
                        WardrobeStore store(log, prefs);
                        store.load();
                    },
                    [](const fs::path& prefs) {
                        EXPECT_TRUE(fs::is_symlink(prefs / "wardrobe.json.bad")) << "left as it was";
                        // The wanted name is taken by the link, so the copy gets a number before
                        // its last extension: "wardrobe.json.bad" becomes "wardrobe.json (2).bad",
                        // with the damaged bytes unchanged.
                        EXPECT_EQ(readBytes(prefs / "wardrobe.json (2).bad"), "{\"garments\": [");
                    }},
        PlantedLink{"WardrobePictureFolder", "wardrobe", true,
                    [](const fs::path& prefs) {
                        qe::Log log;
                        WardrobeStore store(log, prefs);
                        store.load();
                        ASSERT_TRUE(store.keep(frock())) << "the garment is kept; the link is not followed";
                    },
                    nullptr},
        PlantedLink{"Log", "quiltora.log", false,
                    [](const fs::path& prefs) {
                        qe::Log log;
                        log.openFile(prefs / "quiltora.log");
                        log.info("a line of the log");
                    },
                    [](const fs::path& prefs) {
                        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(prefs / "quiltora.log")));
                        // Searches for the text instead of comparing the whole file, so whatever
                        // else the log writes around a line does not matter.
                        EXPECT_NE(readBytes(prefs / "quiltora.log").find("a line of the log"), std::string::npos);
                    }},
        PlantedLink{
            "AnalyticsHitStore", "analytics-hits.jsonl", false,
            [](const fs::path& prefs) {
                // The check afterwards wants exactly these ten bytes: the file starts afresh and
                // does not carry over "precious" from the link's target.
                EXPECT_TRUE(qe::appendToKeptFile(prefs / "analytics-hits.jsonl", "{\"hit\":1}\n", 1u << 20));
            },
            [](const fs::path& prefs) { EXPECT_EQ(readBytes(prefs / "analytics-hits.jsonl"), "{\"hit\":1}\n"); }},
        PlantedLink{
            "SharePicture", "Shared/Quiltora 1.png", false,
            [](const fs::path& prefs) {
                std::string error, warning;
                // A link counts as a taken name even though a new file is wanted, so the picture
                // goes to the next number, "Quiltora 1 (2).png", in the same folder.
                EXPECT_TRUE(qe::writeNewFileAtomically(prefs / "Shared", "Quiltora 1", ".png", "png", error, warning))
                    << error;
            },
            [](const fs::path& prefs) { EXPECT_EQ(readBytes(prefs / "Shared" / "Quiltora 1 (2).png"), "png"); }},
        PlantedLink{"ShareFolder", "Shared", true,
                    [](const fs::path& prefs) {
                        std::string error, warning;
                        // When the folder itself is the link there is no other name to turn to, so
                        // the write is refused and the reason must say that it is a link.
                        EXPECT_FALSE(
                            qe::writeNewFileAtomically(prefs / "Shared", "Quiltora 1", ".png", "png", error, warning));
                        EXPECT_NE(error.find("is a link"), std::string::npos) << error;
                    },
                    nullptr},
        PlantedLink{"PhotoAlbum", "Pictures/Quiltora", true,
                    [](const fs::path& prefs) {
                        std::string error, warning;
                        // Only the last part of the path is a link here; "Pictures" above it is a
                        // real folder. The refusal must come from the album folder itself.
                        EXPECT_FALSE(qe::writeNewFileAtomically(prefs / "Pictures" / "Quiltora", "Photo", ".png", "png",
                                                                error, warning));
                    },
                    nullptr}),
    [](const ::testing::TestParamInfo<PlantedLink>& info) { return std::string(info.param.name); });

// A pipe or a folder at an appended file's name is not opened (a pipe would hang the game).
TEST(AppendedFiles, OnlyAPlainFileIsOpened) {
    const fs::path folder = testkit::testFolder("append");
    fs::create_directories(folder / "a folder");
    ASSERT_EQ(::mkfifo((folder / "a pipe").c_str(), 0644), 0);
    // Opening a pipe for writing normally waits until someone reads it, and nobody does here, so
    // the test returning at all is part of the check.
    EXPECT_FALSE(qe::appendToKeptFile(folder / "a pipe", "x\n", 1u << 20));
    EXPECT_FALSE(qe::appendToKeptFile(folder / "a folder", "x\n", 1u << 20));
    EXPECT_TRUE(qe::appendToKeptFile(folder / "a file", "x\n", 1u << 20));
    // The second call must add to the first: "x" and then "y" are both in the file, in the order
    // they were appended.
    EXPECT_TRUE(qe::appendToKeptFile(folder / "a file", "y\n", 1u << 20));
    EXPECT_EQ(readBytes(folder / "a file"), "x\ny\n");
    fs::remove_all(folder);
}

}  // namespace
