#pragma once
// The analytics client: the component the GoogleAnalytics facade reports through. Every screen
// view and event becomes one event of the service's Measurement Protocol (MeasurementProtocol.h)
// in the hit store (AnalyticsQueue.h), which AnalyticsDelivery.h sends in batches to the endpoint
// of the build (buildsettings::kAnalyticsEndpoint, with its measurement id and API secret).
//
// The component is switched on only with the player's consent and records nothing while off.
// Switching it on the first time after a consent makes the random client id the service counts
// players by (a file of the preference folder; nothing else identifies the device or the player);
// switching it off (a withdrawal) erases the id and the hit store at once. A build without a
// measurement id or API secret sends nothing and says so once in the log.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "engine/ScenarioProbesFwd.h"

namespace qe {
class HttpClient;
}
namespace analytics {
class AnalyticsQueue;
class AnalyticsDelivery;
}  // namespace analytics

class AnalyticsClient : public qe::Component {
public:
    // What a scenario may ask: how many screen views of a name, events of a kind and reports in
    // all reached the client since the run started.
    static constexpr qe::ProbeKey<int(const std::string&)> kScreensProbe{"analytics screens"};
    static constexpr qe::ProbeKey<int(const std::string&, const std::string&, const std::string&, long long)>
        kEventsProbe{"analytics events"};
    static constexpr qe::ProbeKey<int()> kTotalProbe{"analytics total"};

    static constexpr std::uintmax_t kStoreLimit = 512u << 10;
    // How long a quit waits for the last batch.
    static constexpr double kQuitSeconds = 1;

    AnalyticsClient();
    ~AnalyticsClient() override;

    static void describe(qe::TypeBuilder<AnalyticsClient>& t);
    std::string_view typeName() const override { return "AnalyticsClient"; }
    void awake() override;
    void onEnable() override;
    void update(float deltaTime) override;
    void onDisable() override;
    void onDestroy() override;

    void StartSession();
    void StopSession();
    bool sessionActive() const { return m_session; }
    void LogScreen(const std::string& title);
    void LogEvent(const std::string& category, const std::string& action, const std::string& label, int64_t value);

    // The hit store file and the client id's file: the preference folder (where prefs.json lives)
    // joined with their names; empty when the run has no preference store.
    std::filesystem::path storeFile() const;
    std::filesystem::path clientIdFile() const;
    // The random id of the current consent (empty while switched off).
    const std::string& clientId() const { return m_clientId; }
    analytics::AnalyticsQueue* queue() { return m_queue.get(); }
    analytics::AnalyticsDelivery* delivery() { return m_delivery.get(); }

    // The app goes to the background: what waits is sent now.
    static void appInBackground();

    // Where the hits go. By default the build's settings; a test run may name a collector of its
    // own on this machine (loopback http or https only). False, with the reason, for any other.
    static bool useTestCollector(const std::string& url, std::string& error);

    // What reached the client since the run started (reports dropped while switched off excluded).
    static int screenCount(const std::string& name);
    static int eventCount(const std::string& category, const std::string& action, const std::string& label,
                          int64_t value);
    static int totalCount();
    static void resetStatics();

private:
    void open();
    void close(double seconds);
    void withdraw();
    void record(const std::string& event);
    bool readOrMakeClientId();

    bool m_session = false;
    std::string m_clientId;
    std::unique_ptr<analytics::AnalyticsQueue> m_queue;
    std::unique_ptr<qe::HttpClient> m_http;
    std::unique_ptr<analytics::AnalyticsDelivery> m_delivery;

    using EventKey = std::tuple<std::string, std::string, std::string, int64_t>;
    static inline std::map<std::string, int> s_screens;
    static inline std::map<EventKey, int> s_events;
    static inline int s_total = 0;
    qe::ProbeAnswer m_screensProbe, m_eventsProbe, m_totalProbe;
    static inline AnalyticsClient* s_open = nullptr;  // the client whose store is open
};
