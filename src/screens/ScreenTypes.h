#pragma once
// The menu and garment-choice screens: their registration for layouts, and the few steps that
// nearly every handler of these screens begins with.
#include <string_view>

class GameNavigationController;

namespace qe {
class Component;
class TypeRegistry;
}  // namespace qe

// Registers every screen component of src/screens/menu and src/screens/garment, and the tap answer
// they share (after the core and service types, whose bases they use).
void registerScreenTypes(qe::TypeRegistry& registry);
// Back to a new process's state before a run.
void resetScreenStatics();

namespace screens {

// The button click of the sound service (nothing when the service is gone).
void playClick();
// The navigation controller; when there is none an error naming `who` is logged and nullptr comes back.
GameNavigationController* navigation(const qe::Component& who);
// The app's global output volume, 0..1 (1 when the run has no audio).
float globalVolume(const qe::Component& who);
void setGlobalVolume(const qe::Component& who, float volume);
// Writes an error line to the run's log, prefixed with the component's name.
void logError(const qe::Component& who, std::string_view text);

}  // namespace screens
