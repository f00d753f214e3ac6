#include "screens/TapAnswer.h"

#include "core/SoundManager.h"
#include "engine/FieldCodecs.h"
#include "engine/Wobble.h"

void TapAnswer::describe(qe::TypeBuilder<TapAnswer>& t) {
    t.field("answer", &TapAnswer::answer);
    t.field("wobble", &TapAnswer::wobble);
    t.field("first", &TapAnswer::first);
    t.handler("OnTapped", &TapAnswer::OnTapped);
}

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
