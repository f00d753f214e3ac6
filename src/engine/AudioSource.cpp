/*
 * Drives one source of the platform's audio service, known by the id in m_source. Settings made
 * before awake() stay in the fields, and awake() copies them to the source it creates. With no
 * audio service or no source, playback calls do nothing and queries answer false or 0.
 */
#include "engine/AudioSource.h"

#include "engine/World.h"
#include "platform/Audio.h"

namespace qe {

Audio* AudioSource::audio() const {
    World* w = world();
    return w ? w->services().audio : nullptr;
}

void AudioSource::awake() {
    Audio* a = audio();
    if (!a) return;
    m_source = a->createSource();
    a->setClip(m_source, clip);
    a->setLoop(m_source, loop);
    a->setMute(m_source, mute);
    a->setSourceVolume(m_source, volume);
    if (music) a->setSourceBus(m_source, AudioBus::Music);
    // Comes last, so the clip starts with its mute, volume and bus already set.
    if (playOnAwake) Play();
}

void AudioSource::onDestroy() {
    if (Audio* a = audio(); a && m_source >= 0) a->destroySource(m_source);
    // The id -1 means no source, so later calls are ignored.
    m_source = -1;
}

void AudioSource::Play() {
    if (Audio* a = audio(); a && m_source >= 0) {
        // The clip field is public and may have been assigned without setClip(), so it is handed
        // over again.
        a->setClip(m_source, clip);
        a->play(m_source);
    }
}

void AudioSource::prepare() {
    // Needs no source id, so it also works before this component has woken.
    if (Audio* a = audio()) a->prepare(clip);
}

void AudioSource::Stop() {
    if (Audio* a = audio(); a && m_source >= 0) a->stop(m_source);
}

void AudioSource::PlayOneShot(AudioClip* oneShot) {
    if (!oneShot) return;
    if (Audio* a = audio(); a && m_source >= 0) a->playOneShot(m_source, oneShot);
}

bool AudioSource::isPlaying() const {
    Audio* a = audio();
    return a && m_source >= 0 && a->isPlaying(m_source);
}

double AudioSource::position() const {
    Audio* a = audio();
    return a && m_source >= 0 ? a->position(m_source) : 0.0;
}

void AudioSource::setClip(AudioClip* c) {
    clip = c;
    if (Audio* a = audio(); a && m_source >= 0) a->setClip(m_source, c);
}

void AudioSource::setLoop(bool l) {
    loop = l;
    if (Audio* a = audio(); a && m_source >= 0) a->setLoop(m_source, l);
}

void AudioSource::setMute(bool m) {
    mute = m;
    if (Audio* a = audio(); a && m_source >= 0) a->setMute(m_source, m);
}

}  // namespace qe
