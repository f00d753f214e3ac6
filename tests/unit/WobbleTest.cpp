// The wobble that answers a touch: its swing dies away, and its object comes back exactly to where
// it was, however often it is tapped and whenever it is hidden.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestKit.h"
#include "engine/Object.h"
#include "engine/Wobble.h"
#include "engine/World.h"

namespace {

struct SwingCase {
    const char* name;
    float swings;
};

class WobbleSwing : public ::testing::TestWithParam<SwingCase> {};

// Each swing peaks on the other side from the one before, lower, and the course starts and ends
// at rest.
TEST_P(WobbleSwing, SwingsFromSideToSideEachLowerAndEndsAtRest) {
    const float n = GetParam().swings;
    EXPECT_EQ(qe::Wobble::swing(0, n), 0);
    EXPECT_EQ(qe::Wobble::swing(1, n), 0);
    float lastPeak = 2;
    int lastSign = 0;
    for (int k = 0; k < int(n); ++k) {
        const float peak = qe::Wobble::swing((k + 0.5f) / n, n);
        const int sign = peak > 0 ? 1 : -1;
        EXPECT_LT(std::fabs(peak), lastPeak) << "swing " << k;
        EXPECT_NE(sign, lastSign) << "swing " << k;
        lastPeak = std::fabs(peak);
        lastSign = sign;
    }
    for (int i = 0; i <= 200; ++i) EXPECT_LE(std::fabs(qe::Wobble::swing(i / 200.0f, n)), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Swings, WobbleSwing,
                         ::testing::Values(SwingCase{"One", 1}, SwingCase{"Three", 3}, SwingCase{"Six", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

class WobbleTest : public ::testing::Test {
protected:
    enginetest::Stepper run{60};
    qe::World& world = run.world;
    qe::Object* toy = world.createObject("Toy");
    qe::Vec3 restPosition{40, -20, 3}, restScale{1.5f, 1.5f, 1};
    qe::Quat restRotation = qe::Quat::fromZDegrees(15);

    qe::Wobble* wobble(float angle, float swell, float sway) {
        toy->setLocalPosition(restPosition);
        toy->setLocalRotation(restRotation);
        toy->setLocalScale(restScale);
        auto* w = toy->add<qe::Wobble>();
        w->duration = 0.5f;
        w->swings = 3;
        w->angle = angle;
        w->swell = swell;
        w->sway = sway;
        run.frame();
        return w;
    }
    void expectAtRest() const {
        EXPECT_EQ(toy->localPosition(), restPosition);
        EXPECT_EQ(toy->localRotation(), restRotation);
        EXPECT_EQ(toy->localScale(), restScale);
    }
};

TEST_F(WobbleTest, PlayRocksSwellsAndSwaysThenSettlesExactlyWhereItWas) {
    qe::Wobble* w = wobble(10, 0.2f, 12);
    w->Play();
    run.frames(5);  // a twelfth of a second: high in the first swing
    EXPECT_TRUE(w->playing());
    EXPECT_GT(toy->localRotation().zDegrees() - 15, 4);
    EXPECT_GT(toy->localScale().x, restScale.x * 1.08f);
    EXPECT_GT(toy->localPosition().x - restPosition.x, 5);
    EXPECT_EQ(toy->localPosition().y, restPosition.y) << "it sways sideways only";
    run.frames(10);  // a quarter of a second: the top of the second swing, on the other side
    EXPECT_LT(toy->localRotation().zDegrees() - 15, 0);
    EXPECT_LT(toy->localPosition().x, restPosition.x);
    EXPECT_GT(toy->localScale().x, restScale.x) << "it swells on either side";
    run.frames(14);
    EXPECT_TRUE(w->playing());
    run.frame();  // half a second in all
    EXPECT_FALSE(w->playing());
    expectAtRest();
}

TEST_F(WobbleTest, TappedAgainHalfwayItStartsOverFromTheSameRest) {
    qe::Wobble* w = wobble(10, 0.2f, 12);
    for (int tap = 0; tap < 6; ++tap) {
        w->Play();
        run.frames(4);
    }
    EXPECT_TRUE(w->playing());
    run.frames(25);
    EXPECT_TRUE(w->playing()) << "the last tap started a whole course";
    run.frame();
    EXPECT_FALSE(w->playing());
    expectAtRest();
}

TEST_F(WobbleTest, HiddenHalfwayItIsAtRestAtOnceAndAHiddenOneDoesNotStart) {
    qe::Wobble* w = wobble(10, 0.2f, 12);
    w->Play();
    run.frames(5);
    toy->setActive(false);
    EXPECT_FALSE(w->playing());
    expectAtRest();
    w->Play();
    toy->setActive(true);
    run.frames(5);
    EXPECT_FALSE(w->playing());
    expectAtRest();
}

// A wobble that only rocks leaves the size and the place to whatever else moves them (a pulsing
// button keeps pulsing under it).
TEST_F(WobbleTest, ItSetsOnlyThePartsItMoves) {
    qe::Wobble* w = wobble(10, 0, 0);
    w->Play();
    run.frames(5);
    toy->setLocalScale({2, 2, 1});
    toy->setLocalPosition({1, 2, 3});
    run.frames(10);
    EXPECT_EQ(toy->localScale(), (qe::Vec3{2, 2, 1}));
    EXPECT_EQ(toy->localPosition(), (qe::Vec3{1, 2, 3}));
    EXPECT_LT(toy->localRotation().zDegrees() - 15, -2);
    run.frames(15);
    EXPECT_EQ(toy->localRotation(), restRotation);
}

}  // namespace
