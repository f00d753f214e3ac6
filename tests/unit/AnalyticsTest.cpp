// Analytics: the facade forwards to the first registered client, and a switched-off client
// records nothing; every report is one JSON line in the hit store.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "engine/ScenarioProbes.h"
#include "engine/World.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "services/AnalyticsClient.h"
#include "services/Constants.h"
#include "services/GoogleAnalytics.h"

namespace fs = std::filesystem;

namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GoogleAnalytics::resetStatics();
        AnalyticsClient::resetStatics();
        folder = fs::temp_directory_path() /
                 ("quiltora-analytics-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        prefs = std::make_unique<qe::Prefs>(log, folder);
        qe::Services s;
        s.log = &log;
        s.prefs = prefs.get();
        s.probes = &probe;
        world = std::make_unique<qe::World>(s);
        qe::World::setCurrent(world.get());
    }
    void TearDown() override {
        world.reset();
        qe::World::setCurrent(nullptr);
        GoogleAnalytics::resetStatics();
        AnalyticsClient::resetStatics();
        fs::remove_all(folder);
    }

    // An analytics object as the scene has it: the client and the facade, both switched on or off.
    struct Analytics {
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
    void frame() {
        world->frame(1.0 / 60);
        world->endFrame();
    }
    std::vector<nlohmann::json> storeLines() {
        std::vector<nlohmann::json> out;
        std::ifstream in(folder / buildsettings::kAnalyticsStore);
        for (std::string line; std::getline(in, line);)
            out.push_back(nlohmann::json::parse(line));  // throws if invalid
        return out;
    }

    qe::Log log;
    fs::path folder;
    std::unique_ptr<qe::Prefs> prefs;
    qe::ScenarioProbes probe;
    std::unique_ptr<qe::World> world;
};

TEST_F(AnalyticsTest, SwitchedOffClientRecordsNothingUntilSwitchedOn) {
    Analytics a = addAnalytics(false);
    frame();
    GoogleAnalytics::LogScreenView("MainMenu");
    GoogleAnalytics::LogEvent(Constants::GA_CATEGORY_FEEDBACK, Constants::GA_ACTION_NOTNOW, "Button Clicked", 0);
    EXPECT_FALSE(a.client->sessionActive());
    ASSERT_TRUE(probe.answered(AnalyticsClient::kTotalProbe.name));
    EXPECT_EQ(*probe.ask(AnalyticsClient::kTotalProbe), 0);
    EXPECT_FALSE(fs::exists(folder / buildsettings::kAnalyticsStore));

    // Consent: the client, then the facade, switched on; the facade starts reporting at its first frame.
    a.client->setEnabled(true);
    a.facade->setEnabled(true);
    frame();
    EXPECT_TRUE(a.client->sessionActive());
    GoogleAnalytics::LogScreenView("MainMenu");
    EXPECT_EQ(*probe.ask(AnalyticsClient::kScreensProbe, "MainMenu"), 1);
    EXPECT_EQ(*probe.ask(AnalyticsClient::kTotalProbe), 1);
    EXPECT_EQ(storeLines().size(), 1u);
}

TEST_F(AnalyticsTest, EveryReportIsOneJsonLineWithTheTrackingId) {
    addAnalytics(true);
    frame();
    GoogleAnalytics::LogScreenView("Selection Screen");
    GoogleAnalytics::LogEvent("GDPR", "GDPR WITHDRAWAL", "Agree", 0);
    GoogleAnalytics::LogEvent("Feedback", "Not Now", "Button \"Clicked\"\n", -7);

    auto lines = storeLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["kind"], "screen");
    EXPECT_EQ(lines[0]["name"], "Selection Screen");
    EXPECT_EQ(lines[1]["kind"], "event");
    EXPECT_EQ(lines[1]["category"], "GDPR");
    EXPECT_EQ(lines[1]["action"], "GDPR WITHDRAWAL");
    EXPECT_EQ(lines[1]["label"], "Agree");
    EXPECT_TRUE(lines[1]["value"].is_number_integer());
    EXPECT_EQ(lines[1]["value"].get<int64_t>(), 0);
    EXPECT_EQ(lines[2]["label"], "Button \"Clicked\"\n");
    EXPECT_EQ(lines[2]["value"].get<int64_t>(), -7);
    for (auto& l : lines) {
        EXPECT_EQ(l["tid"], buildsettings::kTrackingId);
        EXPECT_TRUE(l["time"].is_string());
    }
    EXPECT_EQ(*probe.ask(AnalyticsClient::kEventsProbe, "GDPR", "GDPR WITHDRAWAL", "Agree", 0), 1);
    EXPECT_EQ(*probe.ask(AnalyticsClient::kEventsProbe, "GDPR", "GDPR WITHDRAWAL", "Agree", 1), 0);
    EXPECT_EQ(*probe.ask(AnalyticsClient::kTotalProbe), 3);
}

TEST_F(AnalyticsTest, AFullHitStoreIsRotatedBeforeTheNextHit) {
    addAnalytics(true);
    frame();
    fs::path store = folder / buildsettings::kAnalyticsStore;
    GoogleAnalytics::LogScreenView("MainMenu");
    // Earlier runs filled the store up to its limit.
    {
        std::ofstream out(store, std::ios::app | std::ios::binary);
        std::string line = nlohmann::json({{"kind", "screen"}, {"name", std::string(500, 'z')}}).dump() + "\n";
        for (std::uintmax_t n = 0; n < AnalyticsClient::kStoreLimit; n += line.size()) out << line;
    }
    GoogleAnalytics::LogScreenView("Selection Screen");
    auto lines = storeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "Selection Screen");
    fs::path older = store;
    older += ".1";
    ASSERT_TRUE(fs::exists(older));
    EXPECT_LE(fs::file_size(older), AnalyticsClient::kStoreLimit + 600);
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
    EXPECT_EQ(storeLines().size(), 1u);
}

TEST_F(AnalyticsTest, QuittingStopsTheSession) {
    Analytics a = addAnalytics(true);
    frame();
    ASSERT_TRUE(a.client->sessionActive());
    world.reset();  // the app's teardown
    EXPECT_EQ(GoogleAnalytics::googleAnalytics, nullptr);
    EXPECT_TRUE(log.contains("Analytics session stopped"));
}

}  // namespace
