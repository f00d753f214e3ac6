/*
 * Runs the pattern book as a flip-book: coroutines step through page pictures with timed waits,
 * while drags start turns and taps choose a garment. Control goes from awake through the opening
 * and the riffle to the first spread; after that a drag switches both pages' touch off, runs a
 * turn and leaves it to ActiveGesture to switch on the pages that may move next. pageCount, with
 * textCount as its quarter, picks the frames, the hand and, through spreadAt, the garment type and
 * catalogue list. A tap on a listed garment records it and pushes the colour panel.
 */
#include "screens/garment/DressSelectionPanel.h"

#include "core/EmitShineParticles.h"
#include "core/GameNavigationController.h"
#include "core/SoundManager.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/Task.h"
#include "engine/TouchArea.h"
#include "engine/World.h"
#include "platform/AssetLoader.h"
#include "platform/Log.h"
#include "screens/ScreenHelpers.h"
#include "services/AdvertisementManager.h"
#include "services/GoogleAnalytics.h"

namespace {
GameManager* gameManager() {
    return Singleton<GameManager>::Instance();
}
SoundManager* soundManager() {
    return Singleton<SoundManager>::Instance();
}
}  // namespace

void DressSelectionPanel::awake() {
    BasePanel::awake();
    startSequence(BookOpeningAnimation());
    GoogleAnalytics::LogScreenView("Dress Selection Screen");
    if (auto* ads = AdvertisementManager::Instance()) ads->ShowBannerAd();
    startSequence(ActiveGesture());
    if (auto* sound = soundManager()) sound->PlayBackgroundSound();
    // Next shows at once when the game manager already holds a garment of this book; otherwise a
    // garment tap is the way on.
    if (nextBtn) nextBtn->setActive(holdsGarmentOfThisBook());
}

void DressSelectionPanel::comingPictures(std::vector<qe::ComingPicture>& out) const {
    // Starts at 1 because setBook is only called with 1 and 2.
    for (size_t i = 1; i < bookTex.size(); ++i) out.push_back({_book, bookTex[i]});
    GameManager* gm = gameManager();
    const bool boy = gm && gm->sectionSelected == Section::Boy;
    const std::vector<qe::Picture*>& F = boy ? boyfirstPageTex : firstPageTex;
    const std::vector<qe::Picture*>& S = boy ? boysecondPageTex : secondPageTex;
    const std::vector<qe::Picture*>& H = boy ? boyhalfText : halfText;
    // The riffle's order: right frames 12 down to 0, the left pages and their turning halves.
    for (int r = 12; r >= 0; --r) {
        // The remainders follow AllPageAnimation: frame 11 (11 % 4 is 3) comes with turning half
        // 2, frame 9 (9 % 4 is 1) with resting left page 2, and frames 3 and 1 with number 0 of
        // each.
        if (size_t(r) < S.size()) out.push_back({secondPage, S[size_t(r)]});
        if (r % 4 == 3 && size_t(r / 4) < H.size()) out.push_back({firstPage, H[size_t(r / 4)]});
        if (r % 4 == 1 && size_t(r / 4) < F.size()) out.push_back({firstPage, F[size_t(r / 4)]});
    }
}

void DressSelectionPanel::comingObjects(std::vector<const qe::Object*>& out) const {
    for (qe::Object* g : gestures)
        if (g) out.push_back(g);
}

// ------------------------------------------------------------------ handlers

void DressSelectionPanel::FirstPageDrag() {
    // A drag goes on after the first move; once the page is switched off it turns nothing more.
    if (!pageTouchOn(firstPage)) return;
    // Both pages go off, not just the dragged one, so that no second turn can start on the same
    // counters; ActiveGesture opens them again after its delay.
    setPageTouch(firstPage, false);
    setPageTouch(secondPage, false);
    GameManager* gm = gameManager();
    if (!gm) return;
    if (gm->sectionSelected != Section::Girl)
        startSequence(BoyFirstPageAnimation());
    else
        startSequence(GirlFirstPageAnimation());
}

void DressSelectionPanel::SecondPageDrag() {
    if (!pageTouchOn(secondPage)) return;
    // The tap-a-garment hand appears on the first forward drag only; OnDressSelected hides it.
    if (!Once) {
        showGesture(1, true);
        Once = true;
    }
    setPageTouch(firstPage, false);
    setPageTouch(secondPage, false);
    GameManager* gm = gameManager();
    if (!gm) return;
    if (gm->sectionSelected != Section::Girl)
        startSequence(BoySecondPageAnimation());
    else
        startSequence(GirlSecondPageAnimation());
}

void DressSelectionPanel::OnDressSelected(qe::Object* pressed) {
    screens::playClick();
    if (!pressed) return;
    const std::string name = pressed->name();
    // The list must be fetched before the lookup, since dict still belongs to whichever spread was
    // last asked for, or is null before the first tap.
    DetermineDictionary(name);
    if (!dict || dict->find(name) == dict->end()) return;
    showGesture(0, false);
    showGesture(1, false);
    if (auto* sparkle = EmitShineParticles::Instance()) sparkle->EmitTheParticles();
    GameManager* gm = gameManager();
    if (!gm) return;
    // The number and the type are stored together, because holdsGarmentOfThisBook later needs both
    // to match.
    gm->dressNum = name;
    DressType();
    setPageTouch(secondPage, false);
    setPageTouch(firstPage, false);
    if (auto* nav = GameNavigationController::Instance()) nav->PushPanel(GameState::ColorSelectionPanel);
}

void DressSelectionPanel::OnNextBtnClicked() {
    // Without a garment of this book the colour screen would lead to a cutting screen with nothing
    // to cut: Next is hidden then, and does nothing if it is reached all the same.
    if (!holdsGarmentOfThisBook()) return;
    screens::playClick();
    if (auto* nav = GameNavigationController::Instance()) nav->PushPanel(GameState::ColorSelectionPanel);
}

// ------------------------------------------------------------------ the book model

std::optional<DressSelectionPanel::Spread> DressSelectionPanel::spreadAt(const GameManager& gm, int pageCount) {
    const bool girl = gm.sectionSelected == Section::Girl;
    switch (pageCount) {
        // Only the first spread differs in type between the books, Frocks or Tops; the other three
        // share their type names and differ in the list alone.
        case 0:
            return girl ? Spread{"Frocks", &gm.GirlFrockDictionary} : Spread{"Tops", &gm.BoyTopsDictionary};
        case 4:
            return Spread{"Shirts", girl ? &gm.GirlShirtDictionary : &gm.BoyShirtDictionary};
        case 8:
            return Spread{"Shorts", girl ? &gm.GirlShortDictionary : &gm.BoyShortDictionary};
        case 12:
            return Spread{"Pants", girl ? &gm.GirlPantsDictionary : &gm.BoyPantsDictionary};
        default:
            return std::nullopt;
    }
}

void DressSelectionPanel::DetermineDictionary(const std::string& /*name*/) {
    GameManager* gm = gameManager();
    if (!gm) return;
    // The pressed name plays no part: the open spread alone decides the list. A count without a
    // spread leaves dict as it was.
    if (auto spread = spreadAt(*gm, pageCount)) dict = spread->dict;
}

void DressSelectionPanel::DressType() {
    GameManager* gm = gameManager();
    if (!gm) return;
    if (auto spread = spreadAt(*gm, pageCount)) gm->dressType = spread->dressType;
}

bool DressSelectionPanel::holdsGarmentOfThisBook() const {
    GameManager* gm = gameManager();
    if (!gm) return false;
    // Looks for the spread with the stored type, then for the number in that spread's list. A
    // stored "Tops" under the girl's section matches none of Frocks, Shirts, Shorts and Pants, so
    // the answer is false.
    for (int page = 0; page <= 12; page += 4) {
        auto spread = spreadAt(*gm, page);
        if (spread && gm->dressType == spread->dressType) return spread->dict->count(gm->dressNum) > 0;
    }
    return false;
}

// ------------------------------------------------------------------ timed sequences

qe::Task DressSelectionPanel::BookOpeningAnimation() {
    co_await wait(kOpeningFirstWait);
    setBook(1);
    co_await wait(kHalfOpenWait);
    PlayPageTurnSound();
    setBook(2);
    GameManager* gm = gameManager();
    if (gm && gm->sectionSelected == Section::Boy)
        startSequence(AllPageAnimationBoy());
    else
        startSequence(AllPageAnimationGirl());
}

// The six wrappers are plain functions that hand back the shared coroutine's task. They pass
// pointers to the panel's own arrays, which must therefore outlive the sequence, as it reads them
// after every wait.
qe::Task DressSelectionPanel::AllPageAnimationGirl() {
    return AllPageAnimation(&firstPageTex, &secondPageTex, &halfText);
}
qe::Task DressSelectionPanel::AllPageAnimationBoy() {
    return AllPageAnimation(&boyfirstPageTex, &boysecondPageTex, &boyhalfText);
}
qe::Task DressSelectionPanel::GirlFirstPageAnimation() {
    return FirstPageAnimation(&firstPageTex, &secondPageTex, &halfText);
}
qe::Task DressSelectionPanel::BoyFirstPageAnimation() {
    return FirstPageAnimation(&boyfirstPageTex, &boysecondPageTex, &boyhalfText);
}
qe::Task DressSelectionPanel::GirlSecondPageAnimation() {
    return SecondPageAnimation(&firstPageTex, &secondPageTex, &halfText);
}
qe::Task DressSelectionPanel::BoySecondPageAnimation() {
    return SecondPageAnimation(&boyfirstPageTex, &boysecondPageTex, &boyhalfText);
}

// The riffle: the right-page frames backwards from 12 to 0, three backward turns in a row.
qe::Task DressSelectionPanel::AllPageAnimation(const std::vector<qe::Picture*>* F, const std::vector<qe::Picture*>* S,
                                               const std::vector<qe::Picture*>* H) {
    // Twelve waits of 0.08 s make the riffle last about 0.96 s. It leaves pageCount and textCount
    // alone and ends on right frame 0 and left page 0, which fits their starting value of 0.
    PlayPageTurnSound();
    setRight(*S, 12);
    co_await wait(kRiffleStep);
    setRight(*S, 11);
    setLeft(*H, 2);
    co_await wait(kRiffleStep);
    setRight(*S, 10);
    co_await wait(kRiffleStep);
    setLeft(*F, 2);
    setRight(*S, 9);
    co_await wait(kRiffleStep);
    setRight(*S, 8);
    PlayPageTurnSound();
    co_await wait(kRiffleStep);
    setRight(*S, 7);
    setLeft(*H, 1);
    co_await wait(kRiffleStep);
    setRight(*S, 6);
    co_await wait(kRiffleStep);
    setLeft(*F, 1);
    setRight(*S, 5);
    co_await wait(kRiffleStep);
    setRight(*S, 4);
    PlayPageTurnSound();
    co_await wait(kRiffleStep);
    setRight(*S, 3);
    setLeft(*H, 0);
    co_await wait(kRiffleStep);
    setRight(*S, 2);
    co_await wait(kRiffleStep);
    setLeft(*F, 0);
    setRight(*S, 1);
    co_await wait(kRiffleStep);
    setRight(*S, 0);
    // Garments can be tapped only now that the first spread lies at rest.
    if (dressColiider) dressColiider->setActive(true);
}

// Backward turn, from spread t to spread t - 1. The counters move first.
qe::Task DressSelectionPanel::FirstPageAnimation(const std::vector<qe::Picture*>* F, const std::vector<qe::Picture*>* S,
                                                 const std::vector<qe::Picture*>* H) {
    // The first spread has nothing before it. From spread 2 (pageCount 8, textCount 2) the
    // counters become 4 and 1; the left page shows half 2, then page 1, while the right runs
    // through frames 7, 6, 5 and 4.
    if (pageCount < 4) co_return;
    textCount -= 1;
    pageCount -= 4;
    // Must come after the counters have moved, because ActiveGesture chooses its case from
    // pageCount. Its 1.5 s delay outlasts the four waits of 0.15 s, so the pages open to touch
    // once the turn is over.
    startSequence(ActiveGesture());
    PlayPageTurnSound();
    setLeft(*H, textCount + 1);
    co_await wait(kTurnStep);
    if (dressColiider) dressColiider->setActive(false);
    setLeft(*F, textCount);
    setRight(*S, pageCount + 3);
    co_await wait(kTurnStep);
    setRight(*S, pageCount + 2);
    co_await wait(kTurnStep);
    setRight(*S, pageCount + 1);
    co_await wait(kTurnStep);
    setRight(*S, pageCount);
    if (dressColiider) dressColiider->setActive(true);
}

// Forward turn, from spread t to spread t + 1. The counters move at the end.
qe::Task DressSelectionPanel::SecondPageAnimation(const std::vector<qe::Picture*>* F,
                                                  const std::vector<qe::Picture*>* S,
                                                  const std::vector<qe::Picture*>* H) {
    // At 12 the last spread is open. From spread 1 (pageCount 4, textCount 1) the right page runs
    // through frames 5, 6 and 7, half 2 joins at frame 7, and the turn rests on left page 2 and
    // right frame 8.
    if (pageCount > 8) co_return;
    PlayPageTurnSound();
    co_await wait(kTurnStep);
    if (dressColiider) dressColiider->setActive(false);
    setRight(*S, pageCount + 1);
    co_await wait(kTurnStep);
    setRight(*S, pageCount + 2);
    co_await wait(kTurnStep);
    setRight(*S, pageCount + 3);
    setLeft(*H, textCount + 1);
    co_await wait(kTurnStep);
    setLeft(*F, textCount + 1);
    setRight(*S, pageCount + 4);
    if (dressColiider) dressColiider->setActive(true);
    // Moved last, since every index above is counted from the spread being left; the hand sequence
    // then sees the new spread.
    textCount += 1;
    pageCount += 4;
    startSequence(ActiveGesture());
}

// Shows the hand that fits the open spread and opens the pages that may be dragged there.
qe::Task DressSelectionPanel::ActiveGesture() {
    // The case is fixed before the wait, so the hand shown afterwards belongs to the spread that
    // was open when the sequence began.
    const char kase = pageCount == 0 ? 'A' : (pageCount == 4 || pageCount == 8) ? 'B' : 'C';
    // Hand 1 is left out on purpose of this reset: it belongs to the garments, not to page
    // turning.
    showGesture(0, false);
    showGesture(2, false);
    showGesture(3, false);
    co_await wait(kGestureDelay);
    if (kase == 'A') {
        showGesture(0, true);
        // Touch matches the turns' own limits: no way back from the first spread here, and no way
        // forward from the last one below.
        setPageTouch(firstPage, false);
        setPageTouch(secondPage, true);
    } else if (kase == 'B') {
        showGesture(2, true);
        setPageTouch(firstPage, true);
        setPageTouch(secondPage, true);
    } else {
        showGesture(3, true);
        setPageTouch(firstPage, true);
        setPageTouch(secondPage, false);
    }
}

// ------------------------------------------------------------------ helpers

namespace {
qe::Picture* pictureAt(const std::vector<qe::Picture*>& pictures, int index, const qe::Component& who,
                       const char* what) {
    // An index outside the array logs an error and gives nullptr, on which the setters keep the
    // picture already shown. A null entry inside the array also gives nullptr, but without a log.
    if (index >= 0 && size_t(index) < pictures.size()) return pictures[size_t(index)];
    who.logError(std::string("no ") + what + " picture " + std::to_string(index));
    return nullptr;
}
}  // namespace

void DressSelectionPanel::setLeft(const std::vector<qe::Picture*>& pictures, int index) {
    qe::Picture* p = pictureAt(pictures, index, *this, "left-page");
    if (p && firstPage) firstPage->setPicture(p);
}

void DressSelectionPanel::setRight(const std::vector<qe::Picture*>& pictures, int index) {
    qe::Picture* p = pictureAt(pictures, index, *this, "right-page");
    if (p && secondPage) secondPage->setPicture(p);
}

void DressSelectionPanel::setBook(int index) {
    qe::Picture* p = pictureAt(bookTex, index, *this, "book");
    if (!p || !_book) return;
    _book->setPicture(p);
    // The widget takes each book picture's own width and height, so the half-open and the open
    // book may differ in size.
    _book->size = {float(p->width()), float(p->height())};
}

void DressSelectionPanel::showGesture(size_t index, bool shown) {
    if (index < gestures.size() && gestures[index]) gestures[index]->setActive(shown);
}

void DressSelectionPanel::setPageTouch(qe::PictureWidget* page, bool on) {
    if (!page) return;
    if (auto* area = page->object()->get<qe::TouchArea>()) area->setEnabled(on);
}

bool DressSelectionPanel::pageTouchOn(qe::PictureWidget* page) const {
    if (!page) return false;
    auto* area = page->object()->get<qe::TouchArea>();
    // The touch area's enabled flag doubles as the turn lock that the drag handlers test; a page
    // without an area counts as locked.
    return area && area->enabled();
}

void DressSelectionPanel::PlayPageTurnSound() {
    if (auto* sound = soundManager()) sound->PlayPageTurnSound();
}
