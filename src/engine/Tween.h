#pragma once
// Tweens: a value moved from `from` to `to` over `duration` seconds of game time. A tween plays
// while it is switched on; PlayForward / PlayReverse switch it on in a direction, ResetToBeginning
// puts it back to the start of its direction. Styles: once (switches itself off at the end and
// raises onFinished), loop, ping-pong.
#include "engine/Component.h"
#include "engine/Easing.h"
#include "engine/Event.h"
#include "engine/ReflectFwd.h"

namespace qe {

enum class TweenStyle { Once = 0, Loop = 1, PingPong = 2 };

template <>
struct EnumNames<TweenStyle> {
    static constexpr std::pair<const char*, int> values[] = {{"Once", 0}, {"Loop", 1}, {"PingPong", 2}};
};
template <>
struct EnumNames<easing::Curve> {
    static constexpr std::pair<const char*, int> values[] = {
        {"Linear", 0}, {"EaseIn", 1}, {"EaseOut", 2}, {"EaseInOut", 3}, {"BounceIn", 4}, {"BounceOut", 5}, {"Back", 6}};
};

class Tween : public Component {
public:
    float duration = 1;
    float delay = 0;
    TweenStyle style = TweenStyle::Once;
    easing::Curve curve = easing::Curve::Linear;
    Event onFinished;

    static void describe(TypeBuilder<Tween>& t);

    void PlayForward() { play(true); }
    void PlayReverse() { play(false); }
    void play(bool forward);
    void ResetToBeginning();
    // Jumps to a point of the course (0 start, 1 end) and applies it.
    void sample(float factor);
    float factor() const { return m_factor; }
    bool forward() const { return m_direction > 0; }

    void start() override;
    void update(float dt) override;

protected:
    virtual void apply(float eased) = 0;

private:
    float m_factor = 0;
    float m_direction = 1;
    float m_delayLeft = 0;
    bool m_begun = false;
};

class TweenPosition : public Tween {
public:
    Vec3 from, to;
    static void describe(TypeBuilder<TweenPosition>& t);
    std::string_view typeName() const override { return "TweenPosition"; }

protected:
    void apply(float e) override;
};

class TweenRotation : public Tween {
public:
    Vec3 from, to;  // angles in degrees
    static void describe(TypeBuilder<TweenRotation>& t);
    std::string_view typeName() const override { return "TweenRotation"; }

protected:
    void apply(float e) override;
};

class TweenScale : public Tween {
public:
    Vec3 from{1, 1, 1}, to{1, 1, 1};
    static void describe(TypeBuilder<TweenScale>& t);
    std::string_view typeName() const override { return "TweenScale"; }
    // The largest size (per axis, as a scale) it gives its object over its course, overshoot of
    // its curve included.
    Vec2 largest() const;

protected:
    void apply(float e) override;
};

// Fades the widget of its object, or every widget below the object when it has none.
class TweenAlpha : public Tween {
public:
    float from = 1, to = 0;
    static void describe(TypeBuilder<TweenAlpha>& t);
    std::string_view typeName() const override { return "TweenAlpha"; }

protected:
    void apply(float e) override;
};

class Object;
// The local matrix of `o` at the largest size a scale tween switched on on it will give it, and
// true; its own local matrix and false when no scale tween is on.
bool largestLocalMatrix(const Object& o, Affine& out);

}  // namespace qe
