#include "screens/wardrobe/FashionShow.h"

#include <algorithm>

#include "engine/Layout.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/Task.h"
#include "engine/World.h"
#include "screens/wardrobe/WardrobeCharacter.h"
#include "services/CaptureScreenShot.h"

void FashionShow::awake() {
    if (curtainLeft) m_leftX = curtainLeft->localPosition().x;
    if (curtainRight) m_rightX = curtainRight->localPosition().x;
}

void FashionShow::onDisable() {
    finish();
}

void FashionShow::place(float open) {
    // open 0: the curtain closed in the middle; 1: drawn aside to the edges, the lights full.
    float ease = open * open * (3 - 2 * open);
    if (curtainLeft) curtainLeft->setLocalPosition({m_leftX - curtainTravel * ease, curtainLeft->localPosition().y, 0});
    if (curtainRight)
        curtainRight->setLocalPosition({m_rightX + curtainTravel * ease, curtainRight->localPosition().y, 0});
    if (lights)
        for (auto& c : lights->children())
            if (auto* p = c->get<qe::PictureWidget>()) p->opacity = ease;
}

void FashionShow::finish() {
    if (!m_playing) return;
    m_playing = false;
    place(0);
    if (show) show->setActive(false);
    if (qe::World* w = world()) w->setLeftOut(0);
}

void FashionShow::Open() {
    if (m_playing || !show || !camera) return;
    startSequence(Play());
}

void FashionShow::keepControlsOut() {
    if (qe::World* w = world())
        w->setLeftOut(qe::roleBit(qe::ObjectRole::Control) | qe::roleBit(qe::ObjectRole::Hint) |
                      qe::roleBit(qe::ObjectRole::Ad));
}

qe::Task FashionShow::Play() {
    qe::World* w = world();
    m_playing = true;
    // From the first moment the screen's controls are out of the picture (and out of reach).
    keepControlsOut();
    show->setActive(true);
    place(0);
    for (double start = w->time();;) {
        float t = openSeconds > 0 ? float((w->time() - start) / openSeconds) : 1;
        place(std::min(t, 1.0f));
        if (t >= 1) break;
        co_await nextFrame();
    }
    if (WardrobeCharacter* who = model ? model() : nullptr) {
        while (who->twirling()) co_await nextFrame();  // a turn of a garment just put on ends first
        who->TwirlFor(twirlSeconds);
        if (onTwirl) onTwirl();
        while (who->twirling()) co_await nextFrame();
    }
    // The pose at the end of the turn: the flash and the photo. The camera brings the controls back
    // once the photo is saved; they stay out until the curtain has closed over the show.
    camera->CameraBtnClick();
    for (double start = w->time(); w->time() - start < 0.4;) {
        keepControlsOut();
        co_await nextFrame();
    }
    for (double start = w->time();;) {
        keepControlsOut();
        float t = openSeconds > 0 ? float((w->time() - start) / openSeconds) : 1;
        place(1 - std::min(t, 1.0f));
        if (t >= 1) break;
        co_await nextFrame();
    }
    finish();  // the controls come back with the screen
}
