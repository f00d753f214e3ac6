/*
 * Turns contacts between the needle and the numbered stitch dots into sewing progress. Each
 * numbered dot colours its seam, and dots 1 to 6 also set the cloth's drag scale, so that it can
 * move along one axis only. Dot 7 starts the ResetclotH coroutine, which swaps the cloth for the
 * finished garment, stores it in the wardrobe, and then deals with the ad and the rating panel.
 */
#include "screens/making/Needle.h"

#include "core/EmitShineParticles.h"
#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/SoundManager.h"
#include "engine/DragObject.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/Task.h"
#include "engine/TriggerArea.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "services/AdvertisementManager.h"
#include "services/WardrobeKeeper.h"

void Needle::start() {
    // The first seam runs up and down, as dot 1 is odd, so the vertical hand shows first.
    show(verticalGesture, true);
    if (auto* sound = Singleton<SoundManager>::Instance()) sound->creamApplySound = sewingFX;
    if (auto* ads = AdvertisementManager::Instance()) ads->ShowBannerAd();
}

void Needle::show(qe::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

void Needle::sewSeam(size_t index) {
    if (index < dottedLines.size() && dottedLines[index]) dottedLines[index]->tint = kSewnColor;
}

void Needle::onTriggerEnter(qe::TriggerArea& other) {
    qe::Object* dot = other.object();
    if (!dot || dot->tag() != "Dot") return;
    if (auto* picture = dot->get<qe::PictureWidget>()) picture->tint = kSewnColor;

    const std::string& name = dot->name();
    int n = 0;
    // Only a single character from '1' to '7' counts. A dot named "0", "8" or "12" is tinted but
    // moves nothing on.
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '7') n = name[0] - '0';
    if (n == 0) return;

    if (n == 7) {
        other.setEnabled(false);
        sewSeam(6);
        show(horizontalGesture, false);
        show(verticalGesture, false);
        startSequence(ResetclotH());
        return;
    }
    // Odd dots end an up-down seam and start a sideways one; even dots the other way round.
    const bool sideways = n % 2 == 1;
    show(horizontalGesture, sideways);
    show(verticalGesture, !sideways);
    // The zero blocks the other axis. Dot 2 gives {0, 0.5, 0}: a finger moving 40 up and 30
    // sideways takes the cloth 20 up and not sideways.
    temp = sideways ? qe::Vec3{kClothFollow, 0, 0} : qe::Vec3{0, kClothFollow, 0};
    if (n == 1) {
        sewSeam(0);
        other.setEnabled(false);
    } else {
        // A dot that is switched off cannot fire again, and SewingHint::way() skips it and points
        // to the next one.
        other.setEnabled(false);
        sewSeam(size_t(n - 1));
    }
    if (_cloth) _cloth->scale = temp;
}

void Needle::keepInWardrobe() {
    GameManager* gm = Singleton<GameManager>::Instance();
    WardrobeKeeper* keeper = Singleton<WardrobeKeeper>::Instance();
    if (!gm || !keeper) return;
    // A colour index outside the bright list falls back to white, so the garment is still kept.
    qe::Color tint = gm->dressColor >= 0 && size_t(gm->dressColor) < gm->brightClothColor.size()
                         ? gm->brightClothColor[size_t(gm->dressColor)]
                         : qe::Color::white();
    keeper->KeepMade(gm->sectionSelected, gm->dressType, gm->dressNum, gm->dressColor, tint);
}

qe::Task Needle::ResetclotH() {
    if (auto* sound = Singleton<SoundManager>::Instance()) sound->StopInGameLoop();
    // The sewing sound stops at once, while everything below waits for the delay.
    co_await wait(kFinishDelay);
    if (_machine) _machine->setEnabled(true);
    if (_cloth) _cloth->object()->setActive(false);
    show(finalDress, true);
    if (auto* sparkle = EmitShineParticles::Instance()) sparkle->EmitTheParticles();
    show(settings, false);
    show(finalScreen, true);
    keepInWardrobe();
    if (auto* ads = AdvertisementManager::Instance()) {
        ads->HideBannerAd();
        ads->adsLoop = eAdsLoop::GAMEOVER;
        ads->ShowInterstitialAd();
    }
    GameManager* gm = Singleton<GameManager>::Instance();
    if (gm && !gm->Game_Rated() && !gm->isRepairRate) {
        auto* nav = GameNavigationController::Instance();
        if (!nav || !nav->PushPanel(GameState::RateUsPanel)) co_return;
        // Set only after the panel was really pushed, so a failed push leaves the question open
        // for the next finished garment.
        gm->isRepairRate = true;
    }
}
