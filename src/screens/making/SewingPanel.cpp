/*
 * Colours the cloth and the finished garment for the sewing screen and answers its touches and
 * buttons. start() prepares both pictures from the game manager's choice, with separate colour
 * lists for the cloth and the finished garment. While the cloth is held the needle is enabled, and
 * Needle itself follows the stitches. The buttons lead to sharing, rating, the main menu or the
 * section choice.
 */
#include "screens/making/SewingPanel.h"

#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/GrownUpGate.h"
#include "core/SoundManager.h"
#include "engine/AudioSource.h"
#include "engine/Object.h"
#include "engine/PictureWarmer.h"
#include "engine/PictureWidget.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "platform/AssetLoader.h"
#include "platform/Log.h"
#include "screens/ScreenHelpers.h"
#include "screens/making/SewingClothPattern.h"
#include "services/AdvertisementManager.h"
#include "services/NativeShareTest.h"

// Every section other than Girl uses the boy's folders. An unknown type gives an empty string,
// which LoadDress takes as "leave the picture alone".
const char* SewingPanel::FinishedGarmentFolder(int sectionSelected, const std::string& dressType) {
    if (sectionSelected == Section::Girl) {
        if (dressType == "Frocks") return "Sewing/Girl/Frocks/";
        if (dressType == "Shirts") return "Sewing/Girl/Shirts/";
        if (dressType == "Shorts") return "Sewing/Girl/Shorts/";
        if (dressType == "Pants") return "Sewing/Girl/Pants/";
    } else {
        if (dressType == "Tops") return "Sewing/Boy/Tops/";
        if (dressType == "Shirts") return "Sewing/Boy/Shirts/";
        if (dressType == "Shorts") return "Sewing/Boy/Shorts/";
        if (dressType == "Pants") return "Sewing/Boy/Pants/";
    }
    return "";
}

void SewingPanel::start() {
    BasePanel::start();
    GameManager* gm = Singleton<GameManager>::Instance();
    if (!gm) return;
    // A colour out of range ends the setup here: neither the finished garment nor the banner is
    // prepared.
    if (gm->dressColor < 0 || size_t(gm->dressColor) >= gm->clothColor.size()) {
        logError("no cloth colour " + std::to_string(gm->dressColor));
        return;
    }
    if (_cloth) _cloth->tint = gm->clothColor[size_t(gm->dressColor)];
    LoadDress();
    if (auto* ads = AdvertisementManager::Instance()) ads->ShowBannerAd();
}

// Announces the tint start() gives the cloth, under the same range check but without a log entry.
void SewingPanel::comingPictures(std::vector<qe::ComingPicture>& out) const {
    GameManager* gm = Singleton<GameManager>::Instance();
    if (gm && _cloth && gm->dressColor >= 0 && size_t(gm->dressColor) < gm->clothColor.size())
        out.push_back({_cloth, nullptr, {0, 0}, gm->clothColor[size_t(gm->dressColor)]});
}

void SewingPanel::LoadDress() {
    GameManager* gm = Singleton<GameManager>::Instance();
    if (!gm || !finalDress) return;
    // The bright list is checked on its own, as its length need not match clothColor.
    if (gm->dressColor < 0 || size_t(gm->dressColor) >= gm->brightClothColor.size()) {
        logError("no bright cloth colour " + std::to_string(gm->dressColor));
        return;
    }
    finalDress->tint = gm->brightClothColor[size_t(gm->dressColor)];
    if (gm->dressType.empty()) return;
    std::string folder = FinishedGarmentFolder(gm->sectionSelected, gm->dressType);
    if (folder.empty()) return;
    qe::AssetLoader* assets = world()->services().assets;
    // The garment number is the file name: section Girl, type "Frocks" and number "3" give
    // "Sewing/Girl/Frocks/3". Without an asset loader the picture is cleared.
    finalDress->setPicture(assets ? assets->picture(folder + gm->dressNum) : nullptr);
}

// The needle is enabled from press to release only, so it is off while nobody holds the cloth.
void SewingPanel::OnClothPressed() {
    if (needle) needle->setEnabled(true);
    if (auto* sound = Singleton<SoundManager>::Instance()) sound->PlayCreamApplySound(*this);
}

void SewingPanel::OnClothReleased() {
    if (needle) needle->setEnabled(false);
    // Stops just the looping source, and only if the sound manager has one.
    if (auto* sound = Singleton<SoundManager>::Instance())
        if (sound->inGameLoopAudioSource) sound->inGameLoopAudioSource->Stop();
}

void SewingPanel::OnClothPress(bool pressed) {
    if (pressed)
        OnClothPressed();
    else
        OnClothReleased();
}

void SewingPanel::OnShareButtonClicked() {
    screens::playClick();
    // Sharing hands the picture to another app: a grown-up does it.
    GrownUpGate::Ask(*this, WayOut::Share, [this] { ShareNow(); });
}

// The logos take the buttons' place for kShareButtonsDelay, then OnButtonsEnable swaps them back.
// The swap happens even when there is no share service, so the screen always goes through the same
// steps.
void SewingPanel::ShareNow() {
    if (auto* share = Singleton<NativeShareTest>::Instance()) share->OnShare();
    if (buttons) buttons->setActive(false);
    if (logos) logos->setActive(true);
    invoke(kShareButtonsDelay, [this] { OnButtonsEnable(); });
}

void SewingPanel::OnButtonsEnable() {
    if (buttons) buttons->setActive(true);
    if (logos) logos->setActive(false);
}

void SewingPanel::OnFeedBackClicked() {
    screens::playClick();
    // The rating panel is pushed on top, whereas the two handlers below go back to a panel opened
    // earlier.
    if (auto* nav = GameNavigationController::Instance()) nav->PushPanel(GameState::RateUsPanel);
}

void SewingPanel::OnHomeButtonClicked() {
    screens::playClick();
    if (auto* nav = GameNavigationController::Instance()) nav->PopMenuToState(GameState::MainMenu);
}

void SewingPanel::OnBacktoSelectionClicked() {
    screens::playClick();
    if (auto* nav = GameNavigationController::Instance()) nav->PopMenuToState(GameState::SelectionScene);
}
