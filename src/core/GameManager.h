#pragma once
// The game manager: carries the player's choices from screen to screen (section, garment type and
// number, cloth colour), holds the catalogue built at start-up, keeps the consent and rating flags
// in the preferences, pauses the game and switches the analytics components on and off.
// Reached as Singleton<GameManager>::Instance(); its object carries the tag "GameManager".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/DataProvider.h"
#include "core/GameState.h"
#include "core/Singleton.h"
#include "engine/ScenarioProbesFwd.h"
#include "platform/Math.h"

class Player;

// The sections of the section screen, as the game manager's sectionSelected keeps them.
struct Section {
    static constexpr int32_t Girl = 0;
    static constexpr int32_t Boy = 1;
    static constexpr int32_t Repair = 2;
    static constexpr int32_t None = 4;  // nothing chosen yet
};

class GameManager : public Singleton<GameManager> {
public:
    static constexpr const char* ADS_ENABLED = "ADS_ENABLED";
    static constexpr const char* GAME_RATED = "GAME_RATED";

    Player* player = nullptr;
    bool isPaused = false;
    std::vector<qe::Color> clothColor;
    std::vector<qe::Color> brightClothColor;
    int32_t dressColor = 0;
    int32_t sectionSelected = Section::None;  // a Section
    std::string dressType;
    std::string dressNum;
    std::string dress;
    BaseItemMap ButtonsDictionary;
    BaseItemMap PatchesDictionary;
    BaseItemMap DressColorDictionary;
    BaseItemMap GirlFrockDictionary;
    BaseItemMap GirlShirtDictionary;
    BaseItemMap GirlShortDictionary;
    BaseItemMap GirlPantsDictionary;
    BaseItemMap BoyTopsDictionary;
    BaseItemMap BoyShirtDictionary;
    BaseItemMap BoyShortDictionary;
    BaseItemMap BoyPantsDictionary;
    bool isSoundPaused = false;
    GameState nextStateToLoad = GameState::MainMenu;
    qe::Object* _adsManager = nullptr;
    qe::Object* _analytics = nullptr;
    bool isRepairRate = false;
    bool isSewingRate = false;

    static void describe(qe::TypeBuilder<GameManager>& t);
    std::string_view typeName() const override { return "GameManager"; }
    void awake() override;
    // Replaces the singleton's step: quitting only when no game manager is left.
    void onDestroy() override;

    // Read from and written to the preferences on every access; nothing is kept in memory.
    // The setters do not force a save themselves: the game's preference store writes every
    // change to disk at once (off the frame), so consent and the rating survive a killed game.
    bool Ads_Enabled() const;
    void setAds_Enabled(bool value);
    // Consent was given on this device once and taken back (the key is kept, as 0): giving it
    // again is a grown-up's decision.
    bool consentWithdrawnBefore() const;
    bool Game_Rated() const;
    void setGame_Rated(bool value);

    void PauseGame();
    void UnPauseGame();
    // The analytics client's component, then the GoogleAnalytics facade, both on _analytics.
    void OnAnalyticsComponentEnable();
    void OnAnalyticsComponentDisable();

    // A field as the scenario runner reads it (booleans "true"/"false"); nullopt for other names.
    std::optional<std::string> fieldText(const std::string& field) const;
    static constexpr qe::ProbeKey<std::optional<std::string>(const std::string&)> kFieldProbe{"game manager field"};

private:
    void switchAnalytics(bool on);
    qe::ProbeAnswer m_fieldProbe;
};
