#pragma once
// Audio channels on SDL2_mixer. A source is a channel with a current clip (played from its start,
// looping or not) on which one-shots are laid: each one-shot plays once on a pool channel and
// overlaps whatever the source plays. The global output volume silences or restores everything.
//
// What the game reads back (is a source playing, which clip, where in it) comes from a model of
// our own, moved on by advance() with game-loop time, never from the audio thread; so headless
// runs are deterministic. When no audio device can be opened the model goes on, silently.
//
// A sound is decoded the first time it is played. A short one (a click) is decoded there and then;
// a longer one (music, a tool's loop) on a worker thread, while the game goes on: its source counts
// as playing, at 0 seconds, and its channel starts on the first advance() after the decode is done,
// from the clip's start. A headless run waits for the decode in that first advance(), so what it
// reads back never depends on the worker's speed. Every call into the mixer's channels stays on
// the game's thread.
//
// What the mixer puts out (every channel summed, as it goes to the device) passes a meter: the
// loudest sample and the samples that reached full scale. A headless run can also mix in step with
// the game (mixInStep), so that what the meter hears is what a player would hear at those moments.
//
// SDL_mixer is process-wide: one Audio at a time, but a new one can be made after the last one
// is gone.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/AssetRoot.h"

struct Mix_Chunk;

namespace qe {

class Audio;
class Log;

// What a sound is, for the grown-ups' two switches: a source's own clip is music or an effect;
// one-shots are always effects.
enum class AudioBus { Effects = 0, Music = 1 };

class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The asset path it was loaded by, without extension ("Sounds/Click").
    const std::string& name() const { return m_name; }
    // Seconds; decodes the sound if it was not yet, waiting for the worker if it is decoding it
    // (0 when it cannot be decoded).
    double length() const;
    // Whether its samples (or the knowledge that there are none) are here.
    bool decoded() const { return m_state == State::Decoded; }

private:
    friend class Audio;
    AudioClip() = default;
    // Sounds are decoded on their first use, not when a layout names them: a run starts sooner
    // and keeps only the sounds it plays.
    enum class State { NotYet, OnWorker, Decoded };

    std::string m_name;
    std::filesystem::path m_file;
    Audio* m_audio = nullptr;  // the one that decodes it
    mutable State m_state = State::NotYet;
    mutable double m_length = 0;
    mutable Mix_Chunk* m_chunk = nullptr;  // nullptr when there is no audio device
};

class ClipDecoder;
class OutputMeter;

class Audio {
public:
    using SourceId = int;

    // Sounds are looked up under assetRoot ("Sounds/Click" finds Sounds/Click.ogg or .wav).
    // Headless runs use SDL's dummy audio driver.
    Audio(Log& log, std::filesystem::path assetRoot, bool headless);
    // The same under a folder already listed (the pictures' one).
    Audio(Log& log, AssetRoot assetRoot, bool headless);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The clip for path, loaded once. A missing sound is warned about once and gives nullptr; a
    // path that is absolute, has a ".." part or a backslash, or leads out of the asset root is
    // refused with an error and gives nullptr.
    AudioClip* clip(std::string_view path);

    SourceId createSource();
    void destroySource(SourceId id);  // also ends its one-shots
    // A different clip stops the source.
    void setClip(SourceId id, AudioClip* clip);
    AudioClip* clipOf(SourceId id) const;
    void setLoop(SourceId id, bool loop);
    bool loops(SourceId id) const;
    // Plays the current clip from its start, also when it is playing already. No clip: nothing.
    void play(SourceId id);
    // Begins decoding a clip that is about to be played (a long one on the worker, meanwhile), so
    // that its first play waits less. What play() and advance() do with it stays as it would be.
    void prepare(AudioClip* clip);
    void stop(SourceId id);
    bool isPlaying(SourceId id) const;
    // Seconds into the current clip; 0 when stopped, and while its clip is still being decoded.
    double position(SourceId id) const;
    // Playing, but its clip is still being decoded (so nothing is heard yet).
    bool waitsForDecode(SourceId id) const;
    // A muted source (and its one-shots) goes on playing, unheard.
    void setMute(SourceId id, bool mute);
    bool isMuted(SourceId id) const;
    void setSourceVolume(SourceId id, float volume);
    // Which switch the source's own clip follows (Effects unless set).
    void setSourceBus(SourceId id, AudioBus bus);
    // The level of music or of effects, 0..1, under the global output volume; 1 unless set.
    void setBusVolume(AudioBus bus, float volume);
    float busVolume(AudioBus bus) const { return m_busVolume[static_cast<int>(bus)]; }
    // Plays clip once over whatever the source plays, leaving the source's own clip alone.
    void playOneShot(SourceId id, AudioClip* clip);
    int activeOneShots() const { return static_cast<int>(m_oneShots.size()); }
    // The clip of the one-shot played last, heard or not (nullptr before the first one).
    const AudioClip* lastOneShot() const { return m_lastOneShot; }

    // Global output volume, 0..1; 1 at the start of every run. At 0 everything plays on unheard.
    void setMasterVolume(float volume);
    float masterVolume() const { return m_masterVolume; }

    // Starts the channels whose clips were decoded since, then moves every source and one-shot on
    // by seconds of game-loop time; nothing while paused.
    void advance(double seconds);
    // The app went to the background / came back: every channel paused / resumed.
    void pause();
    void resume();
    bool paused() const { return m_paused; }

    // True when sound really goes to a device (false: silent, model only).
    bool deviceOpen() const { return m_deviceOpen; }

    // What the mixer has put out since the last resetOutputLevel(): the loudest sample as a share
    // of full scale (1 is full scale), how many samples stood at full scale (the sum clipped
    // there), and how many sample frames were mixed. All 0 without a mixer.
    struct OutputLevel {
        double peak = 0;
        std::int64_t fullScale = 0;
        std::int64_t frames = 0;
    };
    OutputLevel outputLevel() const;
    void resetOutputLevel();

    // From now on the mixer stands still between frames, and advance(seconds) mixes that much
    // sound (to within a buffer of the device, a millisecond or two) before it returns: what goes
    // out follows game time, however slow or busy the machine. Only for a silent device (the dummy
    // or the disk driver: a real one would run dry); false, and nothing changes, where it cannot be
    // done. It lasts as long as this Audio.
    bool mixInStep();
    bool mixesInStep() const { return m_heldDevice != 0; }

private:
    friend class AudioClip;
    struct Source {
        AudioClip* clip = nullptr;
        bool loop = false;
        bool mute = false;
        float volume = 1;
        AudioBus bus = AudioBus::Effects;
        bool playing = false;
        double position = 0;
        int channel = -1;
        bool channelLoops = false;  // how the mixer channel was last started
        bool waiting = false;       // playing, its channel not started until its clip is decoded
    };
    struct OneShot {
        SourceId source;
        AudioClip* clip;
        double position = 0;
        int channel = -1;
        bool waiting = false;
    };

    bool openDevice(bool headless);
    std::optional<std::filesystem::path> resolve(std::string_view path, bool& refused) const;
    std::unique_ptr<AudioClip> load(std::string_view path, const std::filesystem::path& file);
    // A clip is decoded at once when that takes less than a fraction of a frame, else on the
    // worker; true when it is decoded now.
    bool startDecode(AudioClip& clip);
    // Waits for the worker's decode of clip if it has one going.
    void finishDecode(const AudioClip& clip);
    void decodeHere(const AudioClip& clip);
    // The samples of clip are here (nullptr: it cannot be decoded, for the reason `why`).
    void decoded(const AudioClip& clip, Mix_Chunk* chunk, const std::string& why);
    // The worker's finished decodes go to their clips (wait: also those that a source waits for),
    // and the channels that waited for them start.
    void startDecoded(bool wait);
    Source* find(SourceId id);
    const Source* find(SourceId id) const;
    int takeChannel();
    void releaseChannel(int channel);
    void startChannel(int channel, AudioClip* clip, bool loop, float volume);
    void haltChannel(int channel);
    void applyVolume(const Source& s);
    // What a source's own clip and its one-shots are heard at.
    float clipVolume(const Source& s) const;
    float shotVolume(const Source& s) const;
    void endOneShot(std::size_t index);
    // In step: lets the mixer mix `seconds` of sound, and holds it again.
    void mixFor(double seconds);
    void releaseHeldDevice();

    Log& m_log;
    AssetRoot m_root;
    bool m_sdlAudioStarted = false;
    bool m_mixerOpen = false;
    bool m_mixInitDone = false;
    bool m_deviceOpen = false;
    std::optional<std::string> m_savedDriverEnv;
    bool m_driverEnvChanged = false;

    bool m_waitForDecodes = false;  // headless: the decode a source waits for is awaited in advance()
    int m_deviceRate = 0, m_deviceChannels = 0;
    unsigned short m_deviceFormat = 0;
    std::unique_ptr<OutputMeter> m_meter;  // while the mixer is open
    std::uint32_t m_heldDevice = 0;        // the device held between frames (mixInStep), or 0
    double m_stepTarget = 0;               // in step: the sample frames mixed by the end of this frame

    std::unordered_map<std::string, std::unique_ptr<AudioClip>> m_clips;
    std::unique_ptr<ClipDecoder> m_decoder;  // made for the first sound it decodes
    std::map<SourceId, Source> m_sources;
    SourceId m_nextSource = 1;
    std::vector<OneShot> m_oneShots;  // oldest first
    const AudioClip* m_lastOneShot = nullptr;
    int m_channelCount = 0;
    std::vector<int> m_freeChannels;
    float m_masterVolume = 1;
    float m_busVolume[2] = {1, 1};
    bool m_paused = false;
};

}  // namespace qe
