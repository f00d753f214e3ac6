#pragma once
// The chalk's tip script. On the cutting screen the player must touch the chalk dots "1" to "4"
// in the order of their numbers and close the outline on the first dot again; each dot reached
// turns green and the chalk line into it appears. Then the chalk goes home, vanishes and the
// cutting screen brings the scissors.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ReflectFwd.h"
#include "tools/ToolTip.h"

namespace qe {
class AudioClip;
class Object;
class TriggerArea;
}  // namespace qe
class Chalk : public ToolTip {
public:
    qe::AudioClip* chalkFX = nullptr;
    qe::Event onDone;  // the outline is closed and the chalk has gone: the screen brings the scissors

    static void describe(qe::TypeBuilder<Chalk>& t);
    std::string_view typeName() const override { return "Chalk"; }

    void start() override;
    void onTriggerEnter(qe::TriggerArea& other) override;
    void onTriggerExit(qe::TriggerArea& other) override;

private:
    qe::Task WaitBeforeDeactive();
};
