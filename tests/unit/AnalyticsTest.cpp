// Analytics: the facade forwards to the first registered client; a switched-off client records
// nothing; reports become Measurement Protocol events in a durable, bounded hit store that is sent
// in batches, kept on failures and erased with the consent.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "HeadlessWorld.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/SharedLibrary.h"
#include "services/AnalyticsClient.h"
#include "services/AnalyticsDelivery.h"
#include "services/AnalyticsQueue.h"
#include "services/Constants.h"
#include "services/GoogleAnalytics.h"
#include "services/MeasurementProtocol.h"

namespace fs = std::filesystem;
using analytics::AnalyticsDelivery;
using analytics::AnalyticsQueue;

namespace {

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class AnalyticsTest : public testkit::HeadlessWorld {
protected:
    // An analytics object as the scene has it: the client and the facade, both switched on or off.
    struct Analytics {
        // The world owns the object and its two components. After world->destroy and the frame
        // that follows, the pointers must not be used; the tests copy out what they still need,
        // such as the id or the count of dropped hits, beforehand.
        qe::Object* object;
        AnalyticsClient* client;
        GoogleAnalytics* facade;
    };
    Analytics addAnalytics(bool on) {
        auto obj = std::make_unique<qe::Object>("Analytics");
        auto* client = obj->add<AnalyticsClient>();
        auto* facade = obj->add<GoogleAnalytics>();
        facade->GAComponent = client;
        client->setEnabled(on);
        facade->setEnabled(on);
        qe::Object* o = world->adopt(std::move(obj));
        return {o, client, facade};
    }
    // The events the store holds, oldest first.
    std::vector<nlohmann::json> storedEvents() {
        // Reads the file on disk instead of the queue in memory, so it proves what a later run
        // would find. Each line is one JSON object with the event under "e". A missing file gives
        // an empty list, while a half-written line makes the parse throw and fails the test.
        std::vector<nlohmann::json> out;
        std::ifstream in(prefsDir / buildsettings::kAnalyticsStore);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line)["e"]);
        return out;
    }
};

TEST_F(AnalyticsTest, WithoutConsentNothingIsMadeOrKept) {
    Analytics a = addAnalytics(false);
    frame();
    GoogleAnalytics::LogScreenView("MainMenu");
    GoogleAnalytics::LogEvent(Constants::GA_CATEGORY_FEEDBACK, Constants::GA_ACTION_NOTNOW, "Button Clicked", 0);
    EXPECT_FALSE(a.client->sessionActive());
    ASSERT_TRUE(probe.answered(AnalyticsClient::kTotalProbe.name));
    EXPECT_EQ(*probe.ask(AnalyticsClient::kTotalProbe), 0);
    EXPECT_FALSE(fs::exists(prefsDir / buildsettings::kAnalyticsStore));
    EXPECT_FALSE(fs::exists(a.client->clientIdFile()));

    // Consent: the client, then the facade, switched on; the facade starts reporting at its first frame.
    a.client->setEnabled(true);
    a.facade->setEnabled(true);
    frame();
    EXPECT_TRUE(a.client->sessionActive());
    GoogleAnalytics::LogScreenView("MainMenu");
    EXPECT_EQ(*probe.ask(AnalyticsClient::kScreensProbe, "MainMenu"), 1);
    EXPECT_EQ(*probe.ask(AnalyticsClient::kTotalProbe), 1);
    EXPECT_EQ(storedEvents().size(), 1u);
}

TEST_F(AnalyticsTest, ReportsBecomeProtocolEventsInTheStore) {
    addAnalytics(true);
    frame();
    GoogleAnalytics::LogScreenView("Selection Screen");
    GoogleAnalytics::LogEvent("GDPR", "GDPR WITHDRAWAL", "Agree", 0);
    // The label holds quotes and a line break. Written raw, the break would split one hit over two
    // lines of the store; escaped as JSON it stays on one, and storedEvents still finds three
    // events and gives the label back unchanged.
    GoogleAnalytics::LogEvent("Feedback", "Not Now", "Button \"Clicked\"\n", -7);

    auto events = storedEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0],
              nlohmann::json::parse(R"({"name":"screen_view","params":{"screen_name":"Selection Screen"}})"));
    EXPECT_EQ(events[1],
              nlohmann::json::parse(
                  R"({"name":"gdpr","params":{"action":"GDPR WITHDRAWAL","label":"Agree","event_value":0}})"));
    // The comparison above would accept 0.0 as well, since nlohmann::json compares whole and
    // floating numbers by value, so the type is checked on its own.
    EXPECT_TRUE(events[1]["params"]["event_value"].is_number_integer());
    EXPECT_EQ(events[2]["params"]["label"], "Button \"Clicked\"\n");
    EXPECT_EQ(events[2]["params"]["event_value"].get<int64_t>(), -7);
    EXPECT_EQ(*probe.ask(AnalyticsClient::kEventsProbe, "GDPR", "GDPR WITHDRAWAL", "Agree", 0), 1);
    EXPECT_EQ(*probe.ask(AnalyticsClient::kEventsProbe, "GDPR", "GDPR WITHDRAWAL", "Agree", 1), 0);
    EXPECT_EQ(*probe.ask(AnalyticsClient::kTotalProbe), 3);
}

TEST_F(AnalyticsTest, AConsentMakesARandomIdAndAWithdrawalErasesItWithTheStore) {
    Analytics a = addAnalytics(true);
    frame();
    GoogleAnalytics::LogScreenView("MainMenu");
    const std::string first = a.client->clientId();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(readAll(a.client->clientIdFile()), first + "\n");
    ASSERT_TRUE(fs::exists(a.client->storeFile()));

    // The withdrawal switches the client off while the game goes on.
    a.facade->setEnabled(false);
    // Switching the client off counts as a withdrawal and removes both files. Destroying it does
    // not: the next test destroys the object and finds id and store still there.
    a.client->setEnabled(false);
    EXPECT_FALSE(fs::exists(a.client->storeFile()));
    EXPECT_FALSE(fs::exists(a.client->clientIdFile()));
    GoogleAnalytics::LogScreenView("MainMenu");
    EXPECT_FALSE(fs::exists(a.client->storeFile()));

    // A new consent is a new player to the service.
    a.client->setEnabled(true);
    a.facade->setEnabled(true);
    // No frame is needed this time. The facade had its first frame before the withdrawal, so it
    // reports as soon as it is switched on, whereas after a first consent it has to wait for one.
    GoogleAnalytics::LogScreenView("MainMenu");
    EXPECT_EQ(a.client->clientId().size(), 32u);
    EXPECT_NE(a.client->clientId(), first);
    EXPECT_EQ(storedEvents().size(), 1u);
}

TEST_F(AnalyticsTest, ALaterRunKeepsTheIdAndWhatWaits) {
    std::string id;
    {
        Analytics a = addAnalytics(true);
        frame();
        GoogleAnalytics::LogScreenView("MainMenu");
        id = a.client->clientId();
        world->destroy(a.object);
        frame();  // a quit: the scene goes, the store stays
    }
    ASSERT_TRUE(fs::exists(prefsDir / buildsettings::kAnalyticsStore));
    // Clears the static state that a new process would start without, so the second object is
    // taken for the first of its run and not for a latecomer that destroys itself.
    GoogleAnalytics::resetStatics();
    Analytics b = addAnalytics(true);
    frame();
    GoogleAnalytics::LogScreenView("Selection Screen");
    EXPECT_EQ(b.client->clientId(), id);
    auto events = storedEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["params"]["screen_name"], "MainMenu");
}

// The queue drops its oldest hits to stay within kStoreLimit. While the run goes on the file may
// be up to one and a half times that size; once the object is destroyed, the file itself has to
// fit the limit.
TEST_F(AnalyticsTest, FiftyThousandHitsOfflineStayWithinTheBoundNewestKept) {
    Analytics a = addAnalytics(true);
    frame();
    for (int i = 0; i < 50000; ++i) GoogleAnalytics::LogScreenView("Screen " + std::to_string(i));
    EXPECT_EQ(*probe.ask(AnalyticsClient::kTotalProbe), 50000);
    EXPECT_LE(a.client->queue()->bytes(), AnalyticsClient::kStoreLimit);
    EXPECT_LE(fs::file_size(a.client->storeFile()), AnalyticsClient::kStoreLimit * 3 / 2);
    uint64_t dropped = a.client->queue()->dropped();
    EXPECT_GT(dropped, 40000u);
    EXPECT_EQ(dropped + a.client->queue()->size(), 50000u);
    EXPECT_TRUE(log.contains("the oldest hits are dropped"));

    world->destroy(a.object);
    frame();
    EXPECT_TRUE(log.contains(std::to_string(dropped) + " of the oldest hits were dropped"));
    auto events = storedEvents();
    EXPECT_LE(fs::file_size(prefsDir / buildsettings::kAnalyticsStore), AnalyticsClient::kStoreLimit);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["params"]["screen_name"], "Screen 49999");
    // Screens are numbered from 0, so the number of dropped hits is also the number of the oldest
    // one kept: had 45000 been dropped, the front would be "Screen 45000".
    EXPECT_EQ(events.front()["params"]["screen_name"], "Screen " + std::to_string(dropped));
}

TEST_F(AnalyticsTest, ReportsBeforeAnyFacadeWokeGoNowhere) {
    GoogleAnalytics::LogScreenView("MainMenu");
    GoogleAnalytics::LogEvent("Feedback", "Not Now", "Button Clicked", 0);
    EXPECT_EQ(GoogleAnalytics::instance(), nullptr);
    EXPECT_EQ(AnalyticsClient::totalCount(), 0);
}

TEST_F(AnalyticsTest, ALaterFacadeDestroysItselfAndTheFirstClientKeepsReporting) {
    Analytics first = addAnalytics(true);
    frame();
    addAnalytics(true);
    EXPECT_EQ(GoogleAnalytics::googleAnalytics, first.client);
    frame();  // the newcomer's object goes at the end of its first frame
    EXPECT_EQ(world->roots().size(), 1u);
    EXPECT_EQ(GoogleAnalytics::instance(), first.facade);
    EXPECT_TRUE(first.object->survivesLoads());
    GoogleAnalytics::LogScreenView("MainMenu");
    EXPECT_EQ(AnalyticsClient::screenCount("MainMenu"), 1);
    EXPECT_EQ(storedEvents().size(), 1u);
}

TEST_F(AnalyticsTest, QuittingStopsTheSession) {
    Analytics a = addAnalytics(true);
    frame();
    ASSERT_TRUE(a.client->sessionActive());
    // The static pointer must be cleared with the client it points to, or the next report would go
    // through a dangling pointer. The log outlives the world and can still be asked afterwards.
    world.reset();  // the app's teardown
    EXPECT_EQ(GoogleAnalytics::googleAnalytics, nullptr);
    EXPECT_TRUE(log.contains("Analytics session stopped"));
}

// --- What goes on the wire ---------------------------------------------------------------------

TEST(MeasurementProtocol, NamesFollowTheProtocolsRules) {
    // The rules seen in the rows: letters become lower case, each run of bytes other than ASCII
    // letters and digits becomes one underscore, and none is left at the ends, so "  Admob--Banner
    // " gives admob_banner. A name that would start with a digit, be empty or be reserved gets
    // game in front. The long row is cut to 40 characters.
    struct Case {
        const char* text;
        const char* name;
    } cases[] = {
        {"GDPR", "gdpr"},
        {"Feedback", "feedback"},
        {"Game Play", "game_play"},
        {"HardCoded CP", "hardcoded_cp"},
        {"  Admob--Banner  ", "admob_banner"},
        {"3D Glasses", "game_3d_glasses"},  // a name starts with a letter
        {"", "game"},
        {"Error", "game_error"},  // kept by the service
        {"first_open", "game_first_open"},
        {"google_things", "game_google_things"},
        {"Ünïcode Çategory", "n_code_ategory"},
        {"a very long category name that goes on and on and on", "a_very_long_category_name_that_goes_on_a"},
    };
    for (const Case& c : cases) {
        std::string name = analytics::eventName(c.text);
        EXPECT_EQ(name, c.name) << c.text;
        EXPECT_LE(name.size(), analytics::kMaxNameLength);
        EXPECT_FALSE(analytics::reservedEventName(name)) << c.text;
    }
}

// The limit counts characters, not bytes: 120 times é is 240 bytes and is cut to 100 characters,
// 200 bytes. A cut inside a character would leave broken UTF-8, which nlohmann's accept refuses.
TEST(MeasurementProtocol, TextValuesAreCutToTheLimitBetweenCharacters) {
    EXPECT_EQ(analytics::paramText(std::string(150, 'a')), std::string(100, 'a'));
    std::string accents;
    for (int i = 0; i < 120; ++i) accents += "é";
    std::string cut = analytics::paramText(accents);
    EXPECT_EQ(cut.size(), 200u);  // 100 characters of two bytes
    EXPECT_TRUE(nlohmann::json::accept(analytics::screenView(accents)));
    EXPECT_EQ(analytics::paramText("Agree"), "Agree");
}

TEST(MeasurementProtocol, ARequestCarriesTheConsentsIdNoPersonalisedAdsAndTheEvents) {
    auto body = nlohmann::json::parse(
        analytics::requestBody("0123456789abcdef0123456789abcdef",
                               {analytics::screenView("MainMenu"), analytics::gameEvent("GDPR", "A", "L", 3)}));
    // Comparing the whole set of keys makes the test fail when a field is added to the body as
    // well as when one is missing, so nothing more about the player is sent unnoticed at this
    // level.
    std::set<std::string> keys;
    for (auto& [k, v] : body.items()) keys.insert(k);
    EXPECT_EQ(keys, (std::set<std::string>{"client_id", "non_personalized_ads", "events"}));
    EXPECT_EQ(body["client_id"], "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(body["non_personalized_ads"], true);
    ASSERT_EQ(body["events"].size(), 2u);
    EXPECT_EQ(body["events"][1]["params"]["event_value"], 3);
    EXPECT_EQ(analytics::collectUrl("https://example.org/mp/collect", "G-AB12", "s e/c&r"),
              "https://example.org/mp/collect?measurement_id=G-AB12&api_secret=s%20e%2Fc%26r");
}

TEST(HttpUrls, OnlyThisMachineCountsAsLoopback) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
    } cases[] = {
        {"http://127.0.0.1:8123/mp/collect", true, "127.0.0.1"},
        {"http://localhost/x", true, "localhost"},
        {"https://[::1]:99/mp/collect", true, "::1"},
        {"http://127.255.0.9", true, "127.255.0.9"},
        {"http://127.0.0.1.evil.example/x", false, "127.0.0.1.evil.example"},
        {"http://user@127.0.0.1/x", false, ""},
        {"https://www.google-analytics.com/mp/collect", false, "www.google-analytics.com"},
        {"http://128.0.0.1/", false, "128.0.0.1"},
        {"http://127.0.0.256/", false, "127.0.0.256"},
    };
    for (const Case& c : cases) {
        qe::UrlParts parts;
        bool split = qe::splitUrl(c.url, parts);
        EXPECT_EQ(split && qe::isLoopbackHost(parts.host), c.ok) << c.url;
        if (split) {
            EXPECT_EQ(parts.host, c.host) << c.url;
        }
    }
    std::string error;
    EXPECT_FALSE(AnalyticsClient::useTestCollector("https://www.google-analytics.com/mp/collect", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(AnalyticsClient::useTestCollector("ftp://127.0.0.1/", error));
}

// --- Delivery, driven by a fake service and a fake clock ----------------------------------------

// A service that answers from a list (then 204), and remembers every request.
class FakeService : public qe::HttpClient {
public:
    // Answers before it returns, so a test needs no thread and no waiting: after one step of the
    // delivery its outcome is settled. Status 0 stands for no answer at all and brings an error
    // text, which the log lines of the delivery quote.
    void post(const qe::HttpRequest& request, std::function<void(const qe::HttpAnswer&)> done) override {
        requests.push_back(request);
        qe::HttpAnswer a;
        a.status = 204;
        if (!answers.empty()) {
            a.status = answers.front();
            answers.pop_front();
        }
        if (a.status == 0) a.error = "Connection refused";
        done(a);
    }
    bool blocking() const override { return true; }
    size_t eventsIn(size_t request) const { return nlohmann::json::parse(requests.at(request).body)["events"].size(); }

    std::deque<int> answers;  // 0: no answer
    std::vector<qe::HttpRequest> requests;
};

class DeliveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testkit::testFolder("delivery");
        queue = std::make_unique<AnalyticsQueue>(folder / "hits.jsonl", 64 << 10, &log);
        // The delivery refers to the queue and asks the fixture for time and jitter through the
        // two functions, so a test moves the clock by assigning to `now`. Because of that
        // reference TearDown destroys the delivery before the queue.
        delivery = std::make_unique<AnalyticsDelivery>(
            *queue, service, &log, analytics::DeliveryTarget{"http://127.0.0.1:1/mp/collect?x", "127.0.0.1:1", "id"},
            [this] { return now; }, [this] { return jitter; });
    }
    void TearDown() override {
        delivery.reset();
        queue.reset();
        fs::remove_all(folder);
    }
    void hits(int n) {
        // The numbers run on over several calls, so the name of a hit tells its place in the
        // order: after 40 hits and one batch of 25 the first one left is S25.
        for (int i = 0; i < n; ++i) queue->push(analytics::screenView("S" + std::to_string(made++)));
    }
    // Steps the delivery as its worker would, until it wants to wait, at most `limit` times.
    double run(int limit = 100) {
        // step returns the time at which it next wants to run. The loop repeats as long as that
        // time has come and gives back the first one that lies ahead; the limit keeps a delivery
        // that never wants to wait from hanging the test.
        double next = 0;
        for (int i = 0; i < limit && (next = delivery->step()) <= now; ++i) {
        }
        return next;
    }

    qe::Log log;
    fs::path folder;
    FakeService service;
    double now = 1000;
    double jitter = 0.5;
    int made = 0;
    std::unique_ptr<AnalyticsQueue> queue;
    std::unique_ptr<AnalyticsDelivery> delivery;
};

TEST_F(DeliveryTest, HitsGatherAMomentThenGoInBatchesOfAtMost25) {
    hits(3);
    EXPECT_EQ(run(), now + AnalyticsDelivery::kGatherSeconds);
    EXPECT_TRUE(service.requests.empty());
    hits(57);  // 60 in all: a full batch goes without waiting
    now += 0.5;
    run();
    ASSERT_EQ(service.requests.size(), 3u);
    EXPECT_EQ(service.eventsIn(0), 25u);
    EXPECT_EQ(service.eventsIn(1), 25u);
    EXPECT_EQ(service.eventsIn(2), 10u);
    EXPECT_EQ(queue->size(), 0u);
    EXPECT_EQ(readAll(queue->file()), "");
    EXPECT_EQ(delivery->requests(), 3u);
}

TEST_F(DeliveryTest, AFlushSendsAtOnce) {
    hits(1);
    run();
    EXPECT_TRUE(service.requests.empty());
    // The clock has not moved since run() chose to wait, so only the flag can be what sends this
    // single hit.
    delivery->step(true);
    EXPECT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(queue->size(), 0u);
}

TEST_F(DeliveryTest, FailuresKeepTheBatchAndBackOffWithinTheJitterBounds) {
    service.answers = {0, 500, 503, 0};
    hits(5);
    run();
    now += AnalyticsDelivery::kGatherSeconds;
    std::vector<double> pauses;
    // The jitter is set before run(), since the pause is worked out when the try fails. The full
    // pause doubles from 2 seconds, and half of it is fixed while the jitter scales the rest: 4 s
    // with 0.99 gives 4 * (0.5 + 0.495) = 3.98 s.
    for (double j : {0.0, 0.99, 0.5, 0.0}) {
        jitter = j;
        double next = run();
        pauses.push_back(next - now);
        EXPECT_EQ(queue->size(), 5u);  // nothing leaves without a 2xx
        EXPECT_EQ(delivery->step(), next) << "nothing is sent before the pause is over";
        now = next;
    }
    EXPECT_DOUBLE_EQ(pauses[0], 1.0);         // 2 s, jitter at its lowest: half
    EXPECT_NEAR(pauses[1], 4 * 0.995, 1e-9);  // 4 s, nearly all
    EXPECT_DOUBLE_EQ(pauses[2], 8 * 0.75);
    EXPECT_DOUBLE_EQ(pauses[3], 8.0);  // 16 s at half
    run();
    EXPECT_EQ(service.requests.size(), 5u);
    EXPECT_EQ(queue->size(), 0u);
    EXPECT_EQ(delivery->failures(), 0);
    EXPECT_TRUE(log.contains("did not take a batch (Connection refused)"));
    EXPECT_TRUE(log.contains("takes the hits again, after 4 failed tries"));
}

// --- libcurl, opened at the first request ------------------------------------------------------

void notToBeCalled() {
    ADD_FAILURE() << "a function of a library that was not wholly there was called";
}

// A loader that opens the library it is told to (or none) and finds every function but one.
class FakeLibraries : public qe::LibraryLoader {
public:
    void* open(std::initializer_list<const char*> names, std::string& why) override {
        for (const char* name : names) {
            tried.emplace_back(name);
            if (name == present) return this;
        }
        why = "no such file";
        return nullptr;
    }
    void* function(void* library, const char* name) override {
        EXPECT_EQ(library, this);
        // The address only has to be non-null; calling it fails the test. A client that looks up
        // its functions must therefore find them all before it uses the first.
        return name == lacking ? nullptr : reinterpret_cast<void*>(&notToBeCalled);
    }

    std::string present;  // the one name that opens; "" for none
    std::string lacking;  // the function it lacks
    std::vector<std::string> tried;
};

qe::HttpAnswer postThrough(qe::HttpClient& http) {
    qe::HttpAnswer got;
    // A status of -1 tells a callback that was never called from one that reported 0, no answer.
    // `got` is a local taken by reference, so the answer has to arrive before post returns.
    got.status = -1;
    http.post(qe::HttpRequest{"http://127.0.0.1:1/mp/collect", "{}"}, [&](const qe::HttpAnswer& a) { got = a; });
    return got;
}

TEST(CurlLoading, WithoutTheLibraryEveryRequestEndsWithNoAnswerAndTheReason) {
    FakeLibraries libraries;
    auto http = qe::makeHttpClient(libraries);
    EXPECT_TRUE(libraries.tried.empty()) << "nothing is opened before the first request";
    // The second request must end the same way without looking again: the list of tried names
    // below still holds just two entries, not four.
    for (int request = 0; request < 2; ++request) {
        qe::HttpAnswer a = postThrough(*http);
        EXPECT_EQ(a.status, 0);
        EXPECT_EQ(a.error, "libcurl cannot be loaded (no such file)");
    }
    // The versioned name first, then the bare one, and only at the first request.
    EXPECT_EQ(libraries.tried, (std::vector<std::string>{"libcurl.so.4", "libcurl.so"}));
}

TEST(CurlLoading, ALibraryWithoutAFunctionTheClientCallsIsNotUsed) {
    // One function from each part of the library's interface, global, easy and multi, is missing
    // in turn. The error names it, and the client must not fall back on the functions that were
    // found.
    for (const char* lacking : {"curl_global_init", "curl_easy_setopt", "curl_multi_poll"}) {
        SCOPED_TRACE(lacking);
        FakeLibraries libraries;
        libraries.present = "libcurl.so";  // found by its bare name
        libraries.lacking = lacking;
        auto http = qe::makeHttpClient(libraries);
        qe::HttpAnswer a = postThrough(*http);
        EXPECT_EQ(a.status, 0);
        EXPECT_EQ(a.error, "the libcurl found has no " + std::string(lacking));
    }
}

TEST_F(DeliveryTest, WithoutLibcurlTheBatchStaysInTheStoreAndIsTriedAgainLater) {
    FakeLibraries libraries;
    auto http = qe::makeHttpClient(libraries);
    AnalyticsDelivery curlDelivery(
        *queue, *http, &log, analytics::DeliveryTarget{"http://127.0.0.1:1/mp/collect?x", "127.0.0.1:1", "id"},
        [this] { return now; }, [this] { return jitter; });
    hits(5);
    curlDelivery.step(true);
    EXPECT_EQ(queue->size(), 5u);
    EXPECT_EQ(curlDelivery.failures(), 1);
    EXPECT_GT(curlDelivery.retryAt(), now);
    EXPECT_TRUE(log.contains("did not take a batch (libcurl cannot be loaded (no such file))"));
}

TEST(DeliveryPolicy, PausesDoubleUpToACapOfMinutes) {
    // The longest pause is 2 to the power of the failures, in seconds, capped at 300, and the
    // shortest is half of it: 8 failures give 256, 9 would give 512 and are held at 300. The row
    // with 40 shows the cap still holding far beyond that.
    struct Case {
        int failures;
        double low, high;
    } cases[] = {{1, 1, 2}, {2, 2, 4}, {3, 4, 8}, {8, 128, 256}, {9, 150, 300}, {40, 150, 300}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(AnalyticsDelivery::retryDelay(c.failures, 0), c.low) << c.failures;
        EXPECT_DOUBLE_EQ(AnalyticsDelivery::retryDelay(c.failures, 1), c.high) << c.failures;
        double mid = AnalyticsDelivery::retryDelay(c.failures, 0.3);
        EXPECT_GT(mid, c.low);
        EXPECT_LT(mid, c.high);
    }
}

TEST_F(DeliveryTest, ARefusalDropsTheBatchWithOneLineButComeBackLaterKeepsIt) {
    // A 400 means the same batch would likely be refused again, and keeping it would block the
    // hits behind it; of the 30 hits, 25 go and 5 stay. A 429 counts as a failed try instead and
    // waits for the retry time.
    service.answers = {400, 429};
    hits(30);
    run();
    EXPECT_EQ(queue->size(), 5u);  // the 400's 25 are gone
    EXPECT_TRUE(log.contains("refused a batch of 25 hits (HTTP 400); the batch is dropped"));
    now += AnalyticsDelivery::kGatherSeconds;
    run();
    ASSERT_EQ(service.requests.size(), 2u);
    EXPECT_EQ(queue->size(), 5u);  // 429: the service asks to come back later
    EXPECT_EQ(delivery->failures(), 1);
    now = delivery->retryAt();
    run();
    EXPECT_EQ(queue->size(), 0u);
}

TEST_F(DeliveryTest, AStoreReadAgainHoldsExactlyWhatTheServiceDidNotTake) {
    service.answers = {204, 0};
    hits(40);
    run();
    EXPECT_EQ(queue->size(), 15u);
    // A new run reads the file: the 15 that wait, in their order, and new hits come after them.
    AnalyticsQueue again(queue->file(), 64 << 10, &log);
    // Loading also takes up the numbering: the hit pushed next must get a higher `seq` than the
    // last one read from the file, or the order would be lost.
    again.load();
    auto waiting = again.front(100);
    ASSERT_EQ(waiting.size(), 15u);
    EXPECT_EQ(nlohmann::json::parse(waiting.front().event)["params"]["screen_name"], "S25");
    again.push(analytics::screenView("new"));
    EXPECT_GT(again.front(100).back().seq, waiting.back().seq);
}

TEST_F(DeliveryTest, AnEraseRemovesEverythingAtOnce) {
    hits(10);
    queue->erase();
    EXPECT_FALSE(fs::exists(queue->file()));
    EXPECT_EQ(queue->size(), 0u);
    // Even a flush makes no request when nothing waits, so an empty batch is not sent.
    delivery->step(true);
    EXPECT_TRUE(service.requests.empty());
}

TEST_F(DeliveryTest, ALineCutShortByAKillIsNotAHit) {
    hits(2);
    {
        std::ofstream out(queue->file(), std::ios::app);
        // The line has no closing braces and no line break, as if writing had stopped midway. load
        // must skip it and still keep the two whole hits before it.
        out << "{\"n\":99,\"e\":{\"name\":\"scr";
    }
    AnalyticsQueue again(queue->file(), 64 << 10, &log);
    again.load();
    EXPECT_EQ(again.size(), 2u);
}

}  // namespace
