#include "screens/menu/Setting.h"

#include "core/GameNavigationController.h"
#include "core/GrownUpGate.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/TouchArea.h"
#include "engine/Tween.h"
#include "screens/ScreenHelpers.h"

void Setting::showMusicPicture(qe::Picture* picture) {
    if (!musicBtn) {
        logError("no sound button to show the sound state on");
        return;
    }
    if (auto* widget = musicBtn->get<qe::PictureWidget>()) widget->setPicture(picture);
}

void Setting::start() {
    showMusicPicture(screens::globalVolume(*this) != 0 ? musicOn : musicOff);
}

void Setting::OnClick() {
    screens::playClick();
    const bool unfold = !flag;
    for (qe::Object* button : buttons) {
        if (!button) continue;
        if (auto* slide = button->get<qe::TweenPosition>()) {
            if (unfold)
                slide->PlayForward();
            else
                slide->PlayReverse();
        }
        if (auto* area = button->get<qe::TouchArea>()) area->setEnabled(unfold);
    }
    flag = unfold;
}

void Setting::HomeBtnCallBack() {
    if (auto* nav = screens::navigation(*this)) nav->PopMenuToState(GameState::MainMenu);
}

void Setting::SoundOnBtnCallBack() {
    screens::playClick();
    if (screens::globalVolume(*this) != 0) {
        // The second click starts before the volume drops: two clicks are heard at once.
        screens::playClick();
        screens::setGlobalVolume(*this, 0);
        showMusicPicture(musicOff);
    } else {
        // The volume goes up before the click is played, as at volume 0 the click would not be
        // heard.
        screens::setGlobalVolume(*this, 1);
        screens::playClick();
        showMusicPicture(musicOn);
    }
}

// The photo itself is the camera button's other handler (CaptureScreenShot.CameraBtnClick).
void Setting::OnCameraButtonClicked() {
    screens::playClick();
}

void Setting::OnRefreshButtonclicked() {
    screens::playClick();
    auto* nav = screens::navigation(*this);
    if (!nav) return;
    // Popping to the front state itself makes the current screen start over from its layout.
    nav->PopMenuToState(nav->NavigationStackPeek());
}

void Setting::OnPopupBtnClicked() {
    // Taking the consent back ends the garment in progress and is a grown-up's decision.
    GrownUpGate::Ask(*this, WayOut::ConsentWithdrawal, [this] {
        if (auto* nav = screens::navigation(*this)) nav->PushPanel(GameState::GDPRConsentWithdrawalPopup);
    });
}
