#include "screens/wardrobe/WardrobePanel.h"

#include <vector>

#include "core/EmitShineParticles.h"
#include "core/GameNavigationController.h"
#include "core/SoundManager.h"
#include "engine/AudioSource.h"
#include "engine/FieldCodecs.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "screens/ScreenHelpers.h"
#include "screens/wardrobe/WardrobeBin.h"
#include "screens/wardrobe/WardrobeCharacter.h"
#include "screens/wardrobe/WardrobeRail.h"
#include "services/GoogleAnalytics.h"
#include "services/WardrobeKeeper.h"

void WardrobePanel::describe(qe::TypeBuilder<WardrobePanel>& t) {
    t.inherits<BasePanel>();
    t.field("rail", &WardrobePanel::rail);
    t.field("girl", &WardrobePanel::girl);
    t.field("boy", &WardrobePanel::boy);
    t.field("bin", &WardrobePanel::bin);
    t.field("empty", &WardrobePanel::empty);
    t.field("sounds", &WardrobePanel::sounds);
    t.field("swingSound", &WardrobePanel::swingSound);
    t.field("bumpSound", &WardrobePanel::bumpSound);
    t.field("twirlSound", &WardrobePanel::twirlSound);
    t.handler("OnHomeButtonClicked", &WardrobePanel::OnHomeButtonClicked);
    t.handler("OnPlayButtonClicked", &WardrobePanel::OnPlayButtonClicked);
    t.handler("OnStagePressed", &WardrobePanel::OnStagePressed);
}

WardrobeStore* WardrobePanel::store() const {
    WardrobeKeeper* keeper = Singleton<WardrobeKeeper>::Instance();
    return keeper ? keeper->store() : nullptr;
}

void WardrobePanel::start() {
    GoogleAnalytics::LogScreenView("Wardrobe");
    if (!rail || !girl || !boy || !bin) return logError("the rail, the stage or the bin is not set");
    show(girl);
    rail->onTap = [this](int64_t id) { Wear(id); };
    rail->onDrop = [this](int64_t id, qe::Vec2 at) { return dropped(id, at); };
    rail->onBump = [this] { playOnce(bumpSound); };
    rail->onSwing = [this] { playOnce(swingSound); };
    bin->onPulledOut = [this](int64_t) { hang(); };
    bin->onGone = [this](int64_t id) { gone(id); };
    hang();
    if (qe::World* w = world(); w && w->services().probes)
        m_wearingProbe = w->services().probes->answer(kWearingProbe, [this](const std::string& who) {
            WardrobeCharacter* c = who == "Girl" ? girl : who == "Boy" ? boy : nullptr;
            return c ? c->Wearing() : std::vector<std::string>{};
        });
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
    m_wearingProbe.reset();
}

void WardrobePanel::hang() {
    WardrobeStore* s = store();
    std::vector<const WardrobeRecord*> garments;
    auto held = bin ? bin->Holding() : std::nullopt;
    if (s)
        for (size_t i = 0; i < s->size(); ++i)
            if (!held || s->newest(i).id != *held) garments.push_back(&s->newest(i));
    rail->Hang(garments);
    if (empty) empty->setActive(garments.empty() && !held);
}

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
    bin->Take(*g);
    hang();
    return true;
}

void WardrobePanel::gone(int64_t garmentId) {
    girl->TakeOff(garmentId);
    boy->TakeOff(garmentId);
    if (WardrobeStore* s = store()) s->remove(garmentId);
    hang();
}

void WardrobePanel::OnStagePressed() {
    // Touching the stage swaps the character on it.
    screens::playClick();
    show(shownCharacter() == girl ? boy : girl);
}

void WardrobePanel::OnHomeButtonClicked() {
    screens::playClick();
    if (auto* nav = screens::navigation(*this)) nav->PopMenuToState(GameState::MainMenu);
}

void WardrobePanel::OnPlayButtonClicked() {
    screens::playClick();
    auto* nav = screens::navigation(*this);
    if (!nav) return;
    nav->PopMenuToState(GameState::MainMenu);
    nav->PushPanel(GameState::SelectionScene);
}
