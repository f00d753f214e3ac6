#include "screens/garment/GarmentScreenTypes.h"

#include "engine/Reflect.h"
#include "screens/garment/ColorSelectionPanel.h"
#include "screens/garment/DressSelectionPanel.h"
#include "screens/garment/SelectionScreenPanel.h"

void registerGarmentScreenTypes(qe::TypeRegistry& r) {
    r.add<SelectionScreenPanel>("SelectionScreenPanel");
    r.add<DressSelectionPanel>("DressSelectionPanel");
    r.add<ColorSelectionPanel>("ColorSelectionPanel");
}
