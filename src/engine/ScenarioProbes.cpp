/*
 * Takes one answer out of the shared probes by name and id; a cleared id makes further resets do
 * nothing.
 */
#include "engine/ScenarioProbes.h"

#include <algorithm>

namespace qe {

void ProbeAnswer::reset() {
    if (m_id == 0) return;
    if (auto state = m_state.lock())
        if (auto it = state->byName.find(m_name); it != state->byName.end())
            std::erase_if(it->second, [&](const ProbeState::Given& g) { return g.id == m_id; });
    m_state.reset();
    m_id = 0;
}

}  // namespace qe
