// The sewing screen's pointing hand: it slides the one way the cloth must go for the next stitch
// dot to come under the needle, and turns when that way turns.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EngineTestKit.h"
#include "engine/Object.h"
#include "engine/TriggerArea.h"
#include "engine/Tween.h"
#include "screens/making/SewingHint.h"

namespace {

// A needle at (500, 300), the cloth's dots around it (positions on the cloth, whose origin is
// under the needle), and a hand resting at (100, 100) that slides 50 along its axis.
struct Screen {
    enginetest::Stepper run{60};
    qe::Object* dots = nullptr;
    qe::TweenPosition* tween = nullptr;

    Screen(const std::vector<qe::Vec2>& dotsAt, qe::Vec2 axis) {
        qe::World& world = run.world;
        qe::Object* needle = world.createObject("Needle");
        needle->setLocalPosition({500, 300});
        needle->add<qe::TriggerArea>()->size = {8, 8};
        qe::Object* cloth = world.createObject("Cloth");
        cloth->setLocalPosition({500, 300});
        dots = world.createObject("Dots", cloth);
        for (size_t i = 0; i < dotsAt.size(); ++i) {
            qe::Object* d = world.createObject(std::to_string(i + 1), dots);
            d->setLocalPosition({dotsAt[i].x, dotsAt[i].y});
            d->add<qe::TriggerArea>()->size = {24, 24};
        }
        qe::Object* hand = world.createObject("Hint");
        hand->setLocalPosition({100, 100});
        tween = hand->add<qe::TweenPosition>();
        tween->from = {100, 100, 0};
        tween->to = {200, 100, 0};
        tween->style = qe::TweenStyle::Loop;
        auto* hint = hand->add<SewingHint>();
        hint->needle = needle;
        hint->dots = dots;
        hint->axis = axis;
        hint->stroke = 50;
        run.frames(2);
    }
    void reach(int dot) {
        dots->find(std::to_string(dot))->get<qe::TriggerArea>()->setEnabled(false);
        run.frame();
    }
};

TEST(SewingHint, TheHandSlidesTheWayThatBringsTheNextDotUnderTheNeedle) {
    struct Case {
        const char* what;
        qe::Vec2 dot, axis, to;
    };
    const Case cases[] = {
        {"dot to the left: drag right", {-120, 0}, {1, 0}, {150, 100}},
        {"dot to the right: drag left", {90, 0}, {1, 0}, {50, 100}},
        {"dot above: drag down", {0, -140}, {0, 1}, {100, 150}},
        {"dot below: drag up", {0, 160}, {0, 1}, {100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s({c.dot}, c.axis);
        EXPECT_FLOAT_EQ(s.tween->from.x, 100);
        EXPECT_FLOAT_EQ(s.tween->from.y, 100);
        EXPECT_FLOAT_EQ(s.tween->to.x, c.to.x);
        EXPECT_FLOAT_EQ(s.tween->to.y, c.to.y);
    }
}

TEST(SewingHint, AReachedDotHandsTheWayOnToTheNextOne) {
    // dot 1 under the needle, dot 2 to its left (drag right), dot 3 to its right (drag left)
    Screen s({{0, 0}, {-80, 0}, {60, 0}}, {1, 0});
    s.reach(1);
    EXPECT_FLOAT_EQ(s.tween->to.x, 150);
    s.reach(2);
    EXPECT_FLOAT_EQ(s.tween->to.x, 50);
    EXPECT_FLOAT_EQ(s.tween->from.x, 100) << "the hand always starts from its rest point";
}

}  // namespace
