/*
 * Lets screens play the click sound, reach the navigation controller and read or set the master
 * volume, each tolerating an absent service.
 */
#include "screens/ScreenHelpers.h"

#include "core/GameNavigationController.h"
#include "core/Singleton.h"
#include "core/SoundManager.h"
#include "engine/World.h"
#include "platform/Audio.h"

namespace screens {

namespace {
// A component without a world falls back on the current one; null when neither exists.
qe::Audio* audioOf(const qe::Component& who) {
    qe::World* w = who.world() ? who.world() : qe::World::current();
    return w ? w->services().audio : nullptr;
}
}  // namespace

void playClick() {
    if (SoundManager* sound = Singleton<SoundManager>::Instance()) sound->PlayButtonClickSound();
}

GameNavigationController* navigation(const qe::Component& who) {
    GameNavigationController* nav = GameNavigationController::Instance();
    if (!nav) who.logError("no navigation controller");
    return nav;
}

// Without audio this reads as full volume, while setGlobalVolume silently drops the value.
float globalVolume(const qe::Component& who) {
    qe::Audio* audio = audioOf(who);
    return audio ? audio->masterVolume() : 1.0f;
}

void setGlobalVolume(const qe::Component& who, float volume) {
    if (qe::Audio* audio = audioOf(who)) audio->setMasterVolume(volume);
}

}  // namespace screens
