// Cleaner and iron: every physics step of contact with the garment adds 0.005 to the shared
// progress fill and -0.004 to the stains' or wrinkles' opacity; a fill above 0.98 (the 197th step)
// completes the tool once, which opens the repair screen's next step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ToolTestKit.h"
#include "core/CoreTypes.h"
#include "core/SoundManager.h"
#include "engine/AudioSource.h"
#include "engine/EngineTypes.h"
#include "engine/Layout.h"
#include "engine/Object.h"
#include "engine/ParticleEmitter.h"
#include "engine/PictureWidget.h"
#include "engine/TouchArea.h"
#include "engine/TriggerArea.h"
#include "engine/World.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "screens/repair/RepairPanel.h"
#include "tools/Cleaner.h"
#include "tools/Iron.h"
#include "tools/RepairProgress.h"
#include "tools/ToolController.h"
#include "tools/ToolTypes.h"

namespace {

// The repair screen's panel is switched off, so only the tools' calls act on it. The garment sits
// at the centre, a second garment-tagged object and a cloth-tagged one beside it, and both tools
// rest far below; the iron comes on screen after the cleaner, as on the repair screen.
const char* kScene = R"({ "root": { "name": "Scene", "position": [640, 360], "children": [
    { "name": "Sound", "components": [ { "type": "AudioSource" },
          { "type": "SoundManager", "inGameLoopAudioSource": "Sound/ToolLoop" } ],
      "children": [ { "name": "ToolLoop", "components": [ { "type": "AudioSource", "loop": true } ] } ] },
    { "name": "Sparkle", "components": [ { "type": "ParticleEmitter" },
          { "type": "AudioSource", "clip": "Sounds/Sparkle" }, { "type": "EmitShineParticles" } ] },
    { "name": "Panel", "components": [ { "type": "RepairPanel", "enabled": false,
          "mainGridItems": ["CleanerItem", "IronItem", "ButtonsItem"], "_gesture": ["Hint0", "Hint1", "Hint2"],
          "mainGrid": "MainGrid", "sideGridBG": "SideGridBG" } ] },
    { "name": "CleanerItem", "components": [ { "type": "TouchArea", "enabled": false } ] },
    { "name": "IronItem", "components": [ { "type": "TouchArea", "enabled": false } ] },
    { "name": "ButtonsItem", "components": [ { "type": "TouchArea", "enabled": false } ] },
    { "name": "Hint0", "active": false }, { "name": "Hint1", "active": false }, { "name": "Hint2", "active": false },
    { "name": "MainGrid", "components": [ { "type": "TweenPosition", "enabled": false } ] },
    { "name": "SideGridBG", "components": [ { "type": "TweenPosition", "enabled": false } ] },
    { "name": "Garment", "tag": "Dress", "components": [ { "type": "TriggerArea", "size": [200, 200] } ] },
    { "name": "Stains", "components": [ { "type": "PictureWidget", "size": [200, 200] } ] },
    { "name": "Wrinkles", "components": [ { "type": "PictureWidget", "size": [200, 200] } ] },
    { "name": "SecondGarment", "tag": "Dress", "position": [100, 0], "active": false,
      "components": [ { "type": "TriggerArea", "size": [200, 200] } ] },
    { "name": "Cloth", "tag": "Cloth", "position": [-400, 0], "components": [ { "type": "TriggerArea", "size": [100, 100] } ] },
    { "name": "ProgressBar", "children": [
        { "name": "Fill", "components": [ { "type": "PictureWidget", "size": [300, 20], "fillAmount": 0 } ] } ] },
    { "name": "Cleaner", "position": [-200, 300], "components": [
        { "type": "ToolController", "initial_pos_flag": true },
        { "type": "TouchArea", "size": [60, 60],
          "onDown": { "target": "Cleaner/Tip", "call": "Cleaner.OnPressed" },
          "onRelease": { "target": "Cleaner/Tip", "call": "Cleaner.OnReleased" } },
        { "type": "DragObject" } ],
      "children": [
        { "name": "Drops", "active": false },
        { "name": "Tip", "components": [
          { "type": "Cleaner", "progress": "ProgressBar/Fill", "dresStains": "Stains", "dropParticle": "Cleaner/Drops",
            "spray": "Sounds/SprayLoop",
            "onDone": { "target": "Panel", "call": "RepairPanel.ActiveNextTableItem", "arg": 1 } },
          { "type": "TriggerArea", "size": [20, 20] } ] } ] },
    { "name": "Iron", "position": [200, 300], "active": false, "components": [
        { "type": "ToolController", "initial_pos_flag": true },
        { "type": "TouchArea", "size": [60, 60],
          "onDown": { "target": "Iron/Tip", "call": "Iron.OnPressed" },
          "onRelease": { "target": "Iron/Tip", "call": "Iron.OnReleased" } },
        { "type": "DragObject" } ],
      "children": [
        { "name": "Steam", "active": false },
        { "name": "Tip", "components": [
          { "type": "Iron", "progress": "ProgressBar/Fill", "dressWrinkles": "Wrinkles",
            "onDone": { "target": "Panel", "call": "RepairPanel.ActiveNextTableItem", "arg": 2 },
            "steam": "Sounds/SteamLoop", "steamParticles": "Iron/Steam" },
          { "type": "TriggerArea", "size": [20, 20] } ] } ] } ] } })";

// Loads one scene per test and drives both tools by placing them on points and running frames,
// then reads the results off the widgets. The cleaner and the iron write to the same fill but fade
// different pictures, so a test that uses both has to account for what the first one leaves in the
// bar.
class CleanerIronTest : public tooltest::ToolWorld<RepairPanel> {
protected:
    CleanerIronTest() : ToolWorld("RepairPanel") {}

    void SetUp() override {
        ToolWorld::SetUp();
        load("Repair", kScene);
        // These pointers are looked up once after loading and are not owned here. They stay usable
        // because the tests only switch objects on and off and never reload the scene.
        cleaner = at("Cleaner");
        iron = at("Iron");
        fill = at("ProgressBar/Fill")->get<qe::PictureWidget>();
        stains = at("Stains")->get<qe::PictureWidget>();
        wrinkles = at("Wrinkles")->get<qe::PictureWidget>();
    }

    // The tests count one frame as one physics step, so the argument is also the number of contact
    // steps gained by a tip resting on a single garment.
    void steps(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Puts a tool on a point; the frame that does it holds the first step there.
    void moveTo(qe::Object* tool, qe::Vec2 to) {
        // The position is local to the scene's root, so {0, 0} is the garment's centre. The tip
        // has no offset of its own in the scene and travels with its tool. Because this call
        // already spends one step, callers ask steps() for one less than the total they want.
        tool->setLocalPosition({to.x, to.y, 0});
        frame();
    }
    // Both the item's touch area and its hint start switched off in the scene, so the two being on
    // together shows that the panel was told to open that step.
    bool opened(const char* item, const char* hint) const {
        return at(item)->get<qe::TouchArea>()->enabled() && at(hint)->activeSelf();
    }
    // The frame run here counts for the cleaner as well: left on the garment, it would gain a
    // contact step.
    void showIron() {
        iron->setActive(true);
        frame();
    }
    bool sparkling() const { return at("Sparkle")->get<qe::ParticleEmitter>()->emitting; }

    qe::Object* cleaner = nullptr;
    qe::Object* iron = nullptr;
    qe::PictureWidget* fill = nullptr;
    qe::PictureWidget* stains = nullptr;
    qe::PictureWidget* wrinkles = nullptr;
};

// ---------------------------------------------------------------- counting contact steps

struct StepCase {
    // Total contact steps, including the one that moveTo() spends.
    int steps;
    // Expected values after those steps: fill is 0.005 times the steps and opacity is 1 minus
    // 0.004 times the steps. For 100 steps that gives 0.5 and 0.6.
    float fill, opacity;
};

class CleanerStepTest : public CleanerIronTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CleanerStepTest, EachPhysicsStepOfContactFillsTheBarAndFadesTheStains) {
    const StepCase& c = GetParam();
    moveTo(cleaner, {0, 0});
    steps(c.steps - 1);
    // The values are sums of many small float additions, so they are compared with a tolerance
    // well below the size of one step.
    EXPECT_NEAR(fill->fillAmount, c.fill, 1e-4);
    EXPECT_NEAR(stains->opacity, c.opacity, 1e-4);
    EXPECT_FALSE(opened("IronItem", "Hint1")) << "not done yet";
}

// The last case is the edge: 196 steps bring the fill to 0.98, which is not yet above the limit,
// and the opacity to 1 - 0.784 = 0.216.
INSTANTIATE_TEST_SUITE_P(Steps, CleanerStepTest,
                         ::testing::Values(StepCase{1, 0.005f, 0.996f}, StepCase{2, 0.010f, 0.992f},
                                           StepCase{100, 0.5f, 0.6f}, StepCase{196, 0.98f, 0.216f}));

TEST_F(CleanerIronTest, TheCleanerCompletesOnThe197thStepAndCountsNoMore) {
    moveTo(cleaner, {0, 0});
    // With the step from moveTo() this makes 196, the last count at which the tool must still be
    // unfinished.
    steps(195);
    ASSERT_FALSE(opened("IronItem", "Hint1"));
    frame();  // the 197th
    EXPECT_NEAR(fill->fillAmount, 0.985f, 1e-4);
    EXPECT_NEAR(stains->opacity, 0.212f, 1e-4);
    EXPECT_TRUE(opened("IronItem", "Hint1")) << "the repair screen opens the iron step";
    EXPECT_TRUE(sparkling());
    EXPECT_FALSE(cleaner->get<ToolController>()->isPress) << "sent home";
    EXPECT_FALSE(at("Cleaner/Tip")->get<qe::TriggerArea>()->enabled());

    at("Hint1")->setActive(false);  // a second report would show it again
    // The exact opacity is kept because the tip stays on the garment for the next 20 frames, and a
    // single further counted step would lower it by 0.004.
    const float opacity = stains->opacity;
    steps(20);
    EXPECT_FALSE(at("Hint1")->activeSelf()) << "the screen is told once";
    EXPECT_EQ(stains->opacity, opacity);
}

TEST_F(CleanerIronTest, TwoGarmentOverlapsAtOnceCountTwice) {
    at("SecondGarment")->setActive(true);
    // The first garment reaches from -100 to 100 and the second from 0 to 200, so a 20 wide tip at
    // x = 50 lies wholly within their shared part.
    moveTo(cleaner, {50, 0});  // inside both
    steps(9);
    // Ten frames with two overlaps each make 20 contact steps, and 20 * 0.005 = 0.1.
    EXPECT_NEAR(fill->fillAmount, 0.1f, 1e-4);
    steps(88);  // 98 steps: 196 contact steps
    EXPECT_FALSE(opened("IronItem", "Hint1"));
    // The 99th frame brings contacts 197 and 198, and the first of them already passes the limit.
    frame();
    EXPECT_TRUE(opened("IronItem", "Hint1"));
}

TEST_F(CleanerIronTest, TouchingAnythingButTheGarmentChangesNothing) {
    showIron();
    moveTo(cleaner, {-400, 0});  // the cloth-tagged object
    steps(50);
    moveTo(iron, {-400, 0});
    steps(50);
    // Exact comparison is right here, since the starting values must not have been written to at
    // all.
    EXPECT_EQ(fill->fillAmount, 0.0f);
    EXPECT_EQ(stains->opacity, 1.0f);
    EXPECT_EQ(wrinkles->opacity, 1.0f);
    EXPECT_EQ(toolLoop(), "none");
}

TEST_F(CleanerIronTest, LiftingTheToolAndTouchingAgainGoesOnWhereItStopped) {
    moveTo(cleaner, {0, 0});
    steps(99);
    // The tool is moved before the frame runs, so this frame adds no contact and the count stays
    // at 100.
    moveTo(cleaner, {-200, 300});
    steps(30);
    EXPECT_NEAR(fill->fillAmount, 0.5f, 1e-4);
    moveTo(cleaner, {0, 0});
    // Contact resumes at 101 with the move, and 95 more make 196, one short of completion.
    steps(95);
    EXPECT_FALSE(opened("IronItem", "Hint1"));
    frame();
    EXPECT_TRUE(opened("IronItem", "Hint1"));
}

// ---------------------------------------------------------------- the cleaner's press, sound and end

TEST_F(CleanerIronTest, PressingTheCleanerSpraysAndTiltsItAwayFromTheGarmentToo) {
    // The tool is still at its resting place, far from the garment, so whatever changes here comes
    // from the press alone.
    press(cleaner);
    EXPECT_TRUE(at("Cleaner/Drops")->activeSelf());
    EXPECT_EQ(toolLoop(), "Sounds/SprayLoop");
    // The tilt is applied to the tip, the child object, and not to the tool that is being dragged.
    EXPECT_NEAR(at("Cleaner/Tip")->localRotation().zDegrees(), 35, 1e-3);
    release(cleaner);
    EXPECT_FALSE(at("Cleaner/Drops")->activeSelf());
    EXPECT_EQ(toolLoop(), "none");
    EXPECT_NEAR(at("Cleaner/Tip")->localRotation().zDegrees(), 0, 1e-3);
}

TEST_F(CleanerIronTest, TheCleanersSoundOutlivesItsCompletionAndTheTipGoesOneSecondLater) {
    press(cleaner);
    moveTo(cleaner, {0, 0});
    // One step from the move and 196 here reach the 197th, so completion falls on the last of
    // these frames and the time read below is the moment it happened.
    steps(196);
    ASSERT_TRUE(opened("IronItem", "Hint1"));
    const double doneAt = world->time();
    EXPECT_FALSE(at("Cleaner/Drops")->activeSelf());
    // The press is never released in this test, so the loop is still running although the drops
    // have already gone.
    EXPECT_EQ(toolLoop(), "Sounds/SprayLoop") << "only the release stops the spray sound";

    while (world->time() < doneAt + 0.95) frame();
    // Checking at 0.95 s and again at 1.05 s brackets the one second delay without depending on
    // which frame it falls in.
    EXPECT_TRUE(at("Cleaner/Tip")->activeSelf());
    EXPECT_GT(fill->fillAmount, 0.98f);
    while (world->time() < doneAt + 1.05) frame();
    EXPECT_FALSE(at("Cleaner/Tip")->activeSelf());
    EXPECT_EQ(fill->fillAmount, 0.0f) << "emptied for the iron";
    // Only the fill is reset; the bar stays on screen because the iron uses it next.
    EXPECT_TRUE(at("ProgressBar")->activeSelf());
}

// ---------------------------------------------------------------- the iron

TEST_F(CleanerIronTest, TheIronSteamsWhilePressedAndSoundsOnlyWhileOnTheGarment) {
    // The slot names the clip that is set, whether or not it is playing: nothing has been pressed
    // yet.
    EXPECT_EQ(soundSlot(), "Sounds/SprayLoop");
    showIron();
    EXPECT_EQ(soundSlot(), "Sounds/SteamLoop") << "the tool that came on screen last";
    press(iron);
    EXPECT_TRUE(at("Iron/Steam")->activeSelf());
    // Pressed away from the garment, the iron shows steam but stays silent, unlike the cleaner,
    // whose sound starts with the press.
    EXPECT_EQ(toolLoop(), "none");
    moveTo(iron, {0, 0});
    EXPECT_EQ(toolLoop(), "Sounds/SteamLoop");
    moveTo(iron, {200, 300});
    EXPECT_EQ(toolLoop(), "none");
    // Leaving the garment ends the sound only; the steam lasts until the release.
    EXPECT_TRUE(at("Iron/Steam")->activeSelf());
    release(iron);
    EXPECT_FALSE(at("Iron/Steam")->activeSelf());
}

TEST_F(CleanerIronTest, AfterTheCleanerTheIronStartsFromAnEmptyBarAndItsEndHidesTheBar) {
    moveTo(cleaner, {0, 0});
    steps(196);
    moveTo(cleaner, {-200, 300});
    // These frames must cover more than the one second delay, or the fill would still hold the
    // cleaner's 0.985.
    steps(60);  // the fill is emptied 1 s after the cleaner's completion
    ASSERT_EQ(fill->fillAmount, 0.0f);

    showIron();
    moveTo(iron, {0, 0});
    steps(195);
    EXPECT_NEAR(wrinkles->opacity, 0.216f, 1e-4);
    EXPECT_FALSE(opened("ButtonsItem", "Hint2"));
    // The iron was not pressed here, so contact alone starts its sound. Making sure it plays now
    // gives the later check for silence its meaning.
    ASSERT_EQ(toolLoop(), "Sounds/SteamLoop");
    frame();
    const double doneAt = world->time();
    EXPECT_TRUE(opened("ButtonsItem", "Hint2"));
    EXPECT_NEAR(wrinkles->opacity, 0.212f, 1e-4);
    EXPECT_EQ(toolLoop(), "none") << "the iron's end stops its sound at once";
    EXPECT_FALSE(iron->get<ToolController>()->isPress);

    while (world->time() < doneAt + 0.95) frame();
    EXPECT_TRUE(at("ProgressBar")->activeSelf());
    while (world->time() < doneAt + 1.05) frame();
    // The iron's end hides the whole bar, where the cleaner's end only empties the fill.
    EXPECT_FALSE(at("ProgressBar")->activeSelf());
    EXPECT_FALSE(at("Iron/Tip")->activeSelf());
}

TEST_F(CleanerIronTest, AnIronTakenUpRightAfterTheCleanerStillStartsFromAnEmptyBar) {
    moveTo(cleaner, {0, 0});
    steps(196);
    ASSERT_TRUE(opened("IronItem", "Hint1"));
    const double doneAt = world->time();
    moveTo(cleaner, {-200, 300});

    showIron();  // chosen at once, before the cleaner's tip has gone
    moveTo(iron, {0, 0});
    // Were the cleaner's 0.985 still there, the iron's first step would leave the fill above 0.98
    // and complete it at once.
    EXPECT_NEAR(fill->fillAmount, 0.005f, 1e-4) << "the cleaner's full bar is not the iron's";
    EXPECT_FALSE(opened("ButtonsItem", "Hint2"));
    while (world->time() < doneAt + 1.05) frame();
    EXPECT_FALSE(at("Cleaner/Tip")->activeSelf());
    // Read after the cleaner's delayed end has run; the iron has stayed on the garment all the
    // while, so its count must have gone on growing.
    const float ironed = fill->fillAmount;
    EXPECT_GT(ironed, 0.2f) << "the cleaner's end does not wipe the iron's progress";
    // Each step takes 0.004 of opacity for 0.005 of fill, a ratio of 0.8, so a fill of 0.25 goes
    // with an opacity of 0.8. A fill wiped midway would break this match.
    EXPECT_NEAR(wrinkles->opacity, 1.0f - 0.8f * ironed, 1e-3);

    // Runs to one step short of 0.98. From a fill of 0.25, 0.73 / 0.005 = 146 steps remain, and
    // 145 of them reach 0.975. Rounding keeps float error in the division from dropping a step.
    steps(int(std::lround((0.98f - ironed) / RepairProgress::kFillPerStep)) - 1);
    EXPECT_FALSE(opened("ButtonsItem", "Hint2"));
    // The first of these steps reaches 0.98, which is not enough, and the second passes it.
    steps(2);
    EXPECT_TRUE(opened("ButtonsItem", "Hint2"));
}

}  // namespace
