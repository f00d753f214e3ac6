/*
 * Fills the catalogue when a manager wakes and lets the first tagged manager outlive scene loads,
 * while a newcomer is destroyed. The player's choices live in memory on the surviving object; the
 * consent and rating flags go straight to the preferences and read as false when the world or the
 * store is absent. The survivor also answers the scenario runner's field queries until it is
 * destroyed.
 */
#include "core/GameManager.h"

#include "core/Player.h"
#include "engine/ScenarioProbes.h"
#include "platform/Prefs.h"

namespace {
constexpr const char* kManagerTag = "GameManager";

const char* boolText(bool b) {
    return b ? "true" : "false";
}
}  // namespace

void GameManager::awake() {
    ButtonsDictionary = DataProvider::GetButtonList();
    PatchesDictionary = DataProvider::GetPatchList();
    DressColorDictionary = DataProvider::GetDressColorList();
    GirlFrockDictionary = DataProvider::GetGirlFrockList();
    GirlShirtDictionary = DataProvider::GetGirlShirtList();
    GirlShortDictionary = DataProvider::GetGirlShortList();
    GirlPantsDictionary = DataProvider::GetGirlPantsList();
    BoyTopsDictionary = DataProvider::GetBoyTopList();
    BoyShirtDictionary = DataProvider::GetBoyShirtList();
    BoyShortDictionary = DataProvider::GetBoyShortList();
    BoyPantsDictionary = DataProvider::GetBoyPantsList();

    qe::World* w = world();
    // The count includes this object, so 1 means it is alone and 2 or more that another manager
    // was there first.
    bool newcomer = w->countWithTag(kManagerTag) >= 2;
    if (newcomer)
        w->destroy(object());
    else
        object()->setSurvivesLoads(true);

    // Clears the flag on whichever manager the singleton answers, which need not be this one when
    // a newcomer wakes.
    if (GameManager* manager = Singleton<GameManager>::Instance()) manager->isSoundPaused = false;

    if (!newcomer) {
        if (qe::ScenarioProbes* probes = w->services().probes)
            m_fieldProbe = probes->answer(kFieldProbe, [this](const std::string& field) { return fieldText(field); });
    }
}

void GameManager::onDestroy() {
    qe::World* w = world();
    // The probe's lambda holds this, so its answer is withdrawn before the manager goes away.
    m_fieldProbe.reset();
    // A discarded duplicate must not raise the quitting flag: while the first manager still
    // carries the tag, the count stays above 0.
    if (w && w->countWithTag(kManagerTag) == 0) applicationIsQuitting = true;
}

bool GameManager::Ads_Enabled() const {
    qe::World* w = world();
    return w && w->services().prefs && w->services().prefs->getInt(ADS_ENABLED, 0) != 0;
}

void GameManager::setAds_Enabled(bool value) {
    if (qe::World* w = world(); w && w->services().prefs) w->services().prefs->setInt(ADS_ENABLED, value ? 1 : 0);
}

bool GameManager::consentWithdrawnBefore() const {
    qe::World* w = world();
    // A missing key and a stored 1 both answer false; only a stored 0 answers true.
    return w && w->services().prefs && w->services().prefs->hasKey(ADS_ENABLED) && !Ads_Enabled();
}

bool GameManager::Game_Rated() const {
    qe::World* w = world();
    return w && w->services().prefs && w->services().prefs->getInt(GAME_RATED, 0) != 0;
}

void GameManager::setGame_Rated(bool value) {
    if (qe::World* w = world(); w && w->services().prefs) w->services().prefs->setInt(GAME_RATED, value ? 1 : 0);
}

void GameManager::PauseGame() {
    isPaused = true;
    if (qe::World* w = world()) w->setTimeScale(0);
}

void GameManager::UnPauseGame() {
    isPaused = false;
    // Sets the scale to 1 outright, so one call undoes several PauseGame() calls and no other
    // earlier scale is restored.
    if (qe::World* w = world()) w->setTimeScale(1);
}

void GameManager::OnAnalyticsComponentEnable() {
    switchAnalytics(true);
}

void GameManager::OnAnalyticsComponentDisable() {
    switchAnalytics(false);
}

// The client first, then the facade; a missing one stops the switch there.
void GameManager::switchAnalytics(bool on) {
    if (!_analytics) {
        logError("no analytics object to switch");
        return;
    }
    for (const char* type : {"AnalyticsClient", "GoogleAnalytics"}) {
        qe::Component* found = nullptr;
        for (auto& c : _analytics->components())
            if (c->typeName() == type) {
                found = c.get();
                break;
            }
        if (!found) {
            // In the second round the client has been switched already and stays so; nothing is
            // rolled back.
            logError(std::string("the analytics object has no ") + type);
            return;
        }
        found->setEnabled(on);
    }
}

std::optional<std::string> GameManager::fieldText(const std::string& field) const {
    if (field == "sectionSelected") return std::to_string(sectionSelected);
    if (field == "dressType") return dressType;
    if (field == "dressNum") return dressNum;
    if (field == "dressColor") return std::to_string(dressColor);
    if (field == "isSoundPaused") return boolText(isSoundPaused);
    if (field == "isRepairRate") return boolText(isRepairRate);
    if (field == "isSewingRate") return boolText(isSewingRate);
    if (field == "Ads_Enabled") return boolText(Ads_Enabled());
    if (field == "Game_Rated") return boolText(Game_Rated());
    // Tells an unknown name apart from a known field that is empty, such as dressType before a
    // choice.
    return std::nullopt;
}
