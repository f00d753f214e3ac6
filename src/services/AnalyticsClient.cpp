/*
 * Counts screen views and events while the component is enabled and turns them into hits that are
 * stored first and delivered afterwards. open() gets the client id, then the queue, then the HTTP
 * client and the delivery that refers to both; record() pushes a hit to the queue and wakes the
 * delivery. Two ways lead out: close() leaves unsent hits on disk for the next run, withdraw()
 * erases them with the id. Both must destroy the delivery before the client and the queue it uses.
 */
#include "services/AnalyticsClient.h"

#include <chrono>
#include <cstdio>
#include <random>

#include "BuildSettings.h"
#include "engine/Object.h"
#include "engine/ScenarioProbes.h"
#include "engine/World.h"
#include "platform/AtomicFile.h"
#include "platform/Browser.h"
#include "platform/FileRotation.h"
#include "platform/HttpClient.h"
#include "platform/KeptFile.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "services/AnalyticsDelivery.h"
#include "services/AnalyticsQueue.h"
#include "services/GoogleAnalytics.h"
#include "services/MeasurementProtocol.h"

namespace {

// Set once by the app for a test run; outlives the runs of a process.
std::string g_testCollector;
// "Nothing is sent" is said once a process.
bool g_silenceSaid = false;

// Where the hits go, or empty with the reason.
analytics::DeliveryTarget target(std::string& why) {
    // An empty url in the result means that nothing can be sent, and why then holds the reason;
    // open() tests just that.
    analytics::DeliveryTarget t;
    std::string endpoint = g_testCollector.empty() ? buildsettings::kAnalyticsEndpoint : g_testCollector;
    std::string id = buildsettings::kTrackingId, secret = buildsettings::kAnalyticsSecret;
    if (!g_testCollector.empty()) {
        // A collector of the test's own is not the service: it takes any id and secret.
        if (id.empty()) id = "G-LOOPBACK";
        if (secret.empty()) secret = "loopback";
    }
    if (id.empty() || secret.empty()) {
        why = "this build has no measurement id or API secret";
        return t;
    }
    qe::UrlParts parts;
    // Plain http passes only for this machine's own addresses, since the address built below
    // carries the API secret.
    if (!qe::splitUrl(endpoint, parts) ||
        !(parts.scheme == "https" || (parts.scheme == "http" && qe::isLoopbackHost(parts.host)))) {
        why = "the endpoint is not an https:// address";
        return t;
    }
    t.url = analytics::collectUrl(endpoint, id, secret);
    t.host = parts.authority;
    return t;
}

// The zero point is arbitrary, so only differences between two readings mean anything; setting the
// system time does not move it.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Defined here, where the queue, the HTTP client and the delivery are complete types, as the
// unique_ptr members need to destroy them.
AnalyticsClient::AnalyticsClient() = default;
AnalyticsClient::~AnalyticsClient() = default;

// A rejected address leaves the earlier collector in place. An accepted one is read when a client
// opens, so it has to be set before that.
bool AnalyticsClient::useTestCollector(const std::string& url, std::string& error) {
    qe::UrlParts parts;
    if (!qe::splitUrl(url, parts) || (parts.scheme != "http" && parts.scheme != "https") ||
        !qe::isLoopbackHost(parts.host)) {
        error =
            "an analytics collector for tests must be an http:// or https:// address of this machine "
            "(localhost, 127.0.0.1 or ::1)";
        return false;
    }
    g_testCollector = url;
    return true;
}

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

void AnalyticsClient::onEnable() {
    open();
}

void AnalyticsClient::onDisable() {
    // The component itself switched off: the player withdrew the consent. The scene ending (a
    // quit) takes it out of play with the switch still on, and that keeps what waits for the next run.
    if (enabled())
        close(kQuitSeconds);
    else
        withdraw();
}

void AnalyticsClient::onDestroy() {
    close(kQuitSeconds);
    if (m_session) StopSession();
    // The facade may point at another client by now, which must stay.
    if (GoogleAnalytics::googleAnalytics == this) GoogleAnalytics::googleAnalytics = nullptr;
    m_screensProbe.reset();
    m_eventsProbe.reset();
    m_totalProbe.reset();
}

// Returns true when a new id was made, which tells open() to erase the stored hits instead of
// loading them. A kept id counts only if it is exactly 32 lowercase hex digits once the line end
// is cut; a missing or altered file leads to a new one.
bool AnalyticsClient::readOrMakeClientId() {
    std::filesystem::path file = clientIdFile();
    std::string text;
    if (qe::readKeptFile(file, 256, text) == qe::KeptFileRead::Read) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos) {
            m_clientId = text;
            return false;
        }
    }
    // A new consent: a new random id, and nothing of an earlier one goes with it.
    std::random_device device;
    static const char* hex = "0123456789abcdef";
    m_clientId.clear();
    for (int i = 0; i < 4; ++i) {
        // Each of the 4 draws is written as 8 digits from its lowest four bits up: 0x1234abcd
        // becomes dcba4321. Together they make the 32 digits the check above asks for.
        uint32_t r = device();
        for (int j = 0; j < 8; ++j) m_clientId += hex[(r >> (4 * j)) & 15];
    }
    std::string error, warning;
    if (!qe::writeFileAtomically(file, m_clientId + "\n", error, warning))
        world()->log().warning("Analytics: could not keep the client id: " + error);
    return true;
}

void AnalyticsClient::open() {
    qe::World* w = world();
    // A set m_queue marks the client as open, so record() may call this again and again.
    if (m_queue || !w) return;
    std::filesystem::path store = storeFile();
    if (store.empty()) return;
    qe::Log& log = w->log();
    bool fresh = readOrMakeClientId();
    m_queue = std::make_unique<analytics::AnalyticsQueue>(store, kStoreLimit, &log);
    if (fresh)
        m_queue->erase();  // hits of a consent that was withdrawn never go out
    else
        m_queue->load();
    // Older builds rotated a store they never sent; nothing of it is ever read.
    if (std::filesystem::path older = qe::rotatedName(store); std::filesystem::is_regular_file(older))
        qe::removeKeptFile(older);
    s_open = this;
    std::string why;
    analytics::DeliveryTarget to = target(why);
    // Without a target the queue stays open and stores hits up to kStoreLimit, but m_delivery
    // stays null, which is why the other methods test it.
    if (to.url.empty()) {
        if (!g_silenceSaid) log.info("Analytics: nothing is sent: " + why);
        g_silenceSaid = true;
        return;
    }
    to.clientId = m_clientId;
    log.info("Analytics: hits go to " + to.host + " (" + std::to_string(m_queue->size()) + " waiting)");
    m_http = qe::makeHttpClient();
    // std::function needs a copyable callable; the shared pointer lets its copies draw from one
    // generator instead of repeating its sequence.
    auto jitter = std::make_shared<std::mt19937>(std::random_device{}());
    m_delivery = std::make_unique<analytics::AnalyticsDelivery>(*m_queue, *m_http, &log, to, steadySeconds, [jitter] {
        return std::uniform_real_distribution<double>(0, 1)(*jitter);
    });
    m_delivery->startWorker();
    m_delivery->wake();
    // The callback holds a pointer to this client, so close() and withdraw() take it back before
    // the delivery goes.
    if (qe::kInBrowser)
        qe::whenPageHides([this] {
            if (m_delivery) m_delivery->sendByBeacon(4);
        });
}

// The seconds bound the wait for the worker. In a browser there is no worker: finish() returns at
// once, and the beacons before it do the sending.
void AnalyticsClient::close(double seconds) {
    if (!m_queue) return;
    if (m_delivery) {
        if (qe::kInBrowser) m_delivery->sendByBeacon(4);
        auto began = std::chrono::steady_clock::now();
        m_delivery->finish(seconds);
        double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        if (qe::World* w = world()) {
            char took[32];
            std::snprintf(took, sizeof took, "%.2f", waited);
            w->log().info("Analytics: " + std::to_string(m_delivery->requests()) + " requests, " +
                          std::to_string(m_delivery->bytesSent()) + " bytes sent in this run; " +
                          std::to_string(m_queue->size()) + " hits wait for the next; the quit waited " + took + " s");
        }
    }
    if (qe::kInBrowser) qe::whenPageHides(nullptr);
    // The order matters: the delivery's destructor ends the worker, which uses the client and the
    // queue, and the queue's destructor then brings the file up to date with the hits that remain.
    m_delivery.reset();
    m_http.reset();
    m_queue.reset();
    m_clientId.clear();
    if (s_open == this) s_open = nullptr;
}

void AnalyticsClient::withdraw() {
    if (!m_queue) return;
    if (qe::kInBrowser) qe::whenPageHides(nullptr);
    m_delivery.reset();  // a batch under way is cut short
    m_http.reset();
    // Erased before the queue is destroyed, so that its destructor finds nothing to write back.
    m_queue->erase();
    m_queue.reset();
    m_clientId.clear();
    if (s_open == this) s_open = nullptr;
    qe::removeKeptFile(clientIdFile());
    if (qe::World* w = world())
        w->log().info("Analytics: consent withdrawn; the hit store and the client id are erased");
}

void AnalyticsClient::update(float) {
    // In a browser the page's fetch answers between frames; the frames start the next batch.
    if (m_delivery && !m_http->blocking()) m_delivery->step();
}

// A blocking client would hold up the caller, so there the worker is asked to flush; otherwise
// step(true) starts the request right here.
void AnalyticsClient::appInBackground() {
    if (s_open && s_open->m_delivery) {
        if (s_open->m_http->blocking())
            s_open->m_delivery->flushSoon();
        else
            s_open->m_delivery->step(true);
    }
}

void AnalyticsClient::StartSession() {
    if (m_session) return;
    m_session = true;
    if (qe::World* w = world()) w->log().info("Analytics session started");
}

void AnalyticsClient::StopSession() {
    if (!m_session) return;
    m_session = false;
    if (qe::World* w = world()) w->log().info("Analytics session stopped");
}

void AnalyticsClient::LogScreen(const std::string& title) {
    if (!enabled()) return;
    // The counts rise before record(), so a report counts even when there is no store to put it
    // in.
    ++s_screens[title];
    ++s_total;
    record(analytics::screenView(title));
}

void AnalyticsClient::LogEvent(const std::string& category, const std::string& action, const std::string& label,
                               int64_t value) {
    if (!enabled()) return;
    ++s_events[{category, action, label, value}];
    ++s_total;
    record(analytics::gameEvent(category, action, label, value));
}

std::filesystem::path AnalyticsClient::storeFile() const {
    qe::World* w = world();
    if (!w || !w->services().prefs) return {};
    // Only the name part of the setting counts: the store never leaves the preference folder.
    return w->services().prefs->file().parent_path() / std::filesystem::path(buildsettings::kAnalyticsStore).filename();
}

std::filesystem::path AnalyticsClient::clientIdFile() const {
    std::filesystem::path store = storeFile();
    if (store.empty()) return {};
    return store.parent_path() / "analytics-client-id";
}

void AnalyticsClient::record(const std::string& event) {
    // Opens late if onEnable() found no preference store. The push comes before the wake, so that
    // the woken worker finds the hit.
    if (!m_queue) open();
    if (!m_queue) return;
    m_queue->push(event);
    if (m_delivery) m_delivery->wake();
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

// The test collector and the said-once flag are not cleared here; they last for the process.
void AnalyticsClient::resetStatics() {
    s_screens.clear();
    s_events.clear();
    s_total = 0;
    s_open = nullptr;
}
