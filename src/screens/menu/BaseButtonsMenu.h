#pragma once
// A folding menu of a fixed shape: the menu button slides home, replay and sound buttons out and
// back in, every button gives a little "pop" (its scale animation), and the sound button's picture
// follows the game manager's isSoundPaused. Its home and replay handlers only animate and its
// sound handler changes no sound; the menu button stays dead after a press until toogleEnable runs
// (bind it, for example, to the end of the menu button's scale animation).
#include <string>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace qe {
class Object;
}

class BaseButtonsMenu : public qe::Component {
public:
    static constexpr const char* kSoundSprite = "button_sound";
    static constexpr const char* kMuteSprite = "button_mute";

    bool isMenuExpanded = false;
    bool isEnable = true;  // the menu button reacts only while this is true
    bool isNextButtonVisible = false;
    bool isBackButtonVisible = false;
    qe::Object* MenuButton = nullptr;    // carries a scale animation
    qe::Object* HomeButton = nullptr;    // position (slide out) and scale animations
    qe::Object* ReplayButton = nullptr;  // the same
    qe::Object* SoundButton = nullptr;   // the same, plus a sprite picture and a Button
    qe::Object* backButton = nullptr;    // optional
    qe::Object* nextButton = nullptr;    // optional

    static void describe(qe::TypeBuilder<BaseButtonsMenu>& t);
    std::string_view typeName() const override { return "BaseButtonsMenu"; }
    void start() override;
    void onDisable() override;

    void OnMenuButtonClicked();
    void OnHomeButtonClicked();
    void OnReplayButtonClicked();
    void OnSoundButtonClicked();
    void toogleEnable();
    void showNextButton();
    // Resets the object's scale animation to its beginning and plays it forward.
    void runScaleTween(qe::Object* target);

private:
    void hideOptionalButtons();
    void setSoundSprite(const std::string& name);
    void slide(qe::Object* button, bool out);
};
