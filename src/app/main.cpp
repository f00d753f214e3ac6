// Quiltora: a dress-making game for young children.
#include <chrono>
#include <cstdio>

#include "BuildSettings.h"
#include "app/App.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    auto started = std::chrono::steady_clock::now();
    std::string error;
    auto options = app::parseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "quiltora: %s\n\n%s", error.c_str(), app::usageText());
        return 2;
    }
    options->started = started;
    if (options->help) {
        std::printf("%s", app::usageText());
        return 0;
    }
    if (options->version) {
        std::printf("Quiltora %s\n", buildsettings::kVersion);
        return 0;
    }
    try {
        app::App game(*options);
        return game.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quiltora: %s\n", e.what());
        return 1;
    }
}
