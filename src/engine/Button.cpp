/*
 * Shows a press by swapping the widget's sprite and scaling the object, and undoes the scaling on
 * release or when the button is disabled.
 */
#include "engine/Button.h"

#include "engine/Object.h"
#include "engine/PictureWidget.h"

namespace qe {

void Button::showSprite(const std::string& name) {
    if (name.empty()) return;
    if (auto* w = object()->get<PictureWidget>())
        if (w->spriteName != name) w->setSpriteName(name);
}

void Button::setAllSprites(const std::string& name) {
    normalSprite = hoverSprite = pressedSprite = disabledSprite = name;
    showSprite(name);
}

void Button::onPointerPress(bool pressed) {
    showSprite(pressed ? pressedSprite : normalSprite);
    if (pressedScale == 1) return;
    if (pressed && !m_scaled) {
        // Taken only while unscaled: with a pressedScale of 0.9, a repeated press would otherwise
        // save 0.9 as the rest scale and shrink to 0.81.
        m_restScale = object()->localScale();
        object()->setLocalScale(m_restScale * pressedScale);
        m_scaled = true;
    } else if (!pressed && m_scaled) {
        object()->setLocalScale(m_restScale);
        m_scaled = false;
    }
}

void Button::onDisable() {
    if (m_scaled) {
        object()->setLocalScale(m_restScale);
        m_scaled = false;
    }
}

}  // namespace qe
