// Wardrobe files: whatever is on disk, the store loads (keeping the garments it can read, or none),
// gives a new garment an id that no garment in the file has, and writes a file that the next start
// reads back whole.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Log.h"
#include "services/WardrobeStore.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const fs::path folder = fs::temp_directory_path() / ("quiltora-fuzz-wardrobe-" + std::to_string(getpid()));
    static qe::Log log;
    static bool once = [] {
        log.setEchoLevel(qe::LogLevel::Error);
        return true;
    }();
    (void)once;
    fs::remove_all(folder);  // the copies kept aside by the last input
    fs::create_directories(folder);
    {
        std::ofstream out(folder / WardrobeStore::kFileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    }
    // The real steps of a save, but without waiting for the disk: the fuzzer runs many a second.
    qe::FileCalls calls = qe::FileCalls::system();
    calls.fsync = [](int) { return 0; };
    WardrobeStore store(log, folder, calls);
    store.load();
    for (const WardrobeRecord& r : store.records())
        if (!r.valid()) __builtin_trap();  // only garments of the game are loaded
    WardrobeRecord mended;
    mended.kind = WardrobeRecord::Kind::Mended;
    mended.type = "Mended";
    mended.number = 2;
    const std::size_t before = store.size();
    if (auto id = store.keep(mended)) {
        for (const WardrobeRecord& r : store.records())
            if (r.id > *id) __builtin_trap();  // a new garment's id is past every other
        WardrobeStore again(log, folder, calls);
        again.load();
        // What was saved must read back, the new garment included.
        if (again.size() != store.size() || again.size() < std::min(before + 1, WardrobeStore::kCapacity) ||
            !again.find(*id))
            __builtin_trap();
    }
    log.clearRecord();
    return 0;
}
