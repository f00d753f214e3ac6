#include "screens/making/MakingScreenTypes.h"

#include "engine/Reflect.h"
#include "screens/making/DressCuttingPanel.h"
#include "screens/making/Needle.h"
#include "screens/making/SewingClothPattern.h"
#include "screens/making/SewingHint.h"
#include "screens/making/SewingPanel.h"

void registerMakingScreenTypes(qe::TypeRegistry& r) {
    r.add<DressCuttingPanel>("DressCuttingPanel");
    r.add<SewingPanel>("SewingPanel");
    r.add<Needle>("Needle");
    r.add<SewingClothPattern>("SewingClothPattern");
    r.add<SewingHint>("SewingHint");
}
