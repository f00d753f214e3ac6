// Tweens stepped by game time, and the easing curves they use.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestKit.h"
#include "engine/Easing.h"
#include "engine/Label.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/Tween.h"
#include "engine/World.h"

namespace {

using qe::easing::Curve;

class TweenTest : public ::testing::Test {
protected:
    // Stepped at 60 frames a second, so 30 frames are half a second. run, world and object are
    // initialised in this order, and each needs the one before it.
    enginetest::Stepper run{60};
    qe::World& world = run.world;
    qe::Object* object = world.createObject("Mover");
    int finished = 0;

    // A linear move from (0, 0) to (120, 60) over one second, switched off until played.
    qe::TweenPosition* mover(qe::TweenStyle style = qe::TweenStyle::Once, bool startOn = false) {
        auto* t = object->add<qe::TweenPosition>();
        t->from = {0, 0};
        t->to = {120, 60};
        t->duration = 1;
        t->style = style;
        t->onFinished.listen([this](const qe::EventArgs&) { ++finished; });
        // A tween that has just been added is on. It is switched off before the first frame, so
        // nothing has moved yet when a test plays it.
        if (!startOn) t->setEnabled(false);
        return t;
    }
    float x() const { return object->localPosition().x; }
};

TEST_F(TweenTest, PlayForwardMovesToTheEndInItsDurationThenSwitchesOff) {
    auto* t = mover();
    run.frames(10);
    EXPECT_FLOAT_EQ(x(), 0) << "a switched-off tween does not play";

    t->PlayForward();
    run.frames(30);
    // Half of the way after half a second. The tolerance is for time summed in steps of 1/60; the
    // end is checked more tightly, since the tween has to land on its target.
    EXPECT_NEAR(x(), 60, 0.01);
    EXPECT_NEAR(object->localPosition().y, 30, 0.01);
    EXPECT_TRUE(t->enabled());
    run.frames(29);
    EXPECT_EQ(finished, 0);
    run.frame();  // the 60th frame: one second
    EXPECT_FLOAT_EQ(x(), 120);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(t->enabled());
    run.frames(30);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, PlayReverseGoesBackFromWhereItIs) {
    auto* t = mover();
    t->PlayForward();
    run.frames(30);
    // Turned round at 60, the way back takes as long as the way there: 15 frames to 30, 15 more to
    // 0. The broken-off forward run did not count as finished, so arriving back is the first
    // finish.
    t->PlayReverse();
    EXPECT_FALSE(t->forward());
    run.frames(15);
    EXPECT_NEAR(x(), 30, 0.01);
    run.frames(15);
    EXPECT_FLOAT_EQ(x(), 0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(t->enabled());
}

TEST_F(TweenTest, ResetToBeginningJumpsToTheStartOfTheCurrentDirection) {
    auto* t = mover();
    t->PlayForward();
    run.frames(20);
    t->ResetToBeginning();
    EXPECT_FLOAT_EQ(x(), 0);
    EXPECT_FLOAT_EQ(t->factor(), 0);
    t->PlayReverse();
    t->ResetToBeginning();
    EXPECT_FLOAT_EQ(x(), 120) << "the beginning of a reverse course is its end";

    // A finished tween plays again after a reset.
    t->PlayForward();
    // The reset left the tween at 120, the end of the forward course, so this run has no way to
    // go; it finishes once, however many frames pass.
    run.frames(60);
    EXPECT_EQ(finished, 1);
    // The last direction played was forward, so this goes back to 0 and the next run covers the
    // whole way.
    t->ResetToBeginning();
    t->PlayForward();
    run.frames(60);
    EXPECT_EQ(finished, 2);
    EXPECT_FLOAT_EQ(x(), 120);
}

TEST_F(TweenTest, SwitchingOffPausesWhereItIsAndSwitchingOnGoesOn) {
    auto* t = mover(qe::TweenStyle::Once, true);  // on from the start, as a layout's default
    run.frames(15);
    t->setEnabled(false);
    float held = x();
    EXPECT_NEAR(held, 30, 0.01);
    run.frames(30);
    EXPECT_FLOAT_EQ(x(), held);
    t->setEnabled(true);
    // 15 frames before the pause and 45 after it make the full 60; the 30 in between do not count.
    run.frames(45);
    EXPECT_FLOAT_EQ(x(), 120);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, ADelayHoldsTheStartAndTimeScaleZeroHoldsEverything) {
    auto* t = mover();
    // The delay uses up the first 30 frames, so after 45 the tween has played for 0.25 s and
    // stands at a quarter of 120.
    t->delay = 0.5f;
    t->PlayForward();
    run.frames(30);
    EXPECT_NEAR(x(), 0, 0.01);
    run.frames(15);
    EXPECT_NEAR(x(), 30, 0.01);
    world.setTimeScale(0);
    run.frames(100);
    EXPECT_NEAR(x(), 30, 0.01);
}

TEST_F(TweenTest, AFrameWithoutGameTimeDoesNotFinishATweenThatHasJustBegun) {
    auto* t = mover();
    t->PlayForward();
    world.setTimeScale(0);  // a pause right after the tween was played
    // These frames advance game time by nothing, first through the time scale and then through the
    // pause. A step of zero must not pass for the end of the course.
    run.frames(3);
    world.setPaused(true);
    world.setTimeScale(1);
    run.frames(3);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(t->enabled());
    world.setPaused(false);
    run.frames(60);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(x(), 120);
}

struct FrameRateCase {
    double fps;
    float duration;
};

class TweenEndTest : public ::testing::TestWithParam<FrameRateCase> {};

// At 144 frames a second, 10 s take 1440 steps, where rounding in a summed time could push the end
// a frame off. The tween has to be on after 1439 frames and off after 1440.
TEST_P(TweenEndTest, AOnceTweenEndsOnTheFrameThatReachesItsDuration) {
    const FrameRateCase& c = GetParam();
    enginetest::Stepper run{c.fps};
    auto* t = run.world.createObject("Mover")->add<qe::TweenScale>();
    t->to = {2, 2, 1};
    t->duration = c.duration;
    int frames = int(std::lround(c.duration * c.fps));
    run.frames(frames - 1);
    EXPECT_TRUE(t->enabled());
    run.frame();
    EXPECT_FALSE(t->enabled()) << "finished after " << frames << " frames";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, TweenEndTest,
                         ::testing::Values(FrameRateCase{60, 0.5f}, FrameRateCase{50, 1.0f}, FrameRateCase{144, 2.0f},
                                           FrameRateCase{30, 1.2f}, FrameRateCase{144, 10.0f}),
                         [](const auto& info) {
                             // Test names take only letters, digits and underscores, so the
                             // duration is written in milliseconds: 0.5 s at 60 gives 60Fps500ms.
                             return std::to_string(int(info.param.fps)) + "Fps" +
                                    std::to_string(int(std::lround(info.param.duration * 1000))) + "ms";
                         });

TEST_F(TweenTest, PingPongGoesBackAndForthWithoutEnding) {
    mover(qe::TweenStyle::PingPong, true);
    run.frames(90);  // 1.5 s: half way back
    EXPECT_NEAR(x(), 60, 0.05);
    run.frames(30);  // 2 s: at the start again
    EXPECT_NEAR(x(), 0, 0.05);
    run.frames(30);  // 2.5 s: half way out
    EXPECT_NEAR(x(), 60, 0.05);
    run.frames(600);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(object->get<qe::TweenPosition>()->enabled());
}

TEST_F(TweenTest, LoopStartsOverAtTheEnd) {
    mover(qe::TweenStyle::Loop, true);
    // One whole course and a quarter of the next: the tween has jumped back to 0 and gone 30 of
    // 120.
    run.frames(75);  // 1.25 s
    EXPECT_NEAR(x(), 30, 0.05);
    EXPECT_EQ(finished, 0);
}

TEST_F(TweenTest, OtherTweensDriveRotationScaleAndAlpha) {
    auto* rot = object->add<qe::TweenRotation>();
    rot->to = {0, 0, 90};
    auto* scale = object->add<qe::TweenScale>();
    scale->from = {1, 1, 1};
    scale->to = {2, 3, 1};
    // TweenAlpha fades the widget if its object has one and the object's group alpha otherwise.
    // Neither tween is given an end value here; the default one is 0.
    auto* pic = object->add<qe::PictureWidget>();
    auto* alpha = object->add<qe::TweenAlpha>();
    qe::Object* group = world.createObject("Group");
    auto* groupFade = group->add<qe::TweenAlpha>();
    for (qe::Tween* t : std::initializer_list<qe::Tween*>{rot, scale, alpha, groupFade}) t->duration = 0.5f;
    run.frames(30);
    EXPECT_NEAR(object->localRotation().zDegrees(), 90, 0.01);
    EXPECT_FLOAT_EQ(object->localScale().x, 2);
    EXPECT_FLOAT_EQ(object->localScale().y, 3);
    EXPECT_FLOAT_EQ(pic->opacity, 0) << "a widget on the object is faded";
    EXPECT_FLOAT_EQ(group->groupAlpha(), 0) << "without a widget the object's group is faded";
}

struct EaseCase {
    Curve curve;
    float half;  // value at 0.5
};

class EasingTest : public ::testing::TestWithParam<EaseCase> {};

std::string curveName(Curve c) {
    // The names become test names, so two cases with the same curve would clash: GoogleTest
    // rejects duplicates.
    for (auto& [name, value] : qe::EnumNames<Curve>::values)
        if (value == int(c)) return name;
    return "Unknown";
}

TEST_P(EasingTest, CurvesStartAtZeroEndAtOneAndPassTheirMidpoint) {
    const EaseCase& c = GetParam();
    EXPECT_FLOAT_EQ(qe::easing::apply(c.curve, 0), 0);
    EXPECT_FLOAT_EQ(qe::easing::apply(c.curve, 1), 1);
    EXPECT_NEAR(qe::easing::apply(c.curve, 0.5f), c.half, 1e-4);
    EXPECT_FLOAT_EQ(qe::easing::apply(c.curve, -0.2f), 0) << "clamped below";
    EXPECT_FLOAT_EQ(qe::easing::apply(c.curve, 1.3f), 1) << "clamped above";
}

// In and out curves mirror each other, so their midpoints add up to 1: 0.292893 and 0.707107,
// 0.234375 and 0.765625. Back is above 1 at half way because it overshoots and then returns.
INSTANTIATE_TEST_SUITE_P(Curves, EasingTest,
                         ::testing::Values(EaseCase{Curve::Linear, 0.5f}, EaseCase{Curve::EaseIn, 0.292893f},
                                           EaseCase{Curve::EaseOut, 0.707107f}, EaseCase{Curve::EaseInOut, 0.5f},
                                           EaseCase{Curve::BounceIn, 0.234375f}, EaseCase{Curve::BounceOut, 0.765625f},
                                           EaseCase{Curve::Back, 1.087698f}),
                         [](const auto& info) { return curveName(info.param.curve); });

TEST(EasingShapeTest, BounceOutNeverLeavesTheRangeAndBackOvershoots) {
    float highest = 0;
    for (int i = 0; i <= 1000; ++i) {
        float t = float(i) / 1000;
        float b = qe::easing::apply(Curve::BounceOut, t);
        EXPECT_GE(b, 0);
        // The extra 0.0001 leaves room for float rounding near the top.
        EXPECT_LE(b, 1.0001f);
        highest = std::max(highest, qe::easing::apply(Curve::Back, t));
    }
    EXPECT_GT(highest, 1.05f);
}

}  // namespace
