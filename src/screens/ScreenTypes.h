#pragma once
// Every screen component type, for layouts: each folder of screens registers its own, and the tap
// answer they share is registered here.
namespace qe {
class TypeRegistry;
}  // namespace qe

// Registers the screen components of every folder under src/screens (after the core and service
// types, whose bases they use).
void registerScreenTypes(qe::TypeRegistry& registry);
// Back to a new process's state before a run.
void resetScreenStatics();
