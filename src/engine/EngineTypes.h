#pragma once
namespace qe {
class TypeRegistry;
// Registers the toolkit's component types (pictures, labels, touch areas, tweens...) by name.
void registerEngineTypes(TypeRegistry& registry);
}  // namespace qe
