// What the layouts may name among the component types of src/screens/repair, all in this one file:
// each type's describe() (declared in its header, written here) with the fields a layout may set
// and the handlers it may bind, in the order they are listed, and the registration that gives the
// type its name in layouts.
#include "screens/repair/RepairScreenTypes.h"

#include "engine/FieldCodecs.h"
#include "engine/PictureWidget.h"
#include "engine/TouchArea.h"
#include "engine/Tween.h"
#include "screens/repair/RepairPanel.h"

// The quoted strings are what layouts refer to, so a C++ member can be renamed freely while its
// string stays, but a changed string needs every layout that uses it changed too. chosenButtons
// and chosenPatch are left out, so a layout cannot preset them through this table and they start
// at -1.
void RepairPanel::describe(qe::TypeBuilder<RepairPanel>& t) {
    t.inherits<BasePanel>();
    t.field("finalScreen", &RepairPanel::finalScreen);
    t.field("nextBtn", &RepairPanel::nextBtn);
    t.field("settings", &RepairPanel::settings);
    t.field("buttons", &RepairPanel::buttons);
    t.field("logos", &RepairPanel::logos);
    t.field("allGrids", &RepairPanel::allGrids);
    // The numbers in these five names count from 1 while dressNum counts from 0: dress4Button
    // belongs to garment 3. Garments 0 and 3 take a list of two widgets, the others a single one.
    t.field("dress1Button", &RepairPanel::dress1Button);
    t.field("dress2Button", &RepairPanel::dress2Button);
    t.field("dress3Button", &RepairPanel::dress3Button);
    t.field("dress4Button", &RepairPanel::dress4Button);
    t.field("dress5Button", &RepairPanel::dress5Button);
    t.field("patch", &RepairPanel::patch);
    t.field("dress", &RepairPanel::dress);
    t.field("sideGrids", &RepairPanel::sideGrids);
    t.field("dressItems", &RepairPanel::dressItems);
    t.field("popUp", &RepairPanel::popUp);
    t.field("mainGrid", &RepairPanel::mainGrid);
    t.field("sideGridBG", &RepairPanel::sideGridBG);
    t.field("cleanerScreenItem", &RepairPanel::cleanerScreenItem);
    t.field("ironScreenItem", &RepairPanel::ironScreenItem);
    // The order of this list in the layout matters, because the position is the step number: entry
    // 2 must be the buttons item, the one that ActiveNextTableItem(2) opens.
    t.field("mainGridItems", &RepairPanel::mainGridItems);
    t.field("_gesture", &RepairPanel::_gesture);
    t.field("progressBar", &RepairPanel::progressBar);
    t.field("dressNum", &RepairPanel::dressNum);
    t.field("Once", &RepairPanel::Once);
    t.field("dressStains", &RepairPanel::dressStains);
    t.field("dressWrinkles", &RepairPanel::dressWrinkles);
    t.handler("OnDressSelection", &RepairPanel::OnDressSelection);
    t.handler("OnCleanerSelected", &RepairPanel::OnCleanerSelected);
    t.handler("OnIronSelected", &RepairPanel::OnIronSelected);
    // Unlike the other handlers, this one takes a number, the step to open and not the step just
    // done: the cleaner's completion passes 1, the iron's 2.
    t.handler("ActiveNextTableItem", &RepairPanel::ActiveNextTableItem);
    t.handler("LoadSideGridItems", &RepairPanel::LoadSideGridItems);
    t.handler("OnButtonsGridItemsClicked", &RepairPanel::OnButtonsGridItemsClicked);
    t.handler("OnPatchGridItemsClicked", &RepairPanel::OnPatchGridItemsClicked);
    t.handler("OnNextBtnClicked", &RepairPanel::OnNextBtnClicked);
    t.handler("OnShareButtonClicked", &RepairPanel::OnShareButtonClicked);
    t.handler("OnFeedBackClicked", &RepairPanel::OnFeedBackClicked);
    t.handler("OnHomeButtonClicked", &RepairPanel::OnHomeButtonClicked);
    t.handler("OnBacktoSelectionClicked", &RepairPanel::OnBacktoSelectionClicked);
    t.handler("UnloadOtherGrids", &RepairPanel::UnloadOtherGrids);
    t.handler("OnButtonsEnable", &RepairPanel::OnButtonsEnable);
}

void registerRepairScreenTypes(qe::TypeRegistry& registry) {
    registry.add<RepairPanel>("RepairPanel");
}
