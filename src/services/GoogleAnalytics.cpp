#include "services/GoogleAnalytics.h"

#include "engine/Object.h"
#include "engine/World.h"
#include "services/AnalyticsClient.h"

void GoogleAnalytics::awake() {
    if (_instance && _instance != this) {
        // A later copy of the analytics object: the first facade keeps reporting.
        if (world()) world()->destroy(object());
        return;
    }
    _instance = this;
    object()->setSurvivesLoads(true);
    googleAnalytics = GAComponent;
}

void GoogleAnalytics::start() {
    // The first frame comes only once the facade is switched on (consent given).
    if (_instance == this && googleAnalytics) googleAnalytics->StartSession();
}

void GoogleAnalytics::onDestroy() {
    // The registered facade goes away when the app quits: reporting stops.
    if (_instance != this) return;
    if (googleAnalytics) googleAnalytics->StopSession();
    _instance = nullptr;
}

GoogleAnalytics* GoogleAnalytics::instance() {
    if (_instance && !_instance->destroyed()) return _instance;
    _instance = nullptr;
    if (qe::World* w = qe::World::current()) {
        GoogleAnalytics* found = w->findComponent<GoogleAnalytics>();
        if (!found) found = w->findComponent<GoogleAnalytics>(true);
        if (found) {
            _instance = found;
            found->object()->setSurvivesLoads(true);
        }
    }
    return _instance;
}

void GoogleAnalytics::LogScreenView(const std::string& screenName) {
    if (googleAnalytics) googleAnalytics->LogScreen(screenName);
}

void GoogleAnalytics::LogEvent(const std::string& category, const std::string& action, const std::string& label,
                               int32_t value) {
    if (googleAnalytics) googleAnalytics->LogEvent(category, action, label, static_cast<int64_t>(value));
}

void GoogleAnalytics::resetStatics() {
    _instance = nullptr;
    googleAnalytics = nullptr;
}
