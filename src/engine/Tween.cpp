#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/Label.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/World.h"

namespace qe {

namespace {
constexpr float kEndTolerance = 1e-4f;
}  // namespace

void Tween::play(bool fwd) {
    // The factor is left where it is, so a tween reversed at 0.4 runs from 0.4 back to 0. To
    // repeat a finished course in the same direction, call ResetToBeginning() as well, or it ends
    // again at once after its delay.
    m_direction = fwd ? 1.0f : -1.0f;
    m_delayLeft = delay;
    m_begun = true;
    setEnabled(true);
}

void Tween::ResetToBeginning() {
    // The start is 0 when running forward and 1 in reverse. The value is applied immediately, but
    // the tween isn't switched on.
    m_factor = m_direction > 0 ? 0.0f : 1.0f;
    m_delayLeft = delay;
    apply(easing::apply(curve, m_factor));
}

void Tween::sample(float f) {
    m_factor = f;
    apply(easing::apply(curve, f));
}

void Tween::start() {
    // A delay already armed by play() is kept.
    if (!m_begun) m_delayLeft = delay;
}

void Tween::update(float dt) {
    // A tween that plays for ever is a decoration: it rests with the others.
    if (style != TweenStyle::Once)
        if (World* w = world()) dt *= w->decorationPace();
    if (m_delayLeft > 0) {
        m_delayLeft -= dt;
        if (m_delayLeft > 0) return;
        dt = -m_delayLeft;
        m_delayLeft = 0;
    }
    float step = duration > 0 ? dt / duration : 1.0f;
    m_factor += step * m_direction;
    bool finished = false;
    switch (style) {
        case TweenStyle::Once:
            // Only the end it runs towards finishes it (a frame without game time at the start
            // of a forward course is no end). The tolerance absorbs the rounding of the summed
            // steps, so that a course ends on the frame that reaches its duration.
            if (m_direction > 0 ? m_factor >= 1 - kEndTolerance : m_factor <= kEndTolerance) {
                m_factor = m_direction > 0 ? 1.0f : 0.0f;
                finished = true;
            } else {
                m_factor = std::clamp(m_factor, 0.0f, 1.0f);
            }
            break;
        case TweenStyle::Loop:
            while (m_factor > 1) m_factor -= 1;
            while (m_factor < 0) m_factor += 1;
            break;
        case TweenStyle::PingPong:
            if (m_factor > 1) {
                m_factor = 2 - m_factor;
                m_direction = -m_direction;
            } else if (m_factor < 0) {
                m_factor = -m_factor;
                m_direction = -m_direction;
            }
            break;
    }
    apply(easing::apply(curve, m_factor));
    if (finished) {
        setEnabled(false);
        onFinished.fire(EventArgs{object(), false});
    }
}

void TweenPosition::apply(float e) {
    object()->setLocalPosition(lerp(from, to, e));
}

void TweenRotation::apply(float e) {
    Vec3 a = lerp(from, to, e);
    object()->setLocalRotation(Quat::fromEulerDegrees(a.x, a.y, a.z));
}

void TweenScale::apply(float e) {
    object()->setLocalScale(lerp(from, to, e));
}

Vec2 TweenScale::largest() const {
    // The curves are smooth between their few turning points: a fine sampling finds the peak.
    constexpr int kSamples = 256;
    // Both ends count outright, and the loop samples what lies between. Absolute values are used
    // because a negative scale mirrors the object but covers the same size.
    Vec2 out{std::max(std::fabs(from.x), std::fabs(to.x)), std::max(std::fabs(from.y), std::fabs(to.y))};
    for (int i = 1; i < kSamples; ++i) {
        const Vec3 s = lerp(from, to, easing::apply(curve, float(i) / kSamples));
        out.x = std::max(out.x, std::fabs(s.x));
        out.y = std::max(out.y, std::fabs(s.y));
    }
    return out;
}

bool largestLocalMatrix(const Object& o, Affine& out) {
    for (auto& cp : o.components()) {
        auto* t = dynamic_cast<const TweenScale*>(cp.get());
        if (!t || !t->enabled()) continue;
        const Vec2 s = t->largest();
        // Only the scale is replaced by its peak; position and rotation are the present ones. The
        // first scale tween that is switched on decides.
        out = Affine::trs({o.localPosition().x, o.localPosition().y}, o.localRotation().zDegrees(), s);
        return true;
    }
    out = o.localMatrix();
    return false;
}

void TweenAlpha::apply(float e) {
    float a = lerp(from, to, e);
    if (auto* p = object()->get<PictureWidget>())
        p->opacity = a;
    else if (auto* l = object()->get<Label>())
        l->opacity = a;
    else
        object()->setGroupAlpha(a);
}

}  // namespace qe
