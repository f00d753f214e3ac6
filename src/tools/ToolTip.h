#pragma once
// What the tip scripts of the drag tools (chalk, scissors, cleaner, iron) share: the sound service
// their loops play on; for the chalk and the scissors the circuit of dots "1" to "4" and back to the
// first, which ends with the tool let go of for good; for the cleaner and the iron the rubbing of
// the garment that fills the repair screen's bar.
#include <string_view>

#include "engine/Component.h"

class SoundManager;
namespace qe {
class Object;
class PictureWidget;
class TriggerArea;
}  // namespace qe

class ToolTip : public qe::Component {
protected:
    // The sound service, nullptr when the scene has none.
    static SoundManager* sound();

    // The dot's piece (its second child: a chalk line, a piece of cloth) when the dot is the next
    // of the circuit, the dot turned green; nullptr for a dot out of turn, and for a dot that is not
    // whole (logged, `piece` naming what it lacks). The first dot is renamed "5" on the way: the
    // circuit closes where it began.
    qe::Object* reachNextDot(qe::Object& dot, std::string_view piece);
    // No dot reached yet: the next is the first.
    bool atFirstDot() const { return m_nextDot == 1; }
    // The dot just reached closed the circuit.
    bool circuitClosed() const { return m_nextDot == kLastDot; }
    // Moves the circuit on to the following dot.
    void advance() { ++m_nextDot; }

    // Ends the finger's hold on the tool this tip sits on, for good: the tool glides home and its
    // touch area goes off. False, logged, when the tool lacks one of these; `tool` names it in the
    // message ("chalk").
    bool letGoOfTool(std::string_view tool);

    // One physics step of the tip on the garment (RepairProgress): the bar fills and the overlay
    // (`overlayField`: the stains, the wrinkles) fades. True once the bar is full; false for any
    // other contact, and for a missing bar or overlay (logged).
    bool rubStep(const qe::TriggerArea& other, qe::PictureWidget* progress, qe::PictureWidget* overlay,
                 std::string_view overlayField);
    // The garment is done: the tool glides home and the tip touches nothing more. False, logged,
    // when the tool or the tip lacks what that takes; `tool` names it in the message ("iron").
    bool stopRubbing(std::string_view tool);

private:
    static constexpr int kLastDot = 5;  // the first dot again, renamed
    int m_nextDot = 1;
};
