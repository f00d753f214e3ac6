#include "screens/ScreenTypes.h"

#include "engine/Reflect.h"
#include "screens/TapAnswer.h"
#include "screens/garment/GarmentScreenTypes.h"
#include "screens/making/MakingScreenTypes.h"
#include "screens/menu/MenuScreenTypes.h"
#include "screens/repair/RepairScreenTypes.h"
#include "screens/wardrobe/WardrobeScreenTypes.h"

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
