/*
 * Runs WardrobeStore against real files in a scratch folder: keeping, removing and reloading
 * garments, damaged or foreign files, and system calls that fail. Most tests keep records or plant
 * raw bytes, load a store, and then load a second one on the same folder, so the checks see what
 * reached the disk and not what the first store still holds in memory. Each test loads a store
 * before keeping anything in it. Failures are staged through qe::FileCalls, a set of replaceable
 * calls in which one is swapped and the others stay real. The storage note read through
 * qe::storageKeeps() is shared between stores, so one store's success clears what another's
 * failure set.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "TestFolder.h"
#include "platform/Browser.h"
#include "platform/Log.h"
#include "services/WardrobeStore.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary and through stream buffer iterators, which skip no whitespace, so comparisons
// are exact to the byte. A file that cannot be opened gives an empty string, which fails any
// comparison with text that should be there.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the parent folders first, because several tests delete the whole folder between cases. The
// stream is a temporary that closes at the end of its statement, so the bytes are in the file
// before a store loads it.
void writeBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// A sewn garment that passes the store's checks for a known section and type with a number from 1
// to 5. The tint differs in its first three channels, so a mixed-up order would show on reading
// back.
WardrobeRecord made(const char* section, const char* type, int number) {
    WardrobeRecord r;
    r.section = section;
    r.type = type;
    r.number = number;
    r.color = 2;
    r.tint = {0.5f, 0.9f, 0.7f, 1};
    return r;
}

// A mended garment has no section, and its number says which garment it is. The store takes 0 to 4
// for the garment, -1 to 5 for the buttons and -1 to 6 for the patch; the tests below keep both
// ends of each range.
WardrobeRecord mended(int garment, int buttons, int patch) {
    WardrobeRecord r;
    r.kind = WardrobeRecord::Kind::Mended;
    r.type = "Mended";
    r.number = garment;
    r.buttons = buttons;
    r.patch = patch;
    return r;
}

// SetUp and TearDown run once per test, not once per turn of a loop inside it. Tests that loop
// over cases therefore empty the folder themselves when a case must not see the files of the one
// before.
class WardrobeStoreTest : public ::testing::Test {
protected:
    void SetUp() override { folder = testkit::testFolder("wardrobe"); }
    void TearDown() override { fs::remove_all(folder); }
    // Spelled out instead of taken from WardrobeStore, so a changed name on disk, which would lose
    // the players' files, fails these tests.
    fs::path file() const { return folder / "wardrobe.json"; }
    fs::path folder;
};

}  // namespace

// The inner block ends the first store before the second begins, so the garments can only come
// from the file. newest() counts back from the last one kept: with three kept, newest(0) is the
// third and newest(2) the first.
TEST_F(WardrobeStoreTest, KeptGarmentsComeBackInTheNextRunNewestFirst) {
    {
        qe::Log log;
        WardrobeStore store(log, folder);
        store.load();
        ASSERT_TRUE(store.keep(made("Girl", "Frocks", 3)));
        ASSERT_TRUE(store.keep(mended(3, 4, 6)));
        ASSERT_TRUE(store.keep(made("Boy", "Pants", 5)));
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
    EXPECT_FALSE(fs::exists(folder / WardrobeStore::kPictureFolder)) << "no picture is kept beside the file";
}

// The first garment and the loop, which starts at 1 for that reason, fill the wardrobe exactly.
// One more must push out the oldest and leave the size at the capacity.
TEST_F(WardrobeStoreTest, BeyondTheCapacityTheOldestLeaves) {
    qe::Log log;
    WardrobeStore store(log, folder);
    store.load();
    auto first = store.keep(made("Girl", "Shirts", 1));
    ASSERT_TRUE(first);
    for (std::size_t i = 1; i < WardrobeStore::kCapacity; ++i) ASSERT_TRUE(store.keep(made("Boy", "Tops", 2)));
    ASSERT_EQ(store.size(), WardrobeStore::kCapacity);
    ASSERT_TRUE(store.keep(mended(0, 1, 2)));
    EXPECT_EQ(store.size(), WardrobeStore::kCapacity);
    EXPECT_EQ(store.find(*first), nullptr);
    EXPECT_EQ(store.newest(0).key(), "Mended0");
}

TEST_F(WardrobeStoreTest, RemovedAndClearedGarmentsAreGoneForGood) {
    qe::Log log;
    WardrobeStore store(log, folder);
    store.load();
    auto a = store.keep(made("Girl", "Pants", 1));
    auto b = store.keep(made("Girl", "Shorts", 2));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(store.remove(*a));
    EXPECT_FALSE(store.remove(*a));
    WardrobeStore again(log, folder);
    again.load();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.newest(0).id, *b);
    // After clear() no garment is left from which a highest id could be read, so the next id has
    // to come from a counter that outlives the garments.
    EXPECT_TRUE(again.clear());
    // Ids are not given twice, even after the wardrobe was emptied.
    auto c = again.keep(made("Boy", "Shorts", 4));
    ASSERT_TRUE(c);
    EXPECT_GT(*c, *b);
}

// A file with nothing usable in it gives an empty wardrobe, a log line and an exact copy. A single
// bad garment ends here too when it is the only one; with good neighbours it is merely set aside,
// as a later test shows.
TEST_F(WardrobeStoreTest, AFileThatCannotBeReadStartsEmptyAndIsKeptAside) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first three break the shape of the file itself. The others are well-formed JSON whose
    // one garment fails a check on its values.
    const Case cases[] = {
        {"cut short", R"({"nextId": 3, "garments": [{"id": 1, "type": "Frocks")"},
        {"not an object", "[1, 2, 3]"},
        {"no list", R"({"nextId": 3})"},
        {"an unknown type",
         R"({"garments": [{"id": 1, "section": "Girl", "type": "../../x", "number": 1, "tint": [1,1,1,1]}]})"},
        {"a number out of range",
         R"({"garments": [{"id": 1, "section": "Boy", "type": "Tops", "number": 9, "tint": [1,1,1,1]}]})"},
        {"a mended garment that does not exist", R"({"garments": [{"id": 1, "type": "Mended", "number": 7}]})"},
        {"a tint that is not a colour",
         R"({"garments": [{"id": 1, "section": "Boy", "type": "Tops", "number": 1, "tint": "red"}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy left by the case before would take the name wardrobe.json.bad, and this case's
        // copy would then get a numbered name instead.
        fs::remove_all(folder);
        writeBytes(file(), c.bytes);
        qe::Log log;
        WardrobeStore store(log, folder);
        store.load();
        EXPECT_EQ(store.size(), 0u);
        EXPECT_TRUE(log.contains("the wardrobe file wardrobe.json "));
        EXPECT_TRUE(log.contains("the wardrobe starts empty (a copy is kept as wardrobe.json.bad)"));
        EXPECT_EQ(readBytes(folder / "wardrobe.json.bad"), c.bytes);
        // A sound file takes its place at once: the next start finds nothing damaged.
        ASSERT_TRUE(store.keep(made("Girl", "Frocks", 1)));
        qe::Log againLog;
        WardrobeStore again(againLog, folder);
        again.load();
        EXPECT_EQ(again.size(), 1u);
        EXPECT_FALSE(againLog.contains("damaged"));
    }
}

// Saving can fail at the write, the sync or the rename. After each, the file must hold its old
// bytes, the store must drop the garment it could not save, and no temporary file may remain. The
// folder is not emptied between steps, since the good file is what must survive.
TEST_F(WardrobeStoreTest, AFailedWriteKeepsTheOldFileAndTheOldWardrobe) {
    qe::Log log;
    WardrobeStore good(log, folder);
    good.load();
    ASSERT_TRUE(good.keep(made("Girl", "Frocks", 2)));
    const std::string before = readBytes(file());

    for (const char* step : {"write", "sync", "rename"}) {
        SCOPED_TRACE(step);
        qe::FileCalls calls = qe::FileCalls::system();
        std::string s = step;
        // Takes whatever arguments the replaced call has and fails as a POSIX call does, with -1
        // and errno set. The wrappers below give it the exact signature of each call.
        auto failing = [](auto... ignored) {
            ((void)ignored, ...);
            errno = EIO;
            return -1;
        };
        if (s == "write")
            calls.write = [failing](int fd, const void* d, std::size_t n) -> ssize_t { return failing(fd, d, n); };
        if (s == "sync") calls.fsync = [failing](int fd) { return failing(fd); };
        if (s == "rename") calls.rename = [failing](const char* a, const char* b) { return failing(a, b); };
        qe::Log failLog;
        WardrobeStore store(failLog, folder, calls);
        store.load();
        EXPECT_FALSE(store.keep(made("Boy", "Shirts", 1)));
        EXPECT_EQ(store.size(), 1u);
        EXPECT_TRUE(failLog.contains("cannot save the wardrobe (" + s + " failed"));
        EXPECT_EQ(readBytes(file()), before);
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_FALSE(qe::isTemporaryName(entry.path())) << entry.path();
    }
}

// Two good garments (ids 1 and 2) around one entry the game does not know (id 9 when it has one).
std::string withTwoGoodGarments(const std::string& entry) {
    // The odd entry stands between the good ones, so the second good garment is only found if
    // reading goes on past it. nextId is 3, below the 9 many entries carry, so the counter alone
    // would in time hand out 9 again.
    return R"({"nextId": 3, "garments": [)"
           R"({"id": 1, "section": "Girl", "type": "Frocks", "number": 2, "color": 1, "tint": [1, 0.5, 0.25, 1]},)" +
           entry + R"(, {"id": 2, "type": "Mended", "number": 4, "buttons": 5, "patch": -1}]})";
}

TEST_F(WardrobeStoreTest, AGarmentTheGameDoesNotKnowIsSetAsideAndTheGoodOnesStay) {
    // Each entry is valid JSON with something the store must refuse: an id, number, colour, tint,
    // time or part out of range, a wrong type, or no object at all. 1e300 fits neither an integer
    // nor a float, and converting it unchecked is undefined in C++, so the range must be tested
    // first.
    const char* const entries[] = {
        R"({"id": 0, "type": "Mended", "number": 1})",
        R"({"id": -4, "type": "Mended", "number": 1})",
        R"({"id": 9, "section": "Girl", "type": "Frocks", "number": 6, "tint": [1, 1, 1, 1]})",
        R"({"id": 9, "section": "Boy", "type": "Frocks", "number": 1, "tint": [1, 1, 1, 1]})",
        R"({"id": 9, "section": "Girl", "type": "Frocks", "number": 1, "color": -1, "tint": [1, 1, 1, 1]})",
        R"({"id": 9, "section": "Girl", "type": "Frocks", "number": 1, "color": 1e300, "tint": [1, 1, 1, 1]})",
        R"({"id": 9, "section": "Girl", "type": "Frocks", "number": 1, "tint": [1, 1, 1]})",
        R"({"id": 9, "section": "Girl", "type": "Frocks", "number": 1, "tint": [1e300, 1, 1, 1]})",
        R"({"id": 9, "section": "Girl", "type": "Frocks", "number": 1, "tint": [-0.5, 1, null, 1]})",
        R"({"id": 9, "section": "Girl", "type": "Frocks", "number": 1e300, "tint": [1, 1, 1, 1]})",
        R"({"id": 9, "section": "Girl", "type": "Frocks", "number": 1.5, "tint": [1, 1, 1, 1]})",
        R"({"id": 1e300, "type": "Mended", "number": 1})",
        R"({"id": "9", "type": "Mended", "number": 1})",
        R"({"id": 9223372036854775807, "type": "Mended", "number": 1})",
        R"({"id": 18446744073709551615, "type": "Mended", "number": 1})",
        R"({"id": 9, "type": "Mended", "number": 1, "madeAt": -5})",
        R"({"id": 9, "type": "Mended", "number": 1, "buttons": 6})",
        R"({"id": 9, "type": "Mended", "number": 1, "patch": true})",
        R"({"id": 9, "type": "Mended"})",
        R"({"id": 9, "type": "../../etc", "section": "Girl", "number": 1, "tint": [1, 1, 1, 1]})",
        R"(null)",
        R"([1, 2])",
        R"("a frock")",
    };
    for (const char* entry : entries) {
        SCOPED_TRACE(entry);
        fs::remove_all(folder);
        writeBytes(file(), withTwoGoodGarments(entry));
        qe::Log log;
        WardrobeStore store(log, folder);
        store.load();
        ASSERT_EQ(store.size(), 2u);
        EXPECT_EQ(store.newest(1).key(), "GirlFrocks2");
        EXPECT_FLOAT_EQ(store.newest(1).tint.b, 0.25f);
        EXPECT_EQ(store.newest(0).buttons, 5);
        EXPECT_TRUE(log.contains("holds 1 garment the game does not know"));
        // The copy holds the whole file as it was, good garments included, and not just the entry
        // that was set aside.
        EXPECT_EQ(readBytes(folder / "wardrobe.json.bad"), withTwoGoodGarments(entry));
        // The id of the one set aside is not given again.
        auto id = store.keep(made("Boy", "Tops", 1));
        ASSERT_TRUE(id);
        // The comma in the searched text matters: it matches the id 9 but not 9223372036854775807
        // or the string "9". With a readable 9 the new id must be at least 10; otherwise nextId
        // sets the floor of 3.
        EXPECT_GE(*id, std::string(entry).find("\"id\": 9,") != std::string::npos ? 10 : 3);
        qe::Log againLog;
        WardrobeStore again(againLog, folder);
        again.load();
        EXPECT_EQ(again.size(), 3u);
        EXPECT_FALSE(againLog.contains("does not know"));
    }
}

// The one garment has id 5, so the new id must be 6 or more whatever nextId says. Values such as
// 0, -3 or 2.5 must not pull it below that, and the largest 64-bit numbers must not use up the
// ids, since keep() still has to succeed.
TEST_F(WardrobeStoreTest, ANextIdOfAnyKindLoadsTheGarmentsAndNeverGivesAnIdTwice) {
    const char* const nextIds[] = {
        R"("7")", "null", "true", "1e300", "-3", "0", "9223372036854775807", "18446744073709551615", "[]", "2.5"};
    for (const char* nextId : nextIds) {
        SCOPED_TRACE(nextId);
        fs::remove_all(folder);
        writeBytes(file(), std::string(R"({"nextId": )") + nextId +
                               R"(, "garments": [{"id": 5, "type": "Mended", "number": 0}]})");
        qe::Log log;
        WardrobeStore store(log, folder);
        store.load();
        ASSERT_EQ(store.size(), 1u);
        auto id = store.keep(mended(1, -1, -1));
        ASSERT_TRUE(id);
        EXPECT_GT(*id, 5);
    }
}

// Numbered pictures go whether or not a garment has that id, as 40.png shows, and the folder goes
// with them once it is empty.
TEST_F(WardrobeStoreTest, ThePicturesAnEarlierVersionKeptBesideTheFileGoAndTheGarmentsStay) {
    {
        qe::Log log;
        WardrobeStore store(log, folder);
        store.load();
        ASSERT_TRUE(store.keep(made("Girl", "Frocks", 3)));
    }
    writeBytes(folder / "wardrobe" / "1.png", "png");
    writeBytes(folder / "wardrobe" / "40.png", "png");
    qe::Log log;
    WardrobeStore store(log, folder);
    store.load();
    ASSERT_EQ(store.size(), 1u);
    EXPECT_EQ(store.newest(0).key(), "GirlFrocks3");
    EXPECT_FALSE(fs::exists(folder / "wardrobe"));
}

// Only names made of a number count as old pictures, so notanid.png stays and keeps its folder in
// place. In the second half 8.png does have such a name, so it survives only if the store does not
// go through the link.
TEST_F(WardrobeStoreTest, OnlyTheGamesOwnOldPicturesGoAndALinkAtTheFoldersNameIsNotFollowed) {
    writeBytes(folder / "wardrobe" / "7.png", "png");
    writeBytes(folder / "wardrobe" / "notanid.png", "someone's");
    const fs::path elsewhere = folder / "elsewhere";
    writeBytes(elsewhere / "8.png", "someone's");
    // Made under another name because the real folder still holds the name wardrobe for the first
    // load. Renaming a link later moves the link itself and not the folder it points to.
    fs::create_directory_symlink(elsewhere, folder / "linked");
    qe::Log log;
    WardrobeStore store(log, folder);
    store.load();
    EXPECT_FALSE(fs::exists(folder / "wardrobe" / "7.png"));
    EXPECT_EQ(readBytes(folder / "wardrobe" / "notanid.png"), "someone's");
    fs::remove_all(folder / "wardrobe");
    fs::rename(folder / "linked", folder / "wardrobe");
    WardrobeStore again(log, folder);
    again.load();
    EXPECT_EQ(readBytes(elsewhere / "8.png"), "someone's");
}

// The first copy takes wardrobe.json.bad; the second finds that name in use and gets a number
// instead of replacing it.
TEST_F(WardrobeStoreTest, EveryDamagedStartKeepsItsOwnCopy) {
    const std::string first = "{ damaged once", second = "{ damaged twice";
    for (const std::string& bytes : {first, second}) {
        writeBytes(file(), bytes);
        qe::Log log;
        WardrobeStore store(log, folder);
        store.load();
    }
    EXPECT_EQ(readBytes(folder / "wardrobe.json.bad"), first);
    EXPECT_EQ(readBytes(folder / "wardrobe.json (2).bad"), second);
}

// Opening a pipe for reading can wait for a writer that never comes, and /dev/zero never ends, so
// the store must find out what it has before it reads. Whatever lies there is moved aside whole,
// which also frees the name for the next save.
TEST_F(WardrobeStoreTest, SomethingThatIsNotAWardrobeFileIsMovedAsideAtOnce) {
    struct Case {
        const char* name;
        void (*plant)(const fs::path& file);
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
        {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"a link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"a file far too large",
         [](const fs::path& f) {
             std::ofstream out(f, std::ios::binary);
             std::string garment = R"({"id": 1, "type": "Mended", "number": 0},)";
             out << R"({"garments": [)";
             // Every garment ends in a comma, and the closing null makes the list valid JSON. At
             // about twice kMaxFileBytes, the size and not the syntax is what rules this file out.
             for (std::size_t n = 0; n < 2 * WardrobeStore::kMaxFileBytes / garment.size(); ++n) out << garment;
             out << "null]}";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        // Takes the first copy name, so the planted thing must move to the numbered one. It also
        // creates the folder that the plant functions need.
        writeBytes(folder / "wardrobe.json.bad", "an earlier copy");
        c.plant(file());
        const auto start = std::chrono::steady_clock::now();
        qe::Log log;
        WardrobeStore store(log, folder);
        store.load();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(store.size(), 0u);
        EXPECT_TRUE(log.contains("cannot be read"));
        std::error_code ec;
        // symlink_status looks at the link itself, so the moved link to the device counts as
        // present without being followed.
        EXPECT_NE(fs::symlink_status(folder / "wardrobe.json (2).bad", ec).type(), fs::file_type::not_found);
        EXPECT_EQ(readBytes(folder / "wardrobe.json.bad"), "an earlier copy");
        // Saving works only if the name is truly free, since a rename cannot put a file in the
        // place of a folder.
        ASSERT_TRUE(store.keep(made("Boy", "Shirts", 4)));
        WardrobeStore again(log, folder);
        again.load();
        EXPECT_EQ(again.size(), 1u);
    }
}

TEST_F(WardrobeStoreTest, EveryFieldReadsBackAtItsExtremes) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    std::vector<WardrobeRecord> extremes;
    for (const char* type : {"Frocks", "Shirts", "Shorts", "Pants"})
        for (int number : {1, 5}) extremes.push_back(made("Girl", type, number));
    for (const char* type : {"Tops", "Shirts"}) extremes.push_back(made("Boy", type, 5));
    extremes[0].color = 0;
    extremes[0].tint = {0, 0, 0, 0};
    extremes[1].color = WardrobeRecord::kMaxColor;
    extremes[1].tint = {1, 1, 1, 1};
    // The smallest positive float, the largest float below 1, and two values with no exact decimal
    // form: they come back equal only if the file holds enough digits.
    extremes[2].tint = {tiny, 1 - std::numeric_limits<float>::epsilon() / 2, 0.1f, 1.0f / 3};
    extremes[3].madeAt = 1;
    extremes[4].madeAt = WardrobeStore::kMaxTime;
    for (int garment : {0, 4})
        for (auto [buttons, patch] : {std::pair{-1, -1}, std::pair{5, 6}})
            extremes.push_back(mended(garment, buttons, patch));
    // The last garments of all: their ids up to the very last one.
    writeBytes(file(), R"({"nextId": )" + std::to_string(WardrobeStore::kMaxId - int64_t(extremes.size()) + 1) +
                           R"(, "garments": []})");
    // There are 14 records: 8 for the girl, 2 for the boy and 4 mended. nextId was planted as
    // kMaxId - 13, so the last of them gets kMaxId itself and one more garment finds no id left.
    qe::Log log;
    WardrobeStore store(log, folder);
    store.load();
    for (const WardrobeRecord& r : extremes) ASSERT_TRUE(store.keep(r)) << r.key();
    EXPECT_EQ(store.newest(0).id, WardrobeStore::kMaxId);
    EXPECT_FALSE(store.keep(made("Girl", "Frocks", 1))) << "no id beyond the last";
    qe::Log againLog;
    WardrobeStore again(againLog, folder);
    again.load();
    EXPECT_FALSE(againLog.contains("damaged") || againLog.contains("does not know"));
    ASSERT_EQ(again.size(), extremes.size());
    for (std::size_t i = 0; i < extremes.size(); ++i) {
        SCOPED_TRACE(extremes[i].key());
        // Compared with the first store's records and not with the extremes, because ids are given
        // by keep() and the extremes do not have them.
        const WardrobeRecord& a = store.records()[i];
        const WardrobeRecord& b = again.records()[i];
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.key(), b.key());
        EXPECT_EQ(a.color, b.color);
        // Exact equality and not a near match, as a tint must not drift by even one step when it
        // is saved and loaded.
        EXPECT_EQ(a.tint, b.tint);
        EXPECT_EQ(a.buttons, b.buttons);
        EXPECT_EQ(a.patch, b.patch);
        EXPECT_EQ(a.madeAt, b.madeAt);
    }
}

// Whatever load() would refuse, keep() must refuse first, before any file is made. Each tint
// spoils a different channel. NaN is the tricky one: it is neither below 0 nor above 1, so a check
// that only looks for those two would let it pass.
TEST_F(WardrobeStoreTest, AGarmentThatCouldNotBeReadBackIsNeverWritten) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (qe::Color tint :
         {qe::Color{inf, 1, 1, 1}, qe::Color{1, nan, 1, 1}, qe::Color{1, 1, -0.01f, 1}, qe::Color{1, 1, 1, 1.5f}}) {
        WardrobeRecord r = made("Girl", "Frocks", 1);
        r.tint = tint;
        qe::Log log;
        WardrobeStore store(log, folder);
        store.load();
        EXPECT_FALSE(store.keep(r));
        EXPECT_FALSE(fs::exists(file()));
    }
    // One past kMaxTime, the last time the store accepts.
    WardrobeRecord late = made("Boy", "Pants", 2);
    late.madeAt = WardrobeStore::kMaxTime + 1;
    qe::Log log;
    WardrobeStore store(log, folder);
    store.load();
    EXPECT_FALSE(store.keep(late));
}

TEST_F(WardrobeStoreTest, AFullDiskKeepsTheGarmentItCanAndTellsTheStorage) {
    // A disk with room for one more file: the first written lands, every later one fails.
    int writes = 0;
    qe::FileCalls calls = qe::FileCalls::system();
    auto system = qe::FileCalls::system();
    // Counts calls and not files, so the first keep() must get its whole file out in a single
    // write. The second copy of the system calls lets the replacement reach the real write.
    calls.write = [&writes, system](int fd, const void* data, std::size_t size) -> ssize_t {
        if (++writes > 1) {
            errno = ENOSPC;
            return -1;
        }
        return system.write(fd, data, size);
    };
    qe::Log log;
    WardrobeStore store(log, folder, calls);
    store.load();
    ASSERT_TRUE(store.keep(made("Girl", "Frocks", 4)));
    EXPECT_FALSE(store.keep(made("Boy", "Tops", 1)));
    EXPECT_EQ(store.size(), 1u);
    EXPECT_FALSE(qe::storageKeeps()) << "the grown-ups' corner shows that a file was not kept";
    // This store uses the real calls, so the disk has room again. Its load shows the first garment
    // whole in the file, and its save then clears the note the other store left.
    WardrobeStore again(log, folder);
    again.load();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.newest(0).key(), "GirlFrocks4");
    ASSERT_TRUE(again.keep(made("Boy", "Tops", 1)));
    EXPECT_TRUE(qe::storageKeeps()) << "the note goes once a file lands again";
}

TEST_F(WardrobeStoreTest, AReadOnlyFolderKeepsNothingAndTellsTheStorage) {
    qe::FileCalls calls = qe::FileCalls::system();
    auto system = qe::FileCalls::system();
    bool readOnly = true;
    calls.open = [&readOnly, system](const char* path, int flags, mode_t mode) {
        // Refuses any open that would write or create and lets plain reads through, so load()
        // meets a folder it can read but not change.
        if (readOnly && (flags & (O_WRONLY | O_RDWR | O_CREAT))) {
            errno = EROFS;
            return -1;
        }
        return system.open(path, flags, mode);
    };
    qe::Log log;
    WardrobeStore store(log, folder, calls);
    store.load();
    EXPECT_FALSE(store.keep(made("Girl", "Pants", 3)));
    EXPECT_EQ(store.size(), 0u);
    EXPECT_FALSE(qe::storageKeeps());
    EXPECT_FALSE(fs::exists(file()));
    // The replaced call holds this flag by reference, so the same store sees the folder become
    // writable. It must save at once, without a new load.
    readOnly = false;
    EXPECT_TRUE(store.keep(made("Girl", "Pants", 3)));
    EXPECT_TRUE(qe::storageKeeps());
}
