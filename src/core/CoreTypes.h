#pragma once
// The component types of the application core, and the reset of their static state.
namespace qe {
class TypeRegistry;
}

// Registers BasePanel, GameNavigationController, Player, GameManager, SoundManager and
// EmitShineParticles by name (bases first).
void registerCoreTypes(qe::TypeRegistry& registry);

// Forgets every recorded instance and quitting flag of the core (navigation controller, game
// manager and sound singletons, sparkle effect), as in a new process.
void resetCoreStatics();
