/*
 * Drives the sound service through simulated time over short silent clips and checks which clip
 * each channel plays, and from what position. A test calls load() to build the scene, run() to
 * move the world and the audio model on together in 0.02 s steps, then reads the channels, the
 * count of one-shots or the two probes, which answer with a clip path or "none". Between calls to
 * run() no time passes, so positions can be compared almost exactly. Static state of the core
 * types outlives a fixture, so it is reset both before the scene is built and after it is torn
 * down.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "core/CoreTypes.h"
#include "core/EmitShineParticles.h"
#include "core/SoundManager.h"
#include "engine/AudioSource.h"
#include "engine/EngineTypes.h"
#include "engine/Layout.h"
#include "engine/ParticleEmitter.h"
#include "engine/ScenarioProbes.h"
#include "engine/World.h"
#include "platform/Audio.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

// A silent 8-bit mono WAV file of the given length.
void writeWav(const fs::path& file, double seconds) {
    // At one byte per sample and one channel, 8000 samples a second are also 8000 bytes a second:
    // 0.25 s gives 2000 bytes. A fraction of a byte is cut off.
    const uint32_t rate = 8000;
    const uint32_t bytes = uint32_t(seconds * rate);
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    // These write the integer's bytes as they lie in memory. WAV fields are little-endian, so the
    // header comes out right only on a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is plain PCM, followed by the channel count, sample rate, bytes per second, bytes
    // per sample frame and bits per sample. The two rates are equal because a frame is one byte.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    out.write("data", 4);
    u32(bytes);
    // Samples of 8 bits are unsigned in WAV, so silence is the midpoint 0x80; zeros would be a
    // constant full deflection.
    std::vector<char> silence(bytes, char(0x80));
    out.write(silence.data(), std::streamsize(silence.size()));
}

// Tests lean on details here: the main AudioSource sits on the root beside the SoundManager,
// "Loop" names the child that plays tool loops, and the trash and end-game sounds are left out so
// that playing them can be seen to do nothing.
const char* kSoundScene = R"({"root": {"name": "SoundService", "components": [
    {"type": "AudioSource", "clip": "Sounds/Menu", "loop": true},
    {"type": "SoundManager", "inGameLoopAudioSource": "Loop", "buttonClickSound": "Sounds/Click",
     "menuBGSound": "Sounds/Menu", "gameBGSound": "Sounds/Game", "creamApplySound": "Sounds/Chalk"}],
  "children": [
    {"name": "Loop", "components": [{"type": "AudioSource", "loop": true}]},
    {"name": "Sparkle", "components": [
        {"type": "ParticleEmitter"},
        {"type": "AudioSource", "clip": "Sounds/Sparkle"},
        {"type": "EmitShineParticles"}]}]}})";

// The sound service on a headless audio model over a few generated clips.
class SoundWorld : public ::testing::Test {
protected:
    // The clips are written before anything can load them, and the types are registered before a
    // layout is instantiated. The world comes last because its services point at the log, audio,
    // layouts and probes made earlier.
    void SetUp() override {
        dir = testkit::testFolder("sound");
        writeWav(dir / "Sounds" / "Menu.wav", 2.0);
        writeWav(dir / "Sounds" / "Game.wav", 2.0);
        writeWav(dir / "Sounds" / "Click.wav", 0.25);
        writeWav(dir / "Sounds" / "Chalk.wav", 1.0);
        writeWav(dir / "Sounds" / "Sparkle.wav", 1.5);
        resetCoreStatics();
        log.setEchoLevel(qe::LogLevel::Error);
        audio = std::make_unique<qe::Audio>(log, dir, true);
        qe::registerEngineTypes(registry);
        registerCoreTypes(registry);
        layouts = std::make_unique<qe::LayoutLibrary>(registry, log, dir, nullptr, audio.get());
        qe::Services s;
        s.log = &log;
        s.audio = audio.get();
        s.layouts = layouts.get();
        s.probes = &probe;
        world = std::make_unique<qe::World>(s);
        qe::World::setCurrent(world.get());
    }
    // Runs against the order of SetUp: the world was handed raw pointers to the layouts and the
    // audio, so it has to go while both still exist. The error_code overload keeps a failed
    // clean-up from throwing out of TearDown.
    void TearDown() override {
        world.reset();
        layouts.reset();
        audio.reset();
        resetCoreStatics();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Takes the layout as text so that a test can alter the scene first. No frame has run when it
    // returns, so whatever waits for the first frame has not happened yet.
    SoundManager* load(const std::string& text = kSoundScene) {
        root = layouts->instantiate(layouts->loadFromString("Sound", text), *world, nullptr);
        return root->get<SoundManager>();
    }
    // Game time and the audio model move on together, as in a run.
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest step, since 0.02 has no exact binary form and plain
        // truncation could lose a frame: run(0.5) makes 25 steps and run(0.14) makes 7.
        for (int i = 0; i < int(seconds / 0.02 + 0.5); ++i) {
            world->frame(0.02);
            audio->advance(0.02);
            world->endFrame();
        }
    }

    fs::path dir;
    qe::Log log;
    std::unique_ptr<qe::Audio> audio;
    qe::TypeRegistry registry;
    std::unique_ptr<qe::LayoutLibrary> layouts;
    qe::ScenarioProbes probe;
    std::unique_ptr<qe::World> world;
    // A raw pointer into the world, not to be used once TearDown has reset the world.
    qe::Object* root = nullptr;
};

TEST_F(SoundWorld, BeforeItsFirstFrameTheMainChannelPlaysItsLayoutClip) {
    SoundManager* sound = load();
    ASSERT_NE(sound->myAudioSource, nullptr);
    EXPECT_EQ(sound->myAudioSource, root->get<qe::AudioSource>());
    EXPECT_TRUE(root->survivesLoads());
    EXPECT_FALSE(sound->myAudioSource->isPlaying());
    run(0.02);
    EXPECT_TRUE(sound->myAudioSource->isPlaying());
    EXPECT_FALSE(sound->myAudioSource->mute);
    // Both probes must have answered before their results are dereferenced below, so this is an
    // ASSERT that ends the test.
    ASSERT_TRUE(probe.answered(SoundManager::kMusicProbe.name) && probe.answered(SoundManager::kToolLoopProbe.name));
    EXPECT_EQ(*probe.ask(SoundManager::kMusicProbe), "Sounds/Menu");
    EXPECT_EQ(*probe.ask(SoundManager::kToolLoopProbe), "none");
}

TEST_F(SoundWorld, ClicksOverlapEachOtherAndTheMusic) {
    SoundManager* sound = load();
    run(0.5);
    double at = sound->myAudioSource->position();
    sound->PlayButtonClickSound();
    sound->PlayButtonClickSound();
    // No frame runs after the two clicks, so both 0.25 s clips are still active and the music's
    // position must not have moved at all.
    EXPECT_EQ(audio->activeOneShots(), 2);
    EXPECT_TRUE(sound->myAudioSource->isPlaying());
    EXPECT_NEAR(sound->myAudioSource->position(), at, 1e-9);
    EXPECT_EQ(*probe.ask(SoundManager::kMusicProbe), "Sounds/Menu");
    sound->PlayTrashSound();  // no clip set: nothing at all
    sound->PlayEndGameSound();
    EXPECT_EQ(audio->activeOneShots(), 2);
}

TEST_F(SoundWorld, MusicStartsOverEvenWhenTheSameClipIsPlaying) {
    SoundManager* sound = load();
    run(0.5);
    sound->PlayMenuBackgroundSound();
    EXPECT_NEAR(sound->myAudioSource->position(), 0.0, 1e-9);
    EXPECT_TRUE(sound->myAudioSource->isPlaying());
    sound->PlayBackgroundSound();
    EXPECT_EQ(*probe.ask(SoundManager::kMusicProbe), "Sounds/Game");
}

TEST_F(SoundWorld, TheToolLoopStartsFromTheBeginningEveryTime) {
    SoundManager* sound = load();
    run(0.02);
    sound->PlayCreamApplySound();
    EXPECT_EQ(*probe.ask(SoundManager::kToolLoopProbe), "Sounds/Chalk");
    // The clip lasts 1.0 s, so 0.4 s in it has not wrapped round. The tolerance of 0.03 leaves
    // room for one frame of 0.02 s.
    run(0.4);
    EXPECT_NEAR(sound->inGameLoopAudioSource->position(), 0.4, 0.03);
    sound->PlayCreamApplySound();
    EXPECT_NEAR(sound->inGameLoopAudioSource->position(), 0.0, 1e-9);
    EXPECT_TRUE(sound->inGameLoopAudioSource->isPlaying());
    sound->StopInGameLoop();
    EXPECT_EQ(*probe.ask(SoundManager::kToolLoopProbe), "none");

    sound->PlayCreamApplySound();
    sound->creamApplySound = nullptr;
    sound->PlayCreamApplySound();  // an empty slot only stops the loop
    EXPECT_EQ(*probe.ask(SoundManager::kToolLoopProbe), "none");
}

// A tool's loop belongs to the tool (or screen) that started it and ends when that one goes
// away, however it goes: no step of the owner has to run for it.
struct OwnerGoes {
    const char* name;
    // Each way of leaving gets all four objects and uses the one or two it needs. The lambdas
    // below capture nothing, which lets them convert to this plain function pointer.
    void (*goAway)(qe::World& world, qe::Object& screen, qe::Object& tool, qe::Component& owner);
};

class ToolLoopOwner : public SoundWorld, public ::testing::WithParamInterface<OwnerGoes> {};

TEST_P(ToolLoopOwner, TheLoopStopsWhenItsOwnerGoesAway) {
    SoundManager* sound = load();
    qe::Object* screen = world->createObject("Screen");
    qe::Object* tool = screen->createChild("Tool");
    qe::Component* owner = tool->add<qe::AudioSource>();  // any component will do as the owner
    run(0.02);
    sound->PlayCreamApplySound(*owner);
    run(0.1);
    EXPECT_EQ(*probe.ask(SoundManager::kToolLoopProbe), "Sounds/Chalk") << "it plays while its owner is there";
    GetParam().goAway(*world, *screen, *tool, *owner);
    // Two frames are allowed for the loop to stop. It cannot have run out by itself, because its
    // channel is set to loop.
    run(0.04);
    EXPECT_EQ(*probe.ask(SoundManager::kToolLoopProbe), "none");
}

INSTANTIATE_TEST_SUITE_P(
    SoundWorld, ToolLoopOwner,
    ::testing::Values(
        OwnerGoes{"ToolHidden", [](qe::World&, qe::Object&, qe::Object& t, qe::Component&) { t.setActive(false); }},
        OwnerGoes{"ScreenHidden", [](qe::World&, qe::Object& s, qe::Object&, qe::Component&) { s.setActive(false); }},
        OwnerGoes{"ScreenDestroyed", [](qe::World& w, qe::Object& s, qe::Object&, qe::Component&) { w.destroy(&s); }},
        OwnerGoes{"OwnerSwitchedOff",
                  [](qe::World&, qe::Object&, qe::Object&, qe::Component& c) { c.setEnabled(false); }},
        OwnerGoes{"OwnerDestroyed", [](qe::World& w, qe::Object&, qe::Object&, qe::Component& c) { w.destroy(&c); }}),
    [](const ::testing::TestParamInfo<OwnerGoes>& info) { return std::string(info.param.name); });

TEST_F(SoundWorld, AnOwnerThatGoesLaterLeavesTheNextLoopAlone) {
    SoundManager* sound = load();
    qe::Object* first = world->createObject("FirstTool");
    qe::Object* second = world->createObject("SecondTool");
    run(0.02);
    // The second call takes the loop over from the first tool, so hiding the first one afterwards
    // must not silence it.
    sound->PlayCreamApplySound(*first->add<qe::AudioSource>());
    sound->PlayCreamApplySound(*second->add<qe::AudioSource>());
    first->setActive(false);
    run(0.04);
    EXPECT_EQ(*probe.ask(SoundManager::kToolLoopProbe), "Sounds/Chalk") << "the second tool owns the loop now";

    // Stopping must also drop the second tool's claim; otherwise hiding that tool would end the
    // ownerless loop started next.
    sound->StopInGameLoop();
    sound->PlayCreamApplySound();  // a loop nobody owns plays until it is stopped
    second->setActive(false);
    run(0.04);
    EXPECT_EQ(*probe.ask(SoundManager::kToolLoopProbe), "Sounds/Chalk");
}

TEST_F(SoundWorld, AtGlobalVolumeZeroEverythingRunsOnUnheard) {
    SoundManager* sound = load();
    run(0.02);
    sound->setGlobalVolume(0);
    EXPECT_FLOAT_EQ(audio->masterVolume(), 0);
    sound->PlayBackgroundSound();
    sound->PlayButtonClickSound();
    // The new music gets past 0.5 s at volume 0, which shows that its clock keeps going. Raising
    // the volume must then neither restart nor move it.
    run(0.6);
    EXPECT_EQ(*probe.ask(SoundManager::kMusicProbe), "Sounds/Game");
    double at = sound->myAudioSource->position();
    EXPECT_GT(at, 0.5);
    sound->setGlobalVolume(1);
    EXPECT_FLOAT_EQ(sound->globalVolume(), 1);
    EXPECT_NEAR(sound->myAudioSource->position(), at, 1e-9);
    EXPECT_TRUE(sound->myAudioSource->isPlaying());
}

TEST_F(SoundWorld, OwnMuteSilencesTheMainChannelOnly) {
    SoundManager* sound = load();
    run(0.02);
    sound->PlayMuteSound();
    EXPECT_FALSE(sound->isSound);
    EXPECT_TRUE(sound->myAudioSource->mute);
    EXPECT_FALSE(sound->inGameLoopAudioSource->mute);
    sound->PlayUnMuteSound();
    EXPECT_TRUE(sound->isSound);
    EXPECT_FALSE(sound->myAudioSource->mute);
}

TEST_F(SoundWorld, AServiceMutedInItsLayoutStartsMuted) {
    std::string text = kSoundScene;
    // The 24 characters replaced are the 23 searched for and the space after them, so the next key
    // follows the inserted setting directly.
    text.replace(text.find("\"type\": \"SoundManager\","), 24, "\"type\": \"SoundManager\", \"isSound\": false,");
    SoundManager* sound = load(text);
    run(0.02);
    EXPECT_TRUE(sound->myAudioSource->mute);
    EXPECT_TRUE(sound->myAudioSource->isPlaying());
}

TEST_F(SoundWorld, ASecondSparkleRestartsTheSoundButDoesNotLengthenTheBurst) {
    load();
    EmitShineParticles* sparkle = EmitShineParticles::Instance();  // before its first frame
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->object()->name(), "Sparkle");
    auto* emitter = sparkle->object()->get<qe::ParticleEmitter>();
    auto* chime = sparkle->object()->get<qe::AudioSource>();

    // The burst lasts about a second from the first call: it still emits at 0.5 + 0.4 = 0.9 s and
    // has stopped by 1.04 s. Had the second call at 0.5 s lengthened it, it would run on to about
    // 1.5 s.
    sparkle->EmitTheParticles();
    EXPECT_TRUE(emitter->emitting);
    run(0.5);
    sparkle->EmitTheParticles();
    EXPECT_NEAR(chime->position(), 0.0, 1e-9);
    run(0.4);
    EXPECT_TRUE(emitter->emitting);
    run(0.14);
    EXPECT_FALSE(emitter->emitting);
    // Goes on to 1.64 s, past the point where a burst counted from the second call would end, to
    // show that emission does not come back.
    run(0.6);
    EXPECT_FALSE(emitter->emitting);

    // With the static forgotten, Instance() has to find the same component in the scene again.
    EmitShineParticles::resetStatics();
    EXPECT_EQ(EmitShineParticles::Instance(), sparkle);
}

}  // namespace
