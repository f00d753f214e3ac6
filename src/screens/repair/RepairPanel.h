#pragma once
// The repair screen: the player picks one of five worn garments from a popup, washes its stains
// out with the cleaner, irons its wrinkles away, sews on new buttons and a patch, and then sees
// the mended garment on a final screen with share, feedback, home and back buttons.
//
// The four steps sit on a main grid, always in this order: cleaner (0), iron (1), buttons (2),
// patches (3). A step's item becomes touchable, with a pointing hand on it, only when the step
// before it is done; the cleaner and the iron report their completion through
// ActiveNextTableItem, the buttons and patches come from two side grids. Every pick loads its
// picture by a path built from the pressed object's name ("Repair/Buttons/" + "3").
#include <cstdint>
#include <string>
#include <vector>

#include "core/BasePanel.h"
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace qe {
class Object;
class Picture;
class PictureWidget;
class TouchArea;
class TweenPosition;
}  // namespace qe

class RepairPanel : public BasePanel {
public:
    static constexpr const char* DRESS_PATH = "Repair/Dress/";
    static constexpr const char* BUTTONS_PATH = "Repair/Buttons/";
    static constexpr const char* PATCHES_PATH = "Repair/Patches/";
    static constexpr const char* TRASH_ITEM = "0";  // the grid item that takes the trim away again
    static constexpr int kGarmentCount = 5;
    static constexpr double kFirstItemDelay = 1.0;     // garment chosen -> cleaner item opens
    static constexpr double kProgressBarDelay = 0.2;   // cleaner item open -> progress bar shows
    static constexpr double kPatchesDelay = 2.0;       // first button -> patches item opens
    static constexpr float kShareButtonsDelay = 0.7f;  // buttons hidden while a share picture is taken

    qe::Object* finalScreen = nullptr;
    qe::Object* nextBtn = nullptr;
    qe::Object* settings = nullptr;
    qe::Object* buttons = nullptr;  // hidden while a share picture is taken
    qe::Object* logos = nullptr;    // shown instead of `buttons` on a share picture
    qe::Object* allGrids = nullptr;
    std::vector<qe::PictureWidget*> dress1Button;  // garment 0: elements 0 and 1
    qe::PictureWidget* dress2Button = nullptr;     // garment 1
    qe::PictureWidget* dress3Button = nullptr;     // garment 2
    std::vector<qe::PictureWidget*> dress4Button;  // garment 3: elements 0 and 1
    qe::PictureWidget* dress5Button = nullptr;     // garment 4
    std::vector<qe::PictureWidget*> patch;         // the patch picture of each garment, by number
    qe::PictureWidget* dress = nullptr;
    std::vector<qe::Object*> sideGrids;  // 0: the buttons grid, 1: the patches grid
    qe::Object* dressItems = nullptr;
    qe::TweenPosition* popUp = nullptr;
    qe::TweenPosition* mainGrid = nullptr;
    qe::TweenPosition* sideGridBG = nullptr;
    qe::Object* cleanerScreenItem = nullptr;
    qe::Object* ironScreenItem = nullptr;
    std::vector<qe::TouchArea*> mainGridItems;  // in step order, all off at first
    std::vector<qe::Object*> _gesture;          // the pointing hands of the main-grid items
    qe::Object* progressBar = nullptr;
    int32_t dressNum = 0;
    bool Once = false;

    // Each garment has its own stains and wrinkles drawn to lie over it ("Repair/Dress/3/Stains",
    // "Repair/Dress/3/Wrinkles"); when these are set, choosing a garment loads its pair onto them.
    qe::PictureWidget* dressStains = nullptr;
    qe::PictureWidget* dressWrinkles = nullptr;

    static void describe(qe::TypeBuilder<RepairPanel>& t);
    std::string_view typeName() const override { return "RepairPanel"; }
    void start() override;

    void OnDressSelection(qe::Object* pressed);
    void OnCleanerSelected(qe::Object* pressed);
    void OnIronSelected(qe::Object* pressed);
    void LoadSideGridItems(qe::Object* pressed);
    void OnButtonsGridItemsClicked(qe::Object* pressed);
    void OnPatchGridItemsClicked(qe::Object* pressed);
    void OnNextBtnClicked();
    void OnShareButtonClicked();
    // The share itself, once a grown-up has passed the check.
    void ShareNow();
    void OnFeedBackClicked();
    void OnHomeButtonClicked();
    void OnBacktoSelectionClicked();
    // Opens main-grid step `index`: its touch area goes on and its hint shows; step 2 also moves
    // the main grid aside and brings in the side grids' background.
    void ActiveNextTableItem(int index);
    void UnloadOtherGrids();
    void OnButtonsEnable();

    qe::Task WaitBeforeFirstItem();
    qe::Task ActivePatches();

private:
    // The last buttons and patch chosen (catalogue keys), kept with the mended garment.
    int chosenButtons = -1;
    int chosenPatch = -1;
    // The picture at a path under the asset root, or nullptr (the loader warns about a missing one).
    qe::Picture* load(const std::string& path) const;
    // The tool picked from the main grid: its hint goes, the tool shows, the item goes off.
    void selectTool(qe::Object* pressed, int hint, qe::Object* tool, const char* what);
    // The button picture widgets of the chosen garment (none for a number outside 0 to 4).
    std::vector<qe::PictureWidget*> chosenGarmentButtons() const;
    void playTrashOrClick(const qe::Object* pressed) const;
};
