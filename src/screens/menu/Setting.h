#pragma once
// The in-game folding menu that acts: the menu button slides its buttons out and back in; the
// buttons take the player home, mute and unmute all sound (the app's global output volume, shared
// with the main menu), take a photo (with CaptureScreenShot on the same button), restart the
// current screen and open the consent withdrawal popup.
#include <vector>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace qe {
class Object;
class Picture;
}  // namespace qe

class Setting : public qe::Component {
public:
    // The menu's buttons; each carries a position animation (its slide out) and a touch area.
    std::vector<qe::Object*> buttons;
    bool flag = false;                // true while the menu is unfolded
    qe::Object* musicBtn = nullptr;   // the sound button (it has a picture widget)
    qe::Picture* musicOn = nullptr;   // shown on the sound button while sound is on
    qe::Picture* musicOff = nullptr;  // shown while sound is muted

    static void describe(qe::TypeBuilder<Setting>& t);
    std::string_view typeName() const override { return "Setting"; }
    void start() override;

    void OnClick();
    void HomeBtnCallBack();
    void SoundOnBtnCallBack();
    void OnCameraButtonClicked();
    void OnRefreshButtonclicked();
    void OnPopupBtnClicked();

private:
    void showMusicPicture(qe::Picture* picture);
};
