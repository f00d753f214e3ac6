#pragma once
// The world: the scene tree, the frame loop, time, touches, physics and the timed sequences.
//
// Order inside one frame (frame()):
//   1. time advances (scaled by the time scale, standing still while paused)
//   2. touches and the back key are handed to the touch areas and their bound handlers
//   3. components that became live get start()
//   4. physics steps at a fixed 50 Hz of game time, with fixedUpdate() and trigger contacts
//      (an area a finger moved also counts where each move put it since the step before)
//   5. update() of every live component
//   6. timed sequences and delayed calls whose wait is over
// The caller then draws (if it wants a picture of this frame) and calls endFrame(), which runs
// the end-of-frame waiters and destroys what was destroyed during the frame.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "platform/Math.h"

namespace qe {

class Task;
class TriggerArea;
struct DrawItem;

class Log;
class Prefs;
class AssetLoader;
class Video;
class Audio;
class Links;
class Clipboard;
class SystemViewer;
class TouchArea;
class Widget;
class LayoutLibrary;
class Strings;
class ScenarioProbes;

// The platform services a run has. Owned by the application; the world only points at them.
struct Services {
    Log* log = nullptr;
    Prefs* prefs = nullptr;
    AssetLoader* assets = nullptr;
    Video* video = nullptr;
    Audio* audio = nullptr;
    Links* links = nullptr;
    Clipboard* clipboard = nullptr;
    SystemViewer* viewer = nullptr;
    LayoutLibrary* layouts = nullptr;
    Strings* strings = nullptr;
    ScenarioProbes* probes = nullptr;  // what scenario scripts may ask (see ScenarioProbes.h)
    uint64_t seed = 1;
    // The seed alone decides what is random (a headless run, a given --seed): nothing is drawn
    // from the device, so a run repeats exactly.
    bool seedFixed = false;
    std::string picturesDir;  // the gallery's Pictures folder; empty: the user's own
};

struct PointerEvent {
    // Cancel: the system took the finger away (the window lost its focus or was hidden, the app
    // went to the background, the touch was cancelled): the press ends as a cancelled release,
    // never a tap, wherever the finger is.
    enum class Type { Down, Move, Up, Cancel } type;
    Vec2 position;  // canvas coordinates (a Cancel's is not used)
};

class World {
public:
    static constexpr double kFixedStep = 0.02;  // 50 Hz physics
    static constexpr int kMaxStepsPerFrame = 8;
    static constexpr float kDragThreshold = 8.0f;  // canvas pixels before a press counts as a drag

    explicit World(Services services);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the run in progress; the game's static look-ups search it.
    static World* current() { return s_current; }
    static void setCurrent(World* w) { s_current = w; }

    Services& services() { return m_services; }
    Log& log();

    // --- objects ---
    Object* createObject(std::string name, Object* parent = nullptr);
    // Takes a detached tree (for instance a fresh copy of a layout) into the world under parent.
    Object* adopt(std::unique_ptr<Object> tree, Object* parent = nullptr);
    void destroy(Object* object);     // at the end of the frame
    void destroyNow(Object* object);  // at once (teardown, tests)
    void destroy(Component* component);
    // Destroys every root that does not survive scene loads.
    void unloadScene();
    const std::vector<std::unique_ptr<Object>>& roots() const { return m_roots; }

    // Look-ups over objects that are active in the hierarchy (includeInactive widens them).
    Object* findByName(std::string_view name, bool includeInactive = false) const;
    Object* findByPath(std::string_view pathSuffix) const;
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    int countWithTag(std::string_view tag) const;
    void forEachObject(const std::function<void(Object&)>& fn, bool includeInactive = false) const;
    template <class T>
    T* findComponent(bool includeInactive = false) const {
        for (auto* c : m_components)
            if (c && (includeInactive || c->live()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* c : m_components)
            if (c && (includeInactive || c->live()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }

    // --- time ---
    double time() const { return m_time; }
    float deltaTime() const { return m_deltaTime; }
    double unscaledTime() const { return m_unscaledTime; }
    float timeScale() const { return m_timeScale; }
    void setTimeScale(float s) { m_timeScale = s < 0 ? 0 : s; }
    uint64_t frameCount() const { return m_frame; }
    // Frames that may pass between two drawn frames of one animation (a window drawing a
    // decorations-only screen at a slower rate); 1 when every frame of an animation is drawn.
    void setDrawSpacing(int frames) { m_drawSpacing = frames < 1 ? 1 : frames; }
    int drawSpacing() const { return m_drawSpacing; }
    // While paused (app in the background) no game time passes.
    void setPaused(bool p) { m_paused = p; }
    bool paused() const { return m_paused; }
    // Decorations (what tweens that loop for ever move) may rest while nobody touches the game:
    // at half pace after kDecorationsSlowAfter seconds, still after kDecorationsStillAfter; the
    // next finger down or back key wakes them. Off until asked for: a window asks (a tablet left
    // on a screen then costs almost nothing), a script may.
    static constexpr double kDecorationsSlowAfter = 10, kDecorationsStillAfter = 30;
    void setDecorationsRest(bool rest) { m_decorationsRest = rest; }
    // How fast decorations move now: 1 awake, 0.5 slowing, 0 still.
    float decorationPace() const;

    // --- input ---
    void pushPointer(PointerEvent e) { m_pointerQueue.push_back(e); }
    // Where the finger was last seen (canvas coordinates).
    Vec2 pointerPosition() const { return m_lastPointer; }
    void pressBackKey() { m_backQueued = true; }
    // The back key went down in this frame and nothing shown over the game took it.
    bool backKeyDown() const { return m_backThisFrame; }
    // What is shown over the whole game (a full-screen ad, as a platform's own ad does) can take
    // the back key for itself. When the key goes down, the takers of live owners are asked,
    // newest first, with the touches; the first one that takes it (returns true) ends it there,
    // and backKeyDown() stays false in that frame. A taker lasts as long as its owner.
    void takeBackKey(Component& owner, std::function<bool()> take);
    TouchArea* pressedArea() const { return m_pressed; }
    // A press ends without the finger when the pressed area's object is hidden (itself or an
    // ancestor) or destroyed, or the area itself is destroyed: the area then hears a cancelled
    // release (onPress up and onRelease, with EventArgs::cancelled; its object's components get
    // onPointerPress(false)), and the finger's later moves and lift go nowhere. The release comes
    // once the change that ended the press is complete. A Cancel pointer event ends the press the
    // same way. True while it is delivered.
    bool cancellingPress() const { return m_cancelling; }
    // The top-most switched-on touch area under a canvas point, or nullptr.
    TouchArea* hitTest(Vec2 canvasPoint) const;
    bool quitRequested() const { return m_quitRequested; }
    void requestQuit() { m_quitRequested = true; }
    // A fault in the game's data met during play (a layout compiled when first needed): the run
    // ends as a quit does, and the program stops with this message (the first one) and status 1.
    void stopForFault(const std::string& message) {
        if (m_fault.empty()) m_fault = message;
        m_quitRequested = true;
    }
    const std::string& fault() const { return m_fault; }

    // --- the picture ---
    // Objects of these roles (a set of roleBit()s), with everything below them, are neither drawn
    // nor touched while the set is not empty: the camera's photo leaves the screen's furniture out.
    void setLeftOut(uint8_t roles) { m_leftOut = roles; }
    uint8_t leftOut() const { return m_leftOut; }
    // The object or one of its ancestors has a role that is left out.
    bool isLeftOut(const Object& object) const;

    // --- frame ---
    void frame(double seconds);
    // Runs start() of every component that is live and has not started (a freshly loaded scene
    // is set up before its first frame is played).
    void startPending() { runStarts(); }
    void endFrame();
    bool hasEndOfFrameWaiters() const;
    // Widgets to draw, back to front, with their canvas transform and inherited opacity.
    using DrawItem = qe::DrawItem;
    void collectDrawables(std::vector<DrawItem>& out) const;
    void draw(Video& video) const;

    // --- used by components ---
    void startSequence(Component* owner, Task task);
    void invoke(Component* owner, double seconds, std::function<void()> call);
    void stopSequences(Component* owner);
    void registerTrigger(TriggerArea* area);
    void unregisterTrigger(TriggerArea* area);  // ends its contacts at once
    void onComponentAdded(Component* c);
    void objectActivationChanged(Object* o, bool nowActive);
    void componentEnabledChanged(Component* c);
    size_t sequenceCount() const;
    size_t contactCount() const { return m_contacts.size(); }

private:
    struct Sequence;     // a timed sequence or a delayed call (World.cpp)
    struct StepScratch;  // what one physics step reuses (WorldPhysics.cpp)
    struct Contact {
        TriggerArea* a;
        TriggerArea* b;
        uint64_t step;
        bool heardByB;  // b's components got the start (a's always hear first)
    };

    void goLive(Component* c);
    void goDead(Component* c);
    void runStarts();
    void physicsStep();
    // Notes where the trigger areas are after a finger's move, for the next physics step.
    void notePassedShapes();
    void dispatchPointer(const PointerEvent& e);
    // Drops the press of an area that goes away; its cancelled release follows outside any
    // activation change or touch dispatch in progress.
    void pressLost();
    void deliverLostPress();
    // While an activation change or a touch dispatch is in progress, a press that ends waits for
    // its cancelled release until the outermost one is over: the handlers then meet a settled scene.
    struct TouchScope {
        World& world;
        explicit TouchScope(World& w) : world(w) { ++world.m_touchScopes; }
        ~TouchScope() {
            if (--world.m_touchScopes == 0 && world.m_lostPress) world.deliverLostPress();
        }
        TouchScope(const TouchScope&) = delete;
        TouchScope& operator=(const TouchScope&) = delete;
    };
    void runSequences();
    void resume(Sequence& s);
    void killSequencesOf(Object* o);
    void finishDestroy(Object* o);
    void forget(Object* o);
    void dropForgotten();
    void endContactsOf(TriggerArea* area);
    void endContact(const Contact& c);
    size_t findContact(const TriggerArea* a, const TriggerArea* b) const;
    // The owner of a sequence is destroyed (or under a destroyed object) or hidden.
    static bool ownerGone(const Component* owner);
    void kill(Sequence& s);

    static World* s_current;
    Services m_services;
    std::vector<std::unique_ptr<Object>> m_roots;
    std::vector<Component*> m_components;  // every component of the world, creation order
    std::vector<Component*> m_pendingStart;
    std::vector<Object*> m_pendingDestroy;
    std::vector<Component*> m_pendingComponentDestroy;
    std::vector<std::unique_ptr<Sequence>> m_sequences;
    std::vector<TriggerArea*> m_triggers;
    std::vector<Contact> m_contacts;
    uint64_t m_contactsEnded = 0;  // counts removals, so a step knows when its indices went stale
    uint64_t m_triggersRemoved = 0;
    std::unique_ptr<StepScratch> m_step;
    uint64_t m_physicsStep = 0;

    double m_time = 0, m_unscaledTime = 0, m_fixedAccumulator = 0;
    float m_deltaTime = 0, m_timeScale = 1;
    uint64_t m_frame = 0;
    int m_drawSpacing = 1;
    bool m_paused = false;
    bool m_decorationsRest = false;
    double m_untouched = 0;  // seconds of game time since the last finger down or back key
    bool m_inFrame = false;

    std::deque<PointerEvent> m_pointerQueue;
    struct BackKeyTaker {
        Component* owner;
        std::weak_ptr<void> alive;
        std::function<bool()> take;
    };
    std::vector<BackKeyTaker> m_backKeyTakers;
    bool backKeyTaken();
    bool m_backQueued = false, m_backThisFrame = false;
    TouchArea* m_pressed = nullptr;
    TouchArea* m_lostPress = nullptr;  // waiting for its cancelled release
    std::weak_ptr<void> m_lostPressAlive;
    int m_touchScopes = 0;  // activation changes and touch dispatches in progress
    bool m_cancelling = false;
    bool m_closing = false;  // the world is being torn down: nobody hears anything any more
    Vec2 m_pressStart, m_lastPointer;
    bool m_dragging = false;
    bool m_quitRequested = false;
    std::string m_fault;
    uint8_t m_leftOut = 0;
};

}  // namespace qe
