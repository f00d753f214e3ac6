/*
 * Leads one garment from the choice popup through cleaning, ironing, buttons and patches to the
 * final screen. These four steps are items 0 to 3 of both mainGridItems and _gesture, so the two
 * lists must keep the same order: ActiveNextTableItem opens a step and shows its hint, and
 * choosing the step hides the hint again. The player's choices gather in dressNum, chosenButtons
 * and chosenPatch, which OnNextBtnClicked hands to the wardrobe keeper. A missing layout reference
 * is logged and ends the handler there, with the earlier steps already done, so the order of lines
 * decides what still works.
 */
#include "screens/repair/RepairPanel.h"

#include <algorithm>
#include <optional>

#include "core/EmitShineParticles.h"
#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/GrownUpGate.h"
#include "core/Singleton.h"
#include "core/SoundManager.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/Task.h"
#include "engine/TouchArea.h"
#include "engine/Tween.h"
#include "engine/WholeNumber.h"
#include "engine/World.h"
#include "platform/AssetLoader.h"
#include "platform/Log.h"
#include "screens/ScreenHelpers.h"
#include "services/AdEnums.h"
#include "services/AdvertisementManager.h"
#include "services/NativeShareTest.h"
#include "services/WardrobeKeeper.h"

namespace {

SoundManager* sound() {
    return Singleton<SoundManager>::Instance();
}

// The number a grid item's name gives ("3"), logged as a fault of the layout when it gives none.
std::optional<int> numberOf(const RepairPanel& panel, const qe::Object& item, const char* what) {
    // Only reports the fault and passes the empty result on; each caller decides whether to stop,
    // as for a garment, or to fall back to 0, as for buttons and patches.
    std::optional<int> number = qe::wholeNumber(item.name());
    if (!number) panel.logError(std::string("the ") + what + " name '" + item.name() + "' is not a number");
    return number;
}

}  // namespace

// Falls back to the current world while the panel has none of its own. The result is null without
// a world or an asset loader, and callers pass it on to setPicture unchecked.
qe::Picture* RepairPanel::load(const std::string& path) const {
    qe::World* w = world() ? world() : qe::World::current();
    qe::AssetLoader* assets = w ? w->services().assets : nullptr;
    return assets ? assets->picture(path) : nullptr;
}

// The banner shown here is hidden again by OnNextBtnClicked, before the full ad is asked for.
void RepairPanel::start() {
    if (SoundManager* s = sound()) s->PlayBackgroundSound();
    if (AdvertisementManager* ads = AdvertisementManager::Instance()) ads->ShowBannerAd();
}

void RepairPanel::ActiveNextTableItem(int index) {
    // The negative test has to come first: cast to size_t, -1 would become a huge number.
    if (index < 0 || size_t(index) >= mainGridItems.size() || !mainGridItems[size_t(index)])
        return logError("no main-grid item " + std::to_string(index) + " to open");
    mainGridItems[size_t(index)]->setEnabled(true);
    // A step not open yet sleeps, dimmed; opening it wakes it with a brighten.
    if (auto* wake = mainGridItems[size_t(index)]->object()->get<qe::TweenAlpha>()) wake->PlayForward();
    // Checked after the item is enabled, so a step without a hint can still be used.
    if (size_t(index) >= _gesture.size() || !_gesture[size_t(index)])
        return logError("no hint for main-grid item " + std::to_string(index));
    _gesture[size_t(index)]->setActive(true);
    // Item 2, the buttons, is the first step with a side grid, so the main grid and the side
    // grid's background play their animations now. Patches, item 3, come later and find both
    // already moved.
    if (index == 2) {
        if (!mainGrid) return logError("mainGrid is not set");
        mainGrid->PlayForward();
        if (!sideGridBG) return logError("sideGridBG is not set");
        sideGridBG->PlayForward();
    }
}

void RepairPanel::OnDressSelection(qe::Object* pressed) {
    screens::playClick();
    if (!pressed) return logError("a garment was chosen without a pressed object");
    const std::string& name = pressed->name();
    std::optional<int> number = numberOf(*this, *pressed, "garment");
    // Leaves before the popup is locked, so after a misnamed garment another one can still be
    // chosen.
    if (!number) return;
    dressNum = *number;
    // One garment per visit: a second tap while the popup is still coming in or sliding away
    // must not replace the first.
    if (popUp)
        for (auto& garment : popUp->object()->children())
            if (auto* area = garment->get<qe::TouchArea>()) area->setEnabled(false);
    if (!dressItems) return logError("dressItems is not set");
    dressItems->setActive(true);
    if (!dress) return logError("dress is not set");
    // The garment's name is also its path: for "3" the picture is DRESS_PATH + "3" and the stains
    // are DRESS_PATH + "3/Stains". Stains and wrinkles are optional, the garment picture is not.
    dress->setPicture(load(DRESS_PATH + name));
    if (dressStains) dressStains->setPicture(load(DRESS_PATH + name + "/Stains"));
    if (dressWrinkles) dressWrinkles->setPicture(load(DRESS_PATH + name + "/Wrinkles"));
    if (!popUp) return logError("popUp is not set");
    popUp->PlayReverse();
    startSequence(WaitBeforeFirstItem());
}

// The waits run one after the other, so the progress bar appears kFirstItemDelay plus
// kProgressBarDelay after the garment was chosen.
qe::Task RepairPanel::WaitBeforeFirstItem() {
    co_await wait(kFirstItemDelay);
    ActiveNextTableItem(0);
    co_await wait(kProgressBarDelay);
    if (!progressBar) {
        logError("progressBar is not set");
        co_return;
    }
    progressBar->setActive(true);
}

// Shared by the cleaner and the iron. `hint` is the step's index in _gesture, and `what` is the
// field name used in the log.
void RepairPanel::selectTool(qe::Object* pressed, int hint, qe::Object* tool, const char* what) {
    screens::playClick();
    if (size_t(hint) >= _gesture.size() || !_gesture[size_t(hint)])
        return logError("no hint for main-grid item " + std::to_string(hint));
    _gesture[size_t(hint)]->setActive(false);
    if (!tool) return logError(std::string(what) + " is not set");
    tool->setActive(true);
    qe::TouchArea* area = pressed ? pressed->get<qe::TouchArea>() : nullptr;
    if (!area) return logError(std::string("the item of ") + what + " has no touch area");
    // Switched off last, once the tool is on the screen: a second tap cannot pick it again, while
    // a failure above leaves the item open to touch.
    area->setEnabled(false);
}

void RepairPanel::OnCleanerSelected(qe::Object* pressed) {
    selectTool(pressed, 0, cleanerScreenItem, "cleanerScreenItem");
}

void RepairPanel::OnIronSelected(qe::Object* pressed) {
    selectTool(pressed, 1, ironScreenItem, "ironScreenItem");
}

void RepairPanel::UnloadOtherGrids() {
    for (size_t i = 0; i < sideGrids.size(); ++i) {
        if (!sideGrids[i]) return logError("side grid " + std::to_string(i) + " is not set");
        sideGrids[i]->setActive(false);
    }
}

// Hides every side grid before showing the one asked for, so that the buttons and patches are not
// open together.
void RepairPanel::LoadSideGridItems(qe::Object* pressed) {
    UnloadOtherGrids();
    screens::playClick();
    if (!pressed) return logError("a side grid was asked for without a pressed object");
    // The pressed object's name picks the grid, so these two names are fixed by the layout. Any
    // other name gives -1 and ends here, with the grids already hidden.
    int grid = pressed->name() == "Buttons" ? 0 : pressed->name() == "Patches" ? 1 : -1;
    if (grid < 0) return;
    // Cleaner and iron take hints 0 and 1, so the side grids start at 2: Patches is grid 1 and
    // hint 3.
    const size_t hint = size_t(grid) + 2;
    if (hint >= _gesture.size() || !_gesture[hint])
        return logError("no hint for main-grid item " + std::to_string(hint));
    _gesture[hint]->setActive(false);
    if (size_t(grid) >= sideGrids.size() || !sideGrids[size_t(grid)])
        return logError("side grid " + std::to_string(grid) + " is not set");
    sideGrids[size_t(grid)]->setActive(true);
}

// Reads `pressed` without a test, so callers must rule out null first, as both grid handlers do.
void RepairPanel::playTrashOrClick(const qe::Object* pressed) const {
    if (pressed->name() == TRASH_ITEM) {
        if (SoundManager* s = sound()) s->PlayTrashSound();
    } else {
        screens::playClick();
    }
}

// Garments 0 and 3 have two button pictures, the others one. A list that is too short is logged
// and gives what it has, and a number outside 0 to 4 gives an empty list, so nothing is painted.
// Entries may be null; the caller checks them.
std::vector<qe::PictureWidget*> RepairPanel::chosenGarmentButtons() const {
    auto firstTwo = [this](const std::vector<qe::PictureWidget*>& list, const char* field) {
        if (list.size() < 2) logError(std::string(field) + " needs two button pictures");
        return std::vector<qe::PictureWidget*>(list.begin(), list.begin() + std::min<size_t>(2, list.size()));
    };
    switch (dressNum) {
        case 0:
            return firstTwo(dress1Button, "dress1Button");
        case 1:
            return {dress2Button};
        case 2:
            return {dress3Button};
        case 3:
            return firstTwo(dress4Button, "dress4Button");
        case 4:
            return {dress5Button};
        default:
            return {};
    }
}

void RepairPanel::OnButtonsGridItemsClicked(qe::Object* pressed) {
    // Only the first press on the buttons grid starts the wait that opens the patches; later ones
    // just change the buttons.
    if (!Once) {
        Once = true;
        startSequence(ActivePatches());
    }
    if (!pressed) return logError("a button was chosen without a pressed object");
    playTrashOrClick(pressed);
    // A name that is not a number is logged and counts as choice 0, yet the picture below is still
    // looked up by the name itself.
    chosenButtons = numberOf(*this, *pressed, "button").value_or(0);
    EmitShineParticles* sparkle = EmitShineParticles::Instance();
    if (!sparkle) return logError("there is no sparkle effect in the scene");
    sparkle->EmitTheParticles();
    for (qe::PictureWidget* picture : chosenGarmentButtons()) {
        if (!picture) return logError("a button picture of garment " + std::to_string(dressNum) + " is not set");
        picture->setPicture(load(BUTTONS_PATH + pressed->name()));
    }
}

qe::Task RepairPanel::ActivePatches() {
    co_await wait(kPatchesDelay);
    ActiveNextTableItem(3);
}

void RepairPanel::OnPatchGridItemsClicked(qe::Object* pressed) {
    if (!nextBtn) return logError("nextBtn is not set");
    // Next appears with the first patch press, so the patch step has to be reached before the
    // garment can be finished.
    nextBtn->setActive(true);
    if (!pressed) return logError("a patch was chosen without a pressed object");
    playTrashOrClick(pressed);
    chosenPatch = numberOf(*this, *pressed, "patch").value_or(0);
    EmitShineParticles* sparkle = EmitShineParticles::Instance();
    if (!sparkle) return logError("there is no sparkle effect in the scene");
    sparkle->EmitTheParticles();
    // There is one patch picture per garment, found by the garment's number: garment 2 uses
    // patch[2]. The range test guards against a number the layout has no picture for.
    if (dressNum < 0 || size_t(dressNum) >= patch.size() || !patch[size_t(dressNum)])
        return logError("no patch picture for garment " + std::to_string(dressNum));
    patch[size_t(dressNum)]->setPicture(load(PATCHES_PATH + pressed->name()));
}

void RepairPanel::OnNextBtnClicked() {
    if (AdvertisementManager* ads = AdvertisementManager::Instance()) {
        ads->HideBannerAd();
        ads->ShowAd(eAdsLoop::GAMEOVER);
    }
    if (!settings) return logError("settings is not set");
    settings->setActive(false);
    if (!allGrids) return logError("allGrids is not set");
    allGrids->setActive(false);
    if (!nextBtn) return logError("nextBtn is not set");
    nextBtn->setActive(false);
    if (!finalScreen) return logError("finalScreen is not set");
    finalScreen->setActive(true);
    // Hands over the choices as they stand now. It comes before the sparkle and the rating popup,
    // whose early returns would otherwise skip it.
    if (WardrobeKeeper* keeper = Singleton<WardrobeKeeper>::Instance())
        keeper->KeepMended(dressNum, chosenButtons, chosenPatch);
    EmitShineParticles* sparkle = EmitShineParticles::Instance();
    if (!sparkle) return logError("there is no sparkle effect in the scene");
    sparkle->EmitTheParticles();
    GameManager* manager = Singleton<GameManager>::Instance();
    if (!manager) return logError("there is no game manager to ask about the rating");
    // Asks only while the game is unrated and isSewingRate is unset. That flag is set after the
    // push has succeeded, so a refused popup does not use up the chance.
    if (!manager->Game_Rated() && !manager->isSewingRate) {
        GameNavigationController* navigation = GameNavigationController::Instance();
        if (!navigation) return logError("there is no navigation controller to show the rating popup");
        if (!navigation->PushPanel(GameState::RateUsPanel)) return;
        manager->isSewingRate = true;
    }
}

void RepairPanel::OnShareButtonClicked() {
    screens::playClick();
    // Sharing hands the picture to another app: a grown-up does it.
    GrownUpGate::Ask(*this, WayOut::Share, [this] { ShareNow(); });
}

// Runs from the gate's callback. The logos take the place of the buttons for kShareButtonsDelay,
// then OnButtonsEnable swaps them back; the timer is set last, so a missing reference above means
// no swap back is planned.
void RepairPanel::ShareNow() {
    NativeShareTest* share = Singleton<NativeShareTest>::Instance();
    if (!share) return logError("there is no share service");
    share->OnShare();
    if (!buttons) return logError("buttons is not set");
    buttons->setActive(false);
    if (!logos) return logError("logos is not set");
    logos->setActive(true);
    invoke(kShareButtonsDelay, [this] { OnButtonsEnable(); });
}

void RepairPanel::OnButtonsEnable() {
    if (!buttons) return logError("buttons is not set");
    buttons->setActive(true);
    if (!logos) return logError("logos is not set");
    logos->setActive(false);
}

// The player asks for the popup here, so neither the rated state nor isSewingRate is looked at or
// changed.
void RepairPanel::OnFeedBackClicked() {
    screens::playClick();
    GameNavigationController* navigation = GameNavigationController::Instance();
    if (!navigation) return logError("there is no navigation controller");
    navigation->PushPanel(GameState::RateUsPanel);
}

void RepairPanel::OnHomeButtonClicked() {
    screens::playClick();
    GameNavigationController* navigation = GameNavigationController::Instance();
    if (!navigation) return logError("there is no navigation controller");
    navigation->PopMenuToState(GameState::MainMenu);
}

// Goes back to the state where a garment visit is chosen, while OnHomeButtonClicked goes to the
// main menu.
void RepairPanel::OnBacktoSelectionClicked() {
    screens::playClick();
    GameNavigationController* navigation = GameNavigationController::Instance();
    if (!navigation) return logError("there is no navigation controller");
    navigation->PopMenuToState(GameState::SelectionScene);
}
