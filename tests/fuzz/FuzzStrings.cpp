// String tables: whatever is on disk as a language's table, or as the English one, the game
// shows English for what it cannot use (or, for English, refuses to start with a message), and
// no text it shows passes the limits.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Strings.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

void check(const qe::Strings& strings, const nlohmann::json& keys) {
    for (auto& [key, text] : keys.items()) {
        const std::string shown = strings.get(key);
        if (shown.size() > qe::Strings::kMaxTextBytes) __builtin_trap();
        (void)strings.format(key, {{"a", "{a}{b}"}, {"b", shown}});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const fs::path folder = fs::temp_directory_path() / ("quiltora-fuzz-strings-" + std::to_string(getpid()));
    static qe::Log log;
    static nlohmann::json english;
    static bool once = [] {
        const fs::path shipped = fs::path(QUILTORA_DATA_DIR) / "strings";
        fs::create_directories(folder / "english");
        for (const char* name : {"languages.json", "en.json"})
            fs::copy_file(shipped / name, folder / name, fs::copy_options::overwrite_existing);
        fs::copy_file(shipped / "languages.json", folder / "english" / "languages.json",
                      fs::copy_options::overwrite_existing);
        std::ifstream in(shipped / "en.json");
        english = nlohmann::json::parse(in);
        log.setEchoLevel(qe::LogLevel::Error);
        return true;
    }();
    (void)once;
    const std::string input(reinterpret_cast<const char*>(bytes), size);

    // As a language's table: it loads, or the language is no longer offered and English shows.
    {
        std::ofstream(folder / "fr.json", std::ios::binary | std::ios::trunc) << input;
        qe::Strings strings(log, folder);
        const bool loaded = strings.setLanguage("fr");
        if (loaded != strings.ships("fr")) __builtin_trap();
        if (!loaded && strings.language() != qe::Strings::kFallback) __builtin_trap();
        check(strings, english);
        if (!loaded)
            for (auto& [key, text] : english.items())
                if (strings.get(key) != text.get<std::string>()) __builtin_trap();
    }

    // As the English table: the game starts with it, or stops with a message naming it.
    {
        const fs::path other = folder / "english";
        std::ofstream(other / "en.json", std::ios::binary | std::ios::trunc) << input;
        try {
            qe::Strings strings(log, other);
            check(strings, nlohmann::json::parse(input, nullptr, false));
        } catch (const qe::StringsError& e) {
            if (std::string(e.what()).find("en.json") == std::string::npos) __builtin_trap();
        }
    }
    log.clearRecord();
    return 0;
}
