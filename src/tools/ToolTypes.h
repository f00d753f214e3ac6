#pragma once
namespace qe {
class TypeRegistry;
}

// Registers the drag tools' components (ToolController, Chalk, Scissors, Cleaner, Iron,
// SetRenderQueue) by name.
void registerToolTypes(qe::TypeRegistry& registry);
