/*
 * Stages the camera button's photo in three steps: CameraBtnClick dresses the screen,
 * SetCameraFlashOff starts the capture 0.2 s later and EnableButtons undoes the rest at 0.35 s.
 * The 0.15 s between the last two leaves the gallery's end-of-frame capture time to run while the
 * controls are still gone. The world-wide mask is switched only through leaveFurnitureOut, which
 * remembers its state in m_leftOut.
 */
#include "services/CaptureScreenShot.h"

#include "core/SoundManager.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "services/CaptureGalleryScreenshot.h"

void CaptureScreenShot::CameraBtnClick() {
    if (auto* sound = Singleton<SoundManager>::Instance()) sound->PlayCameraClickSound();
    if (cameraFlashObject) cameraFlashObject->setActive(true);
    if (logos) logos->setActive(true);
    for (qe::Object* b : buttons)
        if (b) b->setActive(false);
    leaveFurnitureOut(true);
    invoke(0.2f, [this] { SetCameraFlashOff(); });
    invoke(0.35f, [this] { EnableButtons(); });
}

void CaptureScreenShot::SetCameraFlashOff() {
    if (cameraFlashObject) cameraFlashObject->setActive(false);
    // Taken now: the flash is gone, the buttons are still hidden and the logo shows.
    if (auto* gallery = Singleton<CaptureGalleryScreenshot>::Instance()) gallery->TakeScreenshot();
}

void CaptureScreenShot::EnableButtons() {
    leaveFurnitureOut(false);
    for (qe::Object* b : buttons)
        if (b) b->setActive(true);
    if (logos) logos->setActive(false);
}

void CaptureScreenShot::onDisable() {
    leaveFurnitureOut(false);
}

void CaptureScreenShot::leaveFurnitureOut(bool out) {
    qe::World* w = world();
    // Acts on a change only, so a component disabled with no photo under way leaves the world's
    // mask alone.
    if (!w || out == m_leftOut) return;
    m_leftOut = out;
    w->setLeftOut(out ? qe::roleBit(qe::ObjectRole::Control) | qe::roleBit(qe::ObjectRole::Hint) |
                            qe::roleBit(qe::ObjectRole::Ad)
                      : 0);
}
