// Touches: which area gets the finger, and what clicks, presses and drags it raises.
#include <gtest/gtest.h>

#include "EngineTestKit.h"
#include "engine/DragObject.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/TouchArea.h"
#include "engine/World.h"

namespace {

using Type = qe::PointerEvent::Type;

// The tests place controls on the canvas, send finger events one per frame and compare what was
// raised, in order, with the expected list. control() writes each event of a touch area into the
// shared list heard under the control's name, so one list shows both who got the finger and in
// which order. A plain tap gives down, up, release, click; a press that is taken away gives up and
// release marked as cancelled, and no click. Tests that check a second touch clear the list first.
class TouchTest : public ::testing::Test {
protected:
    enginetest::Stepper run{60};
    // Refers into run, so it must be declared after it.
    qe::World& world = run.world;
    std::vector<std::string> heard;

    // A control: a picture widget at a depth with a touch area of the same size, its events noted.
    qe::Object* control(const std::string& name, qe::Vec2 at, int depth, qe::Vec2 size = {100, 100},
                        qe::Object* parent = nullptr) {
        // The touch area's own depth is left alone here: with a picture widget on the same object,
        // the widget's depth decides who is on top.
        qe::Object* o = world.createObject(name, parent);
        o->setLocalPosition({at.x, at.y});
        auto* w = o->add<qe::PictureWidget>();
        w->size = size;
        w->depth = depth;
        auto* t = o->add<qe::TouchArea>();
        t->size = size;
        // The listeners copy the name, since the parameter is a reference that may be gone by the
        // time an event comes.
        t->onClick.listen([this, name](const qe::EventArgs&) { heard.push_back(name + " click"); });
        // onPress is raised twice for a touch, at the press and at the lift, and pressed tells
        // them apart. A handler meant for the press alone has to check it.
        t->onPress.listen([this, name](const qe::EventArgs& a) {
            heard.push_back(name + (a.pressed ? " down" : " up") + (a.cancelled ? " cancelled" : ""));
        });
        t->onRelease.listen([this, name](const qe::EventArgs& a) {
            heard.push_back(name + " release" + (a.cancelled ? " cancelled" : ""));
        });
        t->onDrag.listen([this, name](const qe::EventArgs&) { heard.push_back(name + " drag"); });
        return o;
    }
    // Plays a frame after each event, so its effects can be checked as soon as this returns.
    void send(Type type, qe::Vec2 p) {
        world.pushPointer({type, p});
        run.frame();
    }
    void tap(qe::Vec2 p) {
        send(Type::Down, p);
        send(Type::Up, p);
    }
};

TEST_F(TouchTest, TheTopMostSwitchedOnAreaGetsTheTap) {
    // The two overlap: Front covers x 450 to 550 and Back 470 to 570. A tap at 510 hits both, one
    // at 560 only Back.
    control("Front", {500, 300}, 5);
    control("Back", {520, 300}, 1);  // later in scene order, but lower
    tap({510, 300});
    EXPECT_EQ(heard, (std::vector<std::string>{"Front down", "Front up", "Front release", "Front click"}));

    heard.clear();
    tap({560, 300});  // only the back one is there
    EXPECT_EQ(heard.front(), "Back down");
}

TEST_F(TouchTest, AtTheSameDepthTheLaterObjectInSceneOrderWins) {
    control("First", {500, 300}, 2);
    control("Second", {500, 300}, 2);
    tap({500, 300});
    EXPECT_EQ(heard.back(), "Second click");
}

TEST_F(TouchTest, ASwitchedOffOrHiddenAreaLetsTheTapThroughToTheOneBeneath) {
    qe::Object* front = control("Front", {500, 300}, 5);
    control("Back", {500, 300}, 1);
    front->get<qe::TouchArea>()->setEnabled(false);
    tap({500, 300});
    EXPECT_EQ(heard.back(), "Back click");

    heard.clear();
    // Switched on again before the object is hidden, so that the second tap is let through by the
    // hiding alone.
    front->get<qe::TouchArea>()->setEnabled(true);
    front->setActive(false);
    tap({500, 300});
    EXPECT_EQ(heard.back(), "Back click");

    heard.clear();
    front->setActive(true);
    tap({500, 300});
    EXPECT_EQ(heard.back(), "Front click");
}

TEST_F(TouchTest, AnAreaWithoutItsOwnWidgetUsesItsOwnDepth) {
    qe::Object* bare = world.createObject("Bare");
    bare->setLocalPosition({500, 300});
    auto* t = bare->add<qe::TouchArea>();
    // Bare comes first in scene order, so a tie would go to Picture. Only its own depth of 10
    // against the widget's 3 can win it the tap.
    t->depth = 10;
    t->onClick.listen([this](const qe::EventArgs&) { heard.push_back("Bare click"); });
    control("Picture", {500, 300}, 3);
    tap({500, 300});
    EXPECT_EQ(heard.back(), "Bare click");
}

// One finger path and its outcome; drags is the number of drag events expected, which is not the
// number of moves, as moves below the threshold raise none.
struct GestureCase {
    const char* name;
    std::vector<qe::Vec2> moves;  // finger positions after the press at (500, 300)
    qe::Vec2 up;
    bool click;
    int drags;
};

class GestureTest : public TouchTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(GestureTest, ClickOnlyWithoutDragAndDragEventsOncePastTheThreshold) {
    const GestureCase& c = GetParam();
    control("Button", {500, 300}, 1, {200, 200});
    send(Type::Down, {500, 300});
    for (auto p : c.moves) send(Type::Move, p);
    send(Type::Up, c.up);
    int clicks = 0, drags = 0;
    for (auto& h : heard) {
        clicks += h == "Button click";
        drags += h == "Button drag";
    }
    EXPECT_EQ(clicks, c.click ? 1 : 0);
    EXPECT_EQ(drags, c.drags);
    EXPECT_EQ(heard.front(), "Button down");
    // Counted from the end of the list: up, release, click after a tap, but only up, release after
    // a drag.
    EXPECT_EQ(heard[heard.size() - (c.click ? 3 : 2)], "Button up") << "every press is released";
}

// The wobble strays at most 6 units from the press and still clicks. In the drag case the moves to
// 3 and 6 units raise nothing, those to 9 and 30 one event each. Once a drag has begun, coming
// back to the start does not bring the click back, and leaving the area, which ends at x 600, does
// not stop the events.
INSTANTIATE_TEST_SUITE_P(
    Gestures, GestureTest,
    ::testing::Values(GestureCase{"StillTap", {}, {500, 300}, true, 0},
                      GestureCase{"WobbleWithinThreshold", {{503, 302}, {497, 305}, {506, 300}}, {504, 301}, true, 0},
                      GestureCase{
                          "DragPastThreshold", {{503, 300}, {506, 300}, {509, 300}, {530, 300}}, {530, 300}, false, 2},
                      GestureCase{"DragAndComeBack", {{540, 300}, {500, 300}}, {500, 300}, false, 2},
                      GestureCase{"SlideOffTheArea", {{650, 300}, {900, 300}}, {900, 300}, false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchTest, AControlThatMovesAwayUnderAStillFingerStillGetsItsClick) {
    // A popup still growing in, or a pulsing button: the finger did not move, so it is a tap.
    qe::Object* button = control("Button", {500, 300}, 1);
    send(Type::Down, {500, 300});
    // The button now covers x 750 to 850, so the lift at 500 is no longer over it. The click
    // depends on the finger not having dragged, not on where the control is at the lift.
    button->setLocalPosition({800, 300});
    send(Type::Up, {500, 300});
    EXPECT_EQ(heard.back(), "Button click");
}

TEST_F(TouchTest, ADragComponentMovesByTheFingerDeltaTimesItsPerAxisScale) {
    qe::Object* holder = world.createObject("Holder");
    holder->setLocalScale({2, 2, 1});  // the cloth's parent is drawn twice as large
    qe::Object* cloth = control("Cloth", {250, 150}, 1, {100, 100}, holder);  // canvas centre (500, 300)
    auto* drag = cloth->add<qe::DragObject>();
    // Finger travel is first turned into the parent's units and then scaled per axis: 80 / 2 * 0.5
    // = 20, so x goes from 250 to 270, and a scale of 0 locks y.
    drag->scale = {0.5f, 0, 0};  // sideways only, at half the finger's speed

    send(Type::Down, {500, 300});
    send(Type::Move, {540, 330});
    send(Type::Move, {580, 360});
    EXPECT_FLOAT_EQ(cloth->localPosition().x, 250 + 80 / 2 * 0.5f) << "80 canvas units are 40 local ones";
    EXPECT_FLOAT_EQ(cloth->localPosition().y, 150);

    // The scale is read anew for each move, so the change affects only later travel: y gains 40 /
    // 2 * 0.5 = 10 while x keeps the 270 it had reached.
    drag->scale = {0, 0.5f, 0};  // the needle turns the cloth's direction mid-drag
    send(Type::Move, {580, 400});
    EXPECT_FLOAT_EQ(cloth->localPosition().x, 270);
    EXPECT_FLOAT_EQ(cloth->localPosition().y, 150 + 40 / 2 * 0.5f);
    send(Type::Up, {580, 400});
    send(Type::Move, {700, 700});
    EXPECT_FLOAT_EQ(cloth->localPosition().y, 160) << "a released finger moves nothing";
}

TEST_F(TouchTest, ABoundedDragStopsAtItsTravelLimitAndComesBackAtOnce) {
    qe::Object* cloth = control("Cloth", {500, 300}, 1, {200, 200});
    auto* drag = cloth->add<qe::DragObject>();
    drag->scale = {0.5f, 0, 0};
    drag->bounded = true;
    drag->min = {460, 250};
    drag->max = {520, 350};

    send(Type::Down, {500, 300});
    // The limit applies to the position, and the next move counts from there: the finger's 20
    // units back give 460 + 10 = 470. Were the excess travel remembered, the cloth would stay at
    // 460.
    send(Type::Move, {300, 300});  // 100 to the left wanted, 40 allowed
    EXPECT_FLOAT_EQ(cloth->localPosition().x, 460);
    send(Type::Move, {320, 300});  // back at once, with no dead stretch of finger
    EXPECT_FLOAT_EQ(cloth->localPosition().x, 470);
    send(Type::Move, {600, 300});
    EXPECT_FLOAT_EQ(cloth->localPosition().x, 520);

    drag->scale = {0, 0.5f, 0};
    // Only an axis that the drag moves is held to the limits, so x stays at 600 although the
    // maximum is 520, while y would reach 500 and stops at 350.
    cloth->setLocalPosition({600, 300});  // put outside the limits by code: the still axis stays
    send(Type::Move, {600, 700});
    EXPECT_FLOAT_EQ(cloth->localPosition().x, 600);
    EXPECT_FLOAT_EQ(cloth->localPosition().y, 350);
}

TEST_F(TouchTest, ADragComponentCanMoveAnotherObject) {
    qe::Object* tool = world.createObject("Tool");
    qe::Object* handle = control("Handle", {500, 300}, 1, {100, 100});
    auto* drag = handle->add<qe::DragObject>();
    // With a target set, the finger's travel goes to that object and the pressed control itself
    // stays where it is.
    drag->target = tool;
    send(Type::Down, {500, 300});
    send(Type::Move, {510, 290});
    EXPECT_FLOAT_EQ(tool->localPosition().x, 10);
    EXPECT_FLOAT_EQ(tool->localPosition().y, -10);
    EXPECT_FLOAT_EQ(handle->localPosition().x, 500);
}

TEST_F(TouchTest, AHandlerThatDestroysItsOwnControlEndsTheTouchSafely) {
    qe::Object* popup = control("Popup", {500, 300}, 5);
    control("Below", {500, 300}, 1);
    // The control destroys itself while its own click is being delivered. Afterwards no pressed
    // area may be left pointing to it, and the next tap has to reach the control beneath.
    popup->get<qe::TouchArea>()->onClick.listen([this, popup](const qe::EventArgs&) { world.destroy(popup); });
    tap({500, 300});
    EXPECT_EQ(world.findByName("Popup"), nullptr);
    EXPECT_EQ(world.pressedArea(), nullptr);

    heard.clear();
    tap({500, 300});
    EXPECT_EQ(heard, (std::vector<std::string>{"Below down", "Below up", "Below release", "Below click"}));
}

// A control that goes away under a held finger (its screen popped, the control hidden or
// destroyed) hears a cancelled release at once; the finger's later moves and lift go nowhere.
struct GoneWhileHeld {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture; what they need comes in as
    // the world, the parent screen and the held control.
    void (*goAway)(qe::World& world, qe::Object& screen, qe::Object& held);
};

class ControlGoneWhileHeld : public TouchTest, public ::testing::WithParamInterface<GoneWhileHeld> {};

TEST_P(ControlGoneWhileHeld, HearsACancelledReleaseAndNothingMore) {
    struct Listener : qe::Component {
        std::vector<std::string>* heard = nullptr;  // outlives the listener, which may be destroyed
        // The component is not told here whether a lift was cancelled: it hears an ordinary lift,
        // and only the missing click sets it apart from a tap.
        void onPointerPress(bool pressed) override { heard->push_back(pressed ? "press" : "lift"); }
        void onPointerClick() override { heard->push_back("click"); }
    };
    std::vector<std::string> componentHeard;
    qe::Object* screen = world.createObject("Screen");
    qe::Object* held = control("Held", {500, 300}, 5, {100, 100}, screen);
    held->add<Listener>()->heard = &componentHeard;
    control("Below", {500, 300}, 1);
    send(Type::Down, {500, 300});
    // The results are checked with no further frame in between, so the cancelled release has to
    // arrive by the time this returns, not at some later frame.
    GetParam().goAway(world, *screen, *held);
    EXPECT_EQ(heard, (std::vector<std::string>{"Held down", "Held up cancelled", "Held release cancelled"}));
    EXPECT_EQ(componentHeard, (std::vector<std::string>{"press", "lift"}));
    EXPECT_EQ(world.pressedArea(), nullptr);

    // The finger is still down over Below, which now lies open. A press belongs to the control it
    // began on, so neither the move nor the lift may pass to another one.
    run.frame();
    send(Type::Move, {600, 300});
    send(Type::Up, {500, 300});
    EXPECT_EQ(heard.size(), 3u) << "nothing reaches the control below either";
}

INSTANTIATE_TEST_SUITE_P(
    TouchTest, ControlGoneWhileHeld,
    ::testing::Values(
        GoneWhileHeld{"Hidden", [](qe::World&, qe::Object&, qe::Object& held) { held.setActive(false); }},
        GoneWhileHeld{"ScreenHidden", [](qe::World&, qe::Object& screen, qe::Object&) { screen.setActive(false); }},
        GoneWhileHeld{"ScreenDestroyedNow",
                      [](qe::World& w, qe::Object& screen, qe::Object&) { w.destroyNow(&screen); }},
        GoneWhileHeld{"DestroyedAtTheEndOfTheFrame",
                      [](qe::World& w, qe::Object&, qe::Object& held) {
                          // destroy() only marks the object; the control goes away in endFrame(),
                          // which is why this case calls it.
                          w.destroy(&held);
                          w.endFrame();
                      }},
        GoneWhileHeld{"TouchAreaDestroyed",
                      [](qe::World& w, qe::Object&, qe::Object& held) { w.destroy(held.get<qe::TouchArea>()); }},
        // The system takes the finger away (focus lost, window hidden, app in the background).
        GoneWhileHeld{"FingerCancelled",
                      [](qe::World& w, qe::Object&, qe::Object&) {
                          // Goes through the pointer queue and so needs a frame of its own. The
                          // position is far from the control, as a cancel concerns whatever is
                          // held and not what lies under the point.
                          w.pushPointer({qe::PointerEvent::Type::Cancel, {0, 0}});
                          w.frame(1.0 / 60);
                          w.endFrame();
                      }}),
    [](const ::testing::TestParamInfo<GoneWhileHeld>& info) { return std::string(info.param.name); });

TEST_F(TouchTest, ACancelledFingerEndsADragWithoutAClickAndTheNextTouchIsNew) {
    control("Held", {500, 300}, 5);
    send(Type::Down, {500, 300});
    send(Type::Move, {540, 300});
    send(Type::Cancel, {540, 300});
    EXPECT_EQ(heard,
              (std::vector<std::string>{"Held down", "Held drag", "Held up cancelled", "Held release cancelled"}));
    EXPECT_EQ(world.pressedArea(), nullptr);

    heard.clear();
    send(Type::Cancel, {0, 0});  // nothing held: nothing heard
    EXPECT_TRUE(heard.empty());
    // The cancelled touch had become a drag, which rules out a click. This tap does click, so
    // nothing of that state has carried over.
    tap({500, 300});
    EXPECT_EQ(heard, (std::vector<std::string>{"Held down", "Held up", "Held release", "Held click"}));
}

TEST_F(TouchTest, AControlThatHidesItselfOnItsPressHearsTheCancelAfterThePress) {
    qe::Object* held = control("Held", {500, 300}, 5);
    held->get<qe::TouchArea>()->onPress.listen([held](const qe::EventArgs& a) {
        // Hiding the control causes a cancel, which raises onPress again with pressed false; the
        // check keeps the handler from acting on that one.
        if (a.pressed) held->setActive(false);
    });
    // Shows that the cancel waits until the press is fully delivered. If it were sent from within
    // setActive(), the cancelled events would come before onDown.
    held->get<qe::TouchArea>()->onDown.listen([this](const qe::EventArgs&) { heard.push_back("Held onDown"); });
    send(Type::Down, {500, 300});
    EXPECT_EQ(heard,
              (std::vector<std::string>{"Held down", "Held onDown", "Held up cancelled", "Held release cancelled"}));
}

TEST_F(TouchTest, ACancelledReleaseIsToldApartWhileItIsDelivered) {
    qe::Object* held = control("Held", {500, 300}, 5);
    std::vector<bool> cancelling;
    // The world is asked from inside the handler because cancellingPress() is true only during a
    // cancelled delivery. The tap notes false, the hiding true, and afterwards it is false again.
    held->get<qe::TouchArea>()->onRelease.listen(
        [this, &cancelling](const qe::EventArgs&) { cancelling.push_back(world.cancellingPress()); });
    tap({500, 300});
    send(Type::Down, {500, 300});
    held->setActive(false);
    EXPECT_EQ(cancelling, (std::vector<bool>{false, true}));
    EXPECT_FALSE(world.cancellingPress());
}

TEST_F(TouchTest, ASwitchedOffAreaStillHearsTheRealLiftOfItsPress) {
    qe::Object* held = control("Held", {500, 300}, 5);
    send(Type::Down, {500, 300});
    // Unlike hiding or destroying the control, switching off its area does not cancel the press.
    // The lift is delivered as a normal one, but no click follows.
    held->get<qe::TouchArea>()->setEnabled(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"Held down"})) << "the finger is still on it";
    send(Type::Up, {500, 300});
    EXPECT_EQ(heard, (std::vector<std::string>{"Held down", "Held up", "Held release"}));
}

TEST_F(TouchTest, ComponentsOfThePressedObjectHearThePointer) {
    struct Listener : qe::Component {
        std::vector<std::string> heard;
        void onPointerPress(bool pressed) override { heard.push_back(pressed ? "press" : "lift"); }
        void onPointerMove(qe::Vec2 d) override { heard.push_back("move " + std::to_string(int(d.x))); }
        void onPointerClick() override { heard.push_back("click"); }
    };
    qe::Object* o = control("Button", {500, 300}, 1);
    auto* l = o->add<Listener>();
    send(Type::Down, {500, 300});
    // Components hear moves of any length, here 4 units, below the distance that starts a drag, so
    // the click still follows. The value passed is the travel since the last event, not the
    // position.
    send(Type::Move, {504, 300});
    send(Type::Up, {504, 300});
    EXPECT_EQ(l->heard, (std::vector<std::string>{"press", "move 4", "lift", "click"}));
}

}  // namespace
