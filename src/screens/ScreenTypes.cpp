// What the layouts may name among the component types of src/screens itself (each folder below it
// has its own file), all in this one file: each type's describe() (declared in its header, written
// here) with the fields a layout may set and the handlers it may bind, in the order they are
// listed, and the registration that gives the type its name in layouts.
#include "screens/ScreenTypes.h"

#include "engine/FieldCodecs.h"
#include "engine/Wobble.h"
#include "screens/TapAnswer.h"
#include "screens/garment/GarmentScreenTypes.h"
#include "screens/making/MakingScreenTypes.h"
#include "screens/menu/MenuScreenTypes.h"
#include "screens/repair/RepairScreenTypes.h"
#include "screens/wardrobe/WardrobeScreenTypes.h"

void TapAnswer::describe(qe::TypeBuilder<TapAnswer>& t) {
    t.field("answer", &TapAnswer::answer);
    t.field("wobble", &TapAnswer::wobble);
    t.field("first", &TapAnswer::first);
    t.handler("OnTapped", &TapAnswer::OnTapped);
}

void registerScreenTypes(qe::TypeRegistry& r) {
    r.add<TapAnswer>("TapAnswer");
    registerMenuScreenTypes(r);
    registerGarmentScreenTypes(r);
    registerMakingScreenTypes(r);
    registerRepairScreenTypes(r);
    registerWardrobeScreenTypes(r);
}

void resetScreenStatics() {
    resetMenuScreenStatics();
}
