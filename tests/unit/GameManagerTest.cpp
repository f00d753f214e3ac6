/*
 * Tests the singleton lookup, the game manager, the item catalogue and the player's score. The
 * singleton, manager and player tests each build a CoreWorld, which wires a log, preferences,
 * layouts and probes into a world, and then check the objects, the recorded log lines or the
 * stored values. The singletons' statics live outside any world, so CoreWorld resets them before
 * and after each run. A destroyed object is checked only after a further frame. The catalogue
 * tests call the data provider directly and need no world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "core/CoreTypes.h"
#include "core/DataProvider.h"
#include "core/GameManager.h"
#include "core/Player.h"
#include "core/Singleton.h"
#include "core/SoundManager.h"
#include "engine/EngineTypes.h"
#include "engine/Layout.h"
#include "engine/ScenarioProbes.h"
#include "engine/World.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace fs = std::filesystem;

namespace {

// Stand-ins for the two analytics components: the game manager finds them by type name.
std::vector<std::string>* g_switches = nullptr;

// Its static record() also serves the other fake, so one list shows the order of switches across
// both components.
class FakeAnalyticsClient : public qe::Component {
public:
    std::string_view typeName() const override { return "AnalyticsClient"; }
    void onEnable() override { record("client on"); }
    void onDisable() override { record("client off"); }
    static void record(const std::string& s) {
        // The list is set only while a test watches the switches; at other times enabling a fake
        // records nothing.
        if (g_switches) g_switches->push_back(s);
    }
};

class FakeGoogleAnalytics : public qe::Component {
public:
    std::string_view typeName() const override { return "GoogleAnalytics"; }
    void onEnable() override { FakeAnalyticsClient::record("facade on"); }
    void onDisable() override { FakeAnalyticsClient::record("facade off"); }
};

// A world with a log, a preference store in a fresh temporary folder (not made until the store
// writes) and a layout library.
class CoreWorld {
public:
    // The members are built in the order of their declaration, so folder exists before prefsDir is
    // derived from it, and begin() runs once all of them are there.
    CoreWorld() : folder(testkit::testFolder("core")), prefsDir(folder / "prefs") { begin(); }
    ~CoreWorld() {
        // The world and the preference store must be gone before their folder is removed. The
        // error code keeps a failed removal from throwing out of the destructor.
        end();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // A new run over the same preference folder, as after a restart of the app.
    void restart() {
        // Pointers to objects, components or the world from before this call are dead afterwards;
        // tests must load their scene and fetch them again.
        end();
        begin();
    }
    // Runs one whole frame of 0.02 s. Tests call it after destroy() so that the removal has taken
    // effect before they look.
    void frame() {
        world->frame(0.02);
        world->endFrame();
    }
    // Returns the root object of the layout, so a test can call find() for a child or get() for a
    // component on the root itself.
    qe::Object* load(const std::string& name, const std::string& text) {
        return layouts->instantiate(layouts->loadFromString(name, text), *world, nullptr);
    }
    // Counts lines, not matches: a text that occurs twice in one line counts once, and a bare
    // prefix such as "[Singleton]" counts every message that carries it.
    int lines(const std::string& text) const {
        return int(std::count_if(log->recorded().begin(), log->recorded().end(),
                                 [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    fs::path folder;
    fs::path prefsDir;
    std::unique_ptr<qe::Log> log;
    std::unique_ptr<qe::Prefs> prefs;
    std::unique_ptr<qe::TypeRegistry> registry;
    std::unique_ptr<qe::LayoutLibrary> layouts;
    // Held by value and not rebuilt by restart(). It is declared before the world, which gets a
    // pointer to it, and so outlives it.
    qe::ScenarioProbes probe;
    std::unique_ptr<qe::World> world;

private:
    void begin() {
        // An earlier test may have left a singleton marked as destroyed, and Instance() would then
        // return null here.
        resetCoreStatics();
        log = std::make_unique<qe::Log>();
        // This quietens only the echo; lower levels are still recorded, and lines() depends on
        // that.
        log->setEchoLevel(qe::LogLevel::Error);
        prefs = std::make_unique<qe::Prefs>(*log, prefsDir);
        registry = std::make_unique<qe::TypeRegistry>();
        qe::registerEngineTypes(*registry);
        registerCoreTypes(*registry);
        layouts = std::make_unique<qe::LayoutLibrary>(*registry, *log, "layouts", nullptr, nullptr);
        // Services carries plain pointers while the members above own the objects, so each of them
        // has to outlive the world.
        qe::Services s;
        s.log = log.get();
        s.prefs = prefs.get();
        s.layouts = layouts.get();
        s.probes = &probe;
        world = std::make_unique<qe::World>(s);
        // Instance() is given no world, so the new one is made current before a test can ask for a
        // singleton.
        qe::World::setCurrent(world.get());
    }
    void end() {
        // The world goes first because it holds pointers to the rest. The statics are reset last,
        // since the end of a manager can itself mark its singleton as destroyed. The log and the
        // registry stay until begin() replaces them.
        world.reset();
        layouts.reset();
        prefs.reset();
        resetCoreStatics();
    }
};

// The manager refers to its sibling "Analytics" by name, and dressType sets a field that the probe
// test reads back as "Frocks".
const char* kManagerScene = R"({"root": {"name": "Managers", "children": [
    {"name": "GameManager", "tag": "GameManager", "components": [
        {"type": "GameManager", "_analytics": "Analytics", "dressType": "Frocks"}]},
    {"name": "Analytics"}]}})";

// ------------------------------------------------------------------ Singleton

TEST(Singleton, UsesTheSceneInstanceAndSaysSoOnce) {
    CoreWorld w;
    qe::Object* scene = w.load("Managers", kManagerScene);
    auto* inScene = scene->find("GameManager")->get<GameManager>();
    EXPECT_EQ(Singleton<GameManager>::Instance(), inScene);
    EXPECT_EQ(Singleton<GameManager>::Instance(), inScene);
    EXPECT_EQ(w.lines("[Singleton] Using instance already created: GameManager"), 1);
    // Counting the bare prefix as well shows that the two calls logged no other singleton message.
    EXPECT_EQ(w.lines("[Singleton]"), 1);
    EXPECT_EQ(w.world->findByName("(singleton) GameManager", true), nullptr);
}

TEST(Singleton, CreatesAMissingInstanceThatSurvivesLoads) {
    CoreWorld w;
    GameManager* made = Singleton<GameManager>::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->object()->name(), "(singleton) GameManager");
    EXPECT_TRUE(made->object()->survivesLoads());
    EXPECT_TRUE(made->object()->activeInHierarchy());
    EXPECT_EQ(made->GirlFrockDictionary.size(), 5u);  // its creation-time code ran, finding itself
    EXPECT_EQ(w.lines("[Singleton] An instance of GameManager is needed in the scene, so '(singleton) GameManager'"),
              1);
    EXPECT_EQ(w.lines("[Singleton] Using instance already created"), 0);
    EXPECT_EQ(Singleton<GameManager>::Instance(), made);
    // The instance made on demand must outlive the scene: the next call has to return the same
    // pointer, not a second object.
    w.world->unloadScene();
    EXPECT_EQ(Singleton<GameManager>::Instance(), made);
}

TEST(Singleton, TwoInstancesAreAnErrorAndTheFirstIsUsed) {
    CoreWorld w;
    qe::Object* a = w.world->createObject("SoundA");
    auto* first = a->add<SoundManager>();
    w.world->createObject("SoundB")->add<SoundManager>();
    // Both components exist before the first call, so the lookup itself has to notice the second
    // one; it logs the error and still returns the one created first.
    EXPECT_EQ(Singleton<SoundManager>::Instance(), first);
    EXPECT_EQ(w.lines("[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                      "Reopenning the scene might fix it."),
              1);
}

TEST(Singleton, NothingIsHandedOutAfterTheLastSoundServiceWentUntilTheStaticsAreReset) {
    CoreWorld w;
    SoundManager* sound = w.world->createObject("Sound")->add<SoundManager>();
    EXPECT_EQ(Singleton<SoundManager>::Instance(), sound);
    w.world->destroy(sound->object());
    w.frame();
    // Null is the wanted answer here: once the last instance has gone, the lookup must not create
    // a replacement.
    EXPECT_EQ(Singleton<SoundManager>::Instance(), nullptr);
    EXPECT_EQ(w.lines("[Singleton] Instance 'SoundManager' already destroyed on application quit. Won't create "
                      "again - returning null."),
              1);
    EXPECT_EQ(w.world->findByName("(singleton) SoundManager", true), nullptr);

    // Clears the mark for SoundManager, after which a missing instance is created again.
    Singleton<SoundManager>::resetStatics();
    EXPECT_NE(Singleton<SoundManager>::Instance(), nullptr);
}

// ------------------------------------------------------------------ GameManager

TEST(GameManager, StartsWithNothingChosenAndTheWholeCatalogue) {
    CoreWorld w;
    w.load("Managers", kManagerScene);
    GameManager* gm = Singleton<GameManager>::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->object()->survivesLoads());
    EXPECT_EQ(gm->sectionSelected, 4);
    EXPECT_EQ(gm->dressColor, 0);
    EXPECT_EQ(gm->dressNum, "");
    const BaseItemMap* maps[] = {&gm->ButtonsDictionary,   &gm->PatchesDictionary,   &gm->DressColorDictionary,
                                 &gm->GirlFrockDictionary, &gm->GirlShirtDictionary, &gm->GirlShortDictionary,
                                 &gm->GirlPantsDictionary, &gm->BoyTopsDictionary,   &gm->BoyShirtDictionary,
                                 &gm->BoyShortDictionary,  &gm->BoyPantsDictionary};
    // Runs parallel to maps, index by index: 6 buttons, 7 patches, 6 colours and eight garment
    // lists of 5. A new map needs its size at the same place and a higher loop bound.
    const size_t sizes[] = {6, 7, 6, 5, 5, 5, 5, 5, 5, 5, 5};
    for (size_t i = 0; i < 11; ++i) EXPECT_EQ(maps[i]->size(), sizes[i]) << "map " << i;
    EXPECT_EQ(gm->BoyTopsDictionary.at("3").itemName, "BoyTop");
}

TEST(GameManager, ALaterGameManagerRemovesItselfAndResetsTheSoundSwitchOfTheFirst) {
    CoreWorld w;
    w.load("Managers", kManagerScene);
    GameManager* first = Singleton<GameManager>::Instance();
    first->isSoundPaused = true;
    first->sectionSelected = 1;

    qe::Object* later = w.world->createObject("LaterManager");
    // The tag matches the scene's manager and is in place before add(), which already runs the
    // newcomer's creation code.
    later->setTag("GameManager");
    GameManager* newcomer = later->add<GameManager>();
    // The newcomer is still alive until the frame below, so this pointer may be read only here. It
    // has filled its lists and switched off the first manager's isSoundPaused by now, while
    // sectionSelected stays untouched.
    EXPECT_EQ(newcomer->PatchesDictionary.size(), 7u);
    EXPECT_FALSE(first->isSoundPaused);
    w.frame();

    EXPECT_EQ(w.world->findByName("LaterManager", true), nullptr);
    EXPECT_EQ(Singleton<GameManager>::Instance(), first);
    EXPECT_EQ(first->sectionSelected, 1);
    // The end of a surplus manager must not count as the end of the last one, or Instance() would
    // return null from then on.
    EXPECT_EQ(w.lines("already destroyed on application quit"), 0);
    ASSERT_TRUE(w.probe.answered(GameManager::kFieldProbe.name));
    // The first star unwraps the probe's answer and the second the field's value. The "1" shows
    // that the probe still reads the first manager after the newcomer left.
    EXPECT_EQ(**w.probe.ask(GameManager::kFieldProbe, "sectionSelected"), "1");
}

TEST(GameManager, NoGameManagerIsHandedOutOnceTheLastOneIsGone) {
    CoreWorld w;
    w.load("Managers", kManagerScene);
    GameManager* gm = Singleton<GameManager>::Instance();
    // Destroys the root "Managers", which takes the manager below it along.
    w.world->destroy(gm->object()->parent());
    w.frame();
    EXPECT_EQ(Singleton<GameManager>::Instance(), nullptr);
    EXPECT_EQ(w.lines("[Singleton] Instance 'GameManager' already destroyed on application quit."), 1);
    // The probe goes with the manager, so nobody can ask a dead object for its fields.
    EXPECT_FALSE(w.probe.answered(GameManager::kFieldProbe.name));
}

TEST(GameManager, ConsentAndRatingLiveInThePreferencesAcrossRuns) {
    CoreWorld w;
    w.load("Managers", kManagerScene);
    GameManager* gm = Singleton<GameManager>::Instance();
    EXPECT_FALSE(gm->Ads_Enabled());
    EXPECT_FALSE(gm->Game_Rated());
    EXPECT_EQ(**w.probe.ask(GameManager::kFieldProbe, "Ads_Enabled"), "false");

    gm->setAds_Enabled(true);
    gm->setGame_Rated(true);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(w.prefs->getInt("ADS_ENABLED", -1), 1);
    EXPECT_EQ(w.prefs->getInt("GAME_RATED", -1), 1);
    EXPECT_TRUE(w.prefs->dirty());  // the setters leave the writing to the store's next save
    w.prefs->save();

    w.restart();
    w.load("Managers", kManagerScene);
    gm = Singleton<GameManager>::Instance();
    EXPECT_TRUE(gm->Ads_Enabled());
    EXPECT_EQ(**w.probe.ask(GameManager::kFieldProbe, "Game_Rated"), "true");
    gm->setAds_Enabled(false);
    EXPECT_EQ(w.prefs->getInt("ADS_ENABLED", -1), 0);
    w.prefs->setInt("ADS_ENABLED", 7);  // any non-zero value is consent
    EXPECT_TRUE(gm->Ads_Enabled());
}

TEST(GameManager, PauseStopsGameTime) {
    CoreWorld w;
    w.load("Managers", kManagerScene);
    GameManager* gm = Singleton<GameManager>::Instance();
    gm->PauseGame();
    EXPECT_TRUE(gm->isPaused);
    double before = w.world->time();
    w.frame();
    // Exact equality is meant: the frame passes 0.02 s, and none of it may reach the game time.
    EXPECT_EQ(w.world->time(), before);
    gm->UnPauseGame();
    EXPECT_FALSE(gm->isPaused);
    EXPECT_FLOAT_EQ(w.world->timeScale(), 1);
}

TEST(GameManager, AnalyticsComponentsAreSwitchedClientFirst) {
    CoreWorld w;
    qe::Object* scene = w.load("Managers", kManagerScene);
    qe::Object* analytics = scene->find("Analytics");
    // The facade sits first on the object: the order of the switch still puts the client first.
    auto* facade = analytics->add<FakeGoogleAnalytics>();
    auto* client = analytics->add<FakeAnalyticsClient>();
    // Both start switched off, so that enabling them is a real change. The list is hooked up only
    // afterwards and holds none of this preparation.
    facade->setEnabled(false);
    client->setEnabled(false);
    std::vector<std::string> switches;
    g_switches = &switches;
    GameManager* gm = Singleton<GameManager>::Instance();
    gm->OnAnalyticsComponentEnable();
    EXPECT_EQ(switches, std::vector<std::string>({"client on", "facade on"}));
    gm->OnAnalyticsComponentDisable();
    // Switching off also goes client first; it is not the reverse of switching on.
    EXPECT_EQ(switches, std::vector<std::string>({"client on", "facade on", "client off", "facade off"}));
    // The list is local to this test, so the pointer has to be cleared before it goes out of
    // scope.
    g_switches = nullptr;
}

TEST(GameManager, AMissingAnalyticsClientStopsTheSwitchBeforeTheFacade) {
    CoreWorld w;
    qe::Object* scene = w.load("Managers", kManagerScene);
    auto* facade = scene->find("Analytics")->add<FakeGoogleAnalytics>();
    facade->setEnabled(false);
    Singleton<GameManager>::Instance()->OnAnalyticsComponentEnable();
    // The switch stops at the missing client, logs it once and leaves the facade as it was.
    EXPECT_FALSE(facade->enabled());
    EXPECT_EQ(w.lines("the analytics object has no AnalyticsClient"), 1);
}

TEST(GameManager, TheProbeReadsTheChoicesAsText) {
    CoreWorld w;
    w.load("Managers", kManagerScene);
    GameManager* gm = Singleton<GameManager>::Instance();
    gm->isRepairRate = true;
    gm->dressColor = 3;
    // find() hands over the reader itself, which can then be called once per field; the check
    // below guards the dereferences.
    const auto* field = w.probe.find(GameManager::kFieldProbe);
    ASSERT_TRUE(field);
    EXPECT_EQ(*(*field)("sectionSelected"), "4");
    EXPECT_EQ(*(*field)("dressType"), "Frocks");
    EXPECT_EQ(*(*field)("dressNum"), "");
    EXPECT_EQ(*(*field)("dressColor"), "3");
    EXPECT_EQ(*(*field)("isRepairRate"), "true");
    EXPECT_EQ(*(*field)("isSewingRate"), "false");
    EXPECT_EQ(*(*field)("isSoundPaused"), "false");
    // An unknown name gives no value at all, unlike dressNum, which exists and is an empty text.
    EXPECT_FALSE((*field)("noSuchField").has_value());
}

// ------------------------------------------------------------------ catalogue

TEST(Catalogue, ElevenListsOfFiftyNineItemsKeyedInOrder) {
    struct List {
        BaseItemMap (*build)();
        // Buttons, patches and dress colours count from 0, the eight garment lists from 1.
        int firstKey;
        size_t size;
        const char* itemName;
    };
    const List lists[] = {
        {DataProvider::GetButtonList, 0, 6, "Button"},         {DataProvider::GetPatchList, 0, 7, "Patch"},
        {DataProvider::GetDressColorList, 0, 6, "DressColor"}, {DataProvider::GetGirlFrockList, 1, 5, "GirlFrock"},
        {DataProvider::GetGirlShirtList, 1, 5, "GirlShirt"},   {DataProvider::GetGirlShortList, 1, 5, "GirlShort"},
        {DataProvider::GetGirlPantsList, 1, 5, "GirlPants"},   {DataProvider::GetBoyTopList, 1, 5, "BoyTop"},
        {DataProvider::GetBoyShirtList, 1, 5, "BoyShirt"},     {DataProvider::GetBoyShortList, 1, 5, "BoyShort"},
        {DataProvider::GetBoyPantsList, 1, 5, "BoyPants"},
    };
    size_t total = 0;
    for (const List& list : lists) {
        SCOPED_TRACE(list.itemName);
        BaseItemMap items = list.build();
        ASSERT_EQ(items.size(), list.size);
        total += items.size();
        int expectedKey = list.firstKey;
        // The walk must meet the keys counting up without a gap, such as "0" to "6" for patches
        // and "1" to "5" for frocks, and each item repeats its key as its id.
        for (auto& [key, item] : items) {
            EXPECT_EQ(key, std::to_string(expectedKey++));
            EXPECT_EQ(item.id, key);
            EXPECT_EQ(item.itemName, list.itemName);
        }
    }
    // 6 + 7 + 6 + 8 × 5 = 59.
    EXPECT_EQ(total, 59u);
}

TEST(Catalogue, EveryCallBuildsItsOwnItems) {
    BaseItemMap a = DataProvider::GetPatchList();
    BaseItemMap b = DataProvider::GetPatchList();
    // Changing one item and erasing another in the first map must show neither in the second map
    // nor in one built later.
    a.at("2").itemName = "changed";
    a.erase("3");
    EXPECT_EQ(b.at("2").itemName, "Patch");
    EXPECT_EQ(b.size(), 7u);
    EXPECT_EQ(DataProvider::GetPatchList().at("2").itemName, "Patch");
}

// ------------------------------------------------------------------ Player

TEST(Player, FirstRunSavesAZeroScoreAndLaterRunsReadItBack) {
    const char* scene = R"({"root": {"name": "Player", "components": [{"type": "Player"}]}})";
    CoreWorld w;
    w.load("Player", scene);
    w.frame();
    {
        // Written to storage at once: a store that reads the file sees it.
        qe::Log log;
        // A second store over the same folder sees only what has reached the disk, and the test
        // itself has not called save() yet.
        qe::Prefs onDisk(log, w.prefsDir);
        EXPECT_EQ(onDisk.getInt("PlayerScore", -1), 0);
        EXPECT_EQ(onDisk.getString("IsPlayerScoreSet"), "True");
    }
    // Puts a score into the store without the running player, as an earlier game would have left
    // it for the next start.
    w.prefs->setInt("PlayerScore", 42);
    w.prefs->save();

    w.restart();
    Player* player = w.load("Player", scene)->get<Player>();
    w.frame();
    EXPECT_EQ(player->score, 42);
    EXPECT_EQ(player->maxStars, 25);
    // The points are added to the score read back, not put in its place: 42 + 8 = 50.
    player->UpdatePlayerScore(8);
    EXPECT_EQ(player->GetPlayerScore(), 50);
}

}  // namespace
