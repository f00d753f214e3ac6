#pragma once
// The world's own bookkeeping that components never see, shared by the files of World's frame
// (World.cpp, WorldPhysics.cpp, WorldSequences.cpp). Kept out of World.h so that a change to how
// sequences or the physics step are held rebuilds only these.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Task.h"
#include "engine/TriggerArea.h"
#include "engine/World.h"

namespace qe {

struct World::Sequence {
    Component* owner = nullptr;
    Task task;
    std::function<void()> call;  // a delayed call when set
    double until = 0;
    uint64_t frame = 0;
    bool killed = false;
    bool running = false;
};

struct World::StepScratch {
    std::vector<TriggerArea*> areas;
    std::vector<TriggerArea::Shape> shapes;
};

}  // namespace qe
