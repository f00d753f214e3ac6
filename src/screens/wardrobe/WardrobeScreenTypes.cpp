// What the layouts may name among the component types of src/screens/wardrobe, all in this one
// file: each type's describe() (declared in its header, written here) with the fields a layout may
// set and the handlers it may bind, in the order they are listed, and the registration that gives
// the type its name in layouts.
#include "screens/wardrobe/WardrobeScreenTypes.h"

#include "engine/AudioSource.h"
#include "engine/FieldCodecs.h"
#include "engine/Wobble.h"
#include "screens/wardrobe/FashionShow.h"
#include "screens/wardrobe/LookPicker.h"
#include "screens/wardrobe/StickerTray.h"
#include "screens/wardrobe/WardrobeBin.h"
#include "screens/wardrobe/WardrobeCharacter.h"
#include "screens/wardrobe/WardrobePanel.h"
#include "screens/wardrobe/WardrobeRail.h"
#include "screens/wardrobe/WardrobeStage.h"
#include "services/CaptureScreenShot.h"

// Takes in whatever BasePanel describes before adding its own. The strings are the names layouts
// write; renaming a member shows up here as a compile error, but a changed string only shows when
// a layout still uses the old one.
void WardrobePanel::describe(qe::TypeBuilder<WardrobePanel>& t) {
    t.inherits<BasePanel>();
    t.field("rail", &WardrobePanel::rail);
    t.field("girl", &WardrobePanel::girl);
    t.field("boy", &WardrobePanel::boy);
    t.field("bin", &WardrobePanel::bin);
    t.field("stage", &WardrobePanel::stage);
    t.field("stickers", &WardrobePanel::stickers);
    t.field("picker", &WardrobePanel::picker);
    t.field("lookButton", &WardrobePanel::lookButton);
    t.field("fashionShow", &WardrobePanel::fashionShow);
    t.field("empty", &WardrobePanel::empty);
    t.field("sounds", &WardrobePanel::sounds);
    t.field("swingSound", &WardrobePanel::swingSound);
    t.field("bumpSound", &WardrobePanel::bumpSound);
    t.field("twirlSound", &WardrobePanel::twirlSound);
    t.field("lookSound", &WardrobePanel::lookSound);
    t.field("stickSound", &WardrobePanel::stickSound);
    // Handlers are bound by name to member functions, so a layout can call these five without the
    // panel hooking up each button itself.
    t.handler("OnHomeButtonClicked", &WardrobePanel::OnHomeButtonClicked);
    t.handler("OnLookButtonClicked", &WardrobePanel::OnLookButtonClicked);
    t.handler("OnLookClosed", &WardrobePanel::OnLookClosed);
    t.handler("OnPlayButtonClicked", &WardrobePanel::OnPlayButtonClicked);
    t.handler("OnStagePressed", &WardrobePanel::OnStagePressed);
}

// Lists only the numbers that shape the rail. Its four callbacks are std::function members that a
// layout cannot fill, so code has to set them, and touches arrive through the overridden pointer
// methods, so no handlers are listed.
void WardrobeRail::describe(qe::TypeBuilder<WardrobeRail>& t) {
    // With the header's defaults and the rail at its start, hangers stand at -520, -330, -140, 50,
    // 240 and 430; the seventh, at 620, is past lastX. A layout that changes one of spacing,
    // firstX and lastX therefore changes how many garments fit on screen.
    t.field("spacing", &WardrobeRail::spacing);
    t.field("firstX", &WardrobeRail::firstX);
    t.field("lastX", &WardrobeRail::lastX);
    t.field("friction", &WardrobeRail::friction);
    t.field("garmentY", &WardrobeRail::garmentY);
    t.field("garmentBox", &WardrobeRail::garmentBox);
}

void WardrobeCharacter::describe(qe::TypeBuilder<WardrobeCharacter>& t) {
    t.field("character", &WardrobeCharacter::character);
    t.field("bottom", &WardrobeCharacter::bottom);
    t.field("top", &WardrobeCharacter::top);
    t.field("whole", &WardrobeCharacter::whole);
    t.field("body", &WardrobeCharacter::body);
    t.field("head", &WardrobeCharacter::head);
    t.field("hairBack", &WardrobeCharacter::hairBack);
    t.field("hairMid", &WardrobeCharacter::hairMid);
    t.field("hairFront", &WardrobeCharacter::hairFront);
    t.field("firstSkin", &WardrobeCharacter::firstSkin);
    t.field("firstHair", &WardrobeCharacter::firstHair);
    t.field("firstHairColour", &WardrobeCharacter::firstHairColour);
    t.field("twirlSeconds", &WardrobeCharacter::twirlSeconds);
}

// Unlike the rail and the stage, which override the component's pointer methods, the bin gets its
// garment's touches through the named handlers below, so the layout has to bind them.
void WardrobeBin::describe(qe::TypeBuilder<WardrobeBin>& t) {
    t.field("garment", &WardrobeBin::garment);
    t.field("wobble", &WardrobeBin::wobble);
    t.field("reach", &WardrobeBin::reach);
    t.field("garmentBox", &WardrobeBin::garmentBox);
    t.handler("OnBinTapped", &WardrobeBin::OnBinTapped);
    t.handler("OnGarmentTapped", &WardrobeBin::OnGarmentTapped);
    t.handler("OnGarmentDown", &WardrobeBin::OnGarmentDown);
    t.handler("OnGarmentDrag", &WardrobeBin::OnGarmentDrag);
    t.handler("OnGarmentUp", &WardrobeBin::OnGarmentUp);
}

// The hold time is the only thing a layout tunes here; the stage's callbacks are set from code. At
// 0 the hold counts as complete on the first update after the press.
void WardrobeStage::describe(qe::TypeBuilder<WardrobeStage>& t) {
    t.field("holdSeconds", &WardrobeStage::holdSeconds);
}

void StickerTray::describe(qe::TypeBuilder<StickerTray>& t) {
    t.field("slideSeconds", &StickerTray::slideSeconds);
}

// Nothing to set or bind, but the function still has to exist, as each registered type here
// supplies its own description.
void LookPicker::describe(qe::TypeBuilder<LookPicker>&) {}

void FashionShow::describe(qe::TypeBuilder<FashionShow>& t) {
    t.field("show", &FashionShow::show);
    t.field("curtainLeft", &FashionShow::curtainLeft);
    t.field("curtainRight", &FashionShow::curtainRight);
    t.field("lights", &FashionShow::lights);
    t.field("camera", &FashionShow::camera);
    t.field("openSeconds", &FashionShow::openSeconds);
    // Separate from the character's field of the same name: setting one in a layout leaves the
    // other alone.
    t.field("twirlSeconds", &FashionShow::twirlSeconds);
    t.field("curtainTravel", &FashionShow::curtainTravel);
    t.handler("Open", &FashionShow::Open);
}

// Each string is the type name a layout uses. For the rail and the stage it repeats what
// typeName() returns, so the two have to change together.
void registerWardrobeScreenTypes(qe::TypeRegistry& r) {
    r.add<WardrobePanel>("WardrobePanel");
    r.add<WardrobeRail>("WardrobeRail");
    r.add<WardrobeCharacter>("WardrobeCharacter");
    r.add<WardrobeBin>("WardrobeBin");
    r.add<WardrobeStage>("WardrobeStage");
    r.add<StickerTray>("StickerTray");
    r.add<LookPicker>("LookPicker");
    r.add<FashionShow>("FashionShow");
}
