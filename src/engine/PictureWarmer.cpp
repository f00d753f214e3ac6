#include "engine/PictureWarmer.h"

#include <chrono>

#include "engine/Object.h"
#include "engine/PictureWidget.h"

namespace qe {

namespace {
// The pictures of a tree that show when it goes live, as they will be drawn at rest: its switched
// on objects (the root counts as on: a prototype's own flag is off), their enabled picture widgets.
void gather(const Object& o, const Affine& parent, float alpha, std::vector<DrawPicture>& out,
            const std::optional<Color>& tint = std::nullopt) {
    const Affine m = parent * o.localMatrix();
    const float a = alpha * o.groupAlpha();
    for (auto& cp : o.components()) {
        auto* w = dynamic_cast<const PictureWidget*>(cp.get());
        DrawPicture d;
        if (!w || !w->enabled() || !w->restingDraw(m, a, d)) continue;
        if (tint) d.tint = {tint->r, tint->g, tint->b, 1};
        out.push_back(d);
    }
    for (auto& child : o.children())
        if (child->activeSelf()) gather(*child, m, a, out);
}
}  // namespace

void PictureWarmer::plan(const std::vector<WarmTree>& trees) {
    if (m_planned && trees == m_trees) return;
    m_planned = true;
    m_trees = trees;
    m_queue.clear();
    m_next = 0;
    for (const WarmTree& t : trees)
        if (t.root) gather(*t.root, t.parent, 1.0f, m_queue, t.rootTint);
}

std::size_t PictureWarmer::step(Video& video, double budgetMs) {
    using clock = std::chrono::steady_clock;
    const auto began = clock::now();
    // Pictures readied before may have been let go since: look at them all again.
    const std::size_t evictions = video.cacheStats().evictions;
    if (evictions != m_evictions) {
        m_evictions = evictions;
        m_next = 0;
    }
    std::size_t made = 0;
    while (m_next < m_queue.size() &&
           std::chrono::duration<double, std::milli>(clock::now() - began).count() < budgetMs) {
        if (video.warm(m_queue[m_next++]) == Video::Warmed::Made) ++made;
    }
    return made;
}

}  // namespace qe
