#pragma once
// The wardrobe's photo as a fashion show: the curtain opens on a little stage with lights, the
// character on the stage twirls, and at the end of the twirl the photo is taken (the camera's
// flash, the character with its garments and stickers, the backdrop, and nothing a child presses),
// then the curtain closes again.
#include <functional>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace qe {
class Object;
}

class CaptureScreenShot;
class WardrobeCharacter;

class FashionShow : public qe::Component {
public:
    qe::Object* show = nullptr;  // the backdrop, curtains and lights, shown for the show
    qe::Object* curtainLeft = nullptr;
    qe::Object* curtainRight = nullptr;
    qe::Object* lights = nullptr;
    CaptureScreenShot* camera = nullptr;
    float openSeconds = 0.6f;   // the curtain opening (and closing)
    float twirlSeconds = 1.0f;  // the model's turn before the photo
    float curtainTravel = 560;  // how far each half of the curtain draws aside

    std::function<WardrobeCharacter*()> model;  // the character on the stage
    std::function<void()> onTwirl;              // the turn begins (its sound)

    static void describe(qe::TypeBuilder<FashionShow>& t);
    std::string_view typeName() const override { return "FashionShow"; }
    void awake() override;
    void onDisable() override;

    // The camera button.
    void Open();
    bool playing() const { return m_playing; }

private:
    qe::Task Play();
    void place(float open);
    void keepControlsOut();
    void finish();

    bool m_playing = false;
    float m_leftX = 0, m_rightX = 0;
};
