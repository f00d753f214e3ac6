/*
 * Answers a tap with the boing or the soft refusal; a missing sound service or wobble just drops
 * its part.
 */
#include "screens/TapAnswer.h"

#include "core/SoundManager.h"
#include "engine/Wobble.h"

void TapAnswer::OnTapped() {
    SoundManager* sound = Singleton<SoundManager>::Instance();
    if (answer == TapAnswerKind::NotYet) {
        if (sound) sound->PlayNotYetSound();
        if (first) first->Play();
    } else if (sound) {
        sound->PlayToySound();
    }
    if (wobble) wobble->Play();
}
