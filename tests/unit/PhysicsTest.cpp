// The fixed 50 Hz physics step and the trigger contacts it delivers.
#include <gtest/gtest.h>

#include "EngineTestKit.h"
#include "engine/DragObject.h"
#include "engine/Object.h"
#include "engine/TouchArea.h"
#include "engine/TriggerArea.h"
#include "engine/World.h"

namespace {

// Notes contact starts and ends with the other object's name, and counts contact steps.
class ContactLog : public qe::Component {
public:
    std::vector<std::string> events;
    int stays = 0;
    int staysSinceEnter = 0;
    // The message is built while the contact is being reported, so the log can still be read after
    // the other object is destroyed.
    void onTriggerEnter(qe::TriggerArea& other) override {
        events.push_back("enter " + other.object()->name());
        staysSinceEnter = 0;
    }
    void onTriggerStay(qe::TriggerArea&) override {
        ++stays;
        ++staysSinceEnter;
    }
    void onTriggerExit(qe::TriggerArea& other) override { events.push_back("exit " + other.object()->name()); }
};

class PhysicsTest : public ::testing::Test {
protected:
    enginetest::Stepper run{60};
    // Refers into run, so run has to stay declared above it: members are initialised in
    // declaration order.
    qe::World& world = run.world;

    qe::Object* body(const std::string& name, qe::Vec2 at, qe::Vec2 size = {50, 50}) {
        qe::Object* o = world.createObject(name);
        o->setLocalPosition({at.x, at.y});
        auto* t = o->add<qe::TriggerArea>();
        t->size = size;
        o->add<ContactLog>();
        return o;
    }
    // The object must carry a ContactLog, as those from body() do; the pointer is not checked.
    static ContactLog& log(qe::Object* o) { return *o->get<ContactLog>(); }
    // The argument is a point on the world's clock, not a duration: after runGameSeconds(0.5), a
    // call with 0.54 runs three more frames at 60 a second. The 1e-9 keeps a clock that rounding
    // left just under the goal from costing an extra frame.
    void runGameSeconds(double seconds) {
        while (world.time() < seconds - 1e-9) run.frame();
    }
};

class FixedStepTest : public ::testing::TestWithParam<double> {};

// Frame length and step length rarely match: at 30 frames a second a frame lasts 0.033 s and takes
// one or two steps, while at 240 many frames take none. The total must still be 50, then 25 more
// at half time scale.
TEST_P(FixedStepTest, FiftyStepsPerSecondOfGameTimeAtAnyFrameRate) {
    std::vector<std::string> journal;
    enginetest::Stepper run{GetParam()};
    auto* r = run.world.createObject("A")->add<enginetest::Recorder>(journal, "a");
    r->recordUpdates = false;
    run.frames(int(GetParam()));  // one second
    EXPECT_EQ(r->fixedUpdates, 50);
    run.world.setTimeScale(0.5f);
    run.frames(int(GetParam()));  // one more second of frames, half a second of game time
    EXPECT_EQ(r->fixedUpdates, 75);
}

// Test names may not contain a dot, so the rate is cut to an int first: 30.0 becomes "30Fps".
INSTANTIATE_TEST_SUITE_P(FrameRates, FixedStepTest, ::testing::Values(30.0, 60.0, 144.0, 50.0, 240.0),
                         [](const auto& info) { return std::to_string(int(info.param)) + "Fps"; });

// One second would owe 50 steps, but the frame stops at the limit. The next frame adds no time, so
// a step taken there could only come from time left over; at most one is tolerated.
TEST(PhysicsCatchUpTest, ALongFrameRunsAtMostTheCatchUpLimitOfSteps) {
    std::vector<std::string> journal;
    enginetest::Stepper run;
    auto* r = run.world.createObject("A")->add<enginetest::Recorder>(journal, "a");
    run.frameOf(1.0);
    EXPECT_EQ(r->fixedUpdates, qe::World::kMaxStepsPerFrame);
    run.frameOf(0.0);
    EXPECT_LE(r->fixedUpdates, qe::World::kMaxStepsPerFrame + 1) << "the rest of the stall is dropped";
}

TEST_F(PhysicsTest, ContactsStartContinueAndEndForTheComponentsOfBothObjects) {
    // The boxes are 50 wide and 40 apart, so they share a strip of 10.
    qe::Object* a = body("A", {0, 0});
    qe::Object* b = body("B", {40, 0});
    run.frames(2);  // the first physics step comes at 0.02 s
    EXPECT_EQ(log(a).events, (std::vector<std::string>{"enter B"}));
    EXPECT_EQ(log(b).events, (std::vector<std::string>{"enter A"}));
    EXPECT_EQ(log(a).stays, 1) << "the step on which contact starts is also a contact step";
    runGameSeconds(0.5);
    // Steps come every 0.02 s, so 0.5 s holds 25, the entering one included.
    EXPECT_EQ(log(a).stays, 25);
    EXPECT_EQ(log(b).stays, 25);

    b->setLocalPosition({200, 0});
    // The step at 0.52 s is the first to find the boxes apart. It reports the exit and adds no
    // stay, which leaves the count at 25.
    runGameSeconds(0.54);
    EXPECT_EQ(log(a).events, (std::vector<std::string>{"enter B", "exit B"}));
    EXPECT_EQ(log(b).events, (std::vector<std::string>{"enter A", "exit A"}));
    EXPECT_EQ(log(a).stays, 25);
    EXPECT_EQ(world.contactCount(), 0u);
}

// A finger that drags a small area over another between two physics steps: its moves come in
// one late frame, or it rests there only through a short frame that takes no step.
struct PassingCase {
    const char* name;
    // Needs one entry in seconds for each inner list, since the test indexes both with the same
    // number.
    std::vector<std::vector<float>> frames;  // the finger's x after each move, frame by frame
    std::vector<double> seconds;             // each frame's length
    bool touches;
};

class PassingTest : public ::testing::TestWithParam<PassingCase> {};

// The tip reaches 8 from its centre and the dot 20, so they touch only while the tip is within 28
// of x = 200, between 172 and 228. A stop at 160 therefore misses. In the touching cases the drag
// ends at 400, well clear, so looking only at the final position would find nothing.
TEST_P(PassingTest, AnAreaDraggedOverAnotherBetweenStepsTouchesIt) {
    enginetest::Stepper run{60};
    qe::World& world = run.world;
    auto area = [&](const char* name, float x, float size) {
        qe::Object* o = world.createObject(name);
        o->setLocalPosition({x, 0});
        o->add<qe::TriggerArea>()->size = {size, size};
        o->add<ContactLog>();
        return o;
    };
    qe::Object* tip = area("Tip", 0, 16);
    // The finger grabs this larger area; contacts use the 16 x 16 trigger area.
    tip->add<qe::TouchArea>()->size = {40, 40};
    tip->add<qe::DragObject>();
    qe::Object* dot = area("Dot", 200, 40);
    run.frameOf(0.02);
    world.pushPointer({qe::PointerEvent::Type::Down, {0, 0}});
    run.frameOf(0.02);
    const PassingCase& c = GetParam();
    for (size_t f = 0; f < c.frames.size(); ++f) {
        // The moves are queued together before the frame runs, so they all reach the world within
        // that one frame.
        for (float x : c.frames[f]) world.pushPointer({qe::PointerEvent::Type::Move, {x, 0}});
        run.frameOf(c.seconds[f]);
    }
    // One more whole step, so an exit still due is delivered before the log is read.
    run.frameOf(0.02);
    EXPECT_EQ(dot->get<ContactLog>()->events,
              c.touches ? (std::vector<std::string>{"enter Tip", "exit Tip"}) : std::vector<std::string>{});
    EXPECT_EQ(world.contactCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Drags, PassingTest,
                         ::testing::Values(PassingCase{"AcrossInOneLateFrame", {{100, 200, 300, 400}}, {0.1}, true},
                                           PassingCase{
                                               "RestingThroughAFrameWithoutAStep", {{200}, {400}}, {0.005, 0.02}, true},
                                           PassingCase{"BesideItInOneLateFrame", {{100, 160, 100}}, {0.1}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TheCleanerCountsOneHundredNinetySevenContactStepsIn394Seconds) {
    // A tool held on the garment from the start: one contact step per 50 Hz step.
    qe::Object* tip = body("Tip", {0, 0});
    body("Garment", {10, 10}, {400, 300});
    // 3.94 / 0.02 = 197 steps. The loop ends after frame 237, at 3.95 s, before step 198 falls due
    // at 3.96 s.
    runGameSeconds(3.94);
    EXPECT_EQ(log(tip).stays, 197);
    EXPECT_EQ(log(tip).events, (std::vector<std::string>{"enter Garment"}));
}

TEST_F(PhysicsTest, SwitchingAnAreaOffEndsItsContactsAtOnce) {
    qe::Object* a = body("A", {0, 0});
    qe::Object* b = body("B", {10, 0});
    runGameSeconds(0.1);
    int staysBefore = log(a).stays;

    // The exits are checked with no frame run in between, so they have to be delivered inside this
    // call.
    b->get<qe::TriggerArea>()->setEnabled(false);
    EXPECT_EQ(log(a).events, (std::vector<std::string>{"enter B", "exit B"})) << "no need to wait for a step";
    EXPECT_EQ(log(b).events, (std::vector<std::string>{"enter A", "exit A"}));
    runGameSeconds(0.3);
    EXPECT_EQ(log(a).stays, staysBefore);

    b->get<qe::TriggerArea>()->setEnabled(true);
    // Steps fall at 0.32 s and 0.34 s, enough for the overlap to be found again.
    runGameSeconds(0.34);
    EXPECT_EQ(log(a).events.back(), "enter B") << "switched on again, the contact starts again";
}

TEST_F(PhysicsTest, HidingOrDestroyingAnObjectEndsItsContactsForTheOther) {
    qe::Object* a = body("A", {0, 0});
    qe::Object* hidden = body("Hidden", {10, 0});
    qe::Object* doomed = body("Doomed", {-10, 0});
    runGameSeconds(0.1);
    // Contacts are counted as pairs: A with Hidden, A with Doomed, and Hidden with Doomed, whose
    // boxes are 20 apart and 50 wide.
    ASSERT_EQ(world.contactCount(), 3u);

    hidden->setActive(false);
    EXPECT_EQ(log(a).events.back(), "exit Hidden");
    world.destroy(doomed);
    // Called by hand so that the destruction is completed without running a physics step.
    world.endFrame();
    EXPECT_EQ(log(a).events.back(), "exit Doomed");
    EXPECT_EQ(world.contactCount(), 0u);
    runGameSeconds(0.3);
    // Two enters and two exits; running on must add nothing.
    EXPECT_EQ(log(a).events.size(), 4u);
}

TEST_F(PhysicsTest, AHandlerThatSwitchesOffItsOwnAreaGetsNoFurtherSteps) {
    // A dot that counts once: the needle switches the dot's area off on contact.
    struct OnceOnly : qe::Component {
        int hits = 0;
        void onTriggerEnter(qe::TriggerArea& other) override {
            ++hits;
            // Ends the contact while its start is still being reported, so the exit is delivered
            // from within this handler. With the area off, the remaining steps up to 0.5 s find no
            // new contact and hits stays at 1.
            other.setEnabled(false);
        }
    };
    qe::Object* needle = body("Needle", {0, 0});
    auto* once = needle->add<OnceOnly>();
    qe::Object* dot = body("Dot", {5, 0});
    runGameSeconds(0.5);
    EXPECT_EQ(once->hits, 1);
    EXPECT_EQ(log(needle).events, (std::vector<std::string>{"enter Dot", "exit Dot"}));
    EXPECT_TRUE(log(dot).events.empty()) << "a contact that ended before the dot heard of it is not reported to it";
    EXPECT_EQ(log(needle).stays, 0) << "the contact ended inside its own start";
}

struct OverlapCase {
    const char* name;
    // Where B is placed; A stays at the origin.
    qe::Vec2 offset;
    float radiusA, radiusB;  // 0: boxes of 50 x 50
    bool overlaps;
};

class OverlapTest : public ::testing::TestWithParam<OverlapCase> {};

// Calls overlaps directly, without stepping the world, and asks in both directions because the
// answer must not depend on which area is asked.
TEST_P(OverlapTest, BoxesAndCirclesOverlapOnlyWhenTheyShareArea) {
    const OverlapCase& c = GetParam();
    qe::World world{qe::Services{}};
    qe::Object* a = world.createObject("A");
    qe::Object* b = world.createObject("B");
    b->setLocalPosition({c.offset.x, c.offset.y});
    auto* ta = a->add<qe::TriggerArea>();
    auto* tb = b->add<qe::TriggerArea>();
    ta->radius = c.radiusA;
    tb->radius = c.radiusB;
    EXPECT_EQ(ta->overlaps(*tb), c.overlaps);
    EXPECT_EQ(tb->overlaps(*ta), c.overlaps);
}

// Exact touching does not count: boxes reach 25 + 25 = 50 and circles 10 + 10 = 20. At {15, 15}
// the circles are about 21.2 apart and miss, though squares drawn round them would overlap. In the
// last case the circle's centre lies 5 outside the box's edge at 25, and its radius of 10 brings
// it in.
INSTANTIATE_TEST_SUITE_P(Shapes, OverlapTest,
                         ::testing::Values(OverlapCase{"BoxesApart", {60, 0}, 0, 0, false},
                                           OverlapCase{"BoxesTouchingEdges", {50, 0}, 0, 0, false},
                                           OverlapCase{"BoxesOverlapping", {49, 49}, 0, 0, true},
                                           OverlapCase{"CirclesApart", {0, 20}, 10, 10, false},
                                           OverlapCase{"CirclesOverlapping", {0, 19}, 10, 10, true},
                                           OverlapCase{"CirclesDiagonalOutside", {15, 15}, 10, 10, false},
                                           OverlapCase{"CircleInBox", {30, 0}, 0, 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, AreasFollowTheWorldTransformOfTheirObjects) {
    qe::Object* holder = world.createObject("Holder");
    holder->setLocalPosition({1000, 0});
    holder->setLocalScale({2, 2, 1});
    qe::Object* a = holder->createChild("A");
    a->add<qe::TriggerArea>()->size = {20, 20};  // 40 x 40 on the canvas
    a->add<ContactLog>();
    // A spans 980 to 1020 and B 1015 to 1035. Without the holder's scale A would end at 1010 and
    // miss B, so the contact shows that both position and scale are applied.
    body("B", {1025, 0}, {20, 20});  // the two boxes share 5 canvas units
    runGameSeconds(0.1);
    EXPECT_EQ(log(a).events, (std::vector<std::string>{"enter B"}));
}

}  // namespace
