// Engine benchmarks: one frame of game logic for a busy scene, and making and destroying a panel
// from its compiled layout. Run with the default flags: every case is repeated five times and the
// median is the figure to read (targets: frame <= 0.2 ms, instantiate + destroy <= 1 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/Layout.h"
#include "engine/PictureWidget.h"
#include "engine/Task.h"
#include "engine/TouchArea.h"
#include "engine/TriggerArea.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "platform/AssetLoader.h"
#include "platform/Log.h"

namespace {

// A script with a timed sequence that never ends, like a panel's idle animation.
class Ticker : public qe::Component {
public:
    int ticks = 0;
    void start() override { startSequence(run()); }

private:
    qe::Task run() {
        for (;;) {
            co_await wait(0.05);
            ++ticks;
        }
    }
};

// A tool tip: counts its contact steps.
class Tip : public qe::Component {
public:
    int steps = 0;
    void onTriggerStay(qe::TriggerArea&) override { ++steps; }
};

// The panel that the buttons of the benchmark layout call.
class BenchPanel : public qe::Component {
public:
    int clicks = 0;
    static void describe(qe::TypeBuilder<BenchPanel>& t) { t.handler("OnClick", &BenchPanel::OnClick); }
    void OnClick() { ++clicks; }
};

constexpr int kSceneObjects = 500;
constexpr int kTweens = 20;
constexpr int kSequences = 20;
constexpr int kTriggerPairs = 50;

// 500 objects: panels of pictures, 20 running tweens, 20 timed sequences and 50 pairs of
// overlapping trigger areas (each pair far from the others).
void buildScene(qe::World& world) {
    int made = 0;
    auto object = [&](const std::string& name, qe::Object* parent) {
        ++made;
        return world.createObject(name, parent);
    };
    qe::Object* root = object("Scene", nullptr);
    for (int i = 0; i < kTweens; ++i) {
        qe::Object* o = object("Tweened" + std::to_string(i), root);
        o->add<qe::PictureWidget>()->size = {40, 40};
        auto* t = o->add<qe::TweenPosition>();
        t->from = {0, float(i * 10)};
        t->to = {600, float(i * 10)};
        t->duration = 1.5f;
        t->style = qe::TweenStyle::PingPong;
        t->curve = qe::easing::Curve::EaseInOut;
    }
    for (int i = 0; i < kSequences; ++i) object("Ticking" + std::to_string(i), root)->add<Ticker>();
    qe::Object* physics = object("Physics", root);
    for (int i = 0; i < kTriggerPairs; ++i) {
        qe::Vec3 at{float(i % 10) * 400, float(i / 10) * 400, 0};
        qe::Object* tool = object("Tool" + std::to_string(i), physics);
        tool->setLocalPosition(at);
        tool->add<qe::TriggerArea>()->size = {60, 60};
        tool->add<Tip>();
        qe::Object* dot = object("Dot" + std::to_string(i), physics);
        dot->setLocalPosition(at + qe::Vec3{20, 10, 0});
        dot->setTag("Dot");
        dot->add<qe::TriggerArea>()->size = {40, 40};
        dot->add<qe::PictureWidget>()->size = {40, 40};
    }
    // The rest: panels holding rows of pictures.
    qe::Object* panel = nullptr;
    for (int i = 0; made < kSceneObjects; ++i) {
        if (i % 20 == 0) panel = object("Panel" + std::to_string(i / 20), root);
        if (made >= kSceneObjects) break;
        qe::Object* o = object("Item" + std::to_string(i), panel);
        o->setLocalPosition({float(i % 20) * 50, float(i / 20) * 50, 0});
        o->add<qe::PictureWidget>()->size = {48, 48};
    }
}

void BM_SceneFrameWithoutDrawing(benchmark::State& state) {
    qe::World world{qe::Services{}};
    buildScene(world);
    // Frames of 0.02 s: every measured frame has one physics step.
    const double dt = qe::World::kFixedStep;
    for (int i = 0; i < 10; ++i) {
        world.frame(dt);
        world.endFrame();
    }
    for (auto _ : state) {
        world.frame(dt);
        world.endFrame();
    }
    if (world.contactCount() != size_t(kTriggerPairs)) state.SkipWithError("the trigger pairs do not overlap");
    state.counters["objects"] = kSceneObjects;
    state.counters["contacts"] = double(world.contactCount());
    state.counters["sequences"] = double(world.sequenceCount());
}
BENCHMARK(BM_SceneFrameWithoutDrawing)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A panel of 300 objects: the root and 13 rows of 22 buttons, each button a picture from the
// demo's assets with a touch area bound to the panel.
std::string panelLayout() {
    std::string rows;
    for (int r = 0; r < 13; ++r) {
        std::string buttons;
        for (int b = 0; b < 22; ++b) {
            const char* picture = (b % 2) ? "Demo/Star" : "Demo/Bubble";
            buttons += std::string(b ? "," : "") + R"({"name": ")" + std::to_string(b) + R"(", "position": [)" +
                       std::to_string(b * 40) + R"(, 0], "components": [{"type": "PictureWidget", "picture": ")" +
                       picture + R"(", "size": [36, 36], "depth": )" + std::to_string(r) +
                       R"(}, {"type": "TouchArea", "size": [36, 36], "onClick": "BenchPanel.OnClick"}]})";
        }
        rows += std::string(r ? "," : "") + R"({"name": "Row)" + std::to_string(r) + R"(", "position": [0, )" +
                std::to_string(r * 40) + R"(], "children": [)" + buttons + "]}";
    }
    return R"({"root": {"name": "BenchPanel", "components": [{"type": "BenchPanel"}], "children": [)" + rows + "]}}";
}

void BM_InstantiateAndDestroyPanel(benchmark::State& state) {
    qe::Log log;
    log.setEchoLevel(qe::LogLevel::Error);
    qe::AssetLoader assets(log, std::filesystem::path(QUILTORA_DATA_DIR) / "assets");
    qe::TypeRegistry registry;
    qe::registerEngineTypes(registry);
    registry.add<BenchPanel>("BenchPanel");
    qe::LayoutLibrary library(registry, log, std::filesystem::path(QUILTORA_DATA_DIR) / "layouts", &assets, nullptr);
    const qe::CompiledLayout* layout = nullptr;
    try {
        layout = &library.loadFromString("BenchPanel", panelLayout());
    } catch (const qe::LayoutError& e) {
        state.SkipWithError(e.what());
        return;
    }
    qe::World world{qe::Services{}};
    world.createObject("Scene");  // the long-lived scene the panel is shown over
    for (auto _ : state) {
        qe::Object* panel = library.instantiate(*layout, world, nullptr);
        benchmark::DoNotOptimize(panel);
        world.destroy(panel);
        world.endFrame();
    }
    state.counters["objects"] = double(layout->nodes.size());
}
BENCHMARK(BM_InstantiateAndDestroyPanel)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
