#pragma once
// An audio channel on an object: a current clip that plays (and may loop), and one-shots laid over it.
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace qe {

class AudioClip;
class Audio;

class AudioSource : public Component {
public:
    AudioClip* clip = nullptr;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    float volume = 1;
    bool music = false;  // its own clip is music (the grown-ups' music switch), not an effect

    static void describe(TypeBuilder<AudioSource>& t);
    std::string_view typeName() const override { return "AudioSource"; }
    void awake() override;
    void onDestroy() override;

    void Play();  // the current clip from its start
    // Its clip will play soon: its decode begins now (see Audio::prepare).
    void prepare();
    void Stop();
    void PlayOneShot(AudioClip* oneShot);
    bool isPlaying() const;
    void setClip(AudioClip* c);
    void setLoop(bool l);
    void setMute(bool m);
    double position() const;

private:
    Audio* audio() const;
    int m_source = -1;
};

}  // namespace qe
