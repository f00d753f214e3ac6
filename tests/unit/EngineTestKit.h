#pragma once
// Small helpers shared by the engine's unit tests: a component that writes down every callback it
// gets, and a world that steps whole frames (logic, then the end of the frame) without drawing.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"

namespace enginetest {

// Writes "id.callback" into a shared journal for each lifecycle callback.
class Recorder : public qe::Component {
public:
    Recorder(std::vector<std::string>& journal, std::string id) : m_journal(journal), m_id(std::move(id)) {}
    ~Recorder() override = default;

    int updates = 0;
    int fixedUpdates = 0;
    bool recordUpdates = true;

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update(float) override {
        ++updates;
        if (recordUpdates) note("update");
    }
    void fixedUpdate() override { ++fixedUpdates; }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

private:
    void note(const char* what) { m_journal.push_back(m_id + "." + what); }
    std::vector<std::string>& m_journal;
    std::string m_id;
};

// A world without platform services that runs frames the way the game loop does.
class Stepper {
public:
    explicit Stepper(double fps = 60) : m_dt(1.0 / fps) {}
    qe::World world{qe::Services{}};

    void frame() { frameOf(m_dt); }
    void frameOf(double seconds) {
        world.frame(seconds);
        world.endFrame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    double dt() const { return m_dt; }

private:
    double m_dt;
};

// Entries of a journal that start with a prefix, in order.
inline std::vector<std::string> entriesOf(const std::vector<std::string>& journal, const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& e : journal)
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

}  // namespace enginetest
