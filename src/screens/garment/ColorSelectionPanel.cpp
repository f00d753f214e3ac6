/*
 * Turns taps on the colour screen into a stored colour, tinted cloth and a guided order of tools.
 * A swatch's object name serves twice: as a key of the game manager's colour dictionary and, read
 * as a whole number, as the index into clothColor. Hands lead from swatch to tape to scissors;
 * each step hides the hand it answers, and the tape tap opens the scissors item to touch.
 */
#include "screens/garment/ColorSelectionPanel.h"

#include "core/EmitShineParticles.h"
#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/SoundManager.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/TouchArea.h"
#include "engine/WholeNumber.h"
#include "engine/World.h"
#include "platform/Log.h"
#include "screens/ScreenHelpers.h"
#include "services/AdvertisementManager.h"
#include "services/GoogleAnalytics.h"

void ColorSelectionPanel::awake() {
    BasePanel::awake();
    GoogleAnalytics::LogScreenView("Color Selection Screen");
    if (auto* ads = AdvertisementManager::Instance()) ads->ShowBannerAd();
}

void ColorSelectionPanel::OnColorSelected(qe::Object* pressed) {
    screens::playClick();
    GameManager* gm = Singleton<GameManager>::Instance();
    if (!gm || !pressed) return;
    const std::string& name = pressed->name();
    // A name outside the dictionary ends the tap here, with only the click heard.
    if (gm->DressColorDictionary.find(name) == gm->DressColorDictionary.end()) return;
    const std::optional<int> colour = qe::wholeNumber(name);
    if (!colour) return logError("the swatch name '" + name + "' is not a number");
    gm->dressColor = *colour;
    if (auto* sparkle = EmitShineParticles::Instance()) sparkle->EmitTheParticles();
    // With six cloth colours the indexes 0 to 5 pass; any other leaves the cloth and the hands as
    // they were.
    if (gm->dressColor < 0 || size_t(gm->dressColor) >= gm->clothColor.size()) {
        logError("no cloth colour " + std::to_string(gm->dressColor));
        return;
    }
    const qe::Color tint = gm->clothColor[size_t(gm->dressColor)];
    for (size_t i = 0; i < 3; ++i)
        if (i < _cloth.size() && _cloth[i]) _cloth[i]->tint = tint;
    showGesture(0, true);
    showGesture(2, false);
}

void ColorSelectionPanel::OnTapeSelected() {
    screens::playClick();
    // Switching the tape item's touch off first keeps this step from being tapped again.
    setItemTouch(0, false);
    showGesture(0, false);
    if (tapeOnScreen) tapeOnScreen->setActive(true);
    showGesture(1, true);
    setItemTouch(1, true);
}

void ColorSelectionPanel::OnScissorSelected() {
    screens::playClick();
    showGesture(1, false);
    if (scissorOnScreen) scissorOnScreen->setActive(true);
}

void ColorSelectionPanel::OnNextBtnClicked() {
    screens::playClick();
    if (auto* nav = GameNavigationController::Instance()) nav->PushPanel(GameState::DressCuttingPanel);
}

void ColorSelectionPanel::showGesture(size_t index, bool shown) {
    if (index < _gesture.size() && _gesture[index]) _gesture[index]->setActive(shown);
}

void ColorSelectionPanel::setItemTouch(size_t index, bool on) {
    // A missing item, or one without a touch area, is passed over silently.
    if (index >= mainGridItems.size() || !mainGridItems[index]) return;
    if (auto* area = mainGridItems[index]->get<qe::TouchArea>()) area->setEnabled(on);
}
