#pragma once
// The tray of stickers beside the stage (objects "1" to "N", one sticker each, pictures and no
// words). A finger pressed on one carries a copy of it; let go, the screen is asked whether it
// sticks (on the garment under it), else it slides back into the tray. A sticker lifted off a
// garment (a long press on the stage) is carried the same way.
#include <functional>
#include <optional>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "platform/Math.h"

namespace qe {
class Object;
}

class StickerTray : public qe::Component {
public:
    float slideSeconds = 0.25f;
    // A sticker of this kind let go at a canvas point: true when it stuck.
    std::function<bool(int kind, qe::Vec2 canvasPoint)> onDrop;
    // How big a sticker is drawn once it is over the stage, in canvas pixels.
    std::function<float()> stuckSize;

    static void describe(qe::TypeBuilder<StickerTray>& t);
    std::string_view typeName() const override { return "StickerTray"; }
    void update(float deltaTime) override;
    void onPointerPress(bool pressed) override;
    void onPointerMove(qe::Vec2 canvasDelta) override;

    // The carried sticker: picked up at a canvas point, moved, let go.
    void Carry(int kind, qe::Vec2 canvasPoint);
    void MoveTo(qe::Vec2 canvasPoint);
    void LetGo(qe::Vec2 canvasPoint);
    bool carrying() const { return m_carried != nullptr && !m_sliding; }

private:
    int kindAt(qe::Vec2 canvasPoint) const;
    qe::Object* slot(int kind) const;
    qe::Vec2 toLocal(qe::Vec2 canvasPoint) const;
    void drop();

    qe::Object* m_carried = nullptr;
    int m_kind = 0;
    bool m_sliding = false;
    qe::Vec2 m_from, m_to;
    float m_slide = 0;
};
