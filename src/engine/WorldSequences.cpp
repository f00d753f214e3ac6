// The world's timed sequences and delayed calls.
#include <algorithm>
#include <exception>

#include "engine/World.h"
#include "engine/WorldParts.h"
#include "platform/Log.h"

namespace qe {

// ---------------------------------------------------------------- sequences

namespace {
// Timed work runs only for a live component on a shown object.
bool shownAndLive(const Component* owner) {
    return owner && owner->object() && owner->object()->activeInHierarchy() && !owner->destroyed();
}
}  // namespace

// Takes the task over and runs its first step before returning, so everything up to the first wait
// has happened when the caller goes on. An invalid task is dropped without a word, a hidden
// owner's with a warning.
void World::startSequence(Component* owner, Task task) {
    if (!task.valid()) return;
    if (!shownAndLive(owner)) {
        log().warning("a timed sequence was started on a hidden object and does not run");
        return;
    }
    auto s = std::make_unique<Sequence>();
    s->owner = owner;
    s->task = std::move(task);
    Sequence* raw = s.get();
    // Listed before its first step, so a stopSequences() called from inside that step finds it.
    // The entry lives on the heap, so raw stays good when the step starts further sequences and
    // the list grows.
    m_sequences.push_back(std::move(s));
    resume(*raw);  // the first step runs at once
}

void World::invoke(Component* owner, double seconds, std::function<void()> call) {
    if (!shownAndLive(owner)) {
        log().warning("a delayed call was scheduled on a hidden object and does not run");
        return;
    }
    auto s = std::make_unique<Sequence>();
    s->owner = owner;
    s->call = std::move(call);
    // Scheduled at time 2.0 with 0.5 seconds, the call is due at 2.5. Zero or negative seconds are
    // due already, and the frame noted below then holds the call back until a later frame.
    s->until = m_time + seconds;
    s->frame = m_frame;  // never runs in the frame that scheduled it
    m_sequences.push_back(std::move(s));
}

void World::stopSequences(Component* owner) {
    for (auto& s : m_sequences)
        if (s->owner == owner) {
            s->killed = true;
            // A sequence that stops itself is still executing inside resume(), so its task must
            // not be destroyed under it; resume() lets go of it once the step returns.
            if (!s->running) s->task.reset();
        }
}

void World::killSequencesOf(Object* o) {
    for (auto& s : m_sequences)
        if (s->owner && s->owner->object() == o && !s->killed) {
            s->killed = true;
            if (!s->running) s->task.reset();
        }
}

size_t World::sequenceCount() const {
    size_t n = 0;
    for (auto& s : m_sequences)
        if (!s->killed) ++n;
    return n;
}

void World::resume(Sequence& s) {
    auto h = s.task.handle();
    s.running = true;
    h.resume();
    s.running = false;
    auto& p = h.promise();
    // Stamped after the step, so a wait begun in frame 10 is ready in frame 11 at the earliest.
    p.waitFrame = m_frame;
    // The exception waits in the promise; it is rethrown only to read its message and goes no
    // further than the log.
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            log().error(std::string("a timed sequence stopped with an error: ") + e.what());
        } catch (...) {
            log().error("a timed sequence stopped with an unknown error");
        }
        s.killed = true;
    }
    if (h.done()) s.killed = true;
    // Covers a sequence that finished, failed or was stopped during its own step. The promise goes
    // with the task, so nothing may read p after this.
    if (s.killed) s.task.reset();
}

// A hidden object counts as gone, a component that is merely switched off does not. The walk
// upwards catches an object that is not marked itself but hangs under a destroyed parent.
bool World::ownerGone(const Component* owner) {
    if (!owner || owner->m_destroyed || !owner->m_object || !owner->m_object->m_activeInHierarchy) return true;
    for (const Object* o = owner->m_object; o; o = o->m_parent)
        if (o->m_destroyed) return true;
    return false;
}

void World::kill(Sequence& s) {
    s.killed = true;
    if (!s.running) s.task.reset();
}

namespace {
// Game time is a sum of frame steps; a wait that ends exactly on a frame must not slip to the
// next one by a rounding error of that sum.
constexpr double kTimeTolerance = 1e-7;
}  // namespace

void World::runSequences() {
    // The count is fixed first: sequences started during this pass have already run their first
    // step and wait for the next pass.
    size_t n = m_sequences.size();
    for (size_t i = 0; i < n && i < m_sequences.size(); ++i) {
        Sequence& s = *m_sequences[i];
        if (s.killed) continue;
        // Destroyed during this frame (the object goes at its end): no further step runs.
        if (ownerGone(s.owner)) {
            kill(s);
            continue;
        }
        if (s.call) {
            if (s.frame < m_frame && m_time + kTimeTolerance >= s.until) {
                // Marked and moved out before it runs, so a call that throws is not tried again in
                // the next frame.
                s.killed = true;
                auto call = std::move(s.call);
                try {
                    call();
                } catch (const std::exception& e) {
                    log().error(std::string("a delayed call stopped with an error: ") + e.what());
                }
            }
            continue;
        }
        auto& p = s.task.handle().promise();
        bool ready = false;
        switch (p.waitKind) {
            case WaitKind::Seconds:
                ready = p.waitFrame < m_frame && m_time + kTimeTolerance >= p.waitUntil;
                break;
            case WaitKind::NextFrame:
                ready = p.waitFrame < m_frame;
                break;
            case WaitKind::None:
                ready = true;
                break;
            case WaitKind::EndOfFrame:
                ready = false;
                break;
        }
        if (ready) resume(s);
    }
}

bool World::hasEndOfFrameWaiters() const {
    // The order of the tests matters: a delayed call has no task, and a killed sequence may have
    // lost its own, so neither may be asked for a promise.
    for (auto& s : m_sequences)
        if (!s->killed && !s->call && s->task.valid() && s->task.handle().promise().waitKind == WaitKind::EndOfFrame)
            return true;
    return false;
}

}  // namespace qe
