// The render queue component: each object gets its own material copy whose queue orders it among
// the widgets; the shared material is left alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/Layout.h"
#include "engine/Object.h"
#include "engine/RenderList.h"
#include "engine/Widget.h"
#include "engine/World.h"
#include "platform/Log.h"
#include "tools/SetRenderQueue.h"
#include "tools/ToolTypes.h"

namespace {

// Two sparkles drawn with one shared material, a plain picture between them, and an object
// with no renderer at all.
const char* kScene = R"({ "root": { "name": "Screen", "children": [
    { "name": "Front", "components": [ { "type": "ParticleEmitter" },
                                       { "type": "SetRenderQueue", "renderQueue": 3100 } ] },
    { "name": "Picture", "components": [ { "type": "PictureWidget", "size": [10, 10] } ] },
    { "name": "Back", "components": [ { "type": "ParticleEmitter" },
                                      { "type": "SetRenderQueue", "renderQueue": 2900 } ] },
    { "name": "Bare", "components": [ { "type": "SetRenderQueue", "renderQueue": 4000 } ] } ] } })";

// Builds kScene in a fresh world for each test and gives both emitters' widgets one material at
// queue 3000. The tests then run frames, in which SetRenderQueue does its work, and read the
// outcome from the widgets or from the world's draw list.
class RenderQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.setEchoLevel(qe::LogLevel::Error);
        qe::registerEngineTypes(registry);
        // Both sets of types go into the registry before a scene is built from it, because kScene
        // names its components by type string and SetRenderQueue is one of the tools.
        registerToolTypes(registry);
        library = std::make_unique<qe::LayoutLibrary>(registry, log, ".", nullptr, nullptr);
        qe::Services services;
        services.log = &log;
        world = std::make_unique<qe::World>(services);
        screen = library->instantiate(library->loadFromString("Scene", kScene), *world, nullptr);
        front = screen->find("Front")->get<qe::Widget>();
        back = screen->find("Back")->get<qe::Widget>();
        front->setSharedMaterial(&shared);
        back->setSharedMaterial(&shared);
    }
    // One full step: the frame at 1/60 s, then the end-of-frame work, which is also where a queued
    // destroy is carried out.
    void frame() {
        world->frame(1.0 / 60);
        world->endFrame();
    }
    // Gives object names in the order the world would draw them. Bare has no widget, so it does
    // not appear.
    std::vector<std::string> drawOrder() const {
        std::vector<qe::World::DrawItem> items;
        world->collectDrawables(items);
        std::vector<std::string> names;
        for (auto& item : items) names.push_back(item.widget->object()->name());
        return names;
    }

    qe::Log log;
    qe::TypeRegistry registry;
    std::unique_ptr<qe::LayoutLibrary> library;
    qe::Material shared{3000};
    // Declared after log, library and shared, so it is destroyed before them; its widgets point to
    // shared and its services point to log.
    std::unique_ptr<qe::World> world;
    qe::Object* screen = nullptr;
    qe::Widget* front = nullptr;
    qe::Widget* back = nullptr;
};

TEST_F(RenderQueueTest, ObjectsSharingAMaterialDrawInTheirOwnOrderAndTheSharedOneKeepsItsQueue) {
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"Front", "Picture", "Back"})) << "scene order at first";
    frame();
    // Sorted by rising queue, 2900 comes first and 3100 last, the reverse of the scene order seen
    // before the frame.
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"Back", "Picture", "Front"}));
    EXPECT_EQ(shared.renderQueue, 3000);
    EXPECT_EQ(front->sharedMaterial(), &shared);
    EXPECT_EQ(front->renderQueue(), 3100);
    EXPECT_EQ(back->renderQueue(), 2900);
}

TEST_F(RenderQueueTest, OneCopyPerComponentHoweverManyFramesPass) {
    frame();
    const qe::Material* copy = front->material();
    ASSERT_NE(copy, &shared);
    EXPECT_NE(copy, back->material());
    // The address is compared after 30 more frames, so replacing the copy on a later frame would
    // show here.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(front->material(), copy);
}

TEST_F(RenderQueueTest, AChangedQueueTakesEffectOnTheNextFrame) {
    frame();
    screen->find("Front")->get<SetRenderQueue>()->renderQueue = 2000;
    // Writing the field alone does not reach the widget; the component passes it on during the
    // next frame.
    EXPECT_EQ(front->renderQueue(), 3100);
    frame();
    EXPECT_EQ(front->renderQueue(), 2000);
    // 2000 is below Back's 2900, so Front moves from last to first.
    EXPECT_EQ(drawOrder().front(), "Front");
}

TEST_F(RenderQueueTest, NoCopyIsMadeBeforeTheFirstFrameNorForAnObjectWithoutARenderer) {
    EXPECT_FALSE(front->hasOwnMaterial());
    frame();
    world->destroyNow(screen->find("Bare"));  // it made no copy, so it has none to destroy
    EXPECT_EQ(shared.renderQueue, 3000);
    EXPECT_EQ(front->renderQueue(), 3100);
}

TEST_F(RenderQueueTest, DestroyingTheComponentLeavesTheWidgetNoDanglingMaterial) {
    frame();
    // Only the component is destroyed, so the object and its widget live on. With its copy gone,
    // the widget must fall back to the shared material.
    world->destroy(screen->find("Front")->get<SetRenderQueue>());
    world->endFrame();
    EXPECT_EQ(front->material(), &shared);
    frame();
    // One more frame shows that nothing puts 3100 back.
    EXPECT_EQ(front->renderQueue(), 3000);
}

}  // namespace
