#include "services/AnalyticsClient.h"

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

#include "BuildSettings.h"
#include "engine/FieldCodecs.h"
#include "engine/World.h"
#include "platform/FileRotation.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "services/GoogleAnalytics.h"

namespace {

// UTC wall-clock time of a hit, "2024-07-03T14:05:09Z".
std::string hitTime() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

void AnalyticsClient::describe(qe::TypeBuilder<AnalyticsClient>&) {}

void AnalyticsClient::awake() {
    // The counts are read even while the client is switched off: "nothing reached it" is an answer.
    qe::World* w = world();
    if (!w || !w->services().probes) return;
    qe::ScenarioProbes& probes = *w->services().probes;
    m_screensProbe = probes.answer(kScreensProbe, [](const std::string& name) { return screenCount(name); });
    m_eventsProbe = probes.answer(kEventsProbe, [](const std::string& c, const std::string& a, const std::string& l,
                                                   long long v) { return eventCount(c, a, l, v); });
    m_totalProbe = probes.answer(kTotalProbe, [] { return totalCount(); });
}

void AnalyticsClient::onDestroy() {
    if (m_session) StopSession();
    if (GoogleAnalytics::googleAnalytics == this) GoogleAnalytics::googleAnalytics = nullptr;
    m_screensProbe.reset();
    m_eventsProbe.reset();
    m_totalProbe.reset();
}

void AnalyticsClient::StartSession() {
    if (m_session) return;
    m_session = true;
    if (qe::World* w = world())
        w->log().info(std::string("Analytics session started for ") + buildsettings::kTrackingId);
}

void AnalyticsClient::StopSession() {
    if (!m_session) return;
    m_session = false;
    if (qe::World* w = world()) w->log().info("Analytics session stopped");
}

void AnalyticsClient::LogScreen(const std::string& title) {
    if (!enabled()) return;
    ++s_screens[title];
    ++s_total;
    nlohmann::json hit = {
        {"time", hitTime()}, {"kind", "screen"}, {"name", title}, {"tid", buildsettings::kTrackingId}};
    record(hit.dump());
}

void AnalyticsClient::LogEvent(const std::string& category, const std::string& action, const std::string& label,
                               int64_t value) {
    if (!enabled()) return;
    ++s_events[{category, action, label, value}];
    ++s_total;
    nlohmann::json hit = {{"time", hitTime()},
                          {"kind", "event"},
                          {"category", category},
                          {"action", action},
                          {"label", label},
                          {"value", value},
                          {"tid", buildsettings::kTrackingId}};
    record(hit.dump());
}

std::filesystem::path AnalyticsClient::storeFile() const {
    qe::World* w = world();
    if (!w || !w->services().prefs) return {};
    // Only the name part of the setting counts: the store never leaves the preference folder.
    return w->services().prefs->file().parent_path() / std::filesystem::path(buildsettings::kAnalyticsStore).filename();
}

void AnalyticsClient::record(const std::string& line) {
    std::filesystem::path file = storeFile();
    if (file.empty()) return;
    // Hits are never sent anywhere from here, so the store keeps only the newest ones.
    if (!qe::appendToKeptFile(file, line + '\n', kStoreLimit) && !m_storeWarned) {
        m_storeWarned = true;
        world()->log().warning("Analytics: could not write the hit store " + file.filename().string());
    }
}

int AnalyticsClient::screenCount(const std::string& name) {
    auto it = s_screens.find(name);
    return it == s_screens.end() ? 0 : it->second;
}

int AnalyticsClient::eventCount(const std::string& category, const std::string& action, const std::string& label,
                                int64_t value) {
    auto it = s_events.find({category, action, label, value});
    return it == s_events.end() ? 0 : it->second;
}

int AnalyticsClient::totalCount() {
    return s_total;
}

void AnalyticsClient::resetStatics() {
    s_screens.clear();
    s_events.clear();
    s_total = 0;
}
