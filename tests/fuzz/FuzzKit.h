#pragma once
// What the fuzzers share: the game's data folder, its services without a window, its types.
#include <filesystem>

#include "platform/AssetLoader.h"
#include "platform/Audio.h"
#include "platform/Log.h"

namespace qe {
class TypeRegistry;
}

namespace fuzzkit {

struct GameData {
    std::filesystem::path dir{QUILTORA_DATA_DIR};
    qe::Log log;
    qe::AssetLoader assets{log, dir / "assets"};
    qe::Audio audio{log, dir / "assets", true};
    GameData() { log.setEchoLevel(qe::LogLevel::Error); }
};

void registerAllTypes(qe::TypeRegistry& registry);

}  // namespace fuzzkit
