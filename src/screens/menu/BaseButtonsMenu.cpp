/*
 * Slides the home, replay and sound buttons out and in by playing their position tweens forward or
 * in reverse, with isMenuExpanded holding the direction. An accepted press on the menu button
 * clears isEnable, and later presses do nothing until toogleEnable flips it back. The sound button
 * flips isSoundPaused in the game manager, and start reads that flag to show the mute picture.
 */
#include "screens/menu/BaseButtonsMenu.h"

#include "core/GameManager.h"
#include "engine/Button.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "platform/Log.h"
#include "screens/ScreenHelpers.h"

// Only hides: a next button shown by showNextButton goes again on disable, since that call leaves
// isNextButtonVisible as it was.
void BaseButtonsMenu::hideOptionalButtons() {
    if (backButton && !isBackButtonVisible) backButton->setActive(false);
    if (nextButton && !isNextButtonVisible) nextButton->setActive(false);
}

void BaseButtonsMenu::setSoundSprite(const std::string& name) {
    if (!SoundButton) {
        logError("no sound button to show '" + name + "' on");
        return;
    }
    if (auto* widget = SoundButton->get<qe::PictureWidget>()) widget->setSpriteName(name);
    if (auto* button = SoundButton->get<qe::Button>()) button->setAllSprites(name);
}

void BaseButtonsMenu::slide(qe::Object* button, bool out) {
    if (!button) return;
    if (auto* tween = button->get<qe::TweenPosition>()) {
        if (out)
            tween->PlayForward();
        else
            tween->PlayReverse();
    }
}

void BaseButtonsMenu::start() {
    isMenuExpanded = false;
    isEnable = true;
    hideOptionalButtons();
    GameManager* manager = Singleton<GameManager>::Instance();
    if (manager && manager->isSoundPaused) setSoundSprite(kMuteSprite);
}

void BaseButtonsMenu::runScaleTween(qe::Object* target) {
    if (!target) return;
    if (auto* tween = target->get<qe::TweenScale>()) {
        // Without the reset, a tween already at its end would have nothing left to play on a
        // second press.
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}

void BaseButtonsMenu::OnMenuButtonClicked() {
    if (!isEnable) return;
    isEnable = false;
    runScaleTween(MenuButton);
    // Flipped before the slides, which take the new value: the first press makes it true and
    // slides out, the next makes it false and slides back.
    isMenuExpanded = !isMenuExpanded;
    slide(HomeButton, isMenuExpanded);
    slide(ReplayButton, isMenuExpanded);
    slide(SoundButton, isMenuExpanded);
    if (qe::World* w = world()) w->log().info("Menu Button Clicked");
}

void BaseButtonsMenu::OnHomeButtonClicked() {
    runScaleTween(HomeButton);
    if (qe::World* w = world()) w->log().info("Home Button Clicked");
}

void BaseButtonsMenu::OnReplayButtonClicked() {
    runScaleTween(ReplayButton);
    if (qe::World* w = world()) w->log().info("Replay Button Clicked");
}

void BaseButtonsMenu::OnSoundButtonClicked() {
    if (GameManager* manager = Singleton<GameManager>::Instance()) {
        if (manager->isSoundPaused) {
            manager->isSoundPaused = false;
            setSoundSprite(kSoundSprite);
        } else {
            manager->isSoundPaused = true;
            setSoundSprite(kMuteSprite);
        }
    } else {
        logError("no game manager to keep the sound switch in");
    }
    runScaleTween(SoundButton);
}

// A flip, not a set: one call for each accepted press, as an extra one turns the menu button off.
void BaseButtonsMenu::toogleEnable() {
    isEnable = !isEnable;
}

void BaseButtonsMenu::showNextButton() {
    if (nextButton) nextButton->setActive(true);
}

void BaseButtonsMenu::onDisable() {
    if (isMenuExpanded) OnMenuButtonClicked();
    hideOptionalButtons();
}
