/*
 * Turns the home screen's buttons into panel pushes, gated ways out and a global volume switch.
 * start() sets the icons from the current volume, starts the menu music and hides the banner.
 * Buttons that stay within the game push their panel directly, while more games and the grown-ups'
 * corner hand GrownUpGate an action to run once the check is passed.
 */
#include "screens/menu/MainMenuPanel.h"

#include "BuildSettings.h"
#include "core/GameNavigationController.h"
#include "core/GrownUpGate.h"
#include "core/SoundManager.h"
#include "engine/Layout.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "platform/Links.h"
#include "screens/ScreenTypes.h"
#include "services/AdvertisementManager.h"
#include "services/GoogleAnalytics.h"

void MainMenuPanel::describe(qe::TypeBuilder<MainMenuPanel>& t) {
    t.inherits<BasePanel>();
    t.field("soundOn", &MainMenuPanel::soundOn);
    t.field("soundOff", &MainMenuPanel::soundOff);
    t.field("dummy", &MainMenuPanel::dummy);
    t.field("isPressed", &MainMenuPanel::isPressed);
    t.handler("OnPlayButtonClicked", &MainMenuPanel::OnPlayButtonClicked);
    t.handler("OnWardrobeButtonClicked", &MainMenuPanel::OnWardrobeButtonClicked);
    t.handler("OnFeedBackClicked", &MainMenuPanel::OnFeedBackClicked);
    t.handler("OnPrivacyPolicyButtonClicked", &MainMenuPanel::OnPrivacyPolicyButtonClicked);
    t.handler("OnMoreGamesButtonClicked", &MainMenuPanel::OnMoreGamesButtonClicked);
    t.handler("OnSoundButtonClicked", &MainMenuPanel::OnSoundButtonClicked);
    t.handler("OnGrownUpsButtonClicked", &MainMenuPanel::OnGrownUpsButtonClicked);
}

void MainMenuPanel::start() {
    // Arms the back key's quit rule.
    if (auto* nav = screens::navigation(*this)) nav->mainMenuShown = true;
    GoogleAnalytics::LogScreenView("MainMenu");
    if (screens::globalVolume(*this) == 0) {
        // Silent since an earlier visit: the sound-off icon comes over the sound-on icon a second later.
        if (soundOn) soundOn->setActive(true);
        // The volume is already zero at this point; the sequence delays only the icon.
        startSequence(SoundOffBtnTween());
    } else {
        if (soundOff) soundOff->setActive(false);
        if (soundOn) soundOn->setActive(true);
    }
    // Called even when the volume is zero, so the sound button has only to raise the volume and
    // need not start the music.
    if (auto* sound = Singleton<SoundManager>::Instance()) sound->PlayMenuBackgroundSound();
    if (auto* ads = AdvertisementManager::Instance()) ads->HideBannerAd();
}

qe::Task MainMenuPanel::SoundOffBtnTween() {
    co_await wait(1.0);
    if (soundOff) soundOff->setActive(true);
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

// Flag, volume and icons change together. From isPressed true, the first press sets the volume to
// 0 and shows the sound-off icon; the second sets it to 1 and hides that icon again.
void MainMenuPanel::OnSoundButtonClicked() {
    if (isPressed) {
        screens::setGlobalVolume(*this, 0);
        screens::playClick();  // already silent
        if (soundOff) soundOff->setActive(true);
        if (soundOn) soundOn->setActive(false);
        isPressed = false;
    } else {
        // The volume comes up before the click is played, so the click itself confirms that sound
        // is back.
        screens::setGlobalVolume(*this, 1);
        screens::playClick();
        if (soundOn) soundOn->setActive(true);
        if (soundOff) soundOff->setActive(false);
        isPressed = true;
    }
}
