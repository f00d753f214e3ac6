// When a windowed frame is drawn: play at the full rate, decorations alone at a slower rate, an
// unchanged screen not at all.
#include <gtest/gtest.h>

#include "app/FramePacer.h"

namespace {

using app::FramePacer;

TEST(FramePacer, DrawsPlayAtOnceDecorationsSlowerAndStillScreensNever) {
    // The cases read a look as play 1, decorations 10 and no particles; a change in one of these
    // values is what each case tests.
    const qe::SceneLook drawn{1, 10, false};
    const double interval = FramePacer::kDecorationInterval;
    struct Case {
        const char* what;
        bool touching;
        qe::SceneLook look;
        double after;  // seconds since the last drawn frame
        bool draw;
    } cases[] = {
        {"nothing changed", false, {1, 10, false}, 1.0, false},
        {"a finger down on a still screen", true, {1, 10, false}, 0.001, true},
        {"something of play moved", false, {2, 10, false}, 0.001, true},
        {"particles in flight", false, {1, 10, true}, 0.001, true},
        {"only decorations moved, too soon", false, {1, 11, false}, interval * 0.5, false},
        {"only decorations moved, their turn", false, {1, 11, false}, interval, true},
        {"decorations and play moved", false, {2, 11, false}, interval * 0.1, true},
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        // Each case gets its own pacer that drew at 100 s, so no case inherits another's state and
        // "after" is counted from that frame.
        pacer.drawn(drawn, 100.0);
        EXPECT_EQ(pacer.shouldDraw(c.touching, c.look, 100.0 + c.after), c.draw) << c.what;
    }
}

TEST(FramePacer, DecorationsComingToRestAreDrawnLessOftenThenNotAtAll) {
    const qe::SceneLook drawn{1, 10, false}, decorated{1, 11, false}, played{2, 11, false};
    const double interval = FramePacer::kDecorationInterval;
    struct Case {
        const char* what;
        // The pace stretches the wait for decorations: at 0.5 one interval is too soon and two are
        // enough, and at 0 even ten seconds bring no frame. Play and touch ignore the pace.
        float pace;
        bool touching;
        qe::SceneLook look;
        double after;
        bool draw;
    } cases[] = {
        {"slowing, at the awake turn", 0.5f, false, decorated, interval, false},
        {"slowing, at twice the interval", 0.5f, false, decorated, interval * 2, true},
        {"still", 0.0f, false, decorated, 10.0, false},
        {"still, play moved", 0.0f, false, played, 0.001, true},
        {"still, a finger down", 0.0f, true, decorated, 0.001, true},
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        pacer.drawn(drawn, 100.0);
        pacer.setDecorationPace(c.pace);
        EXPECT_EQ(pacer.shouldDraw(c.touching, c.look, 100.0 + c.after), c.draw) << c.what;
    }
}

TEST(FramePacer, DrawsTheFirstFrameAndAfterTheWindowWasSpoilt) {
    FramePacer pacer;
    const qe::SceneLook look{1, 1, false};
    // With no frame drawn yet there is no look to compare with, so the answer is yes even at time
    // 0.
    EXPECT_TRUE(pacer.shouldDraw(false, look, 0));
    pacer.drawn(look, 0);
    EXPECT_FALSE(pacer.shouldDraw(false, look, 5));
    // The look and the time stay the same as in the refused call above; only the invalidation
    // turns the answer to yes.
    pacer.invalidate();
    EXPECT_TRUE(pacer.shouldDraw(false, look, 5));
}

}  // namespace
