/*
 * Turns a tween's progress into an eased value: apply() pins both ends to exactly 0 and 1, then
 * picks the formula, and bounceOut() serves both bounce curves.
 */
#pragma once
// Easing curves for tweens: pure functions from 0..1 to (about) 0..1.
#include <cmath>

namespace qe::easing {

enum class Curve { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, BounceIn = 4, BounceOut = 5, Back = 6 };

// Four parabolas meet end to end, each touching 1 where the next begins. For t = 0.5 the second
// applies: 0.5 - 0.5455 = -0.0455, giving 0.0156 + 0.75 = 0.766.
inline float bounceOut(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

inline float apply(Curve c, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (c) {
        case Curve::Linear:
            return t;
        case Curve::EaseIn:
            return 1 - std::cos(t * 1.5707963f);
        case Curve::EaseOut:
            return std::sin(t * 1.5707963f);
        case Curve::EaseInOut:
            return 0.5f - 0.5f * std::cos(t * 3.14159265f);
        case Curve::BounceIn:
            return 1 - bounceOut(1 - t);
        case Curve::BounceOut:
            return bounceOut(t);
        // Overshoots before settling: at t = 0.5, u is -0.5 and the result about 1.088.
        case Curve::Back: {
            const float s = 1.70158f;
            float u = t - 1;
            return 1 + u * u * ((s + 1) * u + s);
        }
    }
    return t;
}

}  // namespace qe::easing
