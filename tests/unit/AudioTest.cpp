/*
 * Drives qe::Audio against the real SDL_mixer on SDL's dummy driver, so that what the game is told
 * can be checked beside what the mixer's channels do. The fixture writes small WAV files into a
 * scratch folder; the tests then give a source a clip, play it and move game time with advance()
 * rather than by waiting. Longer sounds are decoded on a worker: headless, advance() waits for the
 * decode, while in a window frames go on with the source held at 0. The mixer is shared by the
 * whole process, so the state one Audio leaves behind matters to the next. The last group reads
 * the game's own sound files, and damaged copies of one, for length, peak and failure handling.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestFolder.h"
#include "platform/Audio.h"
#include "platform/Log.h"

namespace fs = std::filesystem;
using qe::Audio;
using qe::AudioClip;
using qe::Log;

namespace {

// A 16-bit mono WAV of the given length: silent, or a square wave of 441 Hz swinging between
// +level and -level.
void writeWav(const fs::path& file, double seconds, std::uint32_t rate = 44100, std::int16_t level = 0) {
    fs::create_directories(file.parent_path());
    // Truncated to whole frames of 2 bytes each: 0.25 s at 44100 Hz gives 11025 frames and 22050
    // bytes, and 1.0 s gives 88200 bytes, the 86 KiB that goes to the worker.
    const std::uint32_t frames = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t dataBytes = frames * 2;
    std::ofstream out(file, std::ios::binary);
    // WAV numbers are little-endian. Shifting the lowest byte out first gives that order whatever
    // the byte order of the host.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    out << "RIFF";
    // The RIFF size counts everything after itself: 4 bytes of "WAVE", 8 + 16 for the format chunk
    // and 8 for the header of the data chunk make 36, then the samples.
    u32(36 + dataBytes);
    out << "WAVEfmt ";
    // Length of the format chunk's body, the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);  // bytes per second
    u16(2);         // bytes per frame
    u16(16);        // bits per sample
    out << "data";
    u32(dataBytes);
    // Frames in half a period. At 22050 Hz this is 25, so a full swing takes 50 frames and repeats
    // 441 times a second. The rate must be at least 882, since the loop below divides by this.
    const std::uint32_t half = rate / 882;
    // With level 8192 at 22050 Hz, frames 0 to 24 are +8192, frames 25 to 49 are -8192, and so on.
    // Level 0 makes both halves 0, which is silence.
    for (std::uint32_t i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>((i / half) % 2 ? -level : level));
}

// How many mixer channels really play (the dummy driver mixes them in real time), and at what
// volume the loudest of them does.
int channelsPlaying() {
    return Mix_Playing(-1);
}
// Gives -1 when no channel plays, which keeps "nothing is playing" apart from 0, a channel that
// plays unheard.
int loudestPlayingVolume() {
    int loudest = -1;
    // An argument of -1 makes Mix_AllocateChannels and Mix_Volume report their value without
    // changing it, so looking at the mixer does not disturb it.
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
        if (Mix_Playing(c)) loudest = std::max(loudest, Mix_Volume(c, -1));
    return loudest;
}

// Gives each test a fresh folder of sounds, a headless Audio rooted in its assets folder, two
// clips and one source. A test that needs another Audio replaces this one or drops it and builds
// its own.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the Audio is built, because SDL reads the variable when its audio
        // starts. The dummy driver needs no sound hardware.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        base = testkit::testFolder("audio");
        root = base / "assets";
        writeWav(root / "Sounds" / "Music.wav", 1.0);
        writeWav(root / "Sounds" / "Click.wav", 0.25);
        writeWav(root / "Sounds" / "Tick.wav", 0.05);  // 4 KiB: decoded where it is played
        // Lies beside the assets folder, not in it. It really exists, so a path leading here that
        // yields no clip was refused rather than just not found.
        writeWav(base / "outside" / "Secret.wav", 0.5);
        // At the device's rate, so that it is mixed sample for sample: a quarter of full scale.
        writeWav(root / "Sounds" / "Beep.wav", 0.25, 22050, 8192);
        // The last argument asks for the headless mode, in which advance() waits for a pending
        // decode. That is what lets the tests state exact positions after one frame.
        audio = std::make_unique<Audio>(log, root, true);
        music = audio->clip("Sounds/Music");
        click = audio->clip("Sounds/Click");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // clips without a check for null.
        ASSERT_NE(music, nullptr);
        ASSERT_NE(click, nullptr);
        main = audio->createSource();
    }
    void TearDown() override {
        // The Audio goes before its files do. The removal takes an error_code, so a folder that
        // cannot be deleted does not throw out of TearDown.
        audio.reset();
        std::error_code ec;
        fs::remove_all(base, ec);
    }

    fs::path base, root;
    // Declared before audio, so it is destroyed after the Audio that was built with it.
    Log log;
    std::unique_ptr<Audio> audio;
    // Both pointers come from the Audio made in SetUp. Tests that replace that Audio ask the new
    // one for their clips and leave these alone.
    AudioClip* music = nullptr;
    AudioClip* click = nullptr;
    Audio::SourceId main = 0;
};

// Asking for the same path again must give the same pointer, so a clip can be compared by address.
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
    // 0.4 + 0.7 = 1.1 s is past the 1.0 s of the clip. Without looping the source stops and its
    // position falls back to 0 instead of resting at the end.
    audio->advance(0.7);  // past the end of a clip that plays once
    EXPECT_FALSE(audio->isPlaying(main));
    EXPECT_EQ(audio->position(main), 0.0);

    audio->setLoop(main, true);
    audio->play(main);
    // One step may span several rounds: 2.5 s of a 1.0 s clip leaves 0.5 s into the third.
    audio->advance(2.5);
    EXPECT_TRUE(audio->isPlaying(main));
    EXPECT_NEAR(audio->position(main), 0.5, 1e-9);

    // Looping switched on while it plays once carries it over its end.
    audio->setLoop(main, false);
    audio->play(main);
    audio->advance(0.9);
    // Looping counts at the moment the end is reached, not when play was called: 0.9 + 0.3 = 1.2 s
    // wraps to 0.2 s.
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
    // The source is at 0.6 s and still playing, yet play() takes it back to 0 rather than carrying
    // on.
    audio->play(main);
    EXPECT_TRUE(audio->isPlaying(main));
    EXPECT_EQ(audio->position(main), 0.0);

    audio->advance(0.3);
    // Unlike setting the same clip and playing it, a different clip ends playback, and the source
    // stays stopped until play() is called again.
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
    // isPlaying() speaks for the current clip alone, so a source with nothing but a one-shot
    // running answers false.
    EXPECT_FALSE(audio->isPlaying(other));
    audio->destroySource(other);
    EXPECT_EQ(audio->activeOneShots(), 0);
}

TEST_F(AudioTest, SilentAtVolumeZeroButTimeGoesOn) {
    EXPECT_EQ(audio->masterVolume(), 1.0f);
    audio->setClip(main, music);
    audio->setLoop(main, true);
    audio->play(main);
    // Volume 0 must not be taken for a pause or a stop: positions move on and new one-shots are
    // still counted, so turning the sound up again finds everything where game time says it should
    // be.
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
    // Dropped explicitly, because assigning a new object would build it before the old one is
    // destroyed. The old one goes at volume 0, so the mixer's full volume below has to be set
    // anew.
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
    // A one-shot may be started while paused. It is counted at once but uses up none of its 0.25 s
    // during the 5 s step, and ends only in the 0.3 s after resume.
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
    // The link lies inside the assets folder but leads out of it. "Linked/Secret" has no ".." and
    // is not absolute, so the refusal has to follow from where the path ends up, not from its
    // text.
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
        // Without this, the message left by the path before would satisfy the check for the next
        // one.
        log.clearRecord();
        EXPECT_EQ(audio->clip(path), nullptr);
        EXPECT_TRUE(log.contains("sound path refused"));
    }

    log.clearRecord();
    // Asked twice on purpose: both calls give null, but the missing sound is logged once, so a
    // game that asks every frame does not flood the log.
    EXPECT_EQ(audio->clip("Sounds/Nope"), nullptr);
    EXPECT_EQ(audio->clip("Sounds/Nope"), nullptr);
    EXPECT_EQ(std::count(log.recorded().begin(), log.recorded().end(), "missing sound: Sounds/Nope"), 1);
}

TEST_F(AudioTest, ANewAudioCanFollowInTheSameProcess) {
    audio.reset();
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Mix_QuerySpec returns 0 when the mixer is not open, so this proves that the destructor
    // closed it.
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0);
    for (int run = 0; run < 2; ++run) {
        Audio again(log, root, true);
        AudioClip* c = again.clip("Sounds/Click");
        ASSERT_NE(c, nullptr);
        EXPECT_NEAR(c->length(), 0.25, 1e-3);
    }
}

TEST_F(AudioTest, WithoutADeviceTheGameGoesOnSilently) {
    // The open mixer has to go first, so that the Audio below has to open a device itself and
    // fails on the unknown driver.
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
        // Playback needs no device: the source keeps its time from advance(), so game logic that
        // waits for a sound to end still works.
        windowed.advance(0.5);
        EXPECT_TRUE(windowed.isPlaying(s));
        EXPECT_NEAR(windowed.position(s), 0.5, 1e-9);
    }
    // A failed start must leave the driver chosen in the environment as it was. The line after
    // puts back the dummy driver for the tests that follow.
    EXPECT_STREQ(std::getenv("SDL_AUDIODRIVER"), "no-such-driver");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// ---- sounds decoded on a worker ----

// Played as it is, or prepared well before: however soon the worker is done with a prepared
// sound, what the game reads stays as for a sound decoding now.
class LongSound : public AudioTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LongSound, PlaysAtZeroUntilItsDecodeIsDone) {
    if (GetParam()) {
        audio->prepare(music);
        EXPECT_FALSE(music->decoded()) << "its decode runs on the worker";
        // Long enough for the worker to be done in practice, so one variant meets a finished
        // decode and the other a decode not yet begun. The expectations below are the same for
        // both: the result is not shown to the game before the next advance().
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    audio->setClip(main, music);
    audio->setLoop(main, true);
    audio->play(main);
    // 86 KiB: it goes to the worker, and the game sees a source that has just started.
    EXPECT_TRUE(audio->waitsForDecode(main));
    EXPECT_TRUE(audio->isPlaying(main));
    EXPECT_EQ(audio->position(main), 0.0);
    EXPECT_EQ(channelsPlaying(), 0);

    // Headless, the next frame waits for it: it starts there and counts that frame.
    audio->advance(0.25);
    EXPECT_FALSE(audio->waitsForDecode(main));
    EXPECT_EQ(channelsPlaying(), 1);
    EXPECT_NEAR(audio->position(main), 0.25, 1e-9);

    // Decoded once: playing it again starts at once.
    audio->stop(main);
    audio->play(main);
    EXPECT_FALSE(audio->waitsForDecode(main));
    EXPECT_EQ(channelsPlaying(), 1);
}

// Bool() yields false and true, and the lambda turns each into a readable ending, such as
// PreparedOrNot/LongSound.PlaysAtZeroUntilItsDecodeIsDone/Prepared.
INSTANTIATE_TEST_SUITE_P(PreparedOrNot, LongSound, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Prepared" : "AsItIs"; });

TEST_F(AudioTest, AShortSoundIsDecodedWhereItIsPlayed) {
    AudioClip* tick = audio->clip("Sounds/Tick");
    ASSERT_NE(tick, nullptr);
    EXPECT_FALSE(tick->decoded());  // naming a sound decodes nothing
    // The decode happens inside this call: with no advance() in between, the clip is decoded and a
    // channel is already playing.
    audio->playOneShot(main, tick);
    EXPECT_TRUE(tick->decoded());
    EXPECT_EQ(channelsPlaying(), 1);
    EXPECT_NEAR(tick->length(), 0.05, 1e-3);
}

TEST_F(AudioTest, WhatChangesBeforeTheDecodeIsDoneStartsNothingLate) {
    // One way to call off a pending start. The changes are lambdas without captures, which convert
    // to this plain function pointer.
    struct Case {
        const char* what;
        void (*change)(Audio&, Audio::SourceId, AudioClip* other);
    };
    const Case cases[] = {
        {"stopped", [](Audio& a, Audio::SourceId s, AudioClip*) { a.stop(s); }},
        {"another clip", [](Audio& a, Audio::SourceId s, AudioClip* other) { a.setClip(s, other); }},
        {"source destroyed", [](Audio& a, Audio::SourceId s, AudioClip*) { a.destroySource(s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        audio = std::make_unique<Audio>(log, root, true);
        AudioClip* song = audio->clip("Sounds/Music");
        AudioClip* other = audio->clip("Sounds/Click");
        Audio::SourceId s = audio->createSource();
        audio->setClip(s, song);
        audio->setLoop(s, true);
        audio->play(s);
        // Waits for the same song as the source does. The decode is therefore still wanted after
        // the change, and its end must start the one-shot without also starting the source.
        audio->playOneShot(s, song);
        // If nothing were waiting here, the change would come too late to prove anything.
        ASSERT_TRUE(audio->waitsForDecode(s));
        c.change(*audio, s, other);
        EXPECT_FALSE(audio->isPlaying(s));
        EXPECT_FALSE(audio->waitsForDecode(s));
        // The first frame waits for the decode and starts what is still wanted; the second would
        // show a late start. Together they take 0.2 s, so a one-shot of the 1.0 s song is still
        // running when the channels are counted.
        audio->advance(0.1);
        audio->advance(0.1);
        // Only the one-shot, which nothing stopped, is heard (a destroyed source takes it along).
        EXPECT_EQ(channelsPlaying(), audio->activeOneShots());
        // In the destroyed case the id no longer names a source. Asking about it must still be
        // allowed and answer "not playing" and 0.
        EXPECT_FALSE(audio->isPlaying(s));
        EXPECT_EQ(audio->position(s), 0.0);
    }
}

TEST_F(AudioTest, TheAudioGoingAwayGivesUpADecodeUnderWay) {
    // Under the leak and address sanitizers: no chunk is left behind, no clip is touched after.
    for (int run = 0; run < 3; ++run) {
        audio = std::make_unique<Audio>(log, root, true);
        Audio::SourceId s = audio->createSource();
        audio->setClip(s, audio->clip("Sounds/Music"));
        audio->play(s);
        audio->playOneShot(s, audio->clip("Sounds/Click"));
        // Destroyed without a single advance(), so the decodes may be waiting, running or done.
        // Three rounds give the worker a chance to be caught at different moments.
        audio.reset();
    }
    // A decode that was given up is not a failed one and must not be reported as an unreadable
    // sound.
    EXPECT_FALSE(log.contains("unreadable sound"));
}

TEST_F(AudioTest, AWaitingSourceStartsAsItStandsWhenItsDecodeIsDone) {
    audio->setClip(main, music);
    audio->play(main);
    audio->setMute(main, true);
    audio->setLoop(main, true);
    audio->advance(0.1);
    // The value is 0 and not -1: a channel does play the music, at no volume. Muting before the
    // start is carried over to the channel that starts later.
    EXPECT_EQ(loudestPlayingVolume(), 0);  // muted meanwhile: it plays on, unheard
    EXPECT_TRUE(audio->loops(main));
    // 0.1 + 1.0 = 1.1 s wraps to 0.1 s, which shows that the loop set while waiting is in force.
    audio->advance(1.0);  // and loops, as it was told before it started
    EXPECT_TRUE(audio->isPlaying(main));
    EXPECT_NEAR(audio->position(main), 0.1, 1e-6);
    EXPECT_EQ(channelsPlaying(), 1);

    // In the background nothing starts; back in front, it does.
    Audio::SourceId other = audio->createSource();
    audio->setClip(other, audio->clip("Sounds/Click"));
    audio->pause();
    audio->play(other);
    // Even headless, a frame in the background does not finish the wait. The 0.1 s passed here is
    // not counted either, so the position at the end is 0.1 and not 0.2.
    audio->advance(0.1);
    EXPECT_TRUE(audio->waitsForDecode(other));
    audio->resume();
    audio->advance(0.1);
    EXPECT_FALSE(audio->waitsForDecode(other));
    EXPECT_NEAR(audio->position(other), 0.1, 1e-9);
}

TEST_F(AudioTest, InAWindowTheGameGoesOnWhileASoundIsDecoded) {
    audio.reset();
    Audio windowed(log, root, false);
    AudioClip* song = windowed.clip("Sounds/Music");
    Audio::SourceId s = windowed.createSource();
    windowed.setClip(s, song);
    windowed.setLoop(s, true);
    windowed.play(s);
    // Frames go by without waiting for the worker; until it is done the source stands at 0.
    int frames = 0;
    // The limit, with a sleep of 1 ms each round, lets the worker have at least ten seconds but
    // keeps a decode that never ends from hanging the test.
    while (windowed.waitsForDecode(s) && frames < 10000) {
        EXPECT_EQ(windowed.position(s), 0.0);
        EXPECT_TRUE(windowed.isPlaying(s));
        windowed.advance(0.02);
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(windowed.waitsForDecode(s));
    // Which frame the decode ended on is not known, so one more step is taken and the position is
    // checked only to be above 0. Looping keeps the song from ending meanwhile.
    windowed.advance(0.02);
    EXPECT_GT(windowed.position(s), 0.0);
    EXPECT_NEAR(song->length(), 1.0, 1e-3);
}

TEST_F(AudioTest, TheLengthOfASoundBeingDecodedWaitsForIt) {
    audio->setClip(main, music);
    audio->play(main);
    ASSERT_TRUE(audio->waitsForDecode(main));
    // length() blocks until the worker is done, without any advance(). The frame after it then
    // counts in full, so the wait costs the source no game time.
    EXPECT_NEAR(music->length(), 1.0, 1e-3);
    EXPECT_TRUE(music->decoded());
    audio->advance(0.5);
    EXPECT_NEAR(audio->position(main), 0.5, 1e-9);
}

// ---- what goes out ----

TEST_F(AudioTest, TheMeterHearsEveryChannelSummedAtTheOutputVolume) {
    struct Case {
        const char* what;
        int beeps;  // started on the same frame, so their samples add up exactly
        float volume;
        double peak;
        bool clipped;
    };
    const Case cases[] = {
        {"one beep", 1, 1, 0.25, false},
        {"two at once", 2, 1, 0.5, false},
        {"four at once reach full scale", 4, 1, 1.0, true},
        {"four at half the output volume", 4, 0.5f, 0.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        audio.reset();  // one at a time: the mixer is the process's
        audio = std::make_unique<Audio>(log, root, true);
        // Mixing now happens inside advance(), so the beeps started below begin on the same
        // sample. A mixer running on its own clock could slip a buffer in between two of them.
        ASSERT_TRUE(audio->mixInStep());
        AudioClip* beep = audio->clip("Sounds/Beep");
        Audio::SourceId s = audio->createSource();
        audio->setMasterVolume(c.volume);
        for (int i = 0; i < c.beeps; ++i) audio->playOneShot(s, beep);
        // Six frames make 0.1 s, well within the 0.25 s of the beep and more than 40 periods of
        // its wave, so both extremes are surely mixed.
        for (int frame = 0; frame < 6; ++frame) audio->advance(1 / 60.0);
        const Audio::OutputLevel level = audio->outputLevel();
        // A beep is 8192 / 32768 = 0.25. Four add up to 32768, one more than the largest 16-bit
        // sample, so the peak may be a step short of 1.0; the tolerance is one and a half steps.
        // At half volume no sample may reach full scale, so the volume has to act before the sum
        // is clipped.
        EXPECT_NEAR(level.peak, c.peak, 1.5 / 32768);
        EXPECT_EQ(level.fullScale > 0, c.clipped) << level.fullScale << " samples at full scale";

        audio->resetOutputLevel();
        EXPECT_EQ(audio->outputLevel().peak, 0.0);
        EXPECT_EQ(audio->outputLevel().fullScale, 0);
    }
}

TEST_F(AudioTest, InStepTheMixerMixesEachFramesTimeAndWaitsBetween) {
    // Left to itself, the silent device mixes on whatever the game does.
    const std::int64_t before = audio->outputLevel().frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_GT(audio->outputLevel().frames, before);

    ASSERT_TRUE(audio->mixInStep());
    EXPECT_TRUE(audio->mixesInStep());
    audio->resetOutputLevel();
    // 30 frames of 1/60 s are 0.5 s, or 11025 sample frames at 22050 Hz. The count moves in whole
    // buffers, hence the tolerance of 64.
    for (int frame = 0; frame < 30; ++frame) audio->advance(1 / 60.0);
    // Half a second of sound, to within a buffer or two of the device (32 sample frames each).
    const std::int64_t mixed = audio->outputLevel().frames;
    EXPECT_NEAR(double(mixed), 0.5 * 22050, 64);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(audio->outputLevel().frames, mixed);

    // A frame in the background mixes nothing, a slow frame mixes no more than its time.
    audio->pause();
    audio->advance(1.0);
    audio->resume();
    // Only 0.5 s and this 0.25 s count, 0.75 x 22050 = 16537.5 sample frames; the paused second
    // adds none.
    audio->advance(0.25);
    EXPECT_NEAR(double(audio->outputLevel().frames), 0.75 * 22050, 64);
}

// ---- the game's own sounds ----

TEST(GameSounds, OggVorbisDecodesToTheLengthOfEverySample) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log log;
    Audio audio(log, fs::path(QUILTORA_DATA_DIR) / "assets", true);
    // Mono at 22050 Hz, as every one of the game's sounds.
    struct Case {
        const char* path;
        double seconds;
    };
    for (const Case& c : {Case{"Sounds/Click", 4412 / 4 / 22050.0}, Case{"Sounds/MenuMusic", 846720 / 4 / 22050.0}}) {
        SCOPED_TRACE(c.path);
        AudioClip* clip = audio.clip(c.path);
        ASSERT_NE(clip, nullptr);
        Audio::SourceId s = audio.createSource();
        audio.setClip(s, clip);
        audio.play(s);
        // The expected times are 1103 and 211680 samples, about 0.05 s and 9.6 s. One sample lasts
        // about 0.000045 s, so a tolerance of 1e-9 fails on a single sample too few or too many.
        EXPECT_NEAR(clip->length(), c.seconds, 1e-9);
    }
    EXPECT_FALSE(log.contains("unreadable sound"));
}

// The loudest sample of a sound file as a share of full scale (nullopt: not a sound the game reads).
std::optional<double> peakOf(const fs::path& file) {
    double peak = 0;
    if (file.extension() == ".ogg") {
        OggVorbis_File vf;
        if (ov_fopen(file.c_str(), &vf) != 0) return std::nullopt;
        float** pcm = nullptr;
        int section = 0;
        long frames = 0;
        const int channels = ov_info(&vf, -1)->channels;
        // Each call points pcm at the decoder's own buffers, one array per channel, which hold
        // only until the next call. It returns 0 at the end and a negative number on an error.
        while ((frames = ov_read_float(&vf, &pcm, 4096, &section)) > 0)
            for (int c = 0; c < channels; ++c)
                for (long i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(double(pcm[c][i])));
        ov_clear(&vf);
        // The loop also ends on an error, so only 0 means that the file was read to its end. A
        // peak from a partly read file is not handed out.
        return frames == 0 ? std::optional<double>(peak) : std::nullopt;
    }
    SDL_AudioSpec spec;
    Uint8* bytes = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &bytes, &length)) return std::nullopt;
    SDL_AudioStream* stream = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, spec.freq);
    std::vector<float> samples;
    // The flush comes before the count, because a stream may hold samples back while it expects
    // more input. Source and target rate are the same, so nothing is resampled.
    if (stream && SDL_AudioStreamPut(stream, bytes, int(length)) == 0 && SDL_AudioStreamFlush(stream) == 0) {
        samples.resize(std::size_t(SDL_AudioStreamAvailable(stream)) / sizeof(float));
        SDL_AudioStreamGet(stream, samples.data(), int(samples.size() * sizeof(float)));
    }
    SDL_FreeAudioStream(stream);
    SDL_FreeWAV(bytes);
    for (float v : samples) peak = std::max(peak, std::fabs(double(v)));
    return peak;
}

TEST(GameSounds, NoSoundPeaksAboveMinusOneDbfs) {
    // One decibel below full scale as a factor: 10 to the power of -0.05, about 0.891.
    const double ceiling = std::pow(10.0, -1.0 / 20);
    int sounds = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QUILTORA_DATA_DIR) / "assets")) {
        const fs::path& file = entry.path();
        const std::string ext = file.extension().string();
        if (ext == ".mp3" || ext == ".flac" || ext == ".opus" || ext == ".aiff")
            ADD_FAILURE() << file << ": the game plays only Ogg Vorbis and WAV";
        if (ext != ".ogg" && ext != ".wav") continue;
        SCOPED_TRACE(file.string());
        const auto peak = peakOf(file);
        ASSERT_TRUE(peak) << "cannot be decoded";
        EXPECT_LE(*peak, ceiling) << "peaks at " << 20 * std::log10(*peak) << " dBFS";
        ++sounds;
    }
    // A wrong or empty data folder would otherwise pass, with no sound checked at all.
    EXPECT_GT(sounds, 0) << "no sound found";
}

TEST(GameSounds, ABrokenOrCutOggFileIsNoSoundButNoCrash) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path base = testkit::testFolder("badogg");
    fs::create_directories(base / "Sounds");
    std::ifstream in(fs::path(QUILTORA_DATA_DIR) / "assets" / "Sounds" / "MenuMusic.ogg", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure the real file was read and is large enough for the cuts below to leave meaningful
    // pieces. An unopened file would give an empty string.
    ASSERT_GT(whole.size(), 40000u);
    auto write = [&](const char* name, const std::string& bytes) {
        // The stream is a temporary, so the file is closed at the end of the statement and
        // complete before the Audio below reads it.
        std::ofstream(base / "Sounds" / name, std::ios::binary) << bytes;
    };
    write("Cut.ogg", whole.substr(0, whole.size() / 2));
    write("Headless.ogg", whole.substr(0, 200) + std::string(20000, '\x55'));
    write("Garbage.ogg", "OggS" + std::string(20000, '\0'));
    write("Empty.ogg", "");
    {
        Log log;
        Audio audio(log, base, true);
        for (const char* name : {"Sounds/Cut", "Sounds/Headless", "Sounds/Garbage", "Sounds/Empty"}) {
            SCOPED_TRACE(name);
            AudioClip* clip = audio.clip(name);
            // The files exist and their paths are allowed, and naming a sound decodes nothing, so
            // even an empty file gives a clip. The damage shows only when it is decoded.
            ASSERT_NE(clip, nullptr);
            Audio::SourceId s = audio.createSource();
            audio.setClip(s, clip);
            audio.play(s);
            audio.advance(0.02);
            // True for the unreadable ones as well: it says that the decode is over, not that it
            // gave any sound.
            EXPECT_TRUE(clip->decoded());
        }
        // The first half of a song is half a song.
        EXPECT_GT(audio.clip("Sounds/Cut")->length(), 2.0);
        // The whole song lasts 9.6 s, so half its bytes should give something near the middle. The
        // wide bounds allow for a bit rate that varies along the song.
        EXPECT_LT(audio.clip("Sounds/Cut")->length(), 9.0);
        EXPECT_EQ(audio.clip("Sounds/Garbage")->length(), 0.0);
        EXPECT_TRUE(log.contains("unreadable sound: Sounds/Garbage"));
        EXPECT_EQ(audio.clip("Sounds/Empty")->length(), 0.0);
    }
    std::error_code ec;
    fs::remove_all(base, ec);
}

}  // namespace
