#pragma once
// The repair screen's component types for layouts.

namespace qe {
class TypeRegistry;
}  // namespace qe

// Registers RepairPanel (after the core types, whose BasePanel it builds on).
void registerRepairScreenTypes(qe::TypeRegistry& registry);
