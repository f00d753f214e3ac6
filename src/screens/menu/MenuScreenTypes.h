#pragma once
// The component types of the menu screens and popups: loading, main menu, settings, rating,
// consent, privacy policy, the grown-ups' check and corner.
namespace qe {
class TypeRegistry;
}

// Registers the screens' types; BasePanel must be registered first.
void registerMenuScreenTypes(qe::TypeRegistry& registry);
// Back to a new process's state before a run.
void resetMenuScreenStatics();
