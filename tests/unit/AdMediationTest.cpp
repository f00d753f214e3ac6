// Ad mediation: adapters chosen by loop and priority, banner failover, consent, the house
// adapter's load / show / close cycle, and what the game's own house ads advertise.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "HeadlessWorld.h"
#include "app/GameHooks.h"
#include "app/Run.h"
#include "core/GrownUpGate.h"
#include "engine/EngineTypes.h"
#include "engine/Label.h"
#include "engine/Layout.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/ScenarioProbes.h"
#include "engine/World.h"
#include "platform/AssetLoader.h"
#include "platform/Links.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "services/AdvertisementManager.h"
#include "services/BasicAdNetwork.h"
#include "services/Constants.h"
#include "services/HouseAdNetwork.h"
#include "services/ServiceTypes.h"

namespace fs = std::filesystem;

namespace {

// An adapter that only counts what the manager asks of it.
class TestAd : public BasicAdNetwork {
public:
    eAdsNetwork network = eAdsNetwork::DEFAULT;
    // Answered by isAdReady. Showing does not clear it, so a ready video can be shown again
    // without a new report: the UNITY row of the table expects index 0 for both of its requests.
    bool videoReady = false;
    int inits = 0, shows = 0, hides = 0;
    bool bannerUp = false;

    void InitNetwork() override { ++inits; }
    void ShowAd() override {
        ++shows;
        bannerUp = true;
    }
    void HideAd() override {
        ++hides;
        bannerUp = false;
    }
    bool isAdReady() override { return videoReady; }
    eAdsNetwork GetAdNetworkInfo() override { return network; }
};

struct AdSetup {
    eAdsLoop loop;
    eAdsCategory category;
    int priority;
    eAdsNetwork network;
    bool videoReady = false;
};

class AdMediationTest : public testkit::HeadlessWorld {
protected:
    // The tests change this while a manager is running and expect the very next banner request to
    // obey, so the preference must be looked up at the request and not remembered from the start.
    void consent(bool given) { prefs->setInt("ADS_ENABLED", given ? 1 : 0); }

    // Makes an object for one adapter and fills in its configuration. The number of roots in the
    // world goes into the name, which keeps the names apart as adapters are added. The world owns
    // the object; the returned pointer is good only until TearDown.
    TestAd* adapter(const AdSetup& setup) {
        auto* ad = world->createObject("Ad" + std::to_string(world->roots().size()))->add<TestAd>();
        ad->configuration.showAdAt = setup.loop;
        ad->configuration.adCategory = setup.category;
        ad->configuration.adPriority = setup.priority;
        ad->network = setup.network;
        ad->videoReady = setup.videoReady;
        return ad;
    }
    // The manager with these Android lists, after its first frame (lists sorted, adapters started).
    AdvertisementManager* manager(const std::vector<TestAd*>& banners, const std::vector<TestAd*>& interstitials) {
        // The object is filled while it still stands outside the world, and adopted only then, so
        // the manager cannot begin with empty lists. Priorities must be set before this call too,
        // since the frame below is when the lists are sorted.
        auto obj = std::make_unique<qe::Object>("AdsManager");
        auto* m = obj->add<AdvertisementManager>();
        m->androidBannerAds.assign(banners.begin(), banners.end());
        m->androidInterstitialAndVideoAds.assign(interstitials.begin(), interstitials.end());
        world->adopt(std::move(obj));
        frame();
        return m;
    }
};

using L = eAdsLoop;
using C = eAdsCategory;
using N = eAdsNetwork;

// One row of the table below. The expected index counts in the order of `adapters`, not in the
// sorted order the manager works through: in the first row the adapter with priority 1 has index 1
// and yet shows first.
struct InterstitialCase {
    const char* name;
    std::vector<AdSetup> adapters;  // in layout order
    bool consent;
    // Load reports made before the requests: (loop, service).
    std::vector<std::pair<L, N>> loads;
    // Requests in order, each with the layout index of the adapter expected to show (-1: none).
    std::vector<std::pair<L, int>> requests;
};

// Each row gets a fresh world, replays its load reports, then makes its requests and compares the
// show count of each adapter with the count before. A show uses up a load report: in the first row
// index 1 shows, then index 0, and the third request finds nothing left.
TEST_F(AdMediationTest, InterstitialChoiceByLoopPriorityAndReadiness) {
    const std::vector<InterstitialCase> cases = {
        {"lower priority first, then the other once it lost its ready flag",
         {{L::GAMEOVER, C::MONETIZATION, 5, N::ADMOB}, {L::GAMEOVER, C::MONETIZATION, 1, N::CHARTBOOST}},
         true,
         {{L::GAMEOVER, N::ADMOB}, {L::GAMEOVER, N::CHARTBOOST}},
         {{L::GAMEOVER, 1}, {L::GAMEOVER, 0}, {L::GAMEOVER, -1}}},
        {"a video that is not ready is passed over for a loaded ad behind it",
         {{L::GAMEOVER, C::VIDEO, 0, N::VUNGLE, false}, {L::GAMEOVER, C::MONETIZATION, 1, N::ADMOB}},
         true,
         {{L::GAMEOVER, N::ADMOB}},
         {{L::GAMEOVER, 1}}},
        {"a ready video is asked directly and needs no load report",
         {{L::GAMEOVER, C::VIDEO, 0, N::UNITY, true}},
         true,
         {},
         {{L::GAMEOVER, 0}, {L::GAMEOVER, 0}}},
        {"a loop that no adapter serves shows nothing",
         {{L::GAMEOVER, C::MONETIZATION, 0, N::ADMOB}},
         true,
         {{L::GAMEOVER, N::ADMOB}},
         {{L::MAINMENU, -1}, {L::GAMEOVER, 0}}},
        {"without consent nothing is shown",
         {{L::GAMEOVER, C::MONETIZATION, 0, N::ADMOB}, {L::GAMEOVER, C::VIDEO, 1, N::VUNGLE, true}},
         false,
         {{L::GAMEOVER, N::ADMOB}},
         {{L::GAMEOVER, -1}}},
        {"a load report marks only the first matching adapter",
         {{L::MAINMENU, C::CROSSPROMO, 2, N::CHARTBOOST}, {L::MAINMENU, C::MONETIZATION, 1, N::CHARTBOOST}},
         true,
         {{L::MAINMENU, N::CHARTBOOST}},
         {{L::MAINMENU, 1}, {L::MAINMENU, -1}}},
        {"a load report for an unknown loop or service changes nothing",
         {{L::GAMEOVER, C::MONETIZATION, 0, N::ADMOB}},
         true,
         {{L::MAINMENU, N::ADMOB}, {L::GAMEOVER, N::VUNGLE}},
         {{L::GAMEOVER, -1}, {L::MAINMENU, -1}}},
        {"equal priorities keep their layout order",
         {{L::GAMEOVER, C::MONETIZATION, 3, N::ADMOB}, {L::GAMEOVER, C::MONETIZATION, 3, N::VUNGLE}},
         true,
         {{L::GAMEOVER, N::VUNGLE}, {L::GAMEOVER, N::ADMOB}},
         {{L::GAMEOVER, 0}, {L::GAMEOVER, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole table runs inside one test, so the fixture is rebuilt by hand for each row;
        // otherwise adapters and manager of the row before would still be there. Each pass ends
        // with a world set up, which the framework's own TearDown then takes down.
        TearDown();
        SetUp();
        consent(c.consent);
        std::vector<TestAd*> ads;
        for (const auto& setup : c.adapters) ads.push_back(adapter(setup));
        AdvertisementManager* m = manager({}, ads);
        for (TestAd* ad : ads) EXPECT_EQ(ad->inits, 1) << "adapters start at the first frame, consent or not";
        for (auto [loop, net] : c.loads) m->SetInterstitialAdReady(loop, net);
        for (size_t r = 0; r < c.requests.size(); ++r) {
            // The counters run on through a row, so only the difference tells what this request
            // did. In the row with the ready video the count goes 0, 1, 2, and each request
            // accounts for one.
            std::vector<int> before;
            for (TestAd* ad : ads) before.push_back(ad->shows);
            m->ShowAd(c.requests[r].first);
            EXPECT_EQ(m->adsLoop, c.requests[r].first);
            for (size_t i = 0; i < ads.size(); ++i)
                EXPECT_EQ(ads[i]->shows - before[i], int(i) == c.requests[r].second ? 1 : 0)
                    << "request " << r << ", adapter " << i;
        }
    }
}

// Banner adapters are started one at a time, unlike interstitials, which all start at the first
// frame. A failure report marks the active adapter, starts the next by priority and makes it
// active: ADMOB (1), then CHARTBOOST (2), then VUNGLE (3).
TEST_F(AdMediationTest, BannerFailsOverDownThePriorityListAndNeverBackUp) {
    consent(true);
    // Layout order differs from priority order: the sort puts ADMOB, CHARTBOOST, VUNGLE.
    TestAd* vungle = adapter({L::DEFAULT, C::MONETIZATION, 3, N::VUNGLE});
    TestAd* admob = adapter({L::DEFAULT, C::MONETIZATION, 1, N::ADMOB});
    TestAd* chartboost = adapter({L::DEFAULT, C::MONETIZATION, 2, N::CHARTBOOST});
    AdvertisementManager* m = manager({vungle, admob, chartboost}, {});
    EXPECT_EQ(admob->inits, 1);
    EXPECT_EQ(chartboost->inits, 0);
    EXPECT_EQ(vungle->inits, 0);
    EXPECT_EQ(m->activeBannerAd, N::ADMOB);

    m->SetBannerAdFailed(L::MAINMENU, N::ADMOB);  // wrong loop: no such adapter
    EXPECT_EQ(m->activeBannerAd, N::ADMOB);
    EXPECT_FALSE(admob->configuration.AdFailedToLoad());

    m->SetBannerAdFailed(L::DEFAULT, N::ADMOB);
    EXPECT_TRUE(admob->configuration.AdFailedToLoad());
    EXPECT_EQ(chartboost->inits, 1);
    EXPECT_EQ(m->activeBannerAd, N::CHARTBOOST);
    m->ShowBannerAd();
    EXPECT_EQ(chartboost->shows, 1);
    EXPECT_EQ(admob->shows, 0);

    m->SetBannerAdFailed(L::DEFAULT, N::CHARTBOOST);
    EXPECT_EQ(vungle->inits, 1);
    EXPECT_EQ(m->activeBannerAd, N::VUNGLE);

    m->SetBannerAdFailed(L::DEFAULT, N::VUNGLE);  // the last one: nothing more to try
    EXPECT_TRUE(vungle->configuration.AdFailedToLoad());
    EXPECT_EQ(m->activeBannerAd, N::VUNGLE);
    EXPECT_EQ(admob->inits, 1);
}

TEST_F(AdMediationTest, ShowingTheBannerHidesItFirstAndNeedsConsent) {
    TestAd* banner = adapter({L::DEFAULT, C::MONETIZATION, 0, N::ADMOB});
    AdvertisementManager* m = manager({banner}, {});
    // The answers below are dereferenced without a check, so the test stops here if nothing
    // answers the probe.
    ASSERT_TRUE(probe.answered(AdvertisementManager::kBannerProbe.name));

    // A refused request does not hide anything either: after this call and the two with consent,
    // `hides` is expected to be 2, not 3.
    m->ShowBannerAd();  // no consent yet
    EXPECT_EQ(banner->shows, 0);
    EXPECT_FALSE(*probe.ask(AdvertisementManager::kBannerProbe));

    consent(true);
    m->ShowBannerAd();
    m->ShowBannerAd();
    EXPECT_EQ(banner->shows, 2);
    EXPECT_EQ(banner->hides, 2);  // each show hid the current banner first
    EXPECT_TRUE(*probe.ask(AdvertisementManager::kBannerProbe));

    consent(false);  // withdrawal: hiding needs no consent
    m->HideBannerAd();
    EXPECT_EQ(banner->hides, 3);
    EXPECT_FALSE(*probe.ask(AdvertisementManager::kBannerProbe));
}

TEST_F(AdMediationTest, AnEmptyBannerListLeavesTheDefaultServiceAndDoesNothing) {
    consent(true);
    // An interstitial adapter of the DEFAULT service must not be taken for a banner.
    TestAd* interstitial = adapter({L::GAMEOVER, C::MONETIZATION, 0, N::DEFAULT});
    // With no banners the active service stays DEFAULT, the same value this interstitial adapter
    // reports. A search by service through both lists would find it, so its counters must stay at
    // 0 through a show, a hide and a failure report.
    AdvertisementManager* m = manager({}, {interstitial});
    EXPECT_EQ(m->activeBannerAd, N::DEFAULT);
    m->ShowBannerAd();
    m->HideBannerAd();
    m->SetBannerAdFailed(L::DEFAULT, N::DEFAULT);
    EXPECT_EQ(interstitial->shows, 0);
    EXPECT_EQ(interstitial->hides, 0);
    EXPECT_FALSE(*probe.ask(AdvertisementManager::kBannerProbe));
    EXPECT_TRUE(log.contains("Initializing networks"));
}

TEST_F(AdMediationTest, DisplayNames) {
    EXPECT_EQ(AdvertisementManager::GetAdNetworkName(N::ADMOB), "AdMob");
    EXPECT_EQ(AdvertisementManager::GetAdNetworkName(N::CHARTBOOST), "Chartboost");
    EXPECT_EQ(AdvertisementManager::GetAdNetworkName(N::VUNGLE), "Vungle");
    EXPECT_EQ(AdvertisementManager::GetAdNetworkName(N::UNITY), "Unity Ads");
    EXPECT_EQ(AdvertisementManager::GetAdNetworkName(N::DEFAULT), "Default");
    EXPECT_EQ(AdvertisementManager::GetAdTypeName(eAdsType::INTERSTITIAL), "Interstitial");
    EXPECT_EQ(AdvertisementManager::GetAdTypeName(static_cast<eAdsType>(9)), "Default");
    EXPECT_EQ(AdvertisementManager::GetAdsLoopName(L::GAMEOVER), "Game Over");
    EXPECT_EQ(AdvertisementManager::GetAdsLoopName(L::MAINMENU), "Main Menu");
    EXPECT_EQ(AdvertisementManager::GetAdsLoopName(L::DEFAULT), "Default");
}

// The house adapter as a layout sets it up: configurations and lists by name, banner and
// interstitial objects hidden until shown.
TEST_F(AdMediationTest, HouseAdsLoadShowAndCloseFromALayout) {
    consent(true);
    qe::TypeRegistry registry;
    qe::registerEngineTypes(registry);
    registerServiceTypes(registry);
    qe::LayoutLibrary layouts(registry, log, folder, nullptr, nullptr);
    // Enumerations may be given by name or by number: the interstitial's adType of 1 must come out
    // as INTERSTITIAL below. Object paths such as Banner/Picture start under the layout's root.
    // The picture's position has a z of 2, and the test can see it kept when the banner is moved.
    const auto& layout = layouts.loadFromString("Ads", R"({ "root": { "name": "Ads", "children": [
        { "name": "Banner", "components": [ { "type": "HouseAdNetwork", "bannerObject": "Banner/Picture",
            "configuration": { "showAdAt": "DEFAULT", "adCategory": "MONETIZATION", "adType": "BANNER", "adPriority": 0 } } ],
          "children": [ { "name": "Picture", "active": false, "position": [5, 0, 2] } ] },
        { "name": "Interstitial", "components": [ { "type": "HouseAdNetwork", "interstitialObject": "Interstitial/Full",
            "network": "UNITY", "loadDelay": 0.5,
            "configuration": { "showAdAt": "GAMEOVER", "adCategory": "MONETIZATION", "adType": 1, "adPriority": 0 } } ],
          "children": [ { "name": "Full", "active": false } ] },
        { "name": "Manager", "components": [ { "type": "AdvertisementManager", "bannerAdPosition": "BOTTOM",
            "androidBannerAds": ["Banner"], "androidInterstitialAndVideoAds": ["Interstitial"] } ] } ] } })");
    qe::Object* root = layouts.instantiate(layout, *world, nullptr);
    auto* banner = root->find("Banner")->get<HouseAdNetwork>();
    auto* interstitial = root->find("Interstitial")->get<HouseAdNetwork>();
    AdvertisementManager* m = AdvertisementManager::Instance();
    ASSERT_TRUE(banner && interstitial && m);
    EXPECT_EQ(interstitial->configuration.showAdAt, L::GAMEOVER);
    EXPECT_EQ(interstitial->configuration.adType, eAdsType::INTERSTITIAL);
    EXPECT_EQ(m->bannerAdPosition, eBannerAdPosition::BOTTOM);

    frame();            // first frame: the adapters start loading
    m->ShowBannerAd();  // asked for before its load is done: comes up once loaded
    EXPECT_FALSE(*probe.ask(AdvertisementManager::kBannerProbe));
    // An interstitial asked for too early is dropped, whereas the banner request is remembered.
    // After the next frame the interstitial is expected to be ready, and a show would have cleared
    // that flag, so it takes a second ShowAd to bring it up.
    m->ShowAd(L::GAMEOVER);
    EXPECT_FALSE(interstitial->interstitialVisible()) << "not loaded yet";

    // Steps past the interstitial's load delay of 0.5 seconds; the banner names no delay in the
    // layout and is expected to be loaded by then as well.
    frame(0.6);
    EXPECT_TRUE(*probe.ask(AdvertisementManager::kBannerProbe));
    qe::Vec3 at = root->find("Banner/Picture")->localPosition();
    EXPECT_FLOAT_EQ(at.y, banner->bottomPosition.y);
    EXPECT_FLOAT_EQ(at.z, 2);
    EXPECT_TRUE(interstitial->configuration.AdReady());

    m->ShowAd(L::GAMEOVER);
    EXPECT_TRUE(interstitial->interstitialVisible());
    EXPECT_FALSE(interstitial->configuration.AdReady());
    // Closing starts the next load, which takes its delay again, so the flag that the show cleared
    // is looked for only after another 0.6 seconds.
    interstitial->OnCloseClicked();
    EXPECT_FALSE(interstitial->interstitialVisible());
    frame(0.6);
    EXPECT_TRUE(interstitial->configuration.AdReady()) << "the next one loaded after closing";

    m->HideBannerAd();
    EXPECT_FALSE(*probe.ask(AdvertisementManager::kBannerProbe));
}

TEST_F(AdMediationTest, AHouseBannerWithoutItsObjectReportsAFailedLoad) {
    consent(true);
    // It has no bannerObject, so its load cannot succeed. Its priority is left at the default, and
    // the test expects it to come before the backup's 1.
    auto* broken = world->createObject("Broken")->add<HouseAdNetwork>();
    broken->network = N::ADMOB;
    TestAd* backup = adapter({L::DEFAULT, C::MONETIZATION, 1, N::CHARTBOOST});
    auto obj = std::make_unique<qe::Object>("AdsManager");
    auto* m = obj->add<AdvertisementManager>();
    m->androidBannerAds = {broken, backup};
    world->adopt(std::move(obj));
    frame();
    // The failure is reported only when the load delay has passed, so the broken adapter is still
    // the active one after the first frame.
    EXPECT_EQ(m->activeBannerAd, N::ADMOB);
    frame(0.6);
    EXPECT_EQ(m->activeBannerAd, N::CHARTBOOST);
    EXPECT_EQ(backup->inits, 1);
}

// The game's own house ads, as the scene sets them up, show the makers' other games: no text in
// any language, no picture and no link names this game, and their Play leads to the more-games page.
class HouseAdContent : public testkit::HeadlessRun {
protected:
    // The consent must be on disk before the test constructs app::Run, which is given this folder.
    // The temporary stream closes at the end of the statement, so the file is complete by then.
    void SetUp() override {
        testkit::HeadlessRun::SetUp();
        fs::create_directories(prefsDir);
        std::ofstream(prefsDir / "prefs.json") << R"({"ADS_ENABLED": 1})";
    }
    void TearDown() override {
        // The test switches the gate off through a static setting, which would otherwise carry
        // over into later tests of the same process.
        GrownUpGate::resetStatics();
        testkit::HeadlessRun::TearDown();
    }

    static std::string lower(std::string s) {
        // std::tolower is undefined for negative values other than EOF, and the bytes of accented
        // letters in the translated texts can be negative as plain char; hence the unsigned char.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    }
    // Whether `text` names this game: its title or its market identifier.
    static bool namesThisGame(const std::string& text) {
        const std::string t = lower(text);
        return t.find(lower(Constants::GAME_NAME)) != std::string::npos ||
               t.find(lower(buildsettings::kAppId)) != std::string::npos;
    }
    // A link to this game on the store: its page, or any link with its market identifier. (The
    // makers' page may carry the makers' name, which this game's title is part of.)
    static bool leadsToThisGame(const std::string& link) {
        return link == buildsettings::kStorePage || lower(link).find(lower(buildsettings::kAppId)) != std::string::npos;
    }
};

TEST_F(HouseAdContent, TheHouseAdsShowTheMakersOtherGamesNeverThisOne) {
    app::Run run(options, hooks, QUILTORA_DATA_DIR, prefsDir);
    std::string error;
    ASSERT_TRUE(run.start(error)) << error;
    GrownUpGate::setRequired(false);  // as in a grown-ups' build: the Play acts at once
    frames(run, 2);
    qe::World& world = run.world();
    HouseAdNetwork* banner = nullptr;
    HouseAdNetwork* interstitial = nullptr;
    // Tells the two ads apart by isBanner() and stores the pointer in the matching variable.
    // Should the scene hold two of a kind, the one visited last is checked.
    world.forEachObject(
        [&](qe::Object& o) {
            if (auto* ad = o.get<HouseAdNetwork>()) (ad->isBanner() ? banner : interstitial) = ad;
        },
        true);
    ASSERT_TRUE(banner && banner->bannerObject && interstitial && interstitial->interstitialObject);

    const fs::path strings = fs::path(QUILTORA_DATA_DIR) / "strings";
    std::vector<nlohmann::json> languages;
    for (const auto& language : nlohmann::json::parse(std::ifstream(strings / "languages.json")))
        languages.push_back(
            nlohmann::json::parse(std::ifstream(strings / (language["code"].get<std::string>() + ".json"))));
    // Without a lower bound, an empty list would leave the loops over the languages with nothing
    // to check.
    ASSERT_GE(languages.size(), 7u);
    int texts = 0, pictures = 0;
    std::vector<qe::Object*> trees = {banner->bannerObject, interstitial->interstitialObject};
    // Walks both trees with the vector as its queue: children are appended while the loop runs.
    // That is why it goes by index, since push_back may move the elements and would invalidate
    // iterators.
    for (size_t i = 0; i < trees.size(); ++i) {
        qe::Object* o = trees[i];
        for (auto& child : o->children()) trees.push_back(child.get());
        if (auto* label = o->get<qe::Label>()) {
            ASSERT_FALSE(label->key.empty()) << o->path() << ": an ad's words come from the string table";
            for (const auto& table : languages) {
                // Indexing a const JSON object with a missing key is undefined in nlohmann::json,
                // so the key is checked before the next line reads it.
                ASSERT_TRUE(table.contains(label->key)) << label->key;
                EXPECT_FALSE(namesThisGame(table[label->key].get<std::string>())) << o->path();
                ++texts;
            }
        }
        if (auto* picture = o->get<qe::PictureWidget>(); picture && picture->picture) {
            // A drawn word carries its text (the art's aria-label), so the file tells what it shows.
            fs::path file = fs::path(QUILTORA_DATA_DIR) / "assets" / (picture->picture->path() + ".svg");
            std::ifstream in(file);
            // A file that does not open would read as empty text, which names nothing, and the
            // check would pass without having seen the art.
            ASSERT_TRUE(in) << file;
            std::stringstream svg;
            svg << in.rdbuf();
            EXPECT_FALSE(namesThisGame(svg.str())) << file;
            ++pictures;
        }
    }
    // One title in each ad in each language: with seven languages at least 14 texts must have been
    // looked at.
    EXPECT_GE(texts, 2 * int(languages.size())) << "the banner's and the interstitial's titles";
    EXPECT_GE(pictures, 2);

    // Their Play: the makers' other games on the store.
    ASSERT_FALSE(leadsToThisGame(buildsettings::kMoreGamesUrl));
    // Held by reference so that the links opened by the taps below show up in it.
    const auto& opened = run.links().history();
    AdvertisementManager* ads = AdvertisementManager::Instance();
    ASSERT_NE(ads, nullptr);
    ads->ShowBannerAd();
    frames(run, 60);
    ASSERT_TRUE(banner->bannerVisible());
    tapOn(run, *banner->bannerObject);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back(), buildsettings::kMoreGamesUrl);
    EXPECT_TRUE(banner->bannerVisible()) << "the banner stays";

    frames(run, 60 * 5);  // the interstitial loads
    ads->ShowAd(eAdsLoop::GAMEOVER);
    ASSERT_TRUE(interstitial->interstitialVisible());
    const qe::Object* play = interstitial->interstitialObject->find("AdPlayButton");
    ASSERT_NE(play, nullptr);
    tapOn(run, *play);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened.back(), buildsettings::kMoreGamesUrl);
    EXPECT_FALSE(interstitial->interstitialVisible()) << "the Play closes the interstitial";
}

}  // namespace
