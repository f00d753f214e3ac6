// Files the game appends to stay bounded across runs, and the log's memory of its lines too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestFolder.h"
#include "platform/FileRotation.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

// Each Log lives only for one turn of the loop, so the file is opened again over what the run
// before left, and it is read below with no log still open on it.
TEST(FileCaps, TheLogFileIsRotatedAndOnlyOneOlderPartIsKept) {
    fs::path folder = testkit::testFolder("caps");
    fs::path file = folder / "quiltora.log";
    const std::string line(200, 'x');
    // Several runs, each opening the file again, together write five times the limit.
    for (int run = 0; run < 5; ++run) {
        qe::Log log;
        log.setEchoLevel(qe::LogLevel::Error);
        log.openFile(file);
        // Only the 200 characters of text are counted, so each run alone logs at least the whole
        // limit.
        for (std::uintmax_t written = 0; written < qe::Log::kFileLimit; written += line.size()) log.info(line);
        log.info("last line of run " + std::to_string(run));
    }
    ASSERT_TRUE(fs::exists(file));
    ASSERT_TRUE(fs::exists(qe::rotatedName(file)));
    EXPECT_LE(fs::file_size(file), qe::Log::kFileLimit);
    // The older part may pass the limit by up to 300 bytes, which is more than one 200-character
    // line; the current file gets no such margin.
    EXPECT_LE(fs::file_size(qe::rotatedName(file)), qe::Log::kFileLimit + 300);
    int files = 0;
    for (auto& e : fs::directory_iterator(folder)) files += e.is_regular_file();
    EXPECT_EQ(files, 2);
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("last line of run 4"), std::string::npos);
    fs::remove_all(folder);
}

TEST(FileCaps, TheLogRemembersItsNewestLinesWithinItsBound) {
    qe::Log log;
    log.setEchoLevel(qe::LogLevel::Error);
    log.info("the very first line");
    const std::string line(1000, 'y');
    // Three times the bound in lines of 1000 characters pushes the first line out, whatever the
    // bound is.
    for (std::size_t written = 0; written < 3 * qe::Log::kRecordLimit; written += line.size()) log.info(line);
    log.warning("the newest line");
    std::size_t bytes = 0;
    for (auto& l : log.recorded()) bytes += l.size();
    EXPECT_LE(bytes, qe::Log::kRecordLimit);
    EXPECT_TRUE(log.contains("the newest line"));
    EXPECT_FALSE(log.contains("the very first line"));
    EXPECT_EQ(log.recorded().back(), "the newest line");
}

TEST(FileCaps, RotationLeavesSmallAndMissingFilesAlone) {
    fs::path folder = testkit::testFolder("caps");
    fs::path file = folder / "store.jsonl";
    EXPECT_FALSE(qe::rotateWhenFull(file, 10));
    { std::ofstream(file) << "123456789"; }
    EXPECT_FALSE(qe::rotateWhenFull(file, 10));
    EXPECT_FALSE(fs::exists(qe::rotatedName(file)));
    { std::ofstream(file, std::ios::app) << "0"; }
    // Nine bytes stay below the limit of 10 and are left alone; the tenth reaches it, so a file
    // exactly at the limit is already moved.
    EXPECT_TRUE(qe::rotateWhenFull(file, 10));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(fs::file_size(qe::rotatedName(file)), 10u);
    fs::remove_all(folder);
}

}  // namespace
