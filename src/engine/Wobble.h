#pragma once
// A wobble: the toolkit's short answer to a touch. Its object rocks about its own origin, swells
// and sways sideways (each as far as set), every swing smaller than the one before, and settles
// back exactly where it was. Play() starts it over from the same rest, so wobbles tapped one on
// another never drift. While it plays it sets the parts of its object's place it moves (rotation
// when it rocks, scale when it swells, position when it sways), so it goes on an object that
// nothing else moves in those parts meanwhile.
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace qe {

class Wobble : public Component {
public:
    float duration = 0.6f;  // seconds of game time
    float swings = 4;       // swings from one side to the other over the course
    float angle = 8;        // degrees of the first swing
    float swell = 0;        // extra size at the top of the first swing (0.1: a tenth larger)
    float sway = 0;         // pixels (of the parent) of the first swing sideways

    static void describe(TypeBuilder<Wobble>& t);
    std::string_view typeName() const override { return "Wobble"; }

    void Play();
    bool playing() const { return m_playing; }

    void update(float dt) override;
    // Hidden or switched off halfway, it is at rest at once.
    void onDisable() override;

    // The course at `u` (0 its start, 1 its end) of a wobble of `swings` swings: from -1 to 1,
    // 0 at both ends, each swing on the other side and smaller than the one before.
    static float swing(float u, float swings);

private:
    void pose(float s);
    void settle();

    bool m_playing = false;
    float m_time = 0;
    Vec3 m_restPosition, m_restScale{1, 1, 1};
    Quat m_restRotation;
};

}  // namespace qe
