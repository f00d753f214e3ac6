#pragma once
// The camera button's photo: a flash, the screen's buttons hidden and a logo shown while the
// gallery picture is taken, then everything back as it was.
#include <vector>

#include "engine/Reflect.h"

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

    void CameraBtnClick();
    void SetCameraFlashOff();
    void EnableButtons();
};
