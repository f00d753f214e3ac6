#pragma once
// The camera button's photo: a flash, the screen's buttons, hints and ads left out and a logo shown
// while the gallery picture is taken, then everything back as it was.
#include <vector>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace qe {
class Object;
}

class CaptureScreenShot : public qe::Component {
public:
    // A full-screen flash picture, shown for 0.2 s.
    qe::Object* cameraFlashObject = nullptr;
    // The screen's buttons, hidden while the picture is taken.
    std::vector<qe::Object*> buttons;
    // A logo overlay, shown while the picture is taken.
    qe::Object* logos = nullptr;

    static void describe(qe::TypeBuilder<CaptureScreenShot>& t);
    std::string_view typeName() const override { return "CaptureScreenShot"; }

    // The photo shows the game's picture: from the press until the buttons come back, every
    // control, hint and ad of the screen is left out (drawn and touched no more), whatever it is
    // named; the buttons above are hidden besides. Gone before that, the menu lets them back in.
    void CameraBtnClick();
    void SetCameraFlashOff();
    void EnableButtons();
    void onDisable() override;

private:
    void leaveFurnitureOut(bool out);
    bool m_leftOut = false;
};
