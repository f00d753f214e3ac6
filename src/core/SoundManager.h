#pragma once
// The game's one sound service. The main channel (the audio source on the service's own object)
// plays the music and lays short effects over it; the tool loop channel (inGameLoopAudioSource, an
// audio source on another object, a child for instance) plays the noise of the tool in use.
// Reached as Singleton<SoundManager>::Instance(). A clip that is not set makes its operation a no-op.
#include "core/Singleton.h"
#include "engine/ScenarioProbesFwd.h"

namespace qe {
class AudioClip;
class AudioSource;
}  // namespace qe

class SoundManager : public Singleton<SoundManager> {
public:
    qe::AudioSource* inGameLoopAudioSource = nullptr;
    bool isMultipleSounds = false;
    bool isSound = true;  // false while the service's own mute is on
    qe::AudioClip* buttonClickSound = nullptr;
    qe::AudioClip* levelFailedSound = nullptr;
    qe::AudioClip* levelSuccessSound = nullptr;
    qe::AudioClip* trashSound = nullptr;
    qe::AudioClip* cameraClick = nullptr;
    qe::AudioClip* pageSound = nullptr;
    qe::AudioClip* showerSound = nullptr;
    qe::AudioClip* soapSound = nullptr;
    qe::AudioClip* popUpSound = nullptr;
    qe::AudioClip* toySound = nullptr;     // a toy of a screen tapped for fun: it wobbles
    qe::AudioClip* notYetSound = nullptr;  // a step tapped before its turn: a soft "not yet"
    // The sound slot: each tool writes its own loop clip here when it is created.
    qe::AudioClip* creamApplySound = nullptr;
    qe::AudioClip* menuBGSound = nullptr;
    qe::AudioClip* gameBGSound = nullptr;
    qe::AudioClip* endGameBGSound = nullptr;
    qe::AudioSource* myAudioSource = nullptr;  // looked up on the service's own object when it wakes

    static void describe(qe::TypeBuilder<SoundManager>& t);
    std::string_view typeName() const override { return "SoundManager"; }
    void awake() override;
    void start() override;
    void update(float deltaTime) override;
    void onDestroy() override;

    void PlayButtonClickSound();
    void PlayMenuBackgroundSound();  // the menu music from its start
    void PlayBackgroundSound();      // the work music from its start
    void PlayPageTurnSound();
    void PlayTrashSound();
    void PlayCameraClickSound();
    // Restarts the tool loop channel with the clip in the sound slot (stops it when the slot is empty).
    void PlayCreamApplySound();
    // The same for a tool or a screen at work, which owns the loop from then on: the loop stops
    // by itself as soon as its owner is hidden or destroyed (its screen popped, the tool put
    // away), whatever the owner's own steps were going to do. Every tool starts its loop so.
    void PlayCreamApplySound(const qe::Component& owner);
    void StopInGameLoop();
    void PlayEndGameSound();
    void PlaySoapSound();
    void PlayShowerSound();
    void PlayLevelFailedSound();
    void PlayLevelCompleteSound();
    void PlayPopUpSound();
    void PlayToySound();
    void PlayNotYetSound();
    void PlayMuteSound();
    void PlayUnMuteSound();

    // The app's global output volume (0 silences both channels and every one-shot; not saved).
    float globalVolume() const;
    void setGlobalVolume(float volume);

    // The grown-ups' two switches, kept in the preferences ("MUSIC_ON", "EFFECTS_ON", on unless
    // set to 0); the preference store writes each change to disk at once, off the frame. They lie
    // under the global output volume: the child's mute button silences everything whatever they say.
    bool musicOn() const { return m_musicOn; }
    bool effectsOn() const { return m_effectsOn; }
    void setMusicOn(bool on);
    void setEffectsOn(bool on);
    static constexpr const char* kMusicPref = "MUSIC_ON";
    static constexpr const char* kEffectsPref = "EFFECTS_ON";
    // The clip names a scenario may ask about: the tool loop's while it plays ("none" when it is
    // stopped) and the main channel's.
    static constexpr qe::ProbeKey<std::string()> kToolLoopProbe{"tool loop clip"};
    static constexpr qe::ProbeKey<std::string()> kMusicProbe{"music clip"};

private:
    void oneShot(qe::AudioClip* clip);
    void playOnMain(qe::AudioClip* clip);
    void applySwitches();
    qe::ProbeAnswer m_toolLoopProbe, m_musicProbe;
    // Who started the tool loop now playing, if anyone did.
    const qe::Component* m_loopOwner = nullptr;
    std::weak_ptr<void> m_loopOwnerAlive;
    bool m_musicOn = true, m_effectsOn = true;
};
