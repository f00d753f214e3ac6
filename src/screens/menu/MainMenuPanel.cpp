#include "screens/menu/MainMenuPanel.h"

#include "BuildSettings.h"
#include "core/GameNavigationController.h"
#include "core/GrownUpGate.h"
#include "core/SoundManager.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "platform/Links.h"
#include "screens/ScreenHelpers.h"
#include "services/AdvertisementManager.h"
#include "services/GoogleAnalytics.h"

void MainMenuPanel::start() {
    // Arms the back key's quit rule.
    if (auto* nav = screens::navigation(*this)) nav->mainMenuShown = true;
    GoogleAnalytics::LogScreenView("MainMenu");
    ShowSound();  // silent since an earlier visit or the settings menu: off from the first frame
    if (auto* sound = Singleton<SoundManager>::Instance()) sound->PlayMenuBackgroundSound();
    if (auto* ads = AdvertisementManager::Instance()) ads->HideBannerAd();
}

void MainMenuPanel::ShowSound() {
    const bool on = screens::globalVolume(*this) != 0;
    if (soundOn) soundOn->setActive(on);
    if (soundOff) soundOff->setActive(!on);
}

void MainMenuPanel::OnPlayButtonClicked() {
    auto* nav = screens::navigation(*this);
    if (!nav) return;
    // A refused push returns before the click, so this button sounds only when the selection
    // screen really opens.
    if (!nav->PushPanel(GameState::SelectionScene)) return;
    screens::playClick();
}

void MainMenuPanel::OnWardrobeButtonClicked() {
    screens::playClick();
    if (auto* nav = screens::navigation(*this)) nav->PushPanel(GameState::WardrobePanel);
}

void MainMenuPanel::OnFeedBackClicked() {
    screens::playClick();
    if (auto* nav = screens::navigation(*this)) nav->PushPanel(GameState::RateUsPanel);
}

void MainMenuPanel::OnPrivacyPolicyButtonClicked() {
    screens::playClick();
    if (auto* nav = screens::navigation(*this)) nav->PushPanel(GameState::PrivacyPolicyPanel);
}

void MainMenuPanel::OnMoreGamesButtonClicked() {
    screens::playClick();
    // The makers' other games are on the store: a way out, so a grown-up opens it.
    GrownUpGate::Ask(*this, WayOut::MoreGames, [this] {
        // The action runs later, after the check has closed, so the world and its link service are
        // looked up then and not when the button is pressed.
        if (qe::World* w = world(); w && w->services().links) w->services().links->open(buildsettings::kMoreGamesUrl);
    });
}

void MainMenuPanel::OnGrownUpsButtonClicked() {
    screens::playClick();
    GrownUpGate::Ask(*this, WayOut::GrownUpsCorner, [this] {
        // The navigation controller is likewise fetched when the action runs, so the corner is
        // pushed after the check has been popped.
        if (auto* nav = screens::navigation(*this)) nav->PushPanel(GameState::GrownUpsCorner);
    });
}

void MainMenuPanel::OnSoundButtonClicked() {
    // Every press switches what is heard now, whatever the screen showed before.
    const bool on = screens::globalVolume(*this) != 0;
    screens::setGlobalVolume(*this, on ? 0 : 1);
    screens::playClick();  // heard only when sound came on
    ShowSound();
}
