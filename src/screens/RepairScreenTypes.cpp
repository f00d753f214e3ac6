/*
 * Enters the repair panel in the type registry under its class name.
 */
#include "screens/RepairScreenTypes.h"

#include "engine/Reflect.h"
#include "screens/repair/RepairPanel.h"

void registerRepairScreenTypes(qe::TypeRegistry& registry) { registry.add<RepairPanel>("RepairPanel"); }
