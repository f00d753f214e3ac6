#pragma once
// The few steps that nearly every handler of the screens begins with.
class GameNavigationController;

namespace qe {
class Component;
}  // namespace qe

namespace screens {

// The button click of the sound service (nothing when the service is gone).
void playClick();
// The navigation controller; when there is none an error of `who` is logged and nullptr comes back.
GameNavigationController* navigation(const qe::Component& who);
// The app's global output volume, 0..1 (1 when the run has no audio).
float globalVolume(const qe::Component& who);
void setGlobalVolume(const qe::Component& who, float volume);

}  // namespace screens
