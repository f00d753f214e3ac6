// What the layouts may name among the component types of src/screens/garment, all in this one file:
// each type's describe() (declared in its header, written here) with the fields a layout may set
// and the handlers it may bind, in the order they are listed, and the registration that gives the
// type its name in layouts.
#include "screens/garment/GarmentScreenTypes.h"

#include "engine/FieldCodecs.h"
#include "engine/PictureWidget.h"
#include "engine/TouchArea.h"
#include "screens/garment/ColorSelectionPanel.h"
#include "screens/garment/DressSelectionPanel.h"
#include "screens/garment/SelectionScreenPanel.h"

void SelectionScreenPanel::describe(qe::TypeBuilder<SelectionScreenPanel>& t) {
    // BasePanel is named as the base here, which is why it has to be registered before these
    // panels.
    t.inherits<BasePanel>();
    // This list and _label run in parallel, both indexed by the section code, so a layout must
    // fill them in the same order and to the same length.
    t.field("unableSection", &SelectionScreenPanel::unableSection);
    t.field("_label", &SelectionScreenPanel::_label);
    t.field("nextBtn", &SelectionScreenPanel::nextBtn);
    t.handler("OnSectionClicked", &SelectionScreenPanel::OnSectionClicked);
    t.handler("UnableTheSection", &SelectionScreenPanel::UnableTheSection);
    t.handler("OnNextBtnClicked", &SelectionScreenPanel::OnNextBtnClicked);
}

void DressSelectionPanel::describe(qe::TypeBuilder<DressSelectionPanel>& t) {
    t.inherits<BasePanel>();
    t.field("firstPage", &DressSelectionPanel::firstPage);
    t.field("secondPage", &DressSelectionPanel::secondPage);
    t.field("_book", &DressSelectionPanel::_book);
    // The sequences reach left pages and halves 0 to 3 and right frames 0 to 12, so each book
    // needs 4, 13 and 4 pictures.
    t.field("firstPageTex", &DressSelectionPanel::firstPageTex);
    t.field("secondPageTex", &DressSelectionPanel::secondPageTex);
    t.field("halfText", &DressSelectionPanel::halfText);
    t.field("boyfirstPageTex", &DressSelectionPanel::boyfirstPageTex);
    t.field("boysecondPageTex", &DressSelectionPanel::boysecondPageTex);
    t.field("boyhalfText", &DressSelectionPanel::boyhalfText);
    t.field("bookTex", &DressSelectionPanel::bookTex);
    t.field("gestures", &DressSelectionPanel::gestures);
    t.field("dressColiider", &DressSelectionPanel::dressColiider);
    t.field("nextBtn", &DressSelectionPanel::nextBtn);
    // The two counters must agree, pageCount being four times textCount, as in 8 and 2. The riffle
    // ends on spread 0 whatever is set here, so only 0 and 0 fit the pictures it leaves.
    t.field("pageCount", &DressSelectionPanel::pageCount);
    t.field("textCount", &DressSelectionPanel::textCount);
    // Once and dict are not listed, as they are run state that the handlers fill.
    t.handler("FirstPageDrag", &DressSelectionPanel::FirstPageDrag);
    t.handler("SecondPageDrag", &DressSelectionPanel::SecondPageDrag);
    t.handler("OnDressSelected", &DressSelectionPanel::OnDressSelected);
    t.handler("OnNextBtnClicked", &DressSelectionPanel::OnNextBtnClicked);
}

void ColorSelectionPanel::describe(qe::TypeBuilder<ColorSelectionPanel>& t) {
    t.inherits<BasePanel>();
    // Only the first three entries are tinted when a colour is picked.
    t.field("_cloth", &ColorSelectionPanel::_cloth);
    t.field("_gesture", &ColorSelectionPanel::_gesture);
    t.field("mainGridItems", &ColorSelectionPanel::mainGridItems);
    t.field("tapeOnScreen", &ColorSelectionPanel::tapeOnScreen);
    t.field("scissorOnScreen", &ColorSelectionPanel::scissorOnScreen);
    // The handler receives the pressed object and reads the colour from its name, so renaming a
    // swatch in a layout changes or breaks its choice.
    t.handler("OnColorSelected", &ColorSelectionPanel::OnColorSelected);
    t.handler("OnTapeSelected", &ColorSelectionPanel::OnTapeSelected);
    t.handler("OnScissorSelected", &ColorSelectionPanel::OnScissorSelected);
    t.handler("OnNextBtnClicked", &ColorSelectionPanel::OnNextBtnClicked);
}

// For the pattern book and the colour panel the string repeats what typeName() returns; a change
// to one calls for the same change to the other.
void registerGarmentScreenTypes(qe::TypeRegistry& r) {
    r.add<SelectionScreenPanel>("SelectionScreenPanel");
    r.add<DressSelectionPanel>("DressSelectionPanel");
    r.add<ColorSelectionPanel>("ColorSelectionPanel");
}
