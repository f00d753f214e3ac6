// Scenario scripts: any text is split into commands or refused with a line number, and every
// number word either converts to a sane count of frames or is refused.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ScenarioRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::string error;
    int errorLine = 0;
    auto lines = app::ScenarioRunner::parse(std::string(reinterpret_cast<const char*>(bytes), size), error, errorLine);
    if (!error.empty() && errorLine <= 0) __builtin_trap();
    for (const auto& line : lines) {
        if (line.words.empty()) __builtin_trap();
        for (const auto& word : line.words) {
            std::string why;
            if (auto n = app::ScenarioRunner::frameCount(word, why);
                n && (*n < 0 || *n > app::ScenarioRunner::kMaxFrames))
                __builtin_trap();
            if (auto n = app::ScenarioRunner::framesIn(word, 60, why);
                n && (*n < 0 || *n > app::ScenarioRunner::kMaxFrames))
                __builtin_trap();
        }
        if (line.words.size() > 1) (void)app::ScenarioRunner::globMatch(line.words[0], line.words[1]);
    }
    return 0;
}
