// Tool dragging: a released tool glides home by 8 % of the remaining distance each frame, only in
// x and y, with its rest angle snapped back at once; the rest position becomes the target only
// 1 s (first frame) or 2 s (SeeToolInitialPosition) after it was recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/Layout.h"
#include "engine/Object.h"
#include "engine/TouchArea.h"
#include "engine/World.h"
#include "platform/Log.h"
#include "tools/ToolController.h"
#include "tools/ToolTypes.h"

namespace {

// A tool object under a parent that is not at the canvas origin, so that local and canvas
// coordinates differ; the rest pose is (-400, 200, 5) at 20 degrees.
const char* kToolLayout = R"({ "root": { "name": "Screen", "position": [640, 360], "children": [
    { "name": "Hint", "position": [-400, 120] },
    { "name": "Tool", "position": [-400, 200, 5], "rotation": 20,
      "components": [
        { "type": "ToolController", "initial_pos_flag": FLAG, "_gesture": "Hint" },
        { "type": "TouchArea", "size": [80, 80] },
        { "type": "DragObject", "scale": [1, 1, 0] } ] } ] } })";

// Each test loads a small screen with a tool and a hint into a fresh world, plays frames of 1/60
// s, queues finger events on the tool and reads its pose back. Pointer events wait in the world
// until the next frame, so a press or release takes effect in frame(), or in targetOfNextFrame(),
// which plays one itself. A test must call load() first: screen, tool, hint and controller are
// null until then. Many tests work out the target from a single glide step, so the check holds
// wherever the tool has got to.
class ToolControllerTest : public ::testing::Test {
protected:
    // The world receives plain pointers to the log and the library through the services, so both
    // are made before it and must outlive it. The types are registered before any layout that
    // names them is instantiated.
    void SetUp() override {
        log.setEchoLevel(qe::LogLevel::Error);
        qe::registerEngineTypes(registry);
        registerToolTypes(registry);
        library = std::make_unique<qe::LayoutLibrary>(registry, log, ".", nullptr, nullptr);
        qe::Services services;
        services.log = &log;
        services.layouts = library.get();
        world = std::make_unique<qe::World>(services);
        qe::World::setCurrent(world.get());
    }
    void TearDown() override {
        // The world is still the current one while it is being destroyed; the pointer is cleared
        // afterwards so that it does not dangle into the next test.
        world.reset();
        qe::World::setCurrent(nullptr);
    }

    // Plays no frame, so a test can still change the tool before the first frame, the one that
    // records the rest pose when the flag is on.
    void load(bool recordOnFirstFrame) {
        std::string text = kToolLayout;
        // Swaps the four letters of the placeholder for a JSON boolean. Without the placeholder in
        // the text, find would give npos and replace would throw.
        text.replace(text.find("FLAG"), 4, recordOnFirstFrame ? "true" : "false");
        const auto& layout = library->loadFromString(recordOnFirstFrame ? "ToolOn" : "ToolOff", text);
        screen = library->instantiate(layout, *world, nullptr);
        tool = screen->find("Tool");
        hint = screen->find("Hint");
        controller = tool->get<ToolController>();
    }
    void frame() {
        world->frame(kFrame);
        world->endFrame();
    }
    // Stops at the first frame that reaches the time. Adding up 1/60 s leaves small rounding
    // errors, and the tolerance keeps them from costing one frame too many.
    void runUntil(double gameTime) {
        while (world->time() < gameTime - 1e-9) frame();
    }
    qe::Vec2 canvasOf(qe::Object* o) const { return o->worldPosition(); }
    void fingerDown() { world->pushPointer({qe::PointerEvent::Type::Down, canvasOf(tool)}); }
    // The offset counts from where the tool is now, not from where the finger went down.
    void fingerMove(qe::Vec2 by) { world->pushPointer({qe::PointerEvent::Type::Move, canvasOf(tool) + by}); }
    void fingerUp() { world->pushPointer({qe::PointerEvent::Type::Up, canvasOf(tool)}); }
    // Drags the tool by a canvas offset and lets go; the release is handled in the next frame.
    void dragAndRelease(qe::Vec2 by) {
        // Taken before the press, because the tool follows the finger and its own position would
        // shift the later points.
        const qe::Vec2 start = canvasOf(tool);
        fingerDown();
        frame();
        for (int i = 1; i <= 4; ++i) world->pushPointer({qe::PointerEvent::Type::Move, start + by * (0.25f * i)});
        frame();
        world->pushPointer({qe::PointerEvent::Type::Up, start + by});
    }
    // The target a glide frame headed for: the frame covered 8 % of the way to it.
    qe::Vec2 targetOfNextFrame() {
        // Solves after = before + (target - before) * 0.08 for the target: a step from 0 to -32
        // gives -32 / 0.08 = -400. A tool that does not move yields its own position.
        qe::Vec3 before = tool->localPosition();
        frame();
        qe::Vec3 after = tool->localPosition();
        return {before.x + (after.x - before.x) / 0.08f, before.y + (after.y - before.y) / 0.08f};
    }

    static constexpr double kFrame = 1.0 / 60.0;
    qe::Log log;
    qe::TypeRegistry registry;
    std::unique_ptr<qe::LayoutLibrary> library;
    std::unique_ptr<qe::World> world;
    qe::Object* screen = nullptr;
    qe::Object* tool = nullptr;
    qe::Object* hint = nullptr;
    ToolController* controller = nullptr;
};

::testing::AssertionResult near(qe::Vec2 actual, float x, float y, float tolerance = 0.05f) {
    // Dividing a step by 0.08 makes its rounding error 12.5 times larger, so targets are compared
    // with a tolerance on each axis instead of exactly.
    if (std::fabs(actual.x - x) <= tolerance && std::fabs(actual.y - y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not near (" << x << ", " << y
                                         << ")";
}

// ---------------------------------------------------------------- before the first release

TEST_F(ToolControllerTest, NothingGlidesBeforeTheFirstReleaseEvenIfTheToolIsNeverTouched) {
    load(true);
    tool->setLocalPosition({100, -50, 5});  // moved by the screen, not by the finger
    tool->setLocalRotation(qe::Quat::fromZDegrees(70));
    runUntil(3.0);
    EXPECT_EQ(tool->localPosition(), qe::Vec3(100, -50, 5));
    EXPECT_NEAR(tool->localRotation().zDegrees(), 70, 1e-3);
}

TEST_F(ToolControllerTest, WhileTheFingerHoldsTheToolNothingIsTouchedNotEvenTheAngle) {
    load(true);
    // The drag is one to one, so an offset of (120, 60) takes the tool from (-400, 200) to (-280,
    // 260). It is then held for about a second with a valid target, and must not drift toward it.
    runUntil(1.5);  // the rest position is the target by now
    fingerDown();
    frame();
    tool->setLocalRotation(qe::Quat::fromZDegrees(-45));
    fingerMove({120, 60});
    runUntil(2.5);
    EXPECT_EQ(tool->localPosition(), qe::Vec3(-280, 260, 5)) << "only the drag moved it";
    EXPECT_NEAR(tool->localRotation().zDegrees(), -45, 1e-3);
}

// ---------------------------------------------------------------- the glide

TEST_F(ToolControllerTest, AReleasedToolCoversEightPercentOfTheRestEachFrameAndKeepsItsZ) {
    load(true);
    runUntil(1.5);
    dragAndRelease({300, -100});
    frame();  // the release: isPress false; the same frame's step already glides
    qe::Vec3 p = tool->localPosition();
    const qe::Vec3 dropped{-100, 100, 5};  // where the finger let go
    // The first step goes from (-100, 100) to (-124, 108): 8 % of the 300 units left in x and of
    // the 100 left in y.
    EXPECT_NEAR(p.x, -100 + (-400 + 100) * 0.08f, 1e-3);
    EXPECT_NEAR(p.y, 100 + (200 - 100) * 0.08f, 1e-3);

    tool->setLocalPosition({p.x, p.y, -3});  // a different depth than the recorded one
    frame();
    qe::Vec3 q = tool->localPosition();
    EXPECT_NEAR(q.x, p.x + (-400 - p.x) * 0.08f, 1e-3);
    EXPECT_NEAR(q.y, p.y + (200 - p.y) * 0.08f, 1e-3);
    EXPECT_EQ(q.z, -3) << "z is never glided, and the target's z is not used";

    // With the two steps above this makes 57, and 0.92 to the 57th is about 0.0086, just under the
    // 1 % checked below. After 55 steps alone it would still be about 0.0102.
    for (int i = 0; i < 55; ++i) frame();
    qe::Vec3 r = tool->localPosition();
    float left = std::hypot(r.x + 400, r.y - 200);
    float start = std::hypot(dropped.x + 400, dropped.y - 200);
    EXPECT_LT(left, start * 0.01f) << "about 55 frames for 99 %";
    EXPECT_GT(left, 0.0f) << "the approach never quite arrives";
}

TEST_F(ToolControllerTest, TheRestAngleSnapsBackAtOnceWhileThePositionGlides) {
    load(true);
    runUntil(1.5);
    fingerDown();
    frame();
    tool->setLocalRotation(qe::Quat::fromZDegrees(80));
    // Placed far from the rest position, so that a single 8 % step cannot reach it and the snapped
    // angle can be told from the gliding position.
    tool->setLocalPosition({0, 0, 5});
    fingerUp();
    frame();
    EXPECT_NEAR(tool->localRotation().zDegrees(), 20, 1e-3);
    EXPECT_NE(tool->localPosition().xy(), qe::Vec2(-400, 200));
}

TEST_F(ToolControllerTest, ATipScriptClearingIsPressStartsTheGlideAndTheLaterReleaseChangesNothing) {
    load(true);
    runUntil(1.5);
    fingerDown();
    frame();
    tool->setLocalPosition({0, 0, 5});
    // The glide depends on isPress, not on the finger itself, so clearing the flag from code is
    // enough to start it. The real release then finds it already false.
    controller->isPress = false;  // the finger is still down
    EXPECT_TRUE(near(targetOfNextFrame(), -400, 200));
    fingerUp();
    EXPECT_TRUE(near(targetOfNextFrame(), -400, 200));
    EXPECT_FALSE(controller->isPress);
}

TEST_F(ToolControllerTest, ASwitchedOffControllerDoesNotGlide) {
    load(true);
    runUntil(1.5);
    fingerDown();
    frame();
    tool->setLocalPosition({0, 0, 5});
    fingerUp();
    frame();
    controller->setEnabled(false);
    // Read after the release frame, which has already glided one step. From here the position must
    // stay exactly equal until the controller is switched on again.
    qe::Vec3 held = tool->localPosition();
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(tool->localPosition(), held);
    controller->setEnabled(true);
    EXPECT_TRUE(near(targetOfNextFrame(), -400, 200));
}

TEST_F(ToolControllerTest, AReleaseWhileSwitchedOffStillCountsAndTheToolGlidesOnceSwitchedOnAgain) {
    load(true);
    runUntil(1.5);
    fingerDown();
    frame();
    controller->setEnabled(false);  // as the scissors do while they cut by themselves
    tool->setLocalPosition({0, 0, 5});
    // The release must clear isPress even on a switched off controller. If it were missed, the
    // tool would count as held after being switched on and would never glide home.
    fingerUp();
    frame();
    EXPECT_FALSE(controller->isPress) << "the finger has let go";
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(tool->localPosition(), qe::Vec3(0, 0, 5)) << "no glide while switched off";
    controller->setEnabled(true);
    EXPECT_TRUE(near(targetOfNextFrame(), -400, 200));
}

TEST_F(ToolControllerTest, ASwitchedOffControllerStillHeldByTheFingerStaysPutWhenSwitchedOnAgain) {
    load(true);
    runUntil(1.5);
    fingerDown();
    frame();
    // Switching off and on again does not count as a release: isPress stays true through both, and
    // only the lift of the finger ends the hold.
    controller->setEnabled(false);
    tool->setLocalPosition({0, 0, 5});
    frame();
    controller->setEnabled(true);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(tool->localPosition(), qe::Vec3(0, 0, 5)) << "still held: nothing glides";
    fingerUp();
    EXPECT_TRUE(near(targetOfNextFrame(), -400, 200)) << "the later release starts the glide";
}

// ---------------------------------------------------------------- when the rest position becomes the target

TEST_F(ToolControllerTest, TheRecordedRestPositionBecomesTheTargetOneSecondAfterTheFirstFrame) {
    load(true);
    frame();  // first frame: the pose is recorded
    // The delay counts from this frame. The checks keep two frames away from the full second on
    // either side, as targetOfNextFrame() itself plays one more frame and the exact frame of the
    // change is not what is tested.
    const double recordedAt = world->time();
    fingerDown();
    frame();
    tool->setLocalPosition({100, 100, 5});
    fingerUp();
    frame();
    EXPECT_NEAR(tool->localRotation().zDegrees(), 20, 1e-3) << "the angle is recorded already";
    EXPECT_TRUE(near(targetOfNextFrame(), 0, 0)) << "no target yet: toward the parent's origin";
    runUntil(recordedAt + 1.0 - 2 * kFrame);
    EXPECT_TRUE(near(targetOfNextFrame(), 0, 0));
    runUntil(recordedAt + 1.0 + 2 * kFrame);
    EXPECT_TRUE(near(targetOfNextFrame(), -400, 200));
}

TEST_F(ToolControllerTest, WithoutTheFlagNothingIsRecordedAndAReleasedToolHeadsForZero) {
    load(false);
    // Three seconds is longer than both delays, so a target that was merely late would have
    // arrived by now. The tool starts at (-400, 200) and 20 degrees, which makes both the pull to
    // zero and the lost angle visible.
    runUntil(3.0);
    fingerDown();
    frame();
    fingerUp();
    EXPECT_TRUE(near(targetOfNextFrame(), 0, 0));
    EXPECT_NEAR(tool->localRotation().zDegrees(), 0, 1e-3) << "an unrecorded rotation is all zero";
}

TEST_F(ToolControllerTest, SeeToolInitialPositionRecordsWhereTheToolIsAndFixesTheTargetTwoSecondsLater) {
    load(false);
    frame();
    tool->setLocalPosition({-200, 50, 5});
    controller->SeeToolInitialPosition();
    const double firstAt = world->time();
    // Released by the flag, without a finger. The tool glides away toward zero during the delay,
    // so the later target of (-200, 50) proves that the pose was taken at the call and not when
    // the delay ran out.
    controller->isPress = false;
    runUntil(firstAt + 1.5);
    EXPECT_TRUE(near(targetOfNextFrame(), 0, 0)) << "not after 1 s";
    runUntil(firstAt + 2.0 + 2 * kFrame);
    EXPECT_TRUE(near(targetOfNextFrame(), -200, 50));

    // A second call records the pose from wherever the tool is now.
    controller->isPress = true;
    tool->setLocalPosition({300, -100, 5});
    tool->setLocalRotation(qe::Quat::fromZDegrees(-30));
    // The two halves of the pose take effect at different times: the angle at once, the position
    // after 2 s. In between the tool has the new angle but still heads for the old place.
    controller->SeeToolInitialPosition();
    const double secondAt = world->time();
    controller->isPress = false;
    runUntil(secondAt + 2.0 - 2 * kFrame);
    EXPECT_TRUE(near(targetOfNextFrame(), -200, 50)) << "the old target until the delayed call";
    EXPECT_NEAR(tool->localRotation().zDegrees(), -30, 1e-3) << "the new angle at once";
    runUntil(secondAt + 2.0 + 2 * kFrame);
    EXPECT_TRUE(near(targetOfNextFrame(), 300, -100));
}

// ---------------------------------------------------------------- the hint

TEST_F(ToolControllerTest, TheHintIsHiddenByThePressAndByTheReleaseAndNeverShownAgain) {
    load(true);
    frame();
    ASSERT_TRUE(hint->activeSelf());
    fingerDown();
    frame();
    EXPECT_FALSE(hint->activeSelf());
    // Without this the second check would pass on the hiding done by the press alone.
    hint->setActive(true);  // shown by someone else while the finger is down
    fingerUp();
    frame();
    EXPECT_FALSE(hint->activeSelf()) << "the release hides it as well";
    runUntil(3.0);
    EXPECT_FALSE(hint->activeSelf());
}

TEST_F(ToolControllerTest, AToolWithoutAHintStillTakesPresses) {
    load(true);
    // The hint is optional: both the press and the release have to work with a null one, and the
    // glide must still start.
    controller->_gesture = nullptr;
    runUntil(1.5);
    fingerDown();
    frame();
    tool->setLocalPosition({0, 0, 5});
    fingerUp();
    EXPECT_TRUE(near(targetOfNextFrame(), -400, 200));
}

}  // namespace
