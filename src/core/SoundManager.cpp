/*
 * Sends each sound call to one of two audio sources: effects are laid over the main channel, music
 * calls replace its clip and restart it, and tool noises restart the loop channel. awake() finds
 * the main source and loads the saved switches before start() begins playback. A loop started with
 * an owner is watched by update() and stopped once that owner is no longer live. The mute acts on
 * the main source, while the two switches act on the volumes of the audio buses.
 */
#include "core/SoundManager.h"

#include "engine/AudioSource.h"
#include "engine/ScenarioProbes.h"
#include "platform/Audio.h"
#include "platform/Prefs.h"

void SoundManager::awake() {
    myAudioSource = object()->get<qe::AudioSource>();
    object()->setSurvivesLoads(true);
    qe::World* w = world();
    if (!myAudioSource) logError("no audio source on its object for the main channel");
    // The first frame starts the main clip (the menu music): it is decoded while the rest of the
    // scene and the first screen are made.
    if (myAudioSource) myAudioSource->prepare();
    if (qe::Prefs* prefs = w->services().prefs) {
        m_musicOn = prefs->getInt(kMusicPref, 1) != 0;
        m_effectsOn = prefs->getInt(kEffectsPref, 1) != 0;
    }
    // Runs even without a preference store, so the buses then get the defaults, both on.
    applySwitches();
    if (qe::ScenarioProbes* probes = w->services().probes) {
        m_toolLoopProbe = probes->answer(kToolLoopProbe, [this]() -> std::string {
            qe::AudioSource* loop = inGameLoopAudioSource;
            if (!loop || !loop->isPlaying() || !loop->clip) return "none";
            return loop->clip->name();
        });
        m_musicProbe = probes->answer(kMusicProbe, [this]() -> std::string {
            return myAudioSource && myAudioSource->clip ? myAudioSource->clip->name() : "none";
        });
    }
}

void SoundManager::start() {
    if (!myAudioSource) return;
    // Comes before Play(), so a service that starts with isSound off is already muted when its
    // clip begins.
    if (!isSound) myAudioSource->setMute(true);
    // The source may already be playing, through playOnAwake or an earlier music call; a second
    // Play() would restart the clip.
    if (!myAudioSource->isPlaying()) myAudioSource->Play();
}

void SoundManager::onDestroy() {
    Singleton<SoundManager>::onDestroy();
    // Both probe answers capture this, so their handles are released together with the service.
    m_toolLoopProbe.reset();
    m_musicProbe.reset();
}

void SoundManager::oneShot(qe::AudioClip* clip) {
    if (clip && myAudioSource) myAudioSource->PlayOneShot(clip);
}

void SoundManager::playOnMain(qe::AudioClip* clip) {
    // With a null clip the current music plays on instead of being cut off.
    if (!clip || !myAudioSource) return;
    myAudioSource->setClip(clip);
    myAudioSource->Play();
}

void SoundManager::PlayButtonClickSound() {
    oneShot(buttonClickSound);
}
void SoundManager::PlayMenuBackgroundSound() {
    playOnMain(menuBGSound);
}
void SoundManager::PlayBackgroundSound() {
    playOnMain(gameBGSound);
}
void SoundManager::PlayPageTurnSound() {
    oneShot(pageSound);
}
void SoundManager::PlayTrashSound() {
    oneShot(trashSound);
}
void SoundManager::PlayCameraClickSound() {
    oneShot(cameraClick);
}

void SoundManager::PlayCreamApplySound() {
    // The previous owner is forgotten first; otherwise update() could stop the new loop when the
    // old tool is hidden.
    m_loopOwner = nullptr;
    m_loopOwnerAlive.reset();
    if (!inGameLoopAudioSource) return;
    // Stops before the slot is checked, so an empty slot still silences the previous tool.
    inGameLoopAudioSource->Stop();
    if (!creamApplySound) return;
    inGameLoopAudioSource->setClip(creamApplySound);
    inGameLoopAudioSource->Play();
}

void SoundManager::PlayCreamApplySound(const qe::Component& owner) {
    PlayCreamApplySound();
    // Recorded after the call above, because that overload clears the owner.
    m_loopOwner = &owner;
    m_loopOwnerAlive = owner.lifeToken();
}

void SoundManager::StopInGameLoop() {
    m_loopOwner = nullptr;
    m_loopOwnerAlive.reset();
    if (inGameLoopAudioSource) inGameLoopAudioSource->Stop();
}

void SoundManager::update(float) {
    // A loop without an owner runs until it is stopped or replaced by a call.
    if (!m_loopOwner) return;
    // The token is tested first: once it has expired the owner pointer may dangle, and the short
    // circuit keeps it from being read.
    if (m_loopOwnerAlive.expired() || m_loopOwner->destroyed() || !m_loopOwner->live()) StopInGameLoop();
}

void SoundManager::PlayEndGameSound() {
    oneShot(endGameBGSound);
}
void SoundManager::PlaySoapSound() {
    oneShot(soapSound);
}
void SoundManager::PlayShowerSound() {
    oneShot(showerSound);
}
void SoundManager::PlayLevelFailedSound() {
    oneShot(levelFailedSound);
}
void SoundManager::PlayLevelCompleteSound() {
    oneShot(levelSuccessSound);
}
void SoundManager::PlayPopUpSound() {
    oneShot(popUpSound);
}
void SoundManager::PlayToySound() {
    oneShot(toySound);
}
void SoundManager::PlayNotYetSound() {
    oneShot(notYetSound);
}

void SoundManager::PlayMuteSound() {
    isSound = false;
    if (myAudioSource) myAudioSource->setMute(true);
}

void SoundManager::PlayUnMuteSound() {
    isSound = true;
    if (myAudioSource) myAudioSource->setMute(false);
}

float SoundManager::globalVolume() const {
    qe::World* w = world();
    // Without an audio service the answer is full volume.
    return w && w->services().audio ? w->services().audio->masterVolume() : 1.0f;
}

void SoundManager::setGlobalVolume(float volume) {
    if (qe::World* w = world(); w && w->services().audio) w->services().audio->setMasterVolume(volume);
}

void SoundManager::applySwitches() {
    qe::World* w = world();
    if (!w || !w->services().audio) return;
    // A switch turned off sets its bus to volume 0 and stops no source, so turning it on again
    // needs no restart.
    w->services().audio->setBusVolume(qe::AudioBus::Music, m_musicOn ? 1.0f : 0.0f);
    w->services().audio->setBusVolume(qe::AudioBus::Effects, m_effectsOn ? 1.0f : 0.0f);
}

void SoundManager::setMusicOn(bool on) {
    m_musicOn = on;
    applySwitches();
    // Without a preference store the switch still takes effect, but is not saved.
    if (qe::World* w = world(); w && w->services().prefs) w->services().prefs->setInt(kMusicPref, on ? 1 : 0);
}

void SoundManager::setEffectsOn(bool on) {
    m_effectsOn = on;
    applySwitches();
    if (qe::World* w = world(); w && w->services().prefs) w->services().prefs->setInt(kEffectsPref, on ? 1 : 0);
}
