#pragma once
// The analytics client: the component the GoogleAnalytics facade reports through. Every screen
// view and event becomes one JSON line in a local hit store (buildsettings::kAnalyticsStore in
// the preference folder), tagged with the build's tracking identifier. While the component is
// switched off (no consent) it records nothing at all. The store is rotated at kStoreLimit bytes.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "engine/ScenarioProbes.h"

class AnalyticsClient : public qe::Component {
public:
    // What a scenario may ask: how many screen views of a name, events of a kind and reports in
    // all reached the client since the run started.
    static constexpr qe::ProbeKey<int(const std::string&)> kScreensProbe{"analytics screens"};
    static constexpr qe::ProbeKey<int(const std::string&, const std::string&, const std::string&, long long)>
        kEventsProbe{"analytics events"};
    static constexpr qe::ProbeKey<int()> kTotalProbe{"analytics total"};

    static constexpr std::uintmax_t kStoreLimit = 512u << 10;

    static void describe(qe::TypeBuilder<AnalyticsClient>& t);
    std::string_view typeName() const override { return "AnalyticsClient"; }
    void awake() override;
    void onDestroy() override;

    void StartSession();
    void StopSession();
    bool sessionActive() const { return m_session; }
    void LogScreen(const std::string& title);
    void LogEvent(const std::string& category, const std::string& action, const std::string& label, int64_t value);

    // The hit store file: the preference folder (where prefs.json lives) joined with the store name;
    // empty when the run has no preference store.
    std::filesystem::path storeFile() const;

    // What reached the client since the run started (reports dropped while switched off excluded).
    static int screenCount(const std::string& name);
    static int eventCount(const std::string& category, const std::string& action, const std::string& label,
                          int64_t value);
    static int totalCount();
    static void resetStatics();

private:
    void record(const std::string& line);

    bool m_session = false;
    bool m_storeWarned = false;

    using EventKey = std::tuple<std::string, std::string, std::string, int64_t>;
    static inline std::map<std::string, int> s_screens;
    static inline std::map<EventKey, int> s_events;
    static inline int s_total = 0;
    qe::ProbeAnswer m_screensProbe, m_eventsProbe, m_totalProbe;
};
