#pragma once
// The world the tool tests play in: a headless world with sound, the engine, core and tool types
// and the host screen's panel type, a scene made from a layout text, frames of one physics step,
// and the finger on a tool.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/CoreTypes.h"
#include "core/Singleton.h"
#include "core/SoundManager.h"
#include "engine/AudioSource.h"
#include "engine/EngineTypes.h"
#include "engine/Layout.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "tools/ToolTypes.h"

namespace tooltest {

template <class Panel>
class ToolWorld : public ::testing::Test {
protected:
    // The registered name of the host screen's panel type ("DressCuttingPanel", "RepairPanel").
    explicit ToolWorld(std::string panelName) : m_panelName(std::move(panelName)) {}

    void SetUp() override {
        resetCoreStatics();
        log.setEchoLevel(qe::LogLevel::Error);
        audio = std::make_unique<qe::Audio>(log, std::string(QUILTORA_DATA_DIR) + "/assets", true);
        qe::registerEngineTypes(registry);
        registerCoreTypes(registry);
        registry.add<Panel>(m_panelName);
        registerToolTypes(registry);
        library = std::make_unique<qe::LayoutLibrary>(registry, log, ".", nullptr, audio.get());
        qe::Services services;
        services.log = &log;
        services.audio = audio.get();
        services.layouts = library.get();
        world = std::make_unique<qe::World>(services);
        qe::World::setCurrent(world.get());
    }
    void TearDown() override {
        world.reset();
        qe::World::setCurrent(nullptr);
        resetCoreStatics();
    }

    void load(const std::string& name, const std::string& text) {
        scene = library->instantiate(library->loadFromString(name, text), *world, nullptr);
        frame();
    }
    qe::Object* at(const char* path) const { return scene->find(path); }
    // One frame holding exactly one 50 Hz physics step.
    void frame() {
        world->frame(qe::World::kFixedStep);
        world->endFrame();
    }
    void press(qe::Object* tool) {
        world->pushPointer({qe::PointerEvent::Type::Down, tool->worldPosition()});
        frame();
    }
    void release(qe::Object* tool) {
        world->pushPointer({qe::PointerEvent::Type::Up, tool->worldPosition()});
        frame();
    }
    // The clip playing on the tool loop channel, or "none".
    std::string toolLoop() const {
        qe::AudioSource* loop = Singleton<SoundManager>::Instance()->inGameLoopAudioSource;
        return loop->isPlaying() && loop->clip ? loop->clip->name() : "none";
    }
    // The clip in the sound service's tool slot, or "none".
    std::string soundSlot() const {
        qe::AudioClip* slot = Singleton<SoundManager>::Instance()->creamApplySound;
        return slot ? slot->name() : "none";
    }

    qe::Log log;
    std::unique_ptr<qe::Audio> audio;
    qe::TypeRegistry registry;
    std::unique_ptr<qe::LayoutLibrary> library;
    std::unique_ptr<qe::World> world;
    qe::Object* scene = nullptr;

private:
    std::string m_panelName;
};

}  // namespace tooltest
