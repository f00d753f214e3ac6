// Chalk and scissors: the circuit of dots "1" to "4" in order and back to the first (renamed "5"),
// the tool sounds, the hand-over to the cutting screen, and the scissors' fixed cut of the cloth.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ToolTestKit.h"
#include "core/CoreTypes.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "engine/AudioSource.h"
#include "engine/DragObject.h"
#include "engine/EngineTypes.h"
#include "engine/Layout.h"
#include "engine/Object.h"
#include "engine/ParticleEmitter.h"
#include "engine/PictureWidget.h"
#include "engine/TouchArea.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "screens/making/DressCuttingPanel.h"
#include "tools/ToolController.h"
#include "tools/ToolTypes.h"

namespace {

// The services every tool scene has: the sound service with its tool loop channel, the sparkle.
const char* kServices = R"(
    { "name": "Sound", "components": [ { "type": "AudioSource" },
          { "type": "SoundManager", "inGameLoopAudioSource": "Sound/ToolLoop" } ],
      "children": [ { "name": "ToolLoop", "components": [ { "type": "AudioSource", "loop": true } ] } ] },
    { "name": "Sparkle", "components": [ { "type": "ParticleEmitter" },
          { "type": "AudioSource", "clip": "Sounds/Sparkle" }, { "type": "EmitShineParticles" } ] },)";

// A dot at x on the row y = 0: a picture, a trigger area, and at child index 1 what it reveals.
std::string dot(int number, int x, const std::string& revealed) {
    // The dot's name carries its number, which is what the tools read to decide whether it is the
    // next one. "Mark" is there to take child index 0, so that the revealed part sits at index 1.
    return R"({ "name": ")" + std::to_string(number) + R"(", "tag": "Dot", "position": [)" + std::to_string(x) +
           R"(, 0], "components": [ { "type": "PictureWidget", "size": [40, 40] }, { "type": "TriggerArea", "size": [40, 40] } ],
             "children": [ { "name": "Mark" }, )" +
           revealed + " ] }";
}

// Builds the four dots "1" to "4" at x = -300, -100, 100 and 300. They are 200 apart and 40 wide,
// so a tip 20 wide never touches two at once.
std::string dots(const std::string& name, const std::string& revealed, bool active) {
    std::string s = R"({ "name": ")" + name + R"(", "active": )" + (active ? "true" : "false") + R"(, "children": [)";
    const int xs[] = {-300, -100, 100, 300};
    for (int i = 0; i < 4; ++i) s += (i ? ", " : "") + dot(i + 1, xs[i], revealed);
    return s + "] }";
}

// The cutting screen: its panel (switched off, so only the calls of the tools act on it), the
// template of girl's frock 1 with its chalk dots and cutting dots, and the two tools.
std::string cuttingScene() {
    // A chalk dot reveals a line by making an inactive object active. A cutting dot instead has a
    // visible piece whose two tweens are switched on, so the two tools are checked in different
    // ways.
    const std::string line = R"({ "name": "Line", "active": false })";
    const std::string piece = R"({ "name": "Piece", "components": [ { "type": "PictureWidget", "size": [60, 60] },
        { "type": "TweenPosition", "from": [0, 0], "to": [0, 80], "duration": 0.5, "enabled": false },
        { "type": "TweenAlpha", "from": 1, "to": 0, "duration": 0.5, "enabled": false } ] })";
    // Both tools start inactive at y = 250, clear of the dots on y = 0, and are brought on screen
    // by calls to the panel. The frock and the cutting dots also start inactive; the chalk dots
    // are active but hidden with the frock.
    return std::string(R"({ "root": { "name": "Scene", "position": [640, 360], "children": [)") + kServices + R"(
    { "name": "Panel", "components": [ { "type": "DressCuttingPanel", "enabled": false,
          "mainGridItems": ["ChalkButton", "ScissorsButton"], "mainGridItemsGesture": ["ChalkHint", "ScissorsHint"],
          "screenItems": ["Chalk", "Scissors"], "frocks": ["Frock1"] } ] },
    { "name": "ChalkButton", "components": [ { "type": "TouchArea" } ] },
    { "name": "ScissorsButton", "components": [ { "type": "TouchArea", "enabled": false } ] },
    { "name": "ChalkHint" },
    { "name": "ScissorsHint", "active": false },
    { "name": "NextButton", "active": false },
    { "name": "Frock1", "active": false, "children": [ )" +
           dots("ChalkDots", line, true) + ", " + dots("CuttingDots", piece, false) + R"(, { "name": "FinalDress" } ] },
    { "name": "Chalk", "position": [0, 250], "active": false, "components": [
        { "type": "ToolController", "initial_pos_flag": true },
        { "type": "TouchArea", "size": [60, 60] }, { "type": "DragObject" } ],
      "children": [ { "name": "Tip", "components": [
        { "type": "Chalk", "chalkFX": "Sounds/ChalkLoop",
          "onDone": { "target": "Panel", "call": "DressCuttingPanel.ActiveScissor" } },
        { "type": "TriggerArea", "size": [20, 20] } ] } ] },
    { "name": "Scissors", "position": [0, 250], "active": false, "components": [
        { "type": "ToolController", "initial_pos_flag": true },
        { "type": "TouchArea", "size": [60, 60],
          "onDown": { "target": "Scissors/Tip", "call": "Scissors.OnPress" },
          "onRelease": { "target": "Scissors/Tip", "call": "Scissors.OnRelease" } },
        { "type": "DragObject" } ],
      "children": [
        { "name": "Blades", "components": [ { "type": "TweenRotation", "from": [0, 0, -10], "to": [0, 0, 10],
              "duration": 0.2, "style": "PingPong", "enabled": false } ] },
        { "name": "Tip", "components": [
          { "type": "Scissors", "_scissor": "Scissors/Blades", "scissorFX": "Sounds/ScissorsLoop",
            "onDone": { "target": "Panel", "call": "DressCuttingPanel.ShowFinalDress" }, "nextBtn": "NextButton" },
          { "type": "TriggerArea", "size": [20, 20] } ] } ] } ] } })";
}

// The colour selection's cloth: one contact of the scissors cuts it along the dotted line.
std::string clothScene() {
    // The cloth reaches up to y = 100 and the scissors rest at y = 300, so there is no contact
    // until a test moves them. Their own tween runs 3 s from x = -200 to 200 at y = 0, the path of
    // the cut.
    return std::string(R"({ "root": { "name": "Scene", "position": [640, 360], "children": [)") + kServices + R"(
    { "name": "Cloth", "tag": "Cloth", "components": [ { "type": "PictureWidget", "size": [400, 200] },
                                                       { "type": "TriggerArea", "size": [400, 200] } ] },
    { "name": "Parts", "components": [ { "type": "TweenPosition", "from": [0, 0], "to": [0, 40], "duration": 0.5,
                                         "enabled": false } ],
      "children": [ { "name": "ClothLeft", "active": false }, { "name": "ClothRight", "active": false } ] },
    { "name": "DottedLine" },
    { "name": "NextButton", "active": false },
    { "name": "Scissors", "position": [0, 300], "components": [
        { "type": "ToolController", "initial_pos_flag": true },
        { "type": "TouchArea", "size": [60, 60],
          "onDown": { "target": "Scissors/Tip", "call": "Scissors.OnPress" },
          "onRelease": { "target": "Scissors/Tip", "call": "Scissors.OnRelease" } },
        { "type": "DragObject" },
        { "type": "TweenPosition", "from": [-200, 0], "to": [200, 0], "duration": 3, "enabled": false } ],
      "children": [
        { "name": "Blades", "components": [ { "type": "TweenRotation", "from": [0, 0, -10], "to": [0, 0, 10],
              "duration": 0.2, "style": "PingPong", "enabled": false } ] },
        { "name": "Tip", "components": [
          { "type": "Scissors", "_scissor": "Scissors/Blades", "scissorFX": "Sounds/ScissorsLoop",
            "cloth": ["Cloth", "Parts/ClothLeft", "Parts/ClothRight"], "separateCloth": "Parts",
            "dottedLine": "DottedLine", "nextBtn": "NextButton" },
          { "type": "TriggerArea", "size": [20, 20] } ] } ] } ] } })";
}

class ToolSceneTest : public tooltest::ToolWorld<DressCuttingPanel> {
protected:
    ToolSceneTest() : ToolWorld("DressCuttingPanel") {}

    // Steps whole frames until the time is reached, so it may overshoot by part of a frame. The
    // slack of 1e-9 keeps rounding in the summed time from adding one frame too many.
    void runFor(double seconds) {
        const double end = world->time() + seconds;
        while (world->time() < end - 1e-9) frame();
    }
    // Puts a tool's tip on a point of the scene (the tool is moved, as the finger would).
    void moveTool(qe::Object* tool, qe::Vec2 to) {
        // The tool jumps without passing over what lies between, and keeps its depth. The frame
        // that follows is what lets the contacts at the new place be noticed, so tests can check
        // the result right after the call.
        tool->setLocalPosition({to.x, to.y, tool->localPosition().z});
        frame();
    }
    void touchDot(qe::Object* tool, int x) { moveTool(tool, {float(x), 0}); }
    // The point (0, 250) is off every dot, so the next touch of a dot is a new contact.
    void leave(qe::Object* tool) { moveTool(tool, {0, 250}); }
    static bool isGreen(qe::Object* dotObject) {
        return dotObject->get<qe::PictureWidget>()->tint == qe::Color{0, 1, 0, 1};
    }
};

// ---------------------------------------------------------------- the chalk on the cutting screen

class ChalkTest : public ToolSceneTest {
protected:
    // The choice of garment has to be in the GameManager before the panel is called, as the call
    // brings up the template for it. The load comes first, since the panel is looked up in the
    // scene.
    void SetUp() override {
        ToolSceneTest::SetUp();
        load("Cutting", cuttingScene());
        GameManager* gm = Singleton<GameManager>::Instance();
        gm->sectionSelected = 0;
        gm->dressType = "Frocks";
        gm->dressNum = "1";
        gm->clothColor = {qe::Color::white()};
        gm->dressColor = 0;
        at("Panel")->get<DressCuttingPanel>()->OnChalkSelected();  // brings the chalk and the template
        frame();
        chalk = at("Chalk");
        ASSERT_TRUE(chalk->activeInHierarchy());
    }
    // Found by position among the children and not by name, because the first dot is called "5"
    // once it has been reached.
    qe::Object* chalkDot(int n) const { return at("Frock1/ChalkDots")->child(size_t(n - 1)); }
    static qe::Object* lineOf(qe::Object* d) { return d->child(1); }

    qe::Object* chalk = nullptr;
};

TEST_F(ChalkTest, WritesTheChalkSoundIntoTheToolSlotWhenItFirstRuns) {
    EXPECT_EQ(soundSlot(), "Sounds/ChalkLoop");
    // The slot only says which sound the tool loop is to use. Playing it is a separate step that
    // waits for a dot, or for the finger in the case of the scissors.
    EXPECT_EQ(toolLoop(), "none") << "the slot is written, nothing is played";
}

// Dot "3" comes too early and is ignored, "1" opens the circuit, "1" again is ignored, and "2" is
// the first to show a line and start the sound.
TEST_F(ChalkTest, DotsCountOnlyInTheOrderOfTheirNumbers) {
    touchDot(chalk, 100);  // dot "3" first
    EXPECT_FALSE(isGreen(chalkDot(3)));
    EXPECT_FALSE(lineOf(chalkDot(3))->activeSelf());
    leave(chalk);

    touchDot(chalk, -300);  // dot "1": green, renamed, but no line and no sound
    EXPECT_TRUE(isGreen(chalkDot(1)));
    // The new name makes the starting point the last number of the sequence 1, 2, 3, 4, 5, so
    // closing the circuit is just reaching the next number.
    EXPECT_EQ(chalkDot(1)->name(), "5");
    EXPECT_FALSE(lineOf(chalkDot(1))->activeSelf());
    EXPECT_EQ(toolLoop(), "none");
    leave(chalk);

    touchDot(chalk, -300);  // the first dot again, before the others: not expected yet
    EXPECT_FALSE(lineOf(chalkDot(1))->activeSelf());
    // The touch area is switched off when the circuit closes. That it is still on shows that the
    // second visit to the first dot was not taken for the closing one.
    EXPECT_TRUE(chalk->get<qe::TouchArea>()->enabled());
    leave(chalk);

    touchDot(chalk, -100);  // dot "2": green, its line shown, the chalk sound on
    EXPECT_TRUE(isGreen(chalkDot(2)));
    EXPECT_TRUE(lineOf(chalkDot(2))->activeSelf());
    EXPECT_EQ(chalkDot(2)->name(), "2");
    EXPECT_EQ(toolLoop(), "Sounds/ChalkLoop");
}

TEST_F(ChalkTest, ADotReachedOnceIsNotCountedAgain) {
    touchDot(chalk, -300);
    leave(chalk);
    touchDot(chalk, -100);
    leave(chalk);
    // After "2" the tool expects "3", so a second visit to "2" must neither start the sound nor
    // move the count on.
    touchDot(chalk, -100);  // "2" again
    EXPECT_EQ(toolLoop(), "none") << "no sound for a dot that is not expected";
    leave(chalk);
    touchDot(chalk, 100);  // "3" is still the one expected
    EXPECT_TRUE(lineOf(chalkDot(3))->activeSelf());
}

TEST_F(ChalkTest, LeavingAnyDotStopsTheSoundAndTheNextDotInOrderStartsItAgain) {
    touchDot(chalk, -300);
    leave(chalk);
    touchDot(chalk, -100);
    ASSERT_EQ(toolLoop(), "Sounds/ChalkLoop");
    // Two things happen in one frame, an exit and an entry. The exit must stop the sound, and the
    // entry must not start it again, as "3" is the dot expected.
    touchDot(chalk, 300);  // straight from "2" onto "4": leaving "2" stops the sound, "4" is not expected
    EXPECT_EQ(toolLoop(), "none");
    touchDot(chalk, -100);  // back onto "2" and off "4" again: still nothing
    leave(chalk);
    EXPECT_EQ(toolLoop(), "none");
    // The wrong visits above changed nothing in the order: "3" is still accepted and brings the
    // sound back.
    touchDot(chalk, 100);
    EXPECT_EQ(toolLoop(), "Sounds/ChalkLoop");
}

TEST_F(ChalkTest, ClosingTheCircuitSendsTheChalkHomeAndOpensTheScissorsOneSecondLater) {
    // Without this wait the glide home checked below would have no settled target.
    runFor(1.1);  // the chalk's rest position is its glide target by now
    for (int x : {-300, -100, 100, 300}) {
        touchDot(chalk, x);
        leave(chalk);
    }
    EXPECT_FALSE(lineOf(chalkDot(1))->activeSelf());
    touchDot(chalk, -300);  // the dot named "5"
    // Taken just after the frame in which the contact was made, so the waits below are measured
    // from the closing of the circuit.
    const double closedAt = world->time();
    EXPECT_TRUE(lineOf(chalkDot(1))->activeSelf()) << "the first dot's line comes with the closing stroke";
    EXPECT_FALSE(chalk->get<ToolController>()->isPress);
    EXPECT_FALSE(chalk->get<qe::TouchArea>()->enabled());

    frame();
    // The chalk was at (-300, 0) and its home is (0, 250). After one frame it is above the row but
    // still left of the middle, so it moves gradually and does not jump.
    EXPECT_GT(chalk->localPosition().y, 0.0f) << "gliding home to (0, 250)";
    EXPECT_LT(chalk->localPosition().x, 0.0f);

    // Runs to a fixed moment after the closing, so the frames already spent above do not shift it.
    // At 0.95 s nothing may have changed; the next step goes past 1.0 s.
    runFor(closedAt + 0.95 - world->time());
    EXPECT_TRUE(chalk->activeSelf());
    EXPECT_FALSE(at("ScissorsHint")->activeSelf());
    runFor(0.1);
    EXPECT_FALSE(chalk->activeSelf());
    EXPECT_TRUE(at("ScissorsHint")->activeSelf()) << "the cutting screen was told after the chalk was hidden";
    EXPECT_TRUE(at("ScissorsButton")->get<qe::TouchArea>()->enabled());
}

// Text that is no number must not be read as 0 or move the count. Once the name is put right, the
// same dot is accepted as the first.
TEST_F(ChalkTest, ADotWhoseNameIsNotANumberIsReportedAndChangesNothing) {
    chalkDot(1)->setName("one");
    touchDot(chalk, -300);
    EXPECT_TRUE(log.contains("Chalk: the dot name 'one' is not a number"));
    EXPECT_FALSE(isGreen(chalkDot(1)));
    // Takes the chalk off the dot, so that the touch after the renaming is a contact of its own.
    leave(chalk);
    chalkDot(1)->setName("1");
    touchDot(chalk, -300);
    EXPECT_TRUE(isGreen(chalkDot(1)));
}

// ---------------------------------------------------------------- the scissors on the cutting screen

class ScissorsDotTest : public ChalkTest {
protected:
    // Goes straight to the scissors without closing the chalk circuit first, since the panel can
    // be called directly. Both tools have been on screen by the end of it.
    void SetUp() override {
        ChalkTest::SetUp();
        at("Panel")->get<DressCuttingPanel>()->OnScissorSelected();  // cutting dots and the scissors
        frame();
        scissors = at("Scissors");
        ASSERT_TRUE(scissors->activeInHierarchy());
        ASSERT_TRUE(at("Frock1/CuttingDots")->activeInHierarchy());
    }
    qe::Object* cuttingDot(int n) const { return at("Frock1/CuttingDots")->child(size_t(n - 1)); }
    // Both tweens must be on, the one that moves the piece and the one that fades it; either alone
    // does not count as sliding away.
    static bool sliding(qe::Object* d) {
        qe::Object* piece = d->child(1);
        return piece->get<qe::TweenPosition>()->enabled() && piece->get<qe::TweenAlpha>()->enabled();
    }
    bool bladesOn() const { return at("Scissors/Blades")->get<qe::TweenRotation>()->enabled(); }

    qe::Object* scissors = nullptr;
};

TEST_F(ScissorsDotTest, TheBladesAndTheirSoundFollowTheFingerNotTheContacts) {
    // Chalk and scissors share a single slot, and the chalk wrote to it first. The tool that
    // appears later replaces the entry.
    EXPECT_EQ(soundSlot(), "Sounds/ScissorsLoop") << "the scissors came on screen last";
    touchDot(scissors, -300);
    touchDot(scissors, -100);
    EXPECT_EQ(toolLoop(), "none");
    // Two dots in the right order were touched, yet there is neither motion nor sound, because
    // here press and release work the blades, unlike the chalk, whose sound follows the dots.
    EXPECT_FALSE(bladesOn());

    leave(scissors);
    press(scissors);
    EXPECT_TRUE(bladesOn());
    EXPECT_EQ(toolLoop(), "Sounds/ScissorsLoop");
    release(scissors);
    EXPECT_FALSE(bladesOn());
    EXPECT_EQ(toolLoop(), "none");
}

TEST_F(ScissorsDotTest, EachDotInOrderSlidesItsPieceAwayAndTheFirstOnlyWhenTheCircuitCloses) {
    touchDot(scissors, -100);  // "2" before "1": nothing
    EXPECT_FALSE(sliding(cuttingDot(2)));
    touchDot(scissors, -300);
    EXPECT_EQ(cuttingDot(1)->name(), "5");
    EXPECT_TRUE(isGreen(cuttingDot(1)));
    EXPECT_FALSE(sliding(cuttingDot(1)));
    for (int n : {2, 3, 4}) {
        // Gives x = -100, 100 and 300 for dots 2, 3 and 4. The scissors jump from dot to dot
        // without leaving the row, which is enough for each to count.
        touchDot(scissors, -300 + 200 * (n - 1));
        EXPECT_TRUE(isGreen(cuttingDot(n))) << n;
        EXPECT_TRUE(sliding(cuttingDot(n))) << n;
    }
    EXPECT_TRUE(scissors->get<qe::TouchArea>()->enabled());
    // The first dot again, by now named "5". Only this second visit lets its piece slide, and it
    // also takes the scissors from the finger.
    touchDot(scissors, -300);
    EXPECT_TRUE(sliding(cuttingDot(1)));
    EXPECT_FALSE(scissors->get<ToolController>()->isPress);
    EXPECT_FALSE(scissors->get<qe::TouchArea>()->enabled());
}

TEST_F(ScissorsDotTest, TheClosedCircuitStopsTheSoundAtOnceAndUncoversTheGarmentOneSecondLater) {
    press(scissors);
    for (int x : {-300, -100, 100, 300}) touchDot(scissors, x);
    ASSERT_EQ(toolLoop(), "Sounds/ScissorsLoop");
    // Closes the circuit with the finger still pressed, so the sound cannot be stopped by a
    // release and has to be stopped by the circuit itself.
    touchDot(scissors, -300);
    const double closedAt = world->time();
    EXPECT_EQ(toolLoop(), "none") << "the finger is still down, yet the sound stops";

    runFor(closedAt + 0.95 - world->time());
    EXPECT_TRUE(at("Frock1/CuttingDots")->activeSelf());
    EXPECT_TRUE(scissors->activeSelf());
    EXPECT_FALSE(at("NextButton")->activeSelf());
    // Goes from 0.95 s to about 1.05 s after the closing, across the moment when everything
    // changes. Dots, scissors and button are checked together, as they change in the same step.
    runFor(0.1);
    EXPECT_FALSE(at("Frock1/CuttingDots")->activeSelf()) << "the cut-out garment is uncovered";
    EXPECT_FALSE(scissors->activeSelf());
    EXPECT_TRUE(at("NextButton")->activeSelf()) << "shown after the scissors were hidden, in the same step";
}

// ---------------------------------------------------------------- the scissors on the cloth

class ScissorsClothTest : public ToolSceneTest {
protected:
    // The scissors are active from the start here and no panel is involved, so a test begins with
    // the tool resting above the cloth.
    void SetUp() override {
        ToolSceneTest::SetUp();
        load("Cloth", clothScene());
        scissors = at("Scissors");
    }
    bool bladesOn() const { return at("Scissors/Blades")->get<qe::TweenRotation>()->enabled(); }
    bool sparkling() const { return at("Sparkle")->get<qe::ParticleEmitter>()->emitting; }

    qe::Object* scissors = nullptr;
};

TEST_F(ScissorsClothTest, OneContactStartsTheCutAndTheFingerLosesTheScissors) {
    // The middle of the cloth. Nothing is pressed, so the blades and the sound that start now come
    // from the contact alone.
    moveTool(scissors, {0, 0});
    EXPECT_TRUE(bladesOn());
    EXPECT_EQ(toolLoop(), "Sounds/ScissorsLoop");
    EXPECT_FALSE(scissors->get<qe::TouchArea>()->enabled());
    EXPECT_TRUE(scissors->get<qe::TweenPosition>()->enabled()) << "carried along the cut";
    // The tool controller and the dragging are both off while the tween runs; either could
    // otherwise move the scissors away from the line of the cut.
    EXPECT_FALSE(scissors->get<ToolController>()->enabled());
    EXPECT_FALSE(scissors->get<qe::DragObject>()->enabled());
}

// Counted from the contact, the cut ends at 3 s, the parts move apart 0.9 s later at 3.9 s, and
// the scissors go at 4.9 s. Each moment is checked 0.05 s before and after.
TEST_F(ScissorsClothTest, TheCutFollowsItsTimetable) {
    moveTool(scissors, {0, 0});
    const double cutAt = world->time();
    // Waits for a time after the contact and not for a further span, so overshooting by part of a
    // frame in one step does not add up over the timetable.
    auto until = [&](double t) { runFor(cutAt + t - world->time()); };

    until(2.95);
    EXPECT_FALSE(at("NextButton")->activeSelf());
    EXPECT_TRUE(at("Cloth")->activeSelf());
    EXPECT_FALSE(sparkling());

    until(3.05);  // the cut is done
    EXPECT_TRUE(sparkling());
    EXPECT_TRUE(at("NextButton")->activeSelf());
    EXPECT_FALSE(at("Cloth")->activeSelf());
    EXPECT_TRUE(at("Parts/ClothLeft")->activeSelf());
    EXPECT_TRUE(at("Parts/ClothRight")->activeSelf());
    EXPECT_FALSE(bladesOn());
    EXPECT_TRUE(scissors->get<ToolController>()->enabled());
    EXPECT_FALSE(at("DottedLine")->activeSelf());
    EXPECT_EQ(toolLoop(), "none");
    // The two halves are shown when the cut ends but still lie together. Their parting is a later
    // step, with its own checks below.
    EXPECT_FALSE(at("Parts")->get<qe::TweenPosition>()->enabled());

    until(3.85);
    EXPECT_FALSE(at("Parts")->get<qe::TweenPosition>()->enabled());
    until(3.95);
    EXPECT_TRUE(at("Parts")->get<qe::TweenPosition>()->enabled()) << "the parts move apart 0.9 s later";

    until(4.85);
    EXPECT_TRUE(scissors->activeSelf());
    until(4.95);
    EXPECT_FALSE(scissors->activeSelf()) << "gone 4.9 s after the contact";
}

TEST_F(ScissorsClothTest, ScissorsLetGoDuringTheCutKeepCuttingAndGlideHomeOnceTheCutIsDone) {
    runFor(1.1);  // the rest position (0, 300) is the glide target by now
    // Pressed before the contact, so that the finger is down when the cut takes the scissors over
    // and can let go in the middle of it.
    press(scissors);
    moveTool(scissors, {0, 0});
    const double cutAt = world->time();
    auto until = [&](double t) { runFor(cutAt + t - world->time()); };
    // Normally a release stops the blades and the sound and sends the tool home. During the cut it
    // must do none of this, yet it must be remembered for when the cut is over.
    release(scissors);  // the touch area is off by now, yet the finger has let go
    EXPECT_TRUE(bladesOn()) << "the cut works the blades by itself";
    EXPECT_EQ(toolLoop(), "Sounds/ScissorsLoop") << "and keeps its sound";

    until(2.95);
    // The cut runs along y = 0, while a glide home would already have lifted the scissors towards
    // y = 300.
    EXPECT_NEAR(scissors->localPosition().y, 0, 1e-3) << "carried along the cut, not gliding";
    until(3.05);
    EXPECT_FALSE(bladesOn());
    EXPECT_EQ(toolLoop(), "none");
    until(3.3);
    // The cut leaves the scissors at x = 200, y = 0. Rising above 50 and moving back from 200
    // within 0.3 s shows that the glide held back until now has begun.
    EXPECT_GT(scissors->localPosition().y, 50.0f) << "on its way back to (0, 300)";
    EXPECT_LT(scissors->localPosition().x, 200.0f);
}

}  // namespace
