#include "platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace qe {

namespace {
// The game's sounds are 22050 Hz; a device at the same rate spares resampling every clip at load.
constexpr int kDeviceRate = 22050;
constexpr int kDeviceSamples = 1024;  // 46 ms: no crackle on a busy tablet
constexpr int kSilentSamples = 128;   // 6 ms

constexpr int kFirstChannels = 32;
constexpr int kChannelGrowth = 16;
// More one-shots at once than this and the oldest is cut off.
constexpr std::size_t kMaxOneShots = 24;

// NaN reads as 0.
float clamp01(float v) {
    return v >= 0 ? std::min(v, 1.0f) : 0.0f;
}

int mixerVolume(float v) {
    return static_cast<int>(std::lround(clamp01(v) * MIX_MAX_VOLUME));
}

double secondsOf(Uint32 bytes, SDL_AudioFormat format, int channels, int frequency) {
    int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    if (frameBytes <= 0 || frequency <= 0) return 0;
    return static_cast<double>(bytes / static_cast<Uint32>(frameBytes)) / frequency;
}

}  // namespace

AudioClip::~AudioClip() {
    if (m_chunk) Mix_FreeChunk(m_chunk);
}

Audio::Audio(Log& log, fs::path assetRoot, bool headless) : m_log(log), m_root(std::move(assetRoot)) {
    m_deviceOpen = openDevice(headless);
    if (m_mixerOpen) {
        if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
            m_log.warning(std::string("OGG sounds cannot be decoded: ") + Mix_GetError());
        m_mixInitDone = true;
        Mix_AllocateChannels(kFirstChannels);
        Mix_MasterVolume(MIX_MAX_VOLUME);
    }
    m_channelCount = kFirstChannels;
    for (int c = kFirstChannels - 1; c >= 0; --c) m_freeChannels.push_back(c);
}

bool Audio::openDevice(bool headless) {
    auto useDriver = [&](const char* name) {
        if (!m_driverEnvChanged) {
            if (const char* old = SDL_getenv("SDL_AUDIODRIVER")) m_savedDriverEnv = old;
            m_driverEnvChanged = true;
        }
        SDL_setenv("SDL_AUDIODRIVER", name, 1);
    };
    // The silent driver sleeps a whole buffer's worth between two mixes, and closing it waits for
    // that sleep: a short buffer lets a run (and every restart) end without a pause.
    auto tryOpen = [&](int samples) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (Mix_OpenAudio(kDeviceRate, MIX_DEFAULT_FORMAT, 2, samples) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        m_sdlAudioStarted = true;
        m_mixerOpen = true;
        return true;
    };

    if (headless) {
        // Silent by design: the dummy driver mixes into nothing.
        useDriver("dummy");
        if (!tryOpen(kSilentSamples))
            m_log.warning(std::string("cannot start the silent audio driver: ") + SDL_GetError());
        return false;
    }
    if (tryOpen(kDeviceSamples)) return true;
    m_log.warning(std::string("no audio device (") + SDL_GetError() + "); the game goes on without sound");
    // The silent driver still decodes the sounds, so their lengths stay right.
    useDriver("dummy");
    if (!tryOpen(kSilentSamples)) m_log.warning(std::string("cannot start the silent audio driver: ") + SDL_GetError());
    return false;
}

Audio::~Audio() {
    if (m_mixerOpen) Mix_HaltChannel(-1);
    m_oneShots.clear();
    m_sources.clear();
    m_clips.clear();  // frees the chunks while the mixer is still open
    if (m_mixerOpen) Mix_CloseAudio();
    if (m_mixInitDone) Mix_Quit();
    if (m_sdlAudioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (m_driverEnvChanged) {
        if (m_savedDriverEnv)
            SDL_setenv("SDL_AUDIODRIVER", m_savedDriverEnv->c_str(), 1);
        else
            ::unsetenv("SDL_AUDIODRIVER");
    }
}

// ---- clips ----

std::optional<fs::path> Audio::resolve(std::string_view path, bool& refused) const {
    std::string why;
    auto file = m_root.find(path, {".ogg", ".wav"}, refused, &why);
    if (refused) m_log.error("sound path refused: " + std::string(path) + " (" + why + ")");
    return file;
}

std::unique_ptr<AudioClip> Audio::load(std::string_view path, const fs::path& file) {
    auto clip = std::unique_ptr<AudioClip>(new AudioClip());
    clip->m_name = std::string(path);
    clip->m_file = file;
    clip->m_log = &m_log;
    clip->m_mixer = m_mixerOpen;
    return clip;
}

double AudioClip::length() const {
    decode();
    return m_length;
}

void AudioClip::decode() const {
    if (m_decoded) return;
    m_decoded = true;
    if (m_mixer) {
        m_chunk = Mix_LoadWAV(m_file.c_str());
        if (!m_chunk) {
            if (m_log) m_log->warning("unreadable sound: " + m_name + " (" + Mix_GetError() + ")");
            return;
        }
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        m_length = secondsOf(m_chunk->alen, format, channels, frequency);
        return;
    }
    // No mixer at all: only a WAV file's length can be known, from its header.
    if (m_file.extension() == ".wav") {
        SDL_AudioSpec spec;
        Uint8* buffer = nullptr;
        Uint32 bytes = 0;
        if (!SDL_LoadWAV(m_file.c_str(), &spec, &buffer, &bytes)) return;
        m_length = secondsOf(bytes, spec.format, spec.channels, spec.freq);
        SDL_FreeWAV(buffer);
    }
}

AudioClip* Audio::clip(std::string_view path) {
    std::string key(path);
    if (auto it = m_clips.find(key); it != m_clips.end()) return it->second.get();

    std::unique_ptr<AudioClip> loaded;
    bool refused = false;
    if (auto file = resolve(path, refused)) {
        loaded = load(path, *file);
        if (!loaded) m_log.warning("unreadable sound: " + key + " (" + Mix_GetError() + ")");
    } else if (!refused) {
        m_log.warning("missing sound: " + key);
    }
    // A missing sound stays missing (nullptr), so it is reported once.
    AudioClip* result = loaded.get();
    m_clips.emplace(std::move(key), std::move(loaded));
    return result;
}

// ---- channels ----

int Audio::takeChannel() {
    if (m_freeChannels.empty()) {
        int grown = m_channelCount + kChannelGrowth;
        if (m_mixerOpen) Mix_AllocateChannels(grown);
        for (int c = grown - 1; c >= m_channelCount; --c) m_freeChannels.push_back(c);
        m_channelCount = grown;
    }
    int channel = m_freeChannels.back();
    m_freeChannels.pop_back();
    return channel;
}

void Audio::releaseChannel(int channel) {
    if (channel >= 0) m_freeChannels.push_back(channel);
}

void Audio::startChannel(int channel, AudioClip* clip, bool loop, float volume) {
    if (!m_mixerOpen || channel < 0 || !clip) return;
    clip->decode();
    if (!clip->m_chunk) return;
    Mix_Volume(channel, mixerVolume(volume));
    Mix_PlayChannel(channel, clip->m_chunk, loop ? -1 : 0);
    // Starting a channel unpauses it; in the background it waits for resume().
    if (m_paused) Mix_Pause(channel);
}

void Audio::haltChannel(int channel) {
    if (m_mixerOpen && channel >= 0) Mix_HaltChannel(channel);
}

namespace {
float heardVolume(bool mute, float volume) {
    return mute ? 0.0f : volume;
}
}  // namespace

float Audio::clipVolume(const Source& s) const {
    return heardVolume(s.mute, s.volume) * m_busVolume[static_cast<int>(s.bus)];
}

float Audio::shotVolume(const Source& s) const {
    return heardVolume(s.mute, s.volume) * m_busVolume[static_cast<int>(AudioBus::Effects)];
}

void Audio::applyVolume(const Source& s) {
    if (!m_mixerOpen) return;
    Mix_Volume(s.channel, mixerVolume(clipVolume(s)));
    const int shot = mixerVolume(shotVolume(s));
    for (const OneShot& o : m_oneShots)
        if (find(o.source) == &s) Mix_Volume(o.channel, shot);
}

void Audio::setSourceBus(SourceId id, AudioBus bus) {
    Source* s = find(id);
    if (!s) return;
    s->bus = bus;
    applyVolume(*s);
}

void Audio::setBusVolume(AudioBus bus, float volume) {
    m_busVolume[static_cast<int>(bus)] = clamp01(volume);
    for (auto& [id, s] : m_sources) applyVolume(s);
}

void Audio::endOneShot(std::size_t index) {
    haltChannel(m_oneShots[index].channel);
    releaseChannel(m_oneShots[index].channel);
    m_oneShots.erase(m_oneShots.begin() + static_cast<std::ptrdiff_t>(index));
}

// ---- sources ----

Audio::Source* Audio::find(SourceId id) {
    auto it = m_sources.find(id);
    return it == m_sources.end() ? nullptr : &it->second;
}

const Audio::Source* Audio::find(SourceId id) const {
    auto it = m_sources.find(id);
    return it == m_sources.end() ? nullptr : &it->second;
}

Audio::SourceId Audio::createSource() {
    SourceId id = m_nextSource++;
    Source s;
    s.channel = takeChannel();
    m_sources.emplace(id, s);
    return id;
}

void Audio::destroySource(SourceId id) {
    Source* s = find(id);
    if (!s) return;
    for (std::size_t i = m_oneShots.size(); i-- > 0;)
        if (m_oneShots[i].source == id) endOneShot(i);
    haltChannel(s->channel);
    releaseChannel(s->channel);
    m_sources.erase(id);
}

void Audio::setClip(SourceId id, AudioClip* clip) {
    Source* s = find(id);
    if (!s || s->clip == clip) return;
    if (s->playing) stop(id);
    s->clip = clip;
}

AudioClip* Audio::clipOf(SourceId id) const {
    const Source* s = find(id);
    return s ? s->clip : nullptr;
}

void Audio::setLoop(SourceId id, bool loop) {
    // The mixer channel keeps the way it was started; advance() reconciles at the clip's end.
    if (Source* s = find(id)) s->loop = loop;
}

bool Audio::loops(SourceId id) const {
    const Source* s = find(id);
    return s && s->loop;
}

void Audio::play(SourceId id) {
    Source* s = find(id);
    if (!s || !s->clip) return;
    s->playing = true;
    s->position = 0;
    s->channelLoops = s->loop;
    startChannel(s->channel, s->clip, s->loop, clipVolume(*s));
}

void Audio::stop(SourceId id) {
    Source* s = find(id);
    if (!s) return;
    s->playing = false;
    s->position = 0;
    haltChannel(s->channel);
}

bool Audio::isPlaying(SourceId id) const {
    const Source* s = find(id);
    return s && s->playing;
}

double Audio::position(SourceId id) const {
    const Source* s = find(id);
    return s && s->playing ? s->position : 0.0;
}

void Audio::setMute(SourceId id, bool mute) {
    Source* s = find(id);
    if (!s || s->mute == mute) return;
    s->mute = mute;
    applyVolume(*s);
}

bool Audio::isMuted(SourceId id) const {
    const Source* s = find(id);
    return s && s->mute;
}

void Audio::setSourceVolume(SourceId id, float volume) {
    Source* s = find(id);
    if (!s) return;
    s->volume = clamp01(volume);
    applyVolume(*s);
}

void Audio::playOneShot(SourceId id, AudioClip* clip) {
    Source* s = find(id);
    if (!s || !clip) return;
    if (m_oneShots.size() >= kMaxOneShots) endOneShot(0);
    OneShot o{id, clip, 0, takeChannel()};
    m_oneShots.push_back(o);
    startChannel(o.channel, clip, false, shotVolume(*s));
}

// ---- volume, time, background ----

void Audio::setMasterVolume(float volume) {
    m_masterVolume = clamp01(volume);
    if (m_mixerOpen) Mix_MasterVolume(mixerVolume(m_masterVolume));
}

void Audio::advance(double seconds) {
    if (m_paused || !(seconds > 0)) return;
    for (auto& [id, s] : m_sources) {
        if (!s.playing) continue;
        double length = s.clip->length();
        s.position += seconds;
        if (s.position < length) continue;
        if (s.loop) {
            s.position = length > 0 ? std::fmod(s.position, length) : 0.0;
            if (!s.channelLoops) {
                // Looping was switched on while it played once: from here the channel loops too.
                startChannel(s.channel, s.clip, true, clipVolume(s));
                s.channelLoops = true;
            }
        } else {
            s.playing = false;
            s.position = 0;
            // A channel started looping would go on; one started once ends by itself.
            if (s.channelLoops) haltChannel(s.channel);
        }
    }
    for (std::size_t i = m_oneShots.size(); i-- > 0;) {
        OneShot& o = m_oneShots[i];
        o.position += seconds;
        if (o.position >= o.clip->length()) {
            // Its channel finishes the last few samples on its own.
            releaseChannel(o.channel);
            m_oneShots.erase(m_oneShots.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void Audio::pause() {
    if (m_paused) return;
    m_paused = true;
    if (m_mixerOpen) Mix_Pause(-1);
}

void Audio::resume() {
    if (!m_paused) return;
    m_paused = false;
    if (m_mixerOpen) Mix_Resume(-1);
}

}  // namespace qe
