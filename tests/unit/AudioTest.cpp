#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/Audio.h"
#include "platform/Log.h"

namespace fs = std::filesystem;
using qe::Audio;
using qe::AudioClip;
using qe::Log;

namespace {

// A silent 16-bit mono WAV of the given length at 44100 Hz.
void writeWav(const fs::path& file, double seconds) {
    fs::create_directories(file.parent_path());
    const std::uint32_t rate = 44100, frames = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t dataBytes = frames * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    out << "RIFF";
    u32(36 + dataBytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);  // bytes per second
    u16(2);         // bytes per frame
    u16(16);        // bits per sample
    out << "data";
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) u16(0);
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        static int counter = 0;
        base = fs::temp_directory_path() /
               ("quiltora-audio-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        root = base / "assets";
        writeWav(root / "Sounds" / "Music.wav", 1.0);
        writeWav(root / "Sounds" / "Click.wav", 0.25);
        writeWav(base / "outside" / "Secret.wav", 0.5);
        audio = std::make_unique<Audio>(log, root, true);
        music = audio->clip("Sounds/Music");
        click = audio->clip("Sounds/Click");
        ASSERT_NE(music, nullptr);
        ASSERT_NE(click, nullptr);
        main = audio->createSource();
    }
    void TearDown() override {
        audio.reset();
        std::error_code ec;
        fs::remove_all(base, ec);
    }

    fs::path base, root;
    Log log;
    std::unique_ptr<Audio> audio;
    AudioClip* music = nullptr;
    AudioClip* click = nullptr;
    Audio::SourceId main = 0;
};

TEST_F(AudioTest, ClipsKnowTheirPathAndLengthAndAreLoadedOnce) {
    EXPECT_EQ(music->name(), "Sounds/Music");
    EXPECT_NEAR(music->length(), 1.0, 1e-3);
    EXPECT_NEAR(click->length(), 0.25, 1e-3);
    EXPECT_EQ(audio->clip("Sounds/Music"), music);
}

TEST_F(AudioTest, PlayingFollowsGameTime) {
    audio->setClip(main, music);
    audio->play(main);
    audio->advance(0.4);
    EXPECT_TRUE(audio->isPlaying(main));
    EXPECT_NEAR(audio->position(main), 0.4, 1e-9);
    audio->advance(0.7);  // past the end of a clip that plays once
    EXPECT_FALSE(audio->isPlaying(main));
    EXPECT_EQ(audio->position(main), 0.0);

    audio->setLoop(main, true);
    audio->play(main);
    audio->advance(2.5);
    EXPECT_TRUE(audio->isPlaying(main));
    EXPECT_NEAR(audio->position(main), 0.5, 1e-9);

    // Looping switched on while it plays once carries it over its end.
    audio->setLoop(main, false);
    audio->play(main);
    audio->advance(0.9);
    audio->setLoop(main, true);
    audio->advance(0.3);
    EXPECT_TRUE(audio->isPlaying(main));
    EXPECT_NEAR(audio->position(main), 0.2, 1e-9);
}

TEST_F(AudioTest, PlayStartsOverAndAnotherClipStops) {
    audio->setClip(main, music);
    audio->setLoop(main, true);
    audio->play(main);
    audio->advance(0.6);
    audio->setClip(main, music);  // the same clip again
    audio->play(main);
    EXPECT_TRUE(audio->isPlaying(main));
    EXPECT_EQ(audio->position(main), 0.0);

    audio->advance(0.3);
    audio->setClip(main, click);
    EXPECT_FALSE(audio->isPlaying(main));
    EXPECT_EQ(audio->clipOf(main), click);

    audio->setClip(main, nullptr);
    audio->play(main);  // no clip: nothing
    EXPECT_FALSE(audio->isPlaying(main));
}

TEST_F(AudioTest, OneShotsOverlapAndLeaveTheCurrentClipPlaying) {
    audio->setClip(main, music);
    audio->setLoop(main, true);
    audio->play(main);
    audio->advance(0.3);

    audio->playOneShot(main, click);
    audio->advance(0.1);
    audio->playOneShot(main, click);
    EXPECT_EQ(audio->activeOneShots(), 2);
    EXPECT_EQ(audio->clipOf(main), music);
    EXPECT_TRUE(audio->isPlaying(main));
    EXPECT_NEAR(audio->position(main), 0.4, 1e-9);

    audio->advance(0.2);  // the first click is over, the second is not
    EXPECT_EQ(audio->activeOneShots(), 1);
    audio->advance(0.1);
    EXPECT_EQ(audio->activeOneShots(), 0);
    EXPECT_TRUE(audio->isPlaying(main));
    EXPECT_NEAR(audio->position(main), 0.7, 1e-9);

    // A one-shot needs no current clip, and a source going away takes its one-shots with it.
    Audio::SourceId other = audio->createSource();
    audio->playOneShot(other, click);
    EXPECT_EQ(audio->activeOneShots(), 1);
    EXPECT_FALSE(audio->isPlaying(other));
    audio->destroySource(other);
    EXPECT_EQ(audio->activeOneShots(), 0);
}

TEST_F(AudioTest, SilentAtVolumeZeroButTimeGoesOn) {
    EXPECT_EQ(audio->masterVolume(), 1.0f);
    audio->setClip(main, music);
    audio->setLoop(main, true);
    audio->play(main);
    audio->setMasterVolume(0);
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    audio->advance(0.3);
    audio->playOneShot(main, click);
    EXPECT_NEAR(audio->position(main), 0.3, 1e-9);
    EXPECT_EQ(audio->activeOneShots(), 1);

    audio->setMasterVolume(1);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
    EXPECT_TRUE(audio->isPlaying(main));
    EXPECT_NEAR(audio->position(main), 0.3, 1e-9);

    // Every run starts at full volume.
    audio->setMasterVolume(0);
    audio.reset();
    audio = std::make_unique<Audio>(log, root, true);
    EXPECT_EQ(audio->masterVolume(), 1.0f);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
}

TEST_F(AudioTest, NothingMovesWhilePaused) {
    audio->setClip(main, music);
    audio->play(main);
    audio->advance(0.2);
    audio->pause();
    EXPECT_GT(Mix_Paused(-1), 0);
    audio->playOneShot(main, click);
    audio->advance(5);
    EXPECT_NEAR(audio->position(main), 0.2, 1e-9);
    EXPECT_EQ(audio->activeOneShots(), 1);
    audio->resume();
    EXPECT_EQ(Mix_Paused(-1), 0);
    audio->advance(0.3);
    EXPECT_NEAR(audio->position(main), 0.5, 1e-9);
    EXPECT_EQ(audio->activeOneShots(), 0);
}

TEST_F(AudioTest, PathsOutsideTheSoundsAreRefused) {
    fs::create_symlink(base / "outside", root / "Linked");
    const std::string refused[] = {"",
                                   "/Sounds/Music",
                                   (base / "outside" / "Secret").string(),
                                   "../outside/Secret",
                                   "Sounds/../../outside/Secret",
                                   "Sounds\\Music",
                                   "Linked/Secret"};
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        log.clearRecord();
        EXPECT_EQ(audio->clip(path), nullptr);
        EXPECT_TRUE(log.contains("sound path refused"));
    }

    log.clearRecord();
    EXPECT_EQ(audio->clip("Sounds/Nope"), nullptr);
    EXPECT_EQ(audio->clip("Sounds/Nope"), nullptr);
    EXPECT_EQ(std::count(log.recorded().begin(), log.recorded().end(), "missing sound: Sounds/Nope"), 1);
}

TEST_F(AudioTest, ANewAudioCanFollowInTheSameProcess) {
    audio.reset();
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0);
    for (int run = 0; run < 2; ++run) {
        Audio again(log, root, true);
        AudioClip* c = again.clip("Sounds/Click");
        ASSERT_NE(c, nullptr);
        EXPECT_NEAR(c->length(), 0.25, 1e-3);
    }
}

TEST_F(AudioTest, WithoutADeviceTheGameGoesOnSilently) {
    audio.reset();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        Audio windowed(log, root, false);
        EXPECT_TRUE(log.contains("no audio device"));
        EXPECT_FALSE(windowed.deviceOpen());
        AudioClip* c = windowed.clip("Sounds/Music");
        ASSERT_NE(c, nullptr);
        EXPECT_NEAR(c->length(), 1.0, 1e-3);
        Audio::SourceId s = windowed.createSource();
        windowed.setClip(s, c);
        windowed.play(s);
        windowed.advance(0.5);
        EXPECT_TRUE(windowed.isPlaying(s));
        EXPECT_NEAR(windowed.position(s), 0.5, 1e-9);
    }
    EXPECT_STREQ(std::getenv("SDL_AUDIODRIVER"), "no-such-driver");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
