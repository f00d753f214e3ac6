// Scene objects and the lifecycle callbacks of their components.
#include <gtest/gtest.h>

#include "EngineTestKit.h"
#include "engine/Object.h"
#include "engine/World.h"

using enginetest::entriesOf;
using enginetest::Recorder;
using Journal = std::vector<std::string>;

namespace {

// Drives a world of scene objects through frames and checks which lifecycle callbacks their
// components receive, and when. A Recorder attached to an object appends entries such as "a.awake"
// to the journal under its own id, so a test compares either the whole sequence or the part picked
// out by entriesOf. Tests usually advance with run.frame(). Where the moment before cleanup
// matters, they call world.frame() and world.endFrame() themselves and look at the state in
// between.
class WorldTest : public ::testing::Test {
protected:
    Journal journal;  // outlives the world: components write into it while they are destroyed
    enginetest::Stepper run;
    // Bound to a member of run, so it must stay declared after run: members are initialized in
    // declaration order.
    qe::World& world = run.world;

    Recorder* recorder(qe::Object* o, const std::string& id) { return o->add<Recorder>(journal, id); }
};

TEST_F(WorldTest, CallbacksOfALiveObjectComeInOrderAndStartPrecedesTheFirstUpdate) {
    qe::Object* o = world.createObject("A");
    Recorder* r = recorder(o, "a");
    EXPECT_EQ(journal, (Journal{"a.awake", "a.onEnable"})) << "awake and onEnable come when the component arrives";

    run.frame();
    run.frame();
    // Two frames give one start and two updates, and start shares the first frame with the first
    // update.
    EXPECT_EQ(journal, (Journal{"a.awake", "a.onEnable", "a.start", "a.update", "a.update"}));
    EXPECT_EQ(r->updates, 2);
}

TEST_F(WorldTest, AComponentOnAHiddenObjectWaitsUntilTheObjectIsShown) {
    qe::Object* parent = world.createObject("Parent");
    parent->setActive(false);
    qe::Object* child = parent->createChild("Child");
    // The component arrives when the parent is already hidden, so the awake and onEnable that
    // normally come inside add are held back.
    Recorder* r = recorder(child, "c");
    run.frames(3);
    EXPECT_TRUE(journal.empty()) << "nothing runs under a hidden parent, not even awake";
    EXPECT_FALSE(child->activeInHierarchy());

    parent->setActive(true);
    // Checked before any frame runs: showing the parent delivers the held callbacks from within
    // setActive, while start still waits for the next frame.
    EXPECT_EQ(journal, (Journal{"c.awake", "c.onEnable"}));
    run.frame();
    EXPECT_EQ(journal, (Journal{"c.awake", "c.onEnable", "c.start", "c.update"}));

    parent->setActive(false);
    run.frame();
    parent->setActive(true);
    run.frame();
    EXPECT_EQ(journal,
              (Journal{"c.awake", "c.onEnable", "c.start", "c.update", "c.onDisable", "c.onEnable", "c.update"}))
        << "hiding and showing again gives onDisable/onEnable, never a second awake or start";
    // One update for the frame after each showing; the frame run while the parent was hidden adds
    // none.
    EXPECT_EQ(r->updates, 2);
}

TEST_F(WorldTest, StartWaitsWhileAnObjectIsHiddenBeforeItsFirstFrame) {
    qe::Object* o = world.createObject("A");
    recorder(o, "a");
    o->setActive(false);  // hidden again before any frame ran
    run.frames(2);
    // Being awake is not enough for start: two frames pass and it is still owed, because the
    // object is hidden in both.
    EXPECT_EQ(journal, (Journal{"a.awake", "a.onEnable", "a.onDisable"}));

    o->setActive(true);
    run.frame();
    // The filter "a.s" leaves out awake, the enable and disable entries and update, so this shows
    // that start came exactly once.
    EXPECT_EQ(entriesOf(journal, "a.s"), (Journal{"a.start"}));
    EXPECT_EQ(journal.back(), "a.update");
}

TEST_F(WorldTest, SwitchingAComponentOffStopsItsUpdatesButNotItsSiblings) {
    qe::Object* o = world.createObject("A");
    Recorder* off = recorder(o, "off");
    Recorder* on = recorder(o, "on");
    run.frame();
    off->setEnabled(false);
    EXPECT_EQ(journal.back(), "off.onDisable");
    run.frames(3);
    EXPECT_EQ(off->updates, 1);
    // One shared frame before the switch plus three after it gives 4, while the disabled sibling
    // stays at 1.
    EXPECT_EQ(on->updates, 4);
    EXPECT_TRUE(o->activeInHierarchy());
}

TEST_F(WorldTest, DestructionWaitsForTheEndOfTheFrameAndCallsOnDestroyOnce) {
    qe::Object* parent = world.createObject("Parent");
    recorder(parent, "p");
    recorder(parent->createChild("Child"), "c");
    run.frame();
    // Drops the awake, start and update entries so that the checks below concern the destruction
    // alone.
    journal.clear();

    // Runs the frame without ending it, which opens the gap where the object is marked destroyed
    // but still among the roots.
    world.frame(run.dt());
    world.destroy(parent);
    world.destroy(parent);  // twice in one frame counts once
    EXPECT_TRUE(parent->destroyed());
    EXPECT_EQ(world.roots().size(), 1u) << "the object stays until the end of the frame";
    EXPECT_EQ(world.findByName("Parent"), nullptr) << "a destroyed object is no longer found";
    // The filter covers both onDisable and onDestroy: for a destroyed object neither comes before
    // endFrame.
    EXPECT_TRUE(entriesOf(journal, "p.onD").empty());

    world.endFrame();
    EXPECT_TRUE(world.roots().empty());
    EXPECT_EQ(entriesOf(journal, "c.onD"), (Journal{"c.onDisable", "c.onDestroy"}));
    EXPECT_EQ(entriesOf(journal, "p.onD"), (Journal{"p.onDisable", "p.onDestroy"}));
    // Further frames must not process the finished object again, so the count stays at one.
    run.frames(2);
    EXPECT_EQ(entriesOf(journal, "p.onDestroy").size(), 1u);
}

TEST_F(WorldTest, DestroyingAParentAndThenItsChildInOneFrameIsSafe) {
    // The child is queued after its parent: finishing the parent must drop the child's entry.
    qe::Object* parent = world.createObject("Parent");
    qe::Object* child = parent->createChild("Child");
    qe::Object* grandchild = child->createChild("Grandchild");
    recorder(grandchild, "g");
    run.frame();
    world.destroy(parent);
    world.destroy(grandchild);
    world.destroy(child);
    world.endFrame();
    EXPECT_TRUE(world.roots().empty());
    // The grandchild is reached through its own request and through both ancestors, yet its
    // onDestroy must run once.
    EXPECT_EQ(entriesOf(journal, "g.onDestroy").size(), 1u);
}

TEST_F(WorldTest, ACallbackMayDestroyOtherObjectsWhileTheyAreBeingDestroyed) {
    // onDestroy of one object destroys another object that is queued behind it.
    struct Chain : qe::Component {
        qe::Object* next = nullptr;
        int* destroyed = nullptr;
        void onDestroy() override {
            ++*destroyed;
            // Runs while endFrame is already destroying objects, so the world has to accept new
            // requests in the middle of that work.
            if (next) world()->destroy(next);
        }
    };
    // The components keep a pointer to this local while the world outlives the test body, so both
    // must be destroyed before the test returns.
    int destroyed = 0;
    qe::Object* a = world.createObject("A");
    qe::Object* b = world.createObject("B");
    qe::Object* c = world.createObject("C");
    auto* ca = a->add<Chain>();
    ca->next = c;
    ca->destroyed = &destroyed;
    auto* cc = c->add<Chain>();
    // next stays null here, which ends the chain at C.
    cc->destroyed = &destroyed;
    run.frame();
    world.destroy(a);
    world.endFrame();
    // A single endFrame must finish both: A was requested directly, C only from A's onDestroy.
    EXPECT_EQ(destroyed, 2);
    ASSERT_EQ(world.roots().size(), 1u);
    // B sits between the two removed roots, so this also shows that removal on either side leaves
    // it in place.
    EXPECT_EQ(world.roots()[0].get(), b);
}

TEST_F(WorldTest, ADestroyedComponentLeavesItsObjectAtTheEndOfTheFrame) {
    qe::Object* o = world.createObject("A");
    Recorder* gone = recorder(o, "gone");
    recorder(o, "kept");
    run.frame();
    world.frame(run.dt());
    world.destroy(gone);
    // Unlike a whole object, a single component gets onDisable at once from destroy; only
    // onDestroy waits for endFrame.
    EXPECT_EQ(journal.back(), "gone.onDisable");
    world.endFrame();
    EXPECT_EQ(journal.back(), "gone.onDestroy");
    ASSERT_EQ(o->components().size(), 1u);
    // With two Recorders on the object, the lookup by type must now give the remaining one and not
    // the removed one.
    EXPECT_EQ(o->get<Recorder>(), o->components()[0].get());
}

TEST_F(WorldTest, LookUpsByNameTagAndTypeSeeOnlyShownObjectsUnlessAskedOtherwise) {
    struct Marker : qe::Component {};
    qe::Object* a = world.createObject("Dot");
    a->setTag("Dot");
    qe::Object* holder = world.createObject("Holder");
    qe::Object* b = holder->createChild("Dot");
    b->setTag("Dot");
    qe::Object* hidden = holder->createChild("Hidden");
    hidden->setTag("Dot");
    hidden->setActive(false);
    hidden->add<Marker>();

    EXPECT_EQ(world.findByName("Dot"), a) << "scene order: the first root comes first";
    EXPECT_EQ(world.findByName("Hidden"), nullptr);
    EXPECT_EQ(world.findByName("Hidden", true), hidden);
    // The path tells apart two objects of the same name: the plain name gives the root, the path
    // gives the child of Holder.
    EXPECT_EQ(world.findByPath("Holder/Dot"), b);
    EXPECT_EQ(world.findWithTag("Dot"), a);
    EXPECT_EQ(world.findAllWithTag("Dot"), (std::vector<qe::Object*>{a, b}));
    // Three objects carry the tag, but the hidden one is left out, giving 2; once shown it raises
    // the count to 3.
    EXPECT_EQ(world.countWithTag("Dot"), 2);
    EXPECT_EQ(world.countWithTag("Cloth"), 0);
    EXPECT_EQ(world.findComponent<Marker>(), nullptr);
    EXPECT_NE(world.findComponent<Marker>(true), nullptr);

    hidden->setActive(true);
    EXPECT_EQ(world.countWithTag("Dot"), 3);
    EXPECT_EQ(world.findComponent<Marker>(), hidden->get<Marker>());
    EXPECT_EQ(holder->find("Hidden"), hidden);
    EXPECT_EQ(hidden->path(), "Holder/Hidden");
}

TEST_F(WorldTest, ObjectsMarkedToSurviveOutliveUnloadScene) {
    qe::Object* keeper = world.createObject("SoundManager");
    keeper->setSurvivesLoads(true);
    recorder(keeper, "k");
    qe::Object* scene = world.createObject("Menu");
    recorder(scene->createChild("Button"), "s");
    run.frame();

    world.unloadScene();
    // No frame or endFrame comes between, so unloadScene itself must complete the destruction,
    // children included.
    ASSERT_EQ(world.roots().size(), 1u);
    EXPECT_EQ(world.roots()[0].get(), keeper);
    EXPECT_EQ(entriesOf(journal, "s.onDestroy").size(), 1u);
    EXPECT_TRUE(entriesOf(journal, "k.onD").empty());

    auto* k = keeper->get<Recorder>();
    int before = k->updates;
    run.frame();
    EXPECT_EQ(k->updates, before + 1) << "the survivor keeps running";
}

TEST_F(WorldTest, ReparentingFollowsTheActivityOfTheNewParent) {
    qe::Object* shown = world.createObject("Shown");
    qe::Object* hidden = world.createObject("Hidden");
    hidden->setActive(false);
    qe::Object* item = shown->createChild("Item");
    recorder(item, "i");
    item->setLocalPosition({10, 0});
    hidden->setLocalPosition({100, 0});

    item->setParent(hidden);
    EXPECT_FALSE(item->activeInHierarchy());
    // The callback comes from setParent itself, since no frame has run since the move.
    EXPECT_EQ(journal.back(), "i.onDisable");
    EXPECT_EQ(item->parent(), hidden);
    EXPECT_EQ(shown->childCount(), 0u);
    // The local x of 10 is now taken relative to a parent at 100, giving 110; keeping the world
    // pose would have left 10.
    EXPECT_FLOAT_EQ(item->worldPosition().x, 110) << "the local pose is kept";

    item->setParent(nullptr);
    EXPECT_TRUE(item->activeInHierarchy());
    // A null parent makes the item a root, added behind Shown and Hidden.
    EXPECT_EQ(world.roots().back().get(), item);
}

}  // namespace

namespace {

// What is shown over the game (a full-screen ad) takes the back key before the game sees it.
TEST_F(WorldTest, TheBackKeyGoesToTheNewestLiveTakerThatWantsItAndOnlyThenToTheGame) {
    qe::Object* older = world.createObject("OlderAd");
    qe::Object* newer = world.createObject("NewerAd");
    bool olderWants = true, newerWants = false;
    // The taker is tied to a component, whose state decides whether it is asked. It captures the
    // flag by reference, so changing the flag later changes the answer without registering again.
    world.takeBackKey(*recorder(older, "older"), [&] {
        journal.push_back("older takes " + std::to_string(olderWants));
        return olderWants;
    });
    world.takeBackKey(*recorder(newer, "newer"), [&] {
        journal.push_back("newer takes " + std::to_string(newerWants));
        return newerWants;
    });
    auto backKey = [&] {
        // Each press starts with an empty journal, so the entries show who was asked for this
        // press alone.
        journal.clear();
        world.pressBackKey();
        run.frame();
        // True means that no taker claimed the press and the game sees it in this frame.
        return world.backKeyDown();
    };

    // The newer taker is asked and declines, then the older one accepts, so the press never
    // reaches the game.
    EXPECT_FALSE(backKey());
    EXPECT_EQ(entriesOf(journal, "newer takes").size(), 1u) << "the newest is asked first";
    EXPECT_EQ(entriesOf(journal, "older takes"), (Journal{"older takes 1"}));

    olderWants = false;
    EXPECT_TRUE(backKey()) << "nobody wants it: the game has it";

    olderWants = true;
    older->setActive(false);
    // The older taker would accept now, and the newer still declines, so true can only mean that
    // the hidden one was passed over.
    EXPECT_TRUE(backKey()) << "a hidden taker is not asked";
    EXPECT_TRUE(entriesOf(journal, "older takes").empty());

    // Set to accept before the destruction, so that the press would be swallowed if the destroyed
    // taker were still asked. The older one remains hidden and cannot take it either.
    newerWants = true;
    world.destroy(newer);
    run.frame();
    EXPECT_TRUE(backKey()) << "a destroyed taker is gone for good";
    EXPECT_TRUE(entriesOf(journal, "newer takes").empty());
}

}  // namespace
