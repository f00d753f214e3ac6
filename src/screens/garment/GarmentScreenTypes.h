#pragma once
// The component types of the garment-choice screens: the sections, the pattern book and the cloth
// colour.
namespace qe {
class TypeRegistry;
}

// Registers the screens' types; BasePanel must be registered first.
void registerGarmentScreenTypes(qe::TypeRegistry& registry);
