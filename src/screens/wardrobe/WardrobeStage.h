#pragma once
// The stage's own touch: a tap swaps the character on it; a finger held still on a sticker for a
// moment lifts the sticker off the garment, and the finger carries it on (let go on the garment, it
// sticks there again; anywhere else it goes back to the tray).
#include <functional>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "platform/Math.h"

class WardrobeStage : public qe::Component {
public:
    float holdSeconds = 0.5f;  // how long a finger rests on a sticker before it comes off

    std::function<void()> onTap;
    // Lifts the sticker under a canvas point off the worn garment: its kind, or 0 for none there.
    std::function<int(qe::Vec2 canvasPoint)> onLift;
    // While a lifted sticker is carried: the finger moved, the finger let go.
    std::function<void(qe::Vec2 canvasPoint)> onCarry;
    std::function<void(qe::Vec2 canvasPoint)> onLetGo;
    // Whether a finger resting at a canvas point would lift a sticker.
    std::function<bool(qe::Vec2 canvasPoint)> stickerAt;

    static void describe(qe::TypeBuilder<WardrobeStage>& t);
    std::string_view typeName() const override { return "WardrobeStage"; }
    void update(float deltaTime) override;
    void onPointerPress(bool pressed) override;
    void onPointerMove(qe::Vec2 canvasDelta) override;
    void onPointerClick() override;

private:
    enum class Mode { Idle, Pressed, Moved, Lifted };
    Mode m_mode = Mode::Idle;
    double m_pressedAt = 0;
    qe::Vec2 m_pressPoint;
};
