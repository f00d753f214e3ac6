#pragma once
// The component types of the making screens: cutting and sewing.
namespace qe {
class TypeRegistry;
}

// Registers the screens' types; BasePanel must be registered first.
void registerMakingScreenTypes(qe::TypeRegistry& registry);
