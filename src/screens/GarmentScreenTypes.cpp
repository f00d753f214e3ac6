/*
 * Enters the classes of pattern book, colour choice, cutting and sewing in the type registry. Each
 * string is the key its class is registered under, so renaming a class does not by itself change
 * the registered name.
 */
#include "screens/GarmentScreenTypes.h"

#include "engine/Reflect.h"
#include "screens/garment/ColorSelectionPanel.h"
#include "screens/garment/DressSelectionPanel.h"
#include "screens/making/DressCuttingPanel.h"
#include "screens/making/Needle.h"
#include "screens/making/SewingClothPattern.h"
#include "screens/making/SewingHint.h"
#include "screens/making/SewingPanel.h"

void registerGarmentScreenTypes(qe::TypeRegistry& r) {
    r.add<DressSelectionPanel>("DressSelectionPanel");
    r.add<ColorSelectionPanel>("ColorSelectionPanel");
    r.add<DressCuttingPanel>("DressCuttingPanel");
    r.add<SewingPanel>("SewingPanel");
    r.add<Needle>("Needle");
    r.add<SewingClothPattern>("SewingClothPattern");
    r.add<SewingHint>("SewingHint");
}
