#include "screens/repair/RepairScreenTypes.h"

#include "engine/Reflect.h"
#include "screens/repair/RepairPanel.h"

void registerRepairScreenTypes(qe::TypeRegistry& registry) {
    registry.add<RepairPanel>("RepairPanel");
}
