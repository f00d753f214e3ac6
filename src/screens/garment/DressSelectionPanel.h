#pragma once
// The pattern book: a book that opens by itself, riffles back to its first spread and then lets the
// player turn pages by dragging the left or the right page. Each spread shows the five garments of
// one type; tapping one records the garment type and number and goes on to the colour screen.
// The girl's and the boy's book differ in their pictures, their catalogue lists and the type of
// their first spread.
#include <optional>
#include <string>
#include <vector>

#include "core/BasePanel.h"
#include "core/GameManager.h"
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace qe {
class Object;
class Picture;
class PictureWidget;
}  // namespace qe

class DressSelectionPanel : public BasePanel {
public:
    // Flip-book timings of the book (seconds of game time).
    static constexpr double kOpeningFirstWait = 0.00001;
    static constexpr double kHalfOpenWait = 0.6;
    static constexpr double kRiffleStep = 0.08;
    static constexpr double kTurnStep = 0.15;
    static constexpr double kGestureDelay = 1.5;

    using Dictionary = decltype(GameManager::GirlFrockDictionary);

    qe::PictureWidget* firstPage = nullptr;   // the left page; a drag on it turns back
    qe::PictureWidget* secondPage = nullptr;  // the right page; a drag on it turns forward
    qe::PictureWidget* _book = nullptr;       // the book body behind the pages
    // The girl's book: left pages at rest, right-page frames (4k at rest, 4k+1..4k+3 turning),
    // left pages shown during a turn.
    std::vector<qe::Picture*> firstPageTex, secondPageTex, halfText;
    // The boy's book, the same three arrays.
    std::vector<qe::Picture*> boyfirstPageTex, boysecondPageTex, boyhalfText;
    // The opening book: 1 half open, 2 open (0 unused; the widget's first picture is the layout's).
    std::vector<qe::Picture*> bookTex;
    // Pointing hands: 0 drag the right page, 1 tap a garment, 2 drag either page, 3 drag the left page.
    std::vector<qe::Object*> gestures;
    qe::Object* dressColiider = nullptr;  // the layer carrying the five garment touch areas
    qe::Object* nextBtn = nullptr;
    int pageCount = 0;  // 4 x the open spread: the right-page frame at rest
    int textCount = 0;  // the open spread
    bool Once = false;  // the first forward drag of this visit has happened
    // The catalogue list of the open spread (owned by the game manager).
    const Dictionary* dict = nullptr;

    static void describe(qe::TypeBuilder<DressSelectionPanel>& t);
    std::string_view typeName() const override { return "DressSelectionPanel"; }
    void awake() override;
    // The opening book, then the first spread the riffle ends on and the pages it riffles through.
    void comingPictures(std::vector<qe::ComingPicture>& out) const override;
    // The pointing hands.
    void comingObjects(std::vector<const qe::Object*>& out) const override;

    void FirstPageDrag();
    void SecondPageDrag();
    void OnDressSelected(qe::Object* pressed);
    void OnNextBtnClicked();

    void DetermineDictionary(const std::string& name);
    void DressType();

    qe::Task BookOpeningAnimation();
    qe::Task AllPageAnimationGirl();
    qe::Task AllPageAnimationBoy();
    qe::Task GirlFirstPageAnimation();
    qe::Task BoyFirstPageAnimation();
    qe::Task GirlSecondPageAnimation();
    qe::Task BoySecondPageAnimation();
    qe::Task ActiveGesture();

private:
    // The sequences shared by the two books, run on one book's arrays.
    qe::Task AllPageAnimation(const std::vector<qe::Picture*>* F, const std::vector<qe::Picture*>* S,
                              const std::vector<qe::Picture*>* H);
    qe::Task FirstPageAnimation(const std::vector<qe::Picture*>* F, const std::vector<qe::Picture*>* S,
                                const std::vector<qe::Picture*>* H);
    qe::Task SecondPageAnimation(const std::vector<qe::Picture*>* F, const std::vector<qe::Picture*>* S,
                                 const std::vector<qe::Picture*>* H);
    void setLeft(const std::vector<qe::Picture*>& pictures, int index);
    void setRight(const std::vector<qe::Picture*>& pictures, int index);
    void setBook(int index);
    void showGesture(size_t index, bool shown);
    void setPageTouch(qe::PictureWidget* page, bool on);
    // A spread of a section's book: the garment type it writes and its catalogue list.
    struct Spread {
        const char* dressType;
        const Dictionary* dict;
    };
    // The spread at a pageCount (0, 4, 8, 12); none for any other count.
    static std::optional<Spread> spreadAt(const GameManager& gm, int pageCount);
    // The game manager holds a garment of this book (of its section): Next may lead on with it.
    bool holdsGarmentOfThisBook() const;
    bool pageTouchOn(qe::PictureWidget* page) const;
    void PlayPageTurnSound();
};
