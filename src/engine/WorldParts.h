#pragma once
// The world's own bookkeeping that components never see, shared by the files of World's frame
// (World.cpp, WorldPhysics.cpp, WorldSequences.cpp). Kept out of World.h so that a change to how
// sequences or the physics step are held rebuilds only these.
#include <cstdint>
#include <functional>
#include <utility>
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
    // Where the areas were after each finger move since the last step, each change of place
    // once: a dragged area that crossed another, or rested on it only between two steps, has
    // touched it. At most kPassedLimit places; the latest count when there are more.
    static constexpr size_t kPassedLimit = 512;
    std::vector<std::pair<TriggerArea*, TriggerArea::Shape>> passed;
};

}  // namespace qe
