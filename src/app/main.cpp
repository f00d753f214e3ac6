// Quiltora: a dress-making game for young children.
#include <chrono>
#include <cstdio>

#include "BuildSettings.h"
#include "app/App.h"
#include "app/Options.h"
#include "app/WebPage.h"
#include "platform/Browser.h"
#include "platform/Prefs.h"
#include "services/AnalyticsClient.h"

namespace {
int play(const app::Options& options) {
    try {
        app::App game(options);
        return game.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quiltora: %s\n", e.what());
        app::WebPage::showError(std::string("quiltora: ") + e.what());
        return 1;
    }
}
}  // namespace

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
    if (!options->analyticsCollector.empty() &&
        !AnalyticsClient::useTestCollector(options->analyticsCollector, error)) {
        std::fprintf(stderr, "quiltora: %s\n", error.c_str());
        return 2;
    }
    if (options->version) {
        std::printf("Quiltora %s\n", buildsettings::kVersion);
        return 0;
    }
    // In a browser the preferences of earlier visits are read from its storage first; the game
    // starts when they are there (on the desktop at once).
    static int status = 0;
    std::filesystem::path storage =
        options->prefsDir.empty() ? qe::defaultPrefsFolder() : std::filesystem::path(options->prefsDir);
    qe::OtherTabTexts otherTab = qe::kInBrowser ? app::App::otherTabTexts(*options) : qe::OtherTabTexts{};
    qe::whenStorageReady(storage, otherTab, [o = *options] { status = play(o); });
    return status;
}
