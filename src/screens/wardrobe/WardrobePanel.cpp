/*
 * Joins the rail, the two characters, the bin, the sticker tray and the look picker into one
 * screen by filling in their callbacks. Sticker changes are written to the store first, and
 * restuck then brings the characters and the rail in line. Who is on stage is read from the active
 * flags of the two characters, which show sets. A garment in the bin stays in the store, and hang
 * leaves it off the rail, until gone removes it or it is pulled out again.
 */
#include "screens/wardrobe/WardrobePanel.h"

#include <vector>

#include "core/EmitShineParticles.h"
#include "core/GameNavigationController.h"
#include "core/SoundManager.h"
#include "engine/AudioSource.h"
#include "engine/Object.h"
#include "engine/ScenarioProbes.h"
#include "engine/World.h"
#include "screens/ScreenHelpers.h"
#include "screens/ScreenTypes.h"
#include "screens/wardrobe/FashionShow.h"
#include "screens/wardrobe/LookPicker.h"
#include "screens/wardrobe/StickerTray.h"
#include "screens/wardrobe/WardrobeBin.h"
#include "screens/wardrobe/WardrobeCharacter.h"
#include "screens/wardrobe/WardrobeRail.h"
#include "screens/wardrobe/WardrobeStage.h"
#include "services/GoogleAnalytics.h"
#include "services/StickerPlace.h"
#include "services/WardrobeKeeper.h"

// Without a keeper this is null, and the callers then carry on as with nothing kept.
WardrobeStore* WardrobePanel::store() const {
    WardrobeKeeper* keeper = Singleton<WardrobeKeeper>::Instance();
    return keeper ? keeper->store() : nullptr;
}

void WardrobePanel::start() {
    GoogleAnalytics::LogScreenView("Wardrobe");
    // The callbacks bound below use these four pointers without testing them again, so none is
    // bound when one is missing.
    if (!rail || !girl || !boy || !bin) return logError("the rail, the stage or the bin is not set");
    show(girl);
    rail->onTap = [this](int64_t id) { Wear(id); };
    rail->onDrop = [this](int64_t id, qe::Vec2 at) { return dropped(id, at); };
    rail->onBump = [this] { playOnce(bumpSound); };
    rail->onSwing = [this] { playOnce(swingSound); };
    // The id is not needed, since hang asks the bin what it still holds.
    bin->onPulledOut = [this](int64_t) { hang(); };
    bin->onGone = [this](int64_t id) { gone(id); };
    hang();
    bindStickers();
    if (picker)
        picker->onPick = [this](const CharacterLook& look) {
            shownCharacter()->SetLook(look);
            playOnce(lookSound);
            if (auto* sparkle = EmitShineParticles::Instance()) sparkle->EmitTheParticles();
        };
    if (fashionShow) {
        fashionShow->model = [this] { return shownCharacter(); };
        fashionShow->onTwirl = [this] { playOnce(twirlSound); };
    }
    bindProbes();
}

void WardrobePanel::bindProbes() {
    qe::World* w = world();
    if (!w || !w->services().probes) return;
    qe::ScenarioProbes& probes = *w->services().probes;
    m_wearingProbe = probes.answer(kWearingProbe, [this](const std::string& who) {
        WardrobeCharacter* c = who == "Girl" ? girl : who == "Boy" ? boy : nullptr;
        return c ? c->Wearing() : std::vector<std::string>{};
    });
    m_lookProbe = probes.answer(kLookProbe, [this](const std::string& who) {
        WardrobeCharacter* c = who == "Girl" ? girl : who == "Boy" ? boy : nullptr;
        if (!c) return std::vector<int>{};
        return std::vector<int>{c->look().skin, c->look().hair, c->look().hairColour};
    });
    // Counts the stickers in the store's record, not in the character's copy, so the answer is
    // what was kept. A garment the store no longer has also gives -1.
    m_stickersProbe = probes.answer(kStickersProbe, [this] {
        const WardrobeRecord* worn = shownCharacter()->lastWorn();
        WardrobeStore* s = store();
        const WardrobeRecord* kept = worn && s ? s->find(worn->id) : nullptr;
        return kept ? int(kept->stickers.size()) : -1;
    });
}

void WardrobePanel::bindStickers() {
    if (stickers) {
        stickers->onDrop = [this](int kind, qe::Vec2 at) { return dropSticker(kind, at); };
        stickers->stuckSize = [this] { return 2 * Sticker::kRadius * shownCharacter()->frameScale(); };
    }
    if (!stage) return;
    stage->onTap = [this] { OnStagePressed(); };
    stage->stickerAt = [this](qe::Vec2 at) {
        const WardrobeRecord* g = nullptr;
        size_t i = 0;
        return stickerAt(at, g, i);
    };
    stage->onLift = [this](qe::Vec2 at) { return liftSticker(at); };
    stage->onCarry = [this](qe::Vec2 at) {
        if (stickers) stickers->MoveTo(at);
    };
    stage->onLetGo = [this](qe::Vec2 at) {
        if (stickers) stickers->LetGo(at);
    };
}

bool WardrobePanel::dropSticker(int kind, qe::Vec2 canvasPoint) {
    WardrobeCharacter* who = shownCharacter();
    WardrobeStore* s = store();
    const WardrobeRecord* worn = who->garmentAt(who->toFrame(canvasPoint));
    // The character wears a copy, so the record to change is looked up in the store. Nulls are
    // passed along: a null outline below covers a bare spot, an unknown garment and a missing
    // outline alike, and kept is not read then.
    const WardrobeRecord* kept = worn && s ? s->find(worn->id) : nullptr;
    const GarmentOutline* outline = kept ? outlineOf(kept->key()) : nullptr;
    if (!outline || kept->stickers.size() >= WardrobeRecord::kMaxStickers) {
        screens::playClick();  // back to the tray
        return false;
    }
    // The place may be refused, and the one returned is what gets stored, not the raw point under
    // the finger.
    auto at = placeSticker(*outline, who->toFrame(canvasPoint), Sticker::kRadius);
    if (!at) {
        screens::playClick();
        return false;
    }
    std::vector<Sticker> next = kept->stickers;
    next.push_back({kind, *at});
    const int64_t id = kept->id;
    // The store comes first: when it refuses, nothing on the screen has changed yet.
    if (!s->setStickers(id, std::move(next))) return false;
    restuck(id);
    playOnce(stickSound);
    return true;
}

// Searches from the front garment backwards, and writes garment and index just when it returns
// true. Distances are in the character's frame, so the sticker radius needs no scaling.
bool WardrobePanel::stickerAt(qe::Vec2 canvasPoint, const WardrobeRecord*& garment, size_t& index) const {
    WardrobeCharacter* who = shownCharacter();
    const qe::Vec2 p = who->toFrame(canvasPoint);
    for (const WardrobeRecord* g : who->worn())
        for (size_t i = g->stickers.size(); i-- > 0;)  // the one stuck last lies on top
            if ((g->stickers[i].at - p).length() <= Sticker::kRadius) {
                garment = g;
                index = i;
                return true;
            }
    return false;
}

int WardrobePanel::liftSticker(qe::Vec2 canvasPoint) {
    const WardrobeRecord* g = nullptr;
    size_t index = 0;
    WardrobeStore* s = store();
    if (!s || !stickers || !stickerAt(canvasPoint, g, index)) return 0;
    // The id, the list and the kind are copied out because restuck overwrites the slot's record
    // that g points into. Lifting index 1 from the kinds 4, 7, 2 stores 4, 2 and returns 7; a
    // return of 0 means nothing was lifted.
    const int64_t id = g->id;
    std::vector<Sticker> next = g->stickers;
    const int kind = next[index].kind;
    next.erase(next.begin() + std::ptrdiff_t(index));
    if (!s->setStickers(id, std::move(next))) return 0;
    restuck(id);
    playOnce(stickSound);
    stickers->Carry(kind, canvasPoint);
    return kind;
}

void WardrobePanel::restuck(int64_t garmentId) {
    WardrobeStore* s = store();
    const WardrobeRecord* kept = s ? s->find(garmentId) : nullptr;
    if (!kept) return;
    // Both are told because a mended garment can be on both: Wear puts it on whoever is on stage
    // without taking it off the other. Restick ignores an id that is not worn.
    girl->Restick(*kept);
    boy->Restick(*kept);
    rail->Redraw(*kept);
}

void WardrobePanel::OnLookButtonClicked() {
    if (!picker) return;
    screens::playClick();
    picker->object()->setActive(true);
    picker->Show(shownCharacter()->look());
    if (lookButton) lookButton->setActive(false);
}

void WardrobePanel::OnLookClosed() {
    screens::playClick();
    if (picker) picker->object()->setActive(false);
    if (lookButton) lookButton->setActive(true);
}

void WardrobePanel::comingPictures(std::vector<qe::ComingPicture>& out) const {
    if (rail) rail->comingGarments(hanging(), out);
}

void WardrobePanel::comingObjects(std::vector<const qe::Object*>& out) const {
    const WardrobeStore* s = store();
    if (empty && (!s || s->size() == 0)) out.push_back(empty);
}

void WardrobePanel::onDestroy() {
    // Leaving the screen while a garment waits in the bin: it was thrown away, not pulled out.
    if (bin)
        if (auto held = bin->Holding())
            if (WardrobeStore* s = store()) s->remove(*held);
    // The answers capture this, so they are withdrawn as the panel goes.
    m_wearingProbe.reset();
    m_lookProbe.reset();
    m_stickersProbe.reset();
}

// The garment in the bin is still in the store, so it is left out by id. The pointers lead into
// the store and are meant for use at once, before it changes.
std::vector<const WardrobeRecord*> WardrobePanel::hanging() const {
    WardrobeStore* s = store();
    std::vector<const WardrobeRecord*> garments;
    auto held = bin ? bin->Holding() : std::nullopt;
    if (s)
        for (size_t i = 0; i < s->size(); ++i)
            if (!held || s->newest(i).id != *held) garments.push_back(&s->newest(i));
    return garments;
}

void WardrobePanel::hang() {
    std::vector<const WardrobeRecord*> garments = hanging();
    rail->Hang(garments);
    // With the last garment in the bin the rail is bare, but it can still be pulled out, so the
    // inviting picture waits until the bin is empty too.
    if (empty) empty->setActive(garments.empty() && !(bin && bin->Holding()));
}

// Switching a character off also runs its onDisable, which ends a twirl in progress.
void WardrobePanel::show(WardrobeCharacter* who) {
    girl->object()->setActive(who == girl);
    boy->object()->setActive(who == boy);
}

WardrobeCharacter* WardrobePanel::shownCharacter() const {
    return boy && boy->object()->activeSelf() ? boy : girl;
}

void WardrobePanel::playOnce(qe::AudioClip* clip) {
    if (sounds && clip) sounds->PlayOneShot(clip);
}

void WardrobePanel::Wear(int64_t garmentId) {
    WardrobeStore* s = store();
    const WardrobeRecord* g = s ? s->find(garmentId) : nullptr;
    if (!g) return;
    // A made garment goes on the character of its section; a mended one on whoever is on stage.
    WardrobeCharacter* who = shownCharacter();
    // A made garment from a section other than "Boy" goes on the girl.
    if (g->kind == WardrobeRecord::Kind::Made) who = g->section == "Boy" ? boy : girl;
    show(who);
    who->Wear(*g);
    playOnce(twirlSound);
    if (auto* sparkle = EmitShineParticles::Instance()) sparkle->EmitTheParticles();
}

bool WardrobePanel::dropped(int64_t garmentId, qe::Vec2 at) {
    WardrobeStore* s = store();
    const WardrobeRecord* g = s ? s->find(garmentId) : nullptr;
    if (!g || !bin->Covers(at)) {
        screens::playClick();  // back onto its hanger
        return false;
    }
    // The bin must hold the garment before hang runs, or it would be hung again. All this happens
    // inside the rail's onDrop, so the rail's items are rebuilt before that call returns.
    bin->Take(*g);
    hang();
    return true;
}

void WardrobePanel::gone(int64_t garmentId) {
    // The characters wear copies, so removing the record alone would leave the garment on them.
    girl->TakeOff(garmentId);
    boy->TakeOff(garmentId);
    if (WardrobeStore* s = store()) s->remove(garmentId);
    hang();
}

void WardrobePanel::OnStagePressed() {
    // Touching the stage swaps the character on it (the picker, when open, shows the other's look).
    if (fashionShow && fashionShow->playing()) return;
    screens::playClick();
    show(shownCharacter() == girl ? boy : girl);
    if (picker && picker->object()->activeSelf()) picker->Show(shownCharacter()->look());
}

void WardrobePanel::OnHomeButtonClicked() {
    screens::playClick();
    if (auto* nav = screens::navigation(*this)) nav->PopMenuToState(GameState::MainMenu);
}

void WardrobePanel::OnPlayButtonClicked() {
    screens::playClick();
    auto* nav = screens::navigation(*this);
    if (!nav) return;
    // Going back to the main menu first puts the selection directly above it, not above the
    // wardrobe.
    nav->PopMenuToState(GameState::MainMenu);
    nav->PushPanel(GameState::SelectionScene);
}
