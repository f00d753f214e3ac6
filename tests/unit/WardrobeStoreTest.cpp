#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/Log.h"
#include "services/WardrobeStore.h"

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

WardrobeRecord made(const char* section, const char* type, int number) {
    WardrobeRecord r;
    r.section = section;
    r.type = type;
    r.number = number;
    r.color = 2;
    r.tint = {0.5f, 0.9f, 0.7f, 1};
    return r;
}

WardrobeRecord mended(int garment, int buttons, int patch) {
    WardrobeRecord r;
    r.kind = WardrobeRecord::Kind::Mended;
    r.type = "Mended";
    r.number = garment;
    r.buttons = buttons;
    r.patch = patch;
    return r;
}

class WardrobeStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        folder = fs::temp_directory_path() / ("quiltora-wardrobe-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path file() const { return folder / "wardrobe.json"; }
    fs::path folder;
};

}  // namespace

TEST_F(WardrobeStoreTest, KeptGarmentsComeBackInTheNextRunNewestFirst) {
    {
        qe::Log log;
        WardrobeStore store(log, folder);
        store.load();
        ASSERT_TRUE(store.keep(made("Girl", "Frocks", 3), "png-1"));
        ASSERT_TRUE(store.keep(mended(3, 4, 6), ""));
        ASSERT_TRUE(store.keep(made("Boy", "Pants", 5), "png-3"));
    }
    qe::Log log;
    WardrobeStore store(log, folder);
    store.load();
    ASSERT_EQ(store.size(), 3u);
    EXPECT_EQ(store.newest(0).key(), "BoyPants5");
    EXPECT_EQ(store.newest(1).key(), "Mended3");
    EXPECT_EQ(store.newest(1).buttons, 4);
    EXPECT_EQ(store.newest(1).patch, 6);
    EXPECT_EQ(store.newest(2).picture(), "Sewing/Girl/Frocks/3");
    EXPECT_FLOAT_EQ(store.newest(2).tint.g, 0.9f);
    EXPECT_EQ(readBytes(store.thumbnailFile(store.newest(0).id)), "png-3");
}

TEST_F(WardrobeStoreTest, BeyondTheCapacityTheOldestLeavesWithItsThumbnail) {
    qe::Log log;
    WardrobeStore store(log, folder);
    store.load();
    auto first = store.keep(made("Girl", "Shirts", 1), "oldest");
    ASSERT_TRUE(first);
    for (std::size_t i = 1; i < WardrobeStore::kCapacity; ++i) ASSERT_TRUE(store.keep(made("Boy", "Tops", 2), "x"));
    ASSERT_EQ(store.size(), WardrobeStore::kCapacity);
    EXPECT_TRUE(fs::exists(store.thumbnailFile(*first)));
    ASSERT_TRUE(store.keep(mended(0, 1, 2), "newest"));
    EXPECT_EQ(store.size(), WardrobeStore::kCapacity);
    EXPECT_EQ(store.find(*first), nullptr);
    EXPECT_FALSE(fs::exists(store.thumbnailFile(*first)));
    EXPECT_EQ(store.newest(0).key(), "Mended0");
}

TEST_F(WardrobeStoreTest, RemovedAndClearedGarmentsAreGoneForGood) {
    qe::Log log;
    WardrobeStore store(log, folder);
    store.load();
    auto a = store.keep(made("Girl", "Pants", 1), "a");
    auto b = store.keep(made("Girl", "Shorts", 2), "b");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(store.remove(*a));
    EXPECT_FALSE(store.remove(*a));
    EXPECT_FALSE(fs::exists(store.thumbnailFile(*a)));
    WardrobeStore again(log, folder);
    again.load();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.newest(0).id, *b);
    EXPECT_TRUE(again.clear());
    EXPECT_FALSE(fs::exists(again.thumbnailFile(*b)));
    // Ids are not given twice, even after the wardrobe was emptied.
    auto c = again.keep(made("Boy", "Shorts", 4), "");
    ASSERT_TRUE(c);
    EXPECT_GT(*c, *b);
}

TEST_F(WardrobeStoreTest, AFileThatCannotBeReadStartsEmptyAndIsKeptAside) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut short", R"({"nextId": 3, "garments": [{"id": 1, "type": "Frocks")"},
        {"not an object", "[1, 2, 3]"},
        {"no list", R"({"nextId": 3})"},
        {"an unknown type", R"({"garments": [{"id": 1, "section": "Girl", "type": "../../x", "number": 1, "tint": [1,1,1,1]}]})"},
        {"a number out of range", R"({"garments": [{"id": 1, "section": "Boy", "type": "Tops", "number": 9, "tint": [1,1,1,1]}]})"},
        {"a mended garment that does not exist", R"({"garments": [{"id": 1, "type": "Mended", "number": 7}]})"},
        {"a tint that is not a colour", R"({"garments": [{"id": 1, "section": "Boy", "type": "Tops", "number": 1, "tint": "red"}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        writeBytes(file(), c.bytes);
        qe::Log log;
        WardrobeStore store(log, folder);
        store.load();
        EXPECT_EQ(store.size(), 0u);
        EXPECT_TRUE(log.contains("the wardrobe file wardrobe.json is damaged"));
        EXPECT_EQ(readBytes(folder / "wardrobe.json.bad"), c.bytes);
        // The damaged file stays until a new garment replaces it with a good one.
        EXPECT_EQ(readBytes(file()), c.bytes);
        ASSERT_TRUE(store.keep(made("Girl", "Frocks", 1), ""));
        WardrobeStore again(log, folder);
        again.load();
        EXPECT_EQ(again.size(), 1u);
    }
}

TEST_F(WardrobeStoreTest, AFailedWriteKeepsTheOldFileAndTheOldWardrobe) {
    qe::Log log;
    WardrobeStore good(log, folder);
    good.load();
    ASSERT_TRUE(good.keep(made("Girl", "Frocks", 2), "kept"));
    const std::string before = readBytes(file());

    for (const char* step : {"write", "sync", "rename"}) {
        SCOPED_TRACE(step);
        qe::FileCalls calls = qe::FileCalls::system();
        std::string s = step;
        auto failing = [](auto... ignored) {
            ((void)ignored, ...);
            errno = EIO;
            return -1;
        };
        if (s == "write") calls.write = [failing](int fd, const void* d, std::size_t n) -> ssize_t { return failing(fd, d, n); };
        if (s == "sync") calls.fsync = [failing](int fd) { return failing(fd); };
        if (s == "rename") calls.rename = [failing](const char* a, const char* b) { return failing(a, b); };
        qe::Log failLog;
        WardrobeStore store(failLog, folder, calls);
        store.load();
        EXPECT_FALSE(store.keep(made("Boy", "Shirts", 1), "lost"));
        EXPECT_EQ(store.size(), 1u);
        EXPECT_TRUE(failLog.contains("cannot save the wardrobe (" + s + " failed"));
        EXPECT_EQ(readBytes(file()), before);
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_FALSE(qe::isTemporaryName(entry.path())) << entry.path();
    }
}
