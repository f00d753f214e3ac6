// Timed sequences (coroutines) and delayed calls, measured in scaled game time.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "EngineTestKit.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/World.h"

namespace {

// Writes down the frame on which each step of its sequences runs.
class Script : public qe::Component {
public:
    std::vector<std::string> steps;
    // Has to point at a live flag before guarded() starts: its guard copies the pointer then and
    // writes through it without a null check.
    bool* frameDestroyed = nullptr;

    // The frame number goes behind an `@`, as in `after 500ms@30`, so one string comparison checks
    // both the order and the timing of a step.
    void note(const std::string& what) { steps.push_back(what + "@" + std::to_string(world()->frameCount())); }

    // The list is taken by value because a coroutine keeps its own copy of such a parameter across
    // suspensions; a reference to the caller's braced list would dangle after the first wait. Each
    // wait starts when the one before it is over, so the times add up.
    qe::Task waits(std::vector<double> seconds) {
        note("begin");
        for (double s : seconds) {
            co_await wait(s);
            // Rounded rather than cut off, so a decimal that is stored slightly too small still
            // gives the expected label.
            note("after " + std::to_string(int(std::lround(s * 1000))) + "ms");
        }
    }
    qe::Task hideSelfMidStep() {
        note("begin");
        co_await nextFrame();
        // Hiding the owner ends the sequence but cannot interrupt code that is already running:
        // the step goes on to its next co_await and is not resumed from there.
        object()->setActive(false);
        note("rest of the step");
        co_await nextFrame();
        note("never");
    }
    qe::Task frameSteps() {
        note("begin");
        co_await nextFrame();
        note("next");
        co_await endOfFrame();
        note("end");
        co_await endOfFrame();
        note("end again");
        co_await nextFrame();
        note("next again");
    }
    // The guard lives in the coroutine's own frame, so its destructor runs when that frame is
    // destroyed, even if the body is still suspended in the wait. That makes the release visible
    // from outside.
    qe::Task guarded() {
        struct Guard {
            bool* flag;
            ~Guard() { *flag = true; }
        } guard{frameDestroyed};
        note("begin");
        co_await wait(1.0);
        note("never");
    }
    qe::Task throwsLater() {
        note("begin");
        // Suspends first, so that the error comes out while a frame resumes the sequence and not
        // inside startSequence.
        co_await nextFrame();
        throw std::runtime_error("thread broke");
    }
};

class SequenceTest : public ::testing::Test {
protected:
    // The members below are initialised in this order and each needs the one before it: the world
    // belongs to the stepper, the object to the world, the script to the object.
    enginetest::Stepper run{60};
    qe::World& world = run.world;
    qe::Object* object = world.createObject("Owner");
    Script* script = object->add<Script>();

    // Does nothing when the world has already reached frame n.
    void runUntilFrame(uint64_t n) {
        while (world.frameCount() < n) run.frame();
    }
};

// startSequence runs the body up to its first co_await before it returns, hence `begin@0` with no
// frame run. The suspended rest counts as one live sequence.
TEST_F(SequenceTest, TheFirstStepRunsAtOnce) {
    script->startSequence(script->waits({1.0}));
    EXPECT_EQ(script->steps, (std::vector<std::string>{"begin@0"}));
    EXPECT_EQ(world.sequenceCount(), 1u);
}

struct WaitCase {
    double fps;
    std::vector<double> waits;
    std::vector<uint64_t> frames;  // frame on which each wait is over
};

class WaitEndsTest : public ::testing::TestWithParam<WaitCase> {};

// Runs five frames past the last expected one, so a late step shows up with its wrong frame number
// instead of being absent. The list of frames must not be empty, since its last entry sets the
// length of the run.
TEST_P(WaitEndsTest, EachWaitEndsOnTheFirstFrameAtOrAfterItsTime) {
    const WaitCase& c = GetParam();
    enginetest::Stepper run{c.fps};
    Script* s = run.world.createObject("Owner")->add<Script>();
    s->startSequence(s->waits(c.waits));
    run.frames(int(c.frames.back()) + 5);
    ASSERT_EQ(s->steps.size(), c.waits.size() + 1);
    for (size_t i = 0; i < c.frames.size(); ++i) {
        // Step 0 is `begin`, so wait i is found at i + 1; only the part behind the `@` is
        // compared.
        const std::string& step = s->steps[i + 1];
        EXPECT_EQ(step.substr(step.find('@') + 1), std::to_string(c.frames[i])) << step;
    }
}

// Expected frames are running totals: at 144 fps the waits of 0.5, 1 and 2 s take 72, 144 and 288
// frames and end on 72, 216 and 504.
INSTANTIATE_TEST_SUITE_P(
    FrameRates, WaitEndsTest,
    ::testing::Values(WaitCase{60, {0.5, 0.25, 1.0}, {30, 45, 105}},  // times that land exactly on frames
                      WaitCase{30, {0.5, 1.0}, {15, 45}}, WaitCase{144, {0.5, 1.0, 2.0}, {72, 216, 504}},
                      WaitCase{60, {0.01, 0.0}, {1, 2}},  // shorter than a frame: the next frame
                      WaitCase{50, {0.03}, {2}}),         // between frames: the frame after
    [](const auto& info) {
        // The index keeps the names unique, since two rows run at 60 fps.
        return "Case" + std::to_string(info.index) + "At" + std::to_string(int(info.param.fps)) + "Fps";
    });

TEST_F(SequenceTest, WaitsStandStillWhileTheTimeScaleIsZeroOrTheGameIsPaused) {
    script->startSequence(script->waits({0.5}));
    script->invoke(0.5f, [this] { script->note("delayed"); });
    run.frames(15);  // 0.25 s
    world.setTimeScale(0);
    run.frames(600);
    world.setTimeScale(1);
    // The scale is back at 1 before the pause, so the second standstill is owed to the pause
    // alone.
    world.setPaused(true);
    run.frames(600);
    EXPECT_EQ(script->steps.size(), 1u);
    world.setPaused(false);
    world.setTimeScale(2);
    run.frames(7);  // 7 frames at double speed: 0.233 s of game time, not yet 0.25
    EXPECT_EQ(script->steps.size(), 1u);
    run.frame();
    // Frames are counted even while game time stands still: 15 + 600 + 600 + 8 = 1223. The last
    // 0.25 s at double speed takes 7.5 frames, so it is over on the eighth.
    EXPECT_EQ(script->steps, (std::vector<std::string>{"begin@0", "after 500ms@1223", "delayed@1223"}));
}

TEST_F(SequenceTest, HidingTheObjectMidStepFinishesThatStepAndEndsTheSequence) {
    script->startSequence(script->hideSelfMidStep());
    run.frame();
    EXPECT_EQ(script->steps, (std::vector<std::string>{"begin@0", "rest of the step@1"}));
    object->setActive(true);
    run.frames(5);
    EXPECT_EQ(script->steps.size(), 2u) << "shown again, the ended sequence stays ended";
    EXPECT_EQ(world.sequenceCount(), 0u);
}

TEST_F(SequenceTest, HidingAWaitingSequenceEndsItForGood) {
    script->startSequence(script->waits({0.1}));
    script->invoke(0.1f, [this] { script->note("delayed"); });
    run.frame();
    object->setActive(false);
    run.frames(3);
    // Shown again on frame 4, before the 0.1 s would be over on frame 6. Both the wait and the
    // delayed call therefore stay silent because hiding cancelled them, not because the object was
    // hidden when they fell due.
    object->setActive(true);
    run.frames(30);
    EXPECT_EQ(script->steps, (std::vector<std::string>{"begin@0"}));
}

TEST_F(SequenceTest, ADestroyedOwnerEndsItsSequencesBeforeTheirNextStep) {
    // Another component destroys the owner in the frame where the wait would end.
    struct Destroyer : qe::Component {
        qe::Object* victim = nullptr;
        uint64_t onFrame = 0;
        void update(float) override {
            if (world()->frameCount() == onFrame) world()->destroy(victim);
        }
    };
    auto* d = world.createObject("Destroyer")->add<Destroyer>();
    d->victim = object;
    d->onFrame = 27;  // 0.44 s is over on frame 27 (26.4 frames)
    script->startSequence(script->waits({0.44}));
    script->invoke(0.44f, [&] { ADD_FAILURE() << "a delayed call ran on a destroyed object"; });
    runUntilFrame(26);
    EXPECT_EQ(script->steps, (std::vector<std::string>{"begin@0"}));
    // The frame is split in two here to look between its halves: the sequence must already be
    // silent after frame(), while the object's removal and the sequence count are checked after
    // endFrame().
    world.frame(run.dt());  // frame 27: the wait is over, but the owner was destroyed in update
    EXPECT_EQ(script->steps, (std::vector<std::string>{"begin@0"}));
    world.endFrame();
    EXPECT_EQ(world.sequenceCount(), 0u);
    EXPECT_EQ(world.findByName("Owner"), nullptr);
}

TEST_F(SequenceTest, DestroyingTheOwnerFreesTheSuspendedSequence) {
    // The flag is a local that goes before the fixture's world does, so the guard must have
    // written to it by the end of this test.
    bool frameGone = false;
    script->frameDestroyed = &frameGone;
    script->startSequence(script->guarded());
    run.frame();
    EXPECT_FALSE(frameGone);
    world.destroy(object);
    world.endFrame();
    EXPECT_TRUE(frameGone) << "the coroutine's locals are destroyed with it";
    // Two seconds, well past the one-second wait, in which nothing may try to resume the freed
    // coroutine.
    run.frames(120);
}

// nextFrame resumes within frame() and endOfFrame within endFrame(), so the two halves are called
// separately to see which one moved the sequence on.
TEST_F(SequenceTest, NextFrameAndEndOfFrameResumeWhereTheySay) {
    script->startSequence(script->frameSteps());
    world.frame(run.dt());  // frame 1
    EXPECT_EQ(script->steps.back(), "next@1");
    world.endFrame();
    EXPECT_EQ(script->steps.back(), "end@1") << "the end of the same frame";
    world.frame(run.dt());  // frame 2
    EXPECT_EQ(script->steps.back(), "end@1");
    world.endFrame();
    EXPECT_EQ(script->steps.back(), "end again@2") << "a second end-of-frame wait is the next frame's end";
    run.frame();
    EXPECT_EQ(script->steps.back(), "next again@3");
    EXPECT_EQ(script->steps.size(), 5u);
}

TEST_F(SequenceTest, DelayedCallsRunOnceOnTheFirstFrameAtOrAfterTheirTime) {
    std::vector<uint64_t> ran;
    script->invoke(0.5f, [&] { ran.push_back(world.frameCount()); });
    run.frames(29);
    EXPECT_TRUE(ran.empty());
    run.frame();
    EXPECT_EQ(ran, (std::vector<uint64_t>{30}));
    // Another second of frames, to show that the call does not repeat.
    run.frames(60);
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(SequenceTest, ADelayedCallOfZeroSecondsRunsOnTheNextFrame) {
    struct Scheduler : qe::Component {
        std::vector<uint64_t> ran;
        void update(float) override {
            // Scheduled from inside an update, a zero delay must not run within the same frame:
            // asked for on frame 2, it runs on frame 3. The equality test makes it ask just once.
            if (world()->frameCount() == 2) invoke(0, [this] { ran.push_back(world()->frameCount()); });
        }
    };
    auto* s = world.createObject("S")->add<Scheduler>();
    run.frames(4);
    EXPECT_EQ(s->ran, (std::vector<uint64_t>{3}));
}

TEST_F(SequenceTest, StopSequencesEndsOnlyThatComponentsSequences) {
    Script* other = world.createObject("Other")->add<Script>();
    script->startSequence(script->waits({0.1}));
    other->startSequence(other->waits({0.1}));
    script->stopSequences();
    run.frames(10);
    EXPECT_EQ(script->steps.size(), 1u);
    // The other script has `begin` and the step after its wait, although both sequences started on
    // the same frame with the same delay.
    EXPECT_EQ(other->steps.size(), 2u);
}

TEST_F(SequenceTest, ASequenceOnAHiddenObjectDoesNotStart) {
    object->setActive(false);
    script->startSequence(script->waits({0.1}));
    // Not even the first step runs, though on a shown object it would have run inside
    // startSequence.
    EXPECT_TRUE(script->steps.empty());
    EXPECT_EQ(world.sequenceCount(), 0u);
}

TEST_F(SequenceTest, AnErrorInAStepEndsThatSequenceAndTheFrameGoesOn) {
    Script* other = world.createObject("Other")->add<Script>();
    script->startSequence(script->throwsLater());
    other->startSequence(other->waits({0.05}));
    EXPECT_NO_THROW(run.frames(5));
    // The other sequence's 0.05 s end on frame 3, two frames after the throw, so its second step
    // proves that the later frames still ran. Both sequences are over by frame 5, one by error and
    // one by finishing.
    EXPECT_EQ(other->steps.size(), 2u);
    EXPECT_EQ(world.sequenceCount(), 0u);
}

}  // namespace
