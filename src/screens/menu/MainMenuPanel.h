#pragma once
// The home screen: play, the rate-and-feedback popup, the privacy policy, more games and the
// switch for all sound (the app's global output volume, shared with the in-game settings menu).
#include "core/BasePanel.h"

namespace qe {
class Object;
}

class MainMenuPanel : public BasePanel {
public:
    qe::Object* soundOn = nullptr;   // the sound-on icon of the sound button
    qe::Object* soundOff = nullptr;  // the sound-off icon, drawn over the sound-on icon
    qe::Object* dummy = nullptr;     // a layout reference that no code uses

    static void describe(qe::TypeBuilder<MainMenuPanel>& t);
    std::string_view typeName() const override { return "MainMenuPanel"; }
    void start() override;

    void OnPlayButtonClicked();
    void OnWardrobeButtonClicked();
    void OnFeedBackClicked();
    void OnPrivacyPolicyButtonClicked();
    void OnMoreGamesButtonClicked();
    void OnSoundButtonClicked();
    // The small door to the grown-ups' corner, through the grown-ups' check.
    void OnGrownUpsButtonClicked();

private:
    // The sound button shows whether sound is on now: the global volume is its only state.
    void ShowSound();
};
