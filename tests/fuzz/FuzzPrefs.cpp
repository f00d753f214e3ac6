// Preference files: whatever is on disk, the store loads (or starts empty), answers every read
// and writes a file that the next start reads back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Log.h"
#include "platform/Prefs.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const fs::path folder = fs::temp_directory_path() / ("quiltora-fuzz-prefs-" + std::to_string(getpid()));
    static qe::Log log;
    static bool once = [] {
        fs::create_directories(folder);
        log.setEchoLevel(qe::LogLevel::Error);
        return true;
    }();
    (void)once;
    {
        std::ofstream out(folder / "prefs.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    }
    qe::Prefs prefs(log, folder);
    // The real steps of a save, but without waiting for the disk: the fuzzer runs many a second.
    qe::FileCalls calls = qe::FileCalls::system();
    calls.fsync = [](int) { return 0; };
    prefs.setFileCalls(calls);
    for (const char* key : {"GDPRConsent", "Game_Rated", "", "a"}) {
        (void)prefs.getInt(key, 7);
        (void)prefs.getString(key, "x");
        (void)prefs.describe(key);
    }
    prefs.setInt("Played", 1);
    if (prefs.save(true)) {
        qe::Prefs again(log, folder);
        if (again.getInt("Played") != 1) __builtin_trap();  // what was saved must read back
    }
    log.clearRecord();
    return 0;
}
