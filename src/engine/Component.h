#pragma once
// Base of everything that attaches to a scene object: toolkit widgets, physics areas and the game's
// scripts. Lifecycle, in the order the world calls it:
//   awake()      once, when the component first sits on an object that is active in the world
//   onEnable()   each time it becomes live (switched on, on an object active in the hierarchy)
//   start()      once, before its first update, only while live
//   update(dt)   every frame while live;  fixedUpdate() every 50 Hz physics step while live
//   onDisable()  each time it stops being live;  onDestroy() once, at the end of the frame of destroy()
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace qe {

class Object;
class World;
// Timed sequences (engine/Task.h, needed where a component writes one).
class Task;
struct WaitSeconds;
struct WaitNextFrame;
struct WaitEndOfFrame;
class TriggerArea;
class Picture;
class PictureWidget;

// What a component will change on one of the picture widgets of its tree once it is shown; what
// it leaves unset stays as it is (several components may each set a part).
// A picture on an object the component will make by itself as it opens (a rail's garments) has no
// widget yet: it names the object of the tree it will be made under and where it will sit in
// that object's frame, and gives its picture and size.
struct ComingPicture {
    const PictureWidget* widget = nullptr;
    Picture* picture = nullptr;                // nullptr: the widget's own
    Vec2 size{0, 0};                           // the size it will be given with it; 0: its own
    std::optional<Color> tint = std::nullopt;  // the colour it will be tinted with
    const Object* under = nullptr;             // without a widget: the object it will be made under
    Affine local{};                            // and its place in that object's frame
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object* object() const { return m_object; }
    World* world() const;
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Switched on and on an object that is active in the hierarchy.
    bool live() const;
    bool destroyed() const { return m_destroyed; }
    // The registered type name ("MainMenuPanel"); empty for unregistered helpers.
    virtual std::string_view typeName() const { return {}; }
    // Writes an error line to the run's log, led by the type name ("Chalk: the dot has no picture").
    // The one way a component reports what is wrong with its layout or its state; it goes to the
    // world it sits in, or to the current world while it sits in none yet.
    void logError(std::string_view what) const;

    // Lifecycle hooks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update(float /*deltaTime*/) {}
    virtual void fixedUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Trigger contacts, delivered to the live components of both objects at each physics step:
    // onTriggerEnter when an overlap begins, onTriggerStay on every step of the overlap (the first
    // one included, right after the start), onTriggerExit when it ends or an area is switched off.
    virtual void onTriggerEnter(TriggerArea& /*other*/) {}
    virtual void onTriggerStay(TriggerArea& /*other*/) {}
    virtual void onTriggerExit(TriggerArea& /*other*/) {}

    // Touches on this object's touch area, delivered to every live component of the object.
    virtual void onPointerPress(bool /*pressed*/) {}
    virtual void onPointerMove(Vec2 /*canvasDelta*/) {}
    virtual void onPointerClick() {}

    // The pictures this component will put on widgets of its tree by itself soon after it is shown
    // (a screen that sets its own pictures as it opens), the soonest first, so that they can be
    // readied before it shows.
    virtual void comingPictures(std::vector<ComingPicture>& /*out*/) const {}
    // The objects of its tree, switched off now, that this component will switch on by itself soon
    // after it is shown (a pointing hand that comes after a while).
    virtual void comingObjects(std::vector<const Object*>& /*out*/) const {}

    // A token that expires when the component is destroyed; event bindings hold it weakly.
    std::weak_ptr<void> lifeToken() const { return m_token; }

    // Timed sequences and delayed calls; both end when the object is hidden or destroyed.
    void startSequence(Task task);
    void invoke(float seconds, std::function<void()> call);
    void stopSequences();
    WaitSeconds wait(double seconds) const;
    WaitNextFrame nextFrame() const;
    WaitEndOfFrame endOfFrame() const;

private:
    friend class Object;
    friend class World;
    Object* m_object = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_liveNotified = false;  // onEnable has run without a matching onDisable
    bool m_destroyed = false;
    std::shared_ptr<char> m_token = std::make_shared<char>();
};

}  // namespace qe
