/*
 * Sorts one touch into a tap, a sticker lift or neither. A press records its time and place,
 * update() turns a long enough hold into a lift, and moving past the drag threshold first rules
 * out both. The click comes after the release and counts as a tap only if the mode is still
 * Pressed.
 */
#include "screens/wardrobe/WardrobeStage.h"

#include "engine/Layout.h"
#include "engine/World.h"

void WardrobeStage::update(float) {
    qe::World* w = world();
    if (!w || m_mode != Mode::Pressed || w->time() - m_pressedAt < holdSeconds) return;
    if (!stickerAt || !stickerAt(m_pressPoint)) {
        m_mode = Mode::Moved;  // held on the cloth: neither a tap nor a lift
        return;
    }
    // onLift's sticker kind serves as a yes or no: 0 means nothing came off.
    m_mode = onLift && onLift(m_pressPoint) ? Mode::Lifted : Mode::Moved;
    // Places the sticker under the finger at once, without waiting for a move.
    if (m_mode == Mode::Lifted && onCarry) onCarry(w->pointerPosition());
}

void WardrobeStage::onPointerPress(bool pressed) {
    qe::World* w = world();
    if (!w) return;
    if (pressed) {
        m_mode = Mode::Pressed;
        m_pressedAt = w->time();
        m_pressPoint = w->pointerPosition();
        return;
    }
    if (m_mode == Mode::Lifted && onLetGo) onLetGo(w->pointerPosition());
    if (m_mode != Mode::Pressed) m_mode = Mode::Moved;  // the click that follows is no tap
}

void WardrobeStage::onPointerMove(qe::Vec2) {
    qe::World* w = world();
    if (!w) return;
    if (m_mode == Mode::Lifted) {
        if (onCarry) onCarry(w->pointerPosition());
    } else if (m_mode == Mode::Pressed && (w->pointerPosition() - m_pressPoint).length() > qe::World::kDragThreshold) {
        m_mode = Mode::Moved;
    }
}

void WardrobeStage::onPointerClick() {
    if (m_mode == Mode::Pressed && onTap) onTap();
    m_mode = Mode::Idle;
}
