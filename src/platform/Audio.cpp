#include "platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace qe {

namespace {
// The game's sounds are 22050 Hz; a device at the same rate spares resampling every clip at load.
constexpr int kDeviceRate = 22050;
constexpr int kDeviceSamples = 1024;  // 46 ms: no crackle on a busy tablet
// 1.5 ms. The silent driver sleeps this long between two mixes (in whole milliseconds: below 1 ms
// it would spin), and closing it waits two of them for the sound to drain: 6 ms at 128 samples
// came to 11 ms at every exit and restart, 32 samples to under 3 ms.
constexpr int kSilentSamples = 32;

constexpr int kFirstChannels = 32;
constexpr int kChannelGrowth = 16;
// More one-shots at once than this and the oldest is cut off.
constexpr std::size_t kMaxOneShots = 24;
// Mixing in step: a silent device mixes a frame's sound in a few milliseconds; one that has not
// moved for this long has stopped, and the game goes on without waiting for it.
constexpr std::chrono::seconds kStepPatience{5};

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

// A sound file up to this size is decoded where it is first played. An Ogg Vorbis file of 8 KiB
// is a click or a pop of a fraction of a second; it decodes in about a millisecond on a desktop
// (a few on a slow tablet): well inside one frame, and heard on the very frame that asked for
// it. Longer ones (50 KiB of music take about 8 ms) go to the worker and are heard a frame late.
constexpr std::uintmax_t kDecodeHereBytes = 8 * 1024;

struct DeviceFormat {
    int rate = 0;
    SDL_AudioFormat format = 0;
    int channels = 0;
};

// The bytes of a file as vorbisfile reads them.
struct VorbisBytes {
    const Uint8* data;
    std::size_t size;
    std::size_t at = 0;
};

std::size_t vorbisRead(void* to, std::size_t size, std::size_t count, void* source) {
    auto* in = static_cast<VorbisBytes*>(source);
    if (size == 0) return 0;
    std::size_t n = std::min(count, (in->size - in->at) / size);
    std::memcpy(to, in->data + in->at, n * size);
    in->at += n * size;
    return n;
}

int vorbisSeek(void* source, ogg_int64_t offset, int whence) {
    auto* in = static_cast<VorbisBytes*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(in->at) : ogg_int64_t(in->size);
    ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(in->size)) return -1;
    in->at = std::size_t(to);
    return 0;
}

long vorbisTell(void* source) {
    return long(static_cast<VorbisBytes*>(source)->at);
}

// A chunk the mixer frees with Mix_FreeChunk, holding pcm converted to the device's format.
Mix_Chunk* chunkOf(const std::vector<Uint8>& pcm, SDL_AudioFormat format, int channels, int rate,
                   const DeviceFormat& device, std::string& why) {
    Uint8* samples = nullptr;
    int bytes = 0;
    if (format == device.format && channels == device.channels && rate == device.rate) {
        bytes = int(pcm.size());
        samples = static_cast<Uint8*>(SDL_malloc(std::max<std::size_t>(pcm.size(), 1)));
        if (samples) std::memcpy(samples, pcm.data(), pcm.size());
    } else if (rate == device.rate) {
        // Only the sample format or the channels differ: the mixer's own converter, in place. It
        // gives what the stream below gives here (every 16-bit sample, mono to stereo, checked),
        // in about a quarter of the time: 2 ms less of a song's decode.
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, format, Uint8(channels), rate, device.format, Uint8(device.channels), device.rate) <
            0) {
            why = SDL_GetError();
            return nullptr;
        }
        cvt.len = int(pcm.size());
        samples = static_cast<Uint8*>(SDL_malloc(std::max<std::size_t>(pcm.size() * std::size_t(cvt.len_mult), 1)));
        if (samples) {
            std::memcpy(samples, pcm.data(), pcm.size());
            cvt.buf = samples;
            if (SDL_ConvertAudio(&cvt) != 0) {
                why = SDL_GetError();
                SDL_free(samples);
                return nullptr;
            }
            bytes = cvt.len_cvt;
        }
    } else {
        // The same conversion the mixer makes for a sound it decodes itself.
        SDL_AudioStream* stream =
            SDL_NewAudioStream(format, Uint8(channels), rate, device.format, Uint8(device.channels), device.rate);
        if (!stream) {
            why = SDL_GetError();
            return nullptr;
        }
        if (SDL_AudioStreamPut(stream, pcm.data(), int(pcm.size())) == 0 && SDL_AudioStreamFlush(stream) == 0) {
            bytes = SDL_AudioStreamAvailable(stream);
            samples = static_cast<Uint8*>(SDL_malloc(std::size_t(std::max(bytes, 1))));
            if (samples) bytes = SDL_AudioStreamGet(stream, samples, bytes);
        }
        SDL_FreeAudioStream(stream);
    }
    const int frameBytes = int(SDL_AUDIO_BITSIZE(device.format) / 8) * device.channels;
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!samples || bytes <= 0 || frameBytes <= 0 || !chunk) {
        SDL_free(samples);
        SDL_free(chunk);
        why = bytes <= 0 ? "no samples" : "out of memory";
        return nullptr;
    }
    chunk->allocated = 1;
    chunk->abuf = samples;
    chunk->alen = Uint32(bytes - bytes % frameBytes);
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

// Ogg Vorbis decoded by vorbisfile. The mixer's own loader holds the lock of the audio device for
// the whole decode, which would stall every playing sound (and every call into the mixer) for as
// long; this takes no lock at all.
// `vorbis` is set to false when the Ogg file holds something else.
Mix_Chunk* decodeVorbis(const Uint8* data, std::size_t size, const DeviceFormat& device,
                        const std::atomic<bool>& cancel, bool& vorbis, std::string& why) {
    VorbisBytes in{data, size};
    OggVorbis_File file;
    if (int error =
            ov_open_callbacks(&in, &file, nullptr, 0, ov_callbacks{vorbisRead, vorbisSeek, nullptr, vorbisTell});
        error != 0) {
        vorbis = error != OV_ENOTVORBIS;
        why = "not a readable Ogg Vorbis file";
        return nullptr;
    }
    const vorbis_info* info = ov_info(&file, -1);
    const int channels = info ? info->channels : 0;
    const int rate = info ? int(info->rate) : 0;
    std::vector<Uint8> pcm;
    if (ogg_int64_t frames = ov_pcm_total(&file, -1); frames > 0 && channels > 0)
        pcm.reserve(std::size_t(frames) * std::size_t(channels) * 2);
    char buffer[8192];
    int section = 0;
    bool broken = false;
    // Given up between two pieces (opening reads only the headers and the last page, from memory).
    while (!cancel.load(std::memory_order_relaxed)) {
        long got = ov_read(&file, buffer, sizeof buffer, SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, 2, 1, &section);
        if (got == OV_HOLE) continue;  // a gap in the stream: the samples go on after it
        if (got < 0) broken = true;
        if (got <= 0) break;
        // A chained file whose next part has another format: what came before is the sound.
        const vorbis_info* now = ov_info(&file, section);
        if (!now || now->channels != channels || int(now->rate) != rate) break;
        pcm.insert(pcm.end(), buffer, buffer + got);
    }
    ov_clear(&file);
    if (cancel.load()) {
        why = "cancelled";
        return nullptr;
    }
    if (broken && pcm.empty()) {
        why = "a broken Ogg Vorbis stream";
        return nullptr;
    }
    return chunkOf(pcm, AUDIO_S16SYS, channels, rate, device, why);
}

// The sound in file as the device plays it, or nullptr with the reason in `why`. Safe on any
// thread while the device plays: it touches no mixer channel.
Mix_Chunk* decodeSound(const fs::path& file, const DeviceFormat& device, const std::atomic<bool>& cancel,
                       std::string& why) {
    std::size_t size = 0;
    std::unique_ptr<Uint8, void (*)(void*)> bytes(static_cast<Uint8*>(SDL_LoadFile(file.c_str(), &size)), SDL_free);
    if (!bytes) {
        why = "cannot read the file";
        return nullptr;
    }
    if (size >= 4 && std::memcmp(bytes.get(), "OggS", 4) == 0) {
        bool vorbis = true;
        Mix_Chunk* chunk = decodeVorbis(bytes.get(), size, device, cancel, vorbis, why);
        if (vorbis) return chunk;
    }
    // WAV (and anything else the mixer knows, such as Opus) through the mixer's own loader; a WAV
    // takes no lock. (An empty file is no sound.)
    SDL_RWops* rw = size > 0 ? SDL_RWFromConstMem(bytes.get(), int(size)) : nullptr;
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) why = size > 0 ? Mix_GetError() : "the file is empty";
    return chunk;
}

}  // namespace

// Listens to what the mixer puts out: the mixer calls postMix() on the audio thread with every
// buffer it has mixed, all channels summed and clamped to the device's range, just before the
// buffer goes to the device.
class OutputMeter {
public:
    OutputMeter(SDL_AudioFormat format, int channels) : m_format(format), m_channels(std::max(channels, 1)) {}

    static void postMix(void* self, Uint8* stream, int bytes) {
        static_cast<OutputMeter*>(self)->measure(stream, bytes);
    }

    Audio::OutputLevel level() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_level;
    }
    void reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_level = {};
    }
    // Sample frames mixed since the device opened.
    std::int64_t mixedFrames() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mixed;
    }
    // Waits until `frames` sample frames have been mixed since the device opened; false when the
    // mixer stood still for `patience` before that.
    bool waitForFrames(std::int64_t frames, std::chrono::milliseconds patience) {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_mixed < frames) {
            const std::int64_t before = m_mixed;
            m_moved.wait_for(lock, patience, [&] { return m_mixed != before; });
            if (m_mixed == before) return false;
        }
        return true;
    }

private:
    void measure(const Uint8* stream, int bytes) {
        const int sampleBytes = int(SDL_AUDIO_BITSIZE(m_format) / 8);
        const int samples = sampleBytes > 0 ? bytes / sampleBytes : 0;
        double peak = 0;
        std::int64_t fullScale = 0;
        if (SDL_AUDIO_ISFLOAT(m_format) && sampleBytes == 4) {
            for (int i = 0; i < samples; ++i) {
                float v;
                std::memcpy(&v, stream + 4 * i, 4);
                const double a = std::fabs(double(v));
                peak = std::max(peak, a);
                if (a >= 1.0) ++fullScale;
            }
        } else if (SDL_AUDIO_ISSIGNED(m_format) && sampleBytes == 2) {
            const bool swap = SDL_AUDIO_ISBIGENDIAN(m_format) != (SDL_BYTEORDER == SDL_BIG_ENDIAN);
            for (int i = 0; i < samples; ++i) {
                Uint16 raw;
                std::memcpy(&raw, stream + 2 * i, 2);
                const auto v = Sint16(swap ? SDL_Swap16(raw) : raw);
                peak = std::max(peak, std::abs(int(v)) / 32768.0);
                if (v == SDL_MAX_SINT16 || v == SDL_MIN_SINT16) ++fullScale;
            }
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_level.peak = std::max(m_level.peak, peak);
        m_level.fullScale += fullScale;
        m_level.frames += samples / m_channels;
        m_mixed += samples / m_channels;
        m_moved.notify_all();
    }

    const SDL_AudioFormat m_format;
    const int m_channels;
    mutable std::mutex m_mutex;
    std::condition_variable m_moved;
    Audio::OutputLevel m_level;
    std::int64_t m_mixed = 0;
};

namespace {
// The one audio device that is open: the mixer's (0 if there is none, or more than one). SDL
// numbers its open devices from 1 and keeps at most 16.
SDL_AudioDeviceID openOutputDevice() {
    SDL_AudioDeviceID found = 0;
    for (SDL_AudioDeviceID id = 1; id <= 16; ++id) {
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_STOPPED) continue;
        if (found) return 0;
        found = id;
    }
    return found;
}
}  // namespace

// Decodes long sounds one after another on a thread of its own. Its results wait until the game's
// thread takes them (Audio::startDecoded): the clips and the mixer channels are only touched there.
class ClipDecoder {
public:
    struct Result {
        const AudioClip* clip = nullptr;
        Mix_Chunk* chunk = nullptr;
        std::string why;
    };

    explicit ClipDecoder(const DeviceFormat& device) : m_device(device) {}

    // A decode half done is given up; decoded sounds nobody took are freed (the device is still open).
    ~ClipDecoder() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_cancel = true;
            m_queue.clear();
        }
        m_work.notify_all();
        if (m_thread) SDL_WaitThread(m_thread, nullptr);
        for (Result& r : m_done)
            if (r.chunk) Mix_FreeChunk(r.chunk);
    }

    ClipDecoder(const ClipDecoder&) = delete;
    ClipDecoder& operator=(const ClipDecoder&) = delete;

    // False when no thread can be started (a build without threads): the caller decodes it itself.
    bool add(const AudioClip* clip, fs::path file) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread) {
            // An SDL thread: SDL frees what it keeps for the thread (its error text) when it ends.
            m_thread = SDL_CreateThread(
                [](void* self) {
                    static_cast<ClipDecoder*>(self)->run();
                    return 0;
                },
                "sound decoder", this);
            if (!m_thread) return false;
        }
        m_queue.push_back(Job{clip, std::move(file)});
        m_work.notify_one();
        return true;
    }

    std::vector<Result> takeDone() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_done, {});
    }

    // Waits until clip's decode is done.
    Result waitFor(const AudioClip* clip) {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            auto it = std::find_if(m_done.begin(), m_done.end(), [&](const Result& r) { return r.clip == clip; });
            if (it != m_done.end()) {
                Result r = std::move(*it);
                m_done.erase(it);
                return r;
            }
            m_finished.wait(lock);
        }
    }

private:
    struct Job {
        const AudioClip* clip;
        fs::path file;
    };

    void run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_work.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop) return;
            Job job = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            Result r;
            r.clip = job.clip;
            r.chunk = decodeSound(job.file, m_device, m_cancel, r.why);
            lock.lock();
            m_done.push_back(std::move(r));
            m_finished.notify_all();
        }
    }

    const DeviceFormat m_device;
    std::mutex m_mutex;
    std::condition_variable m_work, m_finished;
    std::deque<Job> m_queue;
    std::vector<Result> m_done;
    bool m_stop = false;
    std::atomic<bool> m_cancel{false};
    SDL_Thread* m_thread = nullptr;
};

AudioClip::~AudioClip() {
    if (m_chunk) Mix_FreeChunk(m_chunk);
}

Audio::Audio(Log& log, fs::path assetRoot, bool headless) : Audio(log, AssetRoot(std::move(assetRoot)), headless) {}

Audio::Audio(Log& log, AssetRoot assetRoot, bool headless)
    : m_log(log), m_root(std::move(assetRoot)), m_waitForDecodes(headless) {
    m_deviceOpen = openDevice(headless);
    if (m_mixerOpen) {
        // Ogg Vorbis is decoded here (decodeVorbis); the mixer's decoders serve other formats only.
        m_mixInitDone = true;
        Mix_AllocateChannels(kFirstChannels);
        Mix_MasterVolume(MIX_MAX_VOLUME);
        Uint16 format = 0;
        Mix_QuerySpec(&m_deviceRate, &format, &m_deviceChannels);
        m_deviceFormat = format;
        m_meter = std::make_unique<OutputMeter>(format, m_deviceChannels);
        Mix_SetPostMix(&OutputMeter::postMix, m_meter.get());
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
    // The silent driver gets a short buffer (kSilentSamples), so that a run and every restart end
    // without a pause.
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
        // Silent by design: the dummy driver mixes into nothing. The disk driver, when asked for
        // (SDL_AUDIODRIVER=disk), writes the mix into a file instead (SDL_DISKAUDIOFILE), to be
        // listened to or measured.
        const char* asked = SDL_getenv("SDL_AUDIODRIVER");
        if (!asked || std::string_view(asked) != "disk") useDriver("dummy");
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
    releaseHeldDevice();  // closing waits for the audio thread, which would wait for the hold
    if (m_mixerOpen) Mix_HaltChannel(-1);
    m_oneShots.clear();
    m_sources.clear();
    m_decoder.reset();  // gives up a decode under way and joins the worker
    m_clips.clear();    // frees the chunks while the mixer is still open
    if (m_mixerOpen) {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
    }
    m_meter.reset();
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
    clip->m_audio = this;
    return clip;
}

double AudioClip::length() const {
    if (m_state == State::NotYet) m_audio->decodeHere(*this);
    if (m_state == State::OnWorker) m_audio->finishDecode(*this);
    return m_length;
}

void Audio::decodeHere(const AudioClip& clip) {
    clip.m_state = AudioClip::State::Decoded;
    if (m_mixerOpen) {
        static const std::atomic<bool> kGoOn{false};
        std::string why;
        Mix_Chunk* chunk = decodeSound(clip.m_file, {m_deviceRate, m_deviceFormat, m_deviceChannels}, kGoOn, why);
        decoded(clip, chunk, why);
        return;
    }
    // No mixer at all: only a WAV file's length can be known, from its header.
    if (clip.m_file.extension() == ".wav") {
        SDL_AudioSpec spec;
        Uint8* buffer = nullptr;
        Uint32 bytes = 0;
        if (!SDL_LoadWAV(clip.m_file.c_str(), &spec, &buffer, &bytes)) return;
        clip.m_length = secondsOf(bytes, spec.format, spec.channels, spec.freq);
        SDL_FreeWAV(buffer);
    }
}

bool Audio::startDecode(AudioClip& clip) {
    if (clip.m_state == AudioClip::State::Decoded) return true;
    if (clip.m_state == AudioClip::State::OnWorker) return false;
    std::error_code ec;
    const std::uintmax_t bytes = fs::file_size(clip.m_file, ec);
    if (!m_mixerOpen || ec || bytes <= kDecodeHereBytes) {
        decodeHere(clip);
        return true;
    }
    if (!m_decoder)
        m_decoder = std::make_unique<ClipDecoder>(DeviceFormat{m_deviceRate, m_deviceFormat, m_deviceChannels});
    if (!m_decoder->add(&clip, clip.m_file)) {
        decodeHere(clip);
        return true;
    }
    clip.m_state = AudioClip::State::OnWorker;
    return false;
}

void Audio::decoded(const AudioClip& clip, Mix_Chunk* chunk, const std::string& why) {
    clip.m_state = AudioClip::State::Decoded;
    clip.m_chunk = chunk;
    if (!chunk) {
        m_log.warning("unreadable sound: " + clip.m_name + " (" + why + ")");
        return;
    }
    clip.m_length = secondsOf(chunk->alen, m_deviceFormat, m_deviceChannels, m_deviceRate);
}

void Audio::finishDecode(const AudioClip& clip) {
    if (clip.m_state != AudioClip::State::OnWorker) return;
    ClipDecoder::Result r = m_decoder->waitFor(&clip);
    decoded(clip, r.chunk, r.why);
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
    if (!m_mixerOpen || channel < 0 || !clip || !clip->m_chunk) return;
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
    s->waiting = !startDecode(*s->clip);
    if (s->waiting)
        haltChannel(s->channel);  // what it played before ends now, as with any new start
    else
        startChannel(s->channel, s->clip, s->loop, clipVolume(*s));
}

void Audio::prepare(AudioClip* clip) {
    if (clip) startDecode(*clip);
}

void Audio::stop(SourceId id) {
    Source* s = find(id);
    if (!s) return;
    s->playing = false;
    s->waiting = false;
    s->position = 0;
    haltChannel(s->channel);
}

bool Audio::waitsForDecode(SourceId id) const {
    const Source* s = find(id);
    return s && s->playing && s->waiting;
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
    m_lastOneShot = clip;
    if (m_oneShots.size() >= kMaxOneShots) endOneShot(0);
    OneShot o{id, clip, 0, takeChannel()};
    o.waiting = !startDecode(*clip);
    m_oneShots.push_back(o);
    if (!o.waiting) startChannel(o.channel, clip, false, shotVolume(*s));
}

// ---- volume, time, background ----

void Audio::setMasterVolume(float volume) {
    m_masterVolume = clamp01(volume);
    if (m_mixerOpen) Mix_MasterVolume(mixerVolume(m_masterVolume));
}

void Audio::startDecoded(bool wait) {
    if (m_decoder)
        for (ClipDecoder::Result& r : m_decoder->takeDone()) decoded(*r.clip, r.chunk, r.why);
    auto ready = [&](const AudioClip& clip) {
        if (wait) finishDecode(clip);
        return clip.decoded();
    };
    // From the clip's start: a loop starts at its beginning, a sound played once is heard whole.
    for (auto& [id, s] : m_sources) {
        if (!s.playing || !s.waiting || !ready(*s.clip)) continue;
        s.waiting = false;
        s.channelLoops = s.loop;
        startChannel(s.channel, s.clip, s.loop, clipVolume(s));
    }
    for (OneShot& o : m_oneShots) {
        if (!o.waiting || !ready(*o.clip)) continue;
        o.waiting = false;
        if (const Source* s = find(o.source)) startChannel(o.channel, o.clip, false, shotVolume(*s));
    }
}

void Audio::advance(double seconds) {
    if (m_paused) return;
    startDecoded(m_waitForDecodes);
    if (!(seconds > 0)) return;
    for (auto& [id, s] : m_sources) {
        if (!s.playing || s.waiting) continue;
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
        if (o.waiting) continue;
        o.position += seconds;
        if (o.position >= o.clip->length()) {
            // Its channel finishes the last few samples on its own.
            releaseChannel(o.channel);
            m_oneShots.erase(m_oneShots.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (m_heldDevice) mixFor(seconds);
}

// ---- what goes out ----

Audio::OutputLevel Audio::outputLevel() const {
    return m_meter ? m_meter->level() : OutputLevel{};
}

void Audio::resetOutputLevel() {
    if (m_meter) m_meter->reset();
}

bool Audio::mixInStep() {
    if (m_heldDevice) return true;
    if (!m_mixerOpen || m_deviceOpen || !m_meter) return false;
    const SDL_AudioDeviceID device = openOutputDevice();
    if (!device) return false;
    // The hold is the device's own lock, which the audio thread takes around every mix.
    SDL_LockAudioDevice(device);
    m_heldDevice = device;
    m_stepTarget = double(m_meter->mixedFrames());
    return true;
}

void Audio::mixFor(double seconds) {
    m_stepTarget += seconds * m_deviceRate;
    // Whatever one buffer mixed past the target of the last frame counts towards this one.
    const auto target = std::int64_t(std::llround(m_stepTarget));
    SDL_UnlockAudioDevice(m_heldDevice);
    const bool mixed = m_meter->waitForFrames(target, kStepPatience);
    SDL_LockAudioDevice(m_heldDevice);
    if (!mixed) {
        m_log.warning("the audio device stopped mixing; the sound no longer follows the game's frames");
        releaseHeldDevice();
    }
}

void Audio::releaseHeldDevice() {
    if (!m_heldDevice) return;
    SDL_UnlockAudioDevice(m_heldDevice);
    m_heldDevice = 0;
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
