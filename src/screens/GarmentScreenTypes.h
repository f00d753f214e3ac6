#pragma once
// The component types of the garment road's screens: pattern book, colour choice, cutting, sewing.
namespace qe {
class TypeRegistry;
}

// Registers the screens' types; BasePanel must be registered first.
void registerGarmentScreenTypes(qe::TypeRegistry& r);
