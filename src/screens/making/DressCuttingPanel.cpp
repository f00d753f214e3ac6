/*
 * Takes the chosen garment from chalk to cut-out cloth by switching parts of one template on and
 * off. The template is looked up by chosenTemplate, which serves both the early picture warm-up in
 * extraPictures and the real load in LoadDress. LoadDress fills chalkDots, cuttingDots and
 * finalDress, and OnScissorSelected turns back until these are set, so the chalk step must come
 * first. Colours come from the game manager's clothColor list, indexed by dressColor after a range
 * check.
 */
#include "screens/making/DressCuttingPanel.h"

#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/SoundManager.h"
#include "engine/Layout.h"
#include "engine/Object.h"
#include "engine/PictureWarmer.h"
#include "engine/PictureWidget.h"
#include "engine/TouchArea.h"
#include "engine/WholeNumber.h"
#include "engine/World.h"
#include "platform/Log.h"
#include "screens/ScreenHelpers.h"
#include "services/AdvertisementManager.h"
#include "services/GoogleAnalytics.h"

namespace {

// A null object, or one without a picture widget, is passed over, so callers need not test for
// either.
void tint(qe::Object* o, const qe::Color& c) {
    if (!o) return;
    if (auto* w = o->get<qe::PictureWidget>()) w->tint = c;
}
}  // namespace

void DressCuttingPanel::start() {
    BasePanel::start();
    GameManager* gm = Singleton<GameManager>::Instance();
    if (gm && bgCloth) {
        // The sign is tested before the cast, because a negative index turned into size_t would
        // become a huge number.
        if (gm->dressColor >= 0 && size_t(gm->dressColor) < gm->clothColor.size())
            bgCloth->tint = gm->clothColor[size_t(gm->dressColor)];
        else
            logError("no cloth colour " + std::to_string(gm->dressColor));
    }
    GoogleAnalytics::LogScreenView("Dress Cutting Screen");
    if (auto* ads = AdvertisementManager::Instance()) ads->ShowBannerAd();
}

// Announces the tint that start() will set: no picture and a zero size, only the colour differs. A
// colour out of range is passed over without a log entry here, since start() writes one.
void DressCuttingPanel::comingPictures(std::vector<qe::ComingPicture>& out) const {
    GameManager* gm = Singleton<GameManager>::Instance();
    if (gm && bgCloth && gm->dressColor >= 0 && size_t(gm->dressColor) < gm->clothColor.size())
        out.push_back({bgCloth, nullptr, {0, 0}, gm->clothColor[size_t(gm->dressColor)]});
}

void DressCuttingPanel::OnChalkSelected() {
    showScreenItem(0);
    showGesture(0, false);
    // When loading fails the chalk button stays touchable, so another tap runs LoadDress again.
    // The chalk itself is already on the screen by then.
    if (!LoadDress()) return;
    setItemTouch(0, false);
}

// `why` must come in empty: it is written only on failure and never cleared, and LoadDress reads
// its emptiness as "no templates for this choice". Every section other than Girl uses the boy's
// arrays.
qe::Object* DressCuttingPanel::chosenTemplate(const GameManager& gm, std::string& why) const {
    // 1. The template array of the section and garment type.
    const std::string& type = gm.dressType;
    const std::vector<qe::Object*>* templates = nullptr;
    if (gm.sectionSelected == Section::Girl) {
        if (type == "Frocks")
            templates = &frocks;
        else if (type == "Shirts")
            templates = &shirts;
        else if (type == "Shorts")
            templates = &shorts;
        else if (type == "Pants")
            templates = &pants;
    } else {
        if (type == "Tops")
            templates = &tops;
        else if (type == "Shirts")
            templates = &boyShirts;
        else if (type == "Shorts")
            templates = &boyShorts;
        else if (type == "Pants")
            templates = &boyPants;
    }
    // This case leaves `why` empty, so LoadDress does not stop here but goes on to look for chalk
    // dots in the world.
    if (!templates) return nullptr;
    // 2. The garment's template in it.
    const std::string& num = gm.dressNum;
    const std::optional<int> number = qe::wholeNumber(num);
    if (!number) {
        why = "the garment number '" + num + "' is not a number";
        return nullptr;
    }
    const int n = *number;
    // Garment numbers start at 1 and elements at 0: with 8 templates, "3" gives element 2, while
    // "0" and "9" are refused. An empty slot in the array counts as a missing template.
    if (n < 1 || size_t(n) > templates->size() || !(*templates)[size_t(n - 1)]) {
        why = "no template for " + type + " " + num;
        return nullptr;
    }
    return (*templates)[size_t(n - 1)];
}

void DressCuttingPanel::extraPictures(const qe::Affine& root, std::vector<qe::WarmTree>& out) const {
    GameManager* gm = Singleton<GameManager>::Instance();
    qe::World* w = qe::World::current();
    if (!gm || !w || !w->services().layouts) return;
    std::string why;
    const qe::Object* chosen = chosenTemplate(*gm, why);
    // Only the last refused template is remembered, so choosing another garment allows a new try.
    // LoadDress does not look at this mark.
    if (!chosen || chosen == m_templateRefused) return;
    try {
        // Compiled now, the template also comes in at once when the chalk is taken.
        if (const qe::Object* proto = w->services().layouts->deferredPrototype(*chosen))
            out.push_back({proto, root * chosen->worldMatrix()});
    } catch (const std::exception&) {
        m_templateRefused = chosen;  // the screen says what is wrong with it when the chalk is taken
    }
}

// The steps build on each other, and a failed step returns at once without undoing the earlier
// ones, so a template switched on here stays on.
bool DressCuttingPanel::LoadDress() {
    GameManager* gm = Singleton<GameManager>::Instance();
    if (!gm) return false;
    const std::string& type = gm->dressType;
    // 1.-2. Switch on the garment's template.
    std::string why;
    if (qe::Object* chosen = chosenTemplate(*gm, why)) {
        chosen->setActive(true);
    } else if (!why.empty()) {
        logError(why);
        return false;
    }
    // 3. The chalk dots of the template now switched on.
    chalkDots = world()->findByName("ChalkDots");
    // The parent is needed as well, because the other two parts are reached through it.
    if (!chalkDots || !chalkDots->parent()) {
        logError("no garment template is shown (type '" + type + "')");
        return false;
    }
    // 4. Its cutting dots and its cut-out garment.
    cuttingDots = chalkDots->parent()->child(1);
    // Both parts are found by position under the template, at index 1 and 2, so the order of the
    // template's children must not change.
    finalDress = chalkDots->parent()->child(2);
    if (!cuttingDots || !finalDress) {
        logError("the template " + chalkDots->parent()->name() + " lacks its cutting dots or garment");
        return false;
    }
    if (gm->dressColor < 0 || size_t(gm->dressColor) >= gm->clothColor.size()) {
        logError("no cloth colour " + std::to_string(gm->dressColor));
        return false;
    }
    const qe::Color colour = gm->clothColor[size_t(gm->dressColor)];
    // 5. The garment picture and 6. the four pieces of cloth take the cloth colour.
    tint(finalDress, colour);
    // Each of the first four cutting dots must hold its piece of cloth as child 1. The two members
    // are overwritten on every pass and end up pointing at the fourth dot and its piece.
    for (size_t i = 0; i < 4; ++i) {
        separateCloth = cuttingDots->child(i);
        separateCloth1 = separateCloth ? separateCloth->child(1) : nullptr;
        if (!separateCloth1) {
            logError("cutting dot " + std::to_string(i + 1) + " has no piece of cloth");
            return false;
        }
        tint(separateCloth1, colour);
    }
    return true;
}

// Derived from the chalk dots, so it is nullptr until LoadDress has found them.
qe::Object* DressCuttingPanel::loadedTemplate() const {
    return chalkDots ? chalkDots->parent() : nullptr;
}

void DressCuttingPanel::ActiveScissor() {
    showGesture(1, true);
    setItemTouch(1, true);
}

void DressCuttingPanel::OnScissorSelected() {
    // All three parts are used below and are set only by LoadDress, so scissors chosen before a
    // loaded template change nothing.
    if (!chalkDots || !cuttingDots || !finalDress) {
        logError("the scissors were chosen before a garment template was loaded");
        return;
    }
    chalkDots->setActive(false);
    if (bgCloth) bgCloth->object()->setActive(false);
    cuttingDots->setActive(true);
    finalDress->setActive(true);
    showScreenItem(1);
    showGesture(1, false);
    setItemTouch(1, false);
}

void DressCuttingPanel::ShowFinalDress() {
    // The garment was already switched on in OnScissorSelected. The pieces of cloth are children
    // of the cutting dots and vanish with them, which leaves the garment alone.
    if (cuttingDots) cuttingDots->setActive(false);
}

void DressCuttingPanel::OnNextBtnClicked() {
    screens::playClick();
    if (auto* nav = GameNavigationController::Instance()) nav->PushPanel(GameState::SewingPanel);
}

// Like the two helpers below, it ignores an index past the end of the list or an empty slot, so a
// layout may leave entries out.
void DressCuttingPanel::showGesture(size_t index, bool shown) {
    if (index < mainGridItemsGesture.size() && mainGridItemsGesture[index])
        mainGridItemsGesture[index]->setActive(shown);
}

// Only the button's touch area changes; the button object itself stays active.
void DressCuttingPanel::setItemTouch(size_t index, bool on) {
    if (index >= mainGridItems.size() || !mainGridItems[index]) return;
    if (auto* area = mainGridItems[index]->get<qe::TouchArea>()) area->setEnabled(on);
}

void DressCuttingPanel::showScreenItem(size_t index) {
    if (index < screenItems.size() && screenItems[index]) screenItems[index]->setActive(true);
}
