#pragma once
// The component types of the wardrobe: its screen, the rail, the character on the stage, the bin.
namespace qe {
class TypeRegistry;
}

// Registers the screen's types; BasePanel must be registered first.
void registerWardrobeScreenTypes(qe::TypeRegistry& registry);
