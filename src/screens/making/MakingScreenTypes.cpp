// What the layouts may name among the component types of src/screens/making, all in this one file:
// each type's describe() (declared in its header, written here) with the fields a layout may set
// and the handlers it may bind, in the order they are listed, and the registration that gives the
// type its name in layouts.
#include "screens/making/MakingScreenTypes.h"

#include "engine/DragObject.h"
#include "engine/FieldCodecs.h"
#include "engine/PictureWidget.h"
#include "engine/Tween.h"
#include "screens/making/DressCuttingPanel.h"
#include "screens/making/Needle.h"
#include "screens/making/SewingClothPattern.h"
#include "screens/making/SewingHint.h"
#include "screens/making/SewingPanel.h"

// The strings are the names layouts use, so a C++ member can be renamed freely while its string
// stays, but changing a string breaks the layouts that use it. The parts LoadDress finds at run
// time, such as chalkDots, are left out because a layout has nothing to set there.
void DressCuttingPanel::describe(qe::TypeBuilder<DressCuttingPanel>& t) {
    t.inherits<BasePanel>();
    t.field("mainGridItems", &DressCuttingPanel::mainGridItems);
    t.field("mainGridItemsGesture", &DressCuttingPanel::mainGridItemsGesture);
    t.field("screenItems", &DressCuttingPanel::screenItems);
    t.field("frocks", &DressCuttingPanel::frocks);
    t.field("shirts", &DressCuttingPanel::shirts);
    t.field("shorts", &DressCuttingPanel::shorts);
    t.field("pants", &DressCuttingPanel::pants);
    t.field("tops", &DressCuttingPanel::tops);
    t.field("boyShirts", &DressCuttingPanel::boyShirts);
    t.field("boyShorts", &DressCuttingPanel::boyShorts);
    t.field("boyPants", &DressCuttingPanel::boyPants);
    t.field("bgCloth", &DressCuttingPanel::bgCloth);
    t.handler("OnChalkSelected", &DressCuttingPanel::OnChalkSelected);
    t.handler("OnScissorSelected", &DressCuttingPanel::OnScissorSelected);
    t.handler("OnNextBtnClicked", &DressCuttingPanel::OnNextBtnClicked);
    t.handler("ActiveScissor", &DressCuttingPanel::ActiveScissor);
    t.handler("ShowFinalDress", &DressCuttingPanel::ShowFinalDress);
}

// The cloth's press can be bound in two ways: as the pair OnClothPressed and OnClothReleased
// without arguments, or as OnClothPress with a bool that picks between them. ShareNow is not
// offered as a handler, so a layout reaches sharing only through OnShareButtonClicked and its
// grown-up question.
void SewingPanel::describe(qe::TypeBuilder<SewingPanel>& t) {
    t.inherits<BasePanel>();
    t.field("_cloth", &SewingPanel::_cloth);
    t.field("finalDress", &SewingPanel::finalDress);
    t.field("needle", &SewingPanel::needle);
    t.field("buttons", &SewingPanel::buttons);
    t.field("logos", &SewingPanel::logos);
    t.handler("OnClothPressed", &SewingPanel::OnClothPressed);
    t.handler("OnClothReleased", &SewingPanel::OnClothReleased);
    t.handler("OnClothPress", &SewingPanel::OnClothPress);
    t.handler("OnShareButtonClicked", &SewingPanel::OnShareButtonClicked);
    t.handler("OnFeedBackClicked", &SewingPanel::OnFeedBackClicked);
    t.handler("OnHomeButtonClicked", &SewingPanel::OnHomeButtonClicked);
    t.handler("OnBacktoSelectionClicked", &SewingPanel::OnBacktoSelectionClicked);
    t.handler("OnButtonsEnable", &SewingPanel::OnButtonsEnable);
}

// No handlers are listed, because the needle is driven by its trigger area. The order of
// dottedLines matters: sewSeam picks the entry by dot number, so dot "3" colours the third one.
void Needle::describe(qe::TypeBuilder<Needle>& t) {
    t.field("dottedLines", &Needle::dottedLines);
    t.field("_cloth", &Needle::_cloth);
    t.field("verticalGesture", &Needle::verticalGesture);
    t.field("horizontalGesture", &Needle::horizontalGesture);
    t.field("_machine", &Needle::_machine);
    t.field("finalDress", &Needle::finalDress);
    t.field("finalScreen", &Needle::finalScreen);
    t.field("settings", &Needle::settings);
    t.field("sewingFX", &Needle::sewingFX);
}

// The garment key is joined straight onto layoutFolder, so a value set by a layout must end with
// its slash, as the default does.
void SewingClothPattern::describe(qe::TypeBuilder<SewingClothPattern>& t) {
    t.field("needlePoint", &SewingClothPattern::needlePoint);
    t.field("layoutFolder", &SewingClothPattern::layoutFolder);
}

// The axis defaults to sideways, so the up-and-down hand has to set (0, 1) in its layout.
void SewingHint::describe(qe::TypeBuilder<SewingHint>& t) {
    t.field("needle", &SewingHint::needle);
    t.field("dots", &SewingHint::dots);
    t.field("axis", &SewingHint::axis);
    t.field("stroke", &SewingHint::stroke);
}

// A type added to this group needs both its describe() above and a line here, or layouts cannot
// name it.
void registerMakingScreenTypes(qe::TypeRegistry& r) {
    r.add<DressCuttingPanel>("DressCuttingPanel");
    r.add<SewingPanel>("SewingPanel");
    r.add<Needle>("Needle");
    r.add<SewingClothPattern>("SewingClothPattern");
    r.add<SewingHint>("SewingHint");
}
