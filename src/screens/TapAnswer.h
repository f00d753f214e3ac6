#pragma once
// The game's answer to a tap on something that has nothing else to do. A toy of a screen (a hoop
// on the wall, a spool on the table) wobbles with a boing. A step that is not open yet (a greyed
// section, the scissors before the tape) shakes its head with a soft "not yet", and the step to
// take first nods, to show the way. The answer only moves pictures and plays a sound: it never
// navigates, sets a game-manager field or starts a tool.
#include <utility>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace qe {
class Wobble;
}

enum class TapAnswerKind { Toy = 0, NotYet = 1 };

template <>
struct qe::EnumNames<TapAnswerKind> {
    static constexpr std::pair<const char*, int> values[] = {{"Toy", 0}, {"NotYet", 1}};
};

class TapAnswer : public qe::Component {
public:
    TapAnswerKind answer = TapAnswerKind::Toy;
    qe::Wobble* wobble = nullptr;  // what wobbles (for NotYet: what shakes its head)
    qe::Wobble* first = nullptr;   // for NotYet: the step to take first, which nods; may be none

    static void describe(qe::TypeBuilder<TapAnswer>& t);
    std::string_view typeName() const override { return "TapAnswer"; }

    // Bound to the touch area that is tapped.
    void OnTapped();
};
