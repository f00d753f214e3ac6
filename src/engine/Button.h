#pragma once
// The look of a pressable control: sprite names for its states and a gentle press feedback.
// Its touch area (a TouchArea on the same object) carries the events.
#include <string>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace qe {

class PictureWidget;
class TouchArea;

class Button : public Component {
public:
    std::string normalSprite, hoverSprite, pressedSprite, disabledSprite;
    float pressedScale = 1;  // scale of the object while pressed (1: no change)

    static void describe(TypeBuilder<Button>& t);
    std::string_view typeName() const override { return "Button"; }
    void onPointerPress(bool pressed) override;
    void onDisable() override;
    // Sets the sprite of the widget and all four state sprite names to one name.
    void setAllSprites(const std::string& name);

private:
    void showSprite(const std::string& name);
    bool m_scaled = false;
    Vec3 m_restScale;
};

}  // namespace qe
