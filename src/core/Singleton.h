#pragma once
// Base of the long-lived services (game manager, sound, screenshot and sharing): Instance() finds
// the one component of a type in the scene, or creates it when the scene has none.
//
//     class SoundManager : public Singleton<SoundManager> { ... };
//     if (auto* sound = Singleton<SoundManager>::Instance()) sound->PlayButtonClickSound();
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ReflectFwd.h"
#include "engine/World.h"
#include "platform/Log.h"

// The readable C++ name of a type ("GameManager").
template <class T>
std::string singletonTypeName() {
    int status = 0;
    char* readable = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && readable) ? readable : typeid(T).name();
    std::free(readable);
    return name;
}

template <class T>
class Singleton : public qe::Component {
public:
    // None once the last instance went away for this run; see applicationIsQuitting.
    static T* Instance();

    // The destruction step: no instance is handed out for the rest of the run.
    void onDestroy() override { applicationIsQuitting = true; }

    // Back to the state of a new process (the app calls it before each run).
    static void resetStatics() {
        std::lock_guard<std::mutex> guard(_lock);
        _instance = nullptr;
        s_instanceAlive.reset();
        applicationIsQuitting = false;
    }

protected:
    static inline T* _instance = nullptr;
    static inline std::mutex _lock;
    static inline bool applicationIsQuitting = false;

private:
    // Expires when the recorded component is gone (its object destroyed at the end of a frame).
    static inline std::weak_ptr<void> s_instanceAlive;
};

template <class T>
T* Singleton<T>::Instance() {
    qe::World* world = qe::World::current();
    const std::string name = singletonTypeName<T>();
    if (applicationIsQuitting) {
        if (world)
            world->log().warning("[Singleton] Instance '" + name +
                                 "' already destroyed on application quit. Won't create again - returning null.");
        return nullptr;
    }

    std::unique_ptr<qe::Object> created;
    T* result = nullptr;
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (_instance && !s_instanceAlive.expired()) return _instance;
        _instance = nullptr;
        s_instanceAlive.reset();
        if (!world) return nullptr;

        auto found = world->findComponents<T>();
        if (!found.empty()) {
            _instance = found.front();
            s_instanceAlive = _instance->lifeToken();
        }
        if (found.size() > 1) {
            world->log().error(
                "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning "
                "the scene might fix it.");
            return _instance;
        }
        if (!_instance) {
            // Made detached and recorded first: the new component's creation-time code, which runs
            // when the object enters the world below, already finds itself through Instance().
            created = std::make_unique<qe::Object>();
            _instance = created->template add<T>();
            s_instanceAlive = _instance->lifeToken();
            created->setName("(singleton) " + name);
            created->setSurvivesLoads(true);
            world->log().info("[Singleton] An instance of " + name + " is needed in the scene, so '" + created->name() +
                              "' was created to survive scene loads.");
        } else {
            world->log().info("[Singleton] Using instance already created: " + _instance->object()->name());
        }
        result = _instance;
    }
    if (created) world->adopt(std::move(created));
    return result;
}
