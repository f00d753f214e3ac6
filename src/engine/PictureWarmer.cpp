#include "engine/PictureWarmer.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "engine/Label.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/Tween.h"

namespace qe {

namespace {
struct Placed {
    Affine matrix, largest;
    bool tweened;
    float alpha;
};

// The pictures of a tree that show when it goes live, as they will be drawn at rest: its switched
// on objects (the root counts as on: a prototype's own flag is off), their enabled picture widgets,
// and the pictures its components say they will put on those widgets.
// `largestParent`: the parent's transform at the largest size the scale tweens switched on above
// give it (`tweened`: there are some); a picture below one is drawn from a raster at that size.
void gather(const Object& o, const Affine& parent, const Affine& largestParent, bool tweened, float alpha,
            std::vector<std::variant<DrawPicture, DrawText>>& out, std::unordered_map<const Object*, Placed>& placed,
            std::vector<ComingPicture>& coming, std::vector<const Object*>& comingObjects) {
    const Affine m = parent * o.localMatrix();
    Affine largestLocal;
    tweened = largestLocalMatrix(o, largestLocal) || tweened;
    const Affine largest = largestParent * largestLocal;
    const float a = alpha * o.groupAlpha();
    placed[&o] = {m, largest, tweened, a};
    for (auto& cp : o.components()) {
        auto* w = dynamic_cast<const PictureWidget*>(cp.get());
        DrawPicture d;
        if (w && w->enabled() && w->restingDraw(m, a, d)) {
            out.push_back(d);
            if (tweened) {
                d.largestScale = largest.scale();
                out.push_back(d);
            }
        }
        auto* label = dynamic_cast<const Label*>(cp.get());
        DrawText t;
        if (label && label->enabled() && label->restingDraw(m, a, t)) out.push_back(std::move(t));
        if (cp->enabled()) {
            cp->comingPictures(coming);
            cp->comingObjects(comingObjects);
        }
    }
    for (auto& child : o.children())
        if (child->activeSelf()) gather(*child, m, largest, tweened, a, out, placed, coming, comingObjects);
}

void gather(const Object& root, const Affine& parent, std::vector<std::variant<DrawPicture, DrawText>>& out) {
    std::unordered_map<const Object*, Placed> placed;
    std::vector<ComingPicture> coming;
    std::vector<const Object*> comingObjects;
    gather(root, parent, parent, false, 1.0f, out, placed, coming, comingObjects);
    // The pictures coming first (a screen's own opening), then the objects switched on later.
    // Parts that components set on one widget make one look; a widget that will show one picture
    // after another keeps one look for each.
    std::vector<ComingPicture> merged;
    for (const ComingPicture& c : coming) {
        auto same = std::find_if(merged.begin(), merged.end(), [&](const ComingPicture& m) {
            const bool bothSized = m.size.x > 0 && c.size.x > 0;
            return c.widget && m.widget == c.widget && !(m.picture && c.picture) && !bothSized && !(m.tint && c.tint);
        });
        if (same == merged.end()) {
            merged.push_back(c);
            continue;
        }
        if (c.picture) same->picture = c.picture;
        if (c.size.x > 0 && c.size.y > 0) same->size = c.size;
        if (c.tint) same->tint = c.tint;
    }
    for (const ComingPicture& c : merged) {
        if (!c.widget) {
            // On an object still to be made: drawn as a widget at rest would be, untinted unless told.
            auto at = c.under ? placed.find(c.under) : placed.end();
            if (at == placed.end() || !c.picture) continue;
            const Color tint = c.tint.value_or(Color::white());
            DrawPicture d;
            d.picture = c.picture;
            d.transform = at->second.matrix * c.local;
            d.width = c.size.x;
            d.height = c.size.y;
            d.tint = {tint.r, tint.g, tint.b, 1};
            d.alpha = at->second.alpha * tint.a;
            if (d.alpha > 0.002f) out.push_back(d);
            continue;
        }
        if (!c.widget->enabled()) continue;
        auto at = placed.find(c.widget->object());
        if (at == placed.end()) continue;
        DrawPicture d;
        Picture* shown = c.picture ? c.picture : c.widget->picture;
        if (!c.widget->restingDraw(shown, c.size, at->second.matrix, at->second.alpha, d)) continue;
        if (c.tint) {
            d.tint = {c.tint->r, c.tint->g, c.tint->b, 1};
            d.alpha = at->second.alpha * c.widget->opacity * c.tint->a;
        }
        out.push_back(d);
    }
    // Objects switched on later, under a parent that shows (each once).
    for (size_t i = 0; i < comingObjects.size(); ++i) {
        const Object* o = comingObjects[i];
        auto at = o && o->parent() ? placed.find(o->parent()) : placed.end();
        if (at == placed.end() || placed.count(o)) continue;
        const Placed p = at->second;
        gather(*o, p.matrix, p.largest, p.tweened, p.alpha, out, placed, coming, comingObjects);
    }
}
}  // namespace

void PictureWarmer::plan(const std::vector<WarmTree>& trees) {
    if (m_planned && trees == m_trees) return;
    m_planned = true;
    m_trees = trees;
    m_queue.clear();
    m_next = 0;
    for (const WarmTree& t : trees)
        if (t.root) gather(*t.root, t.parent, m_queue);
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
        // The next few pictures are rasterised side by side, then readied one by one.
        std::vector<DrawPicture> batch;
        for (std::size_t i = m_next; i < m_queue.size() && batch.size() < kBatch; ++i)
            if (const auto* d = std::get_if<DrawPicture>(&m_queue[i])) batch.push_back(*d);
        video.prepare(batch, true);
        for (std::size_t n = 0; n < kBatch && m_next < m_queue.size(); ++n) {
            const auto& item = m_queue[m_next++];
            if (std::visit([&](const auto& d) { return video.warm(d); }, item) == Video::Warmed::Made) ++made;
        }
    }
    return made;
}

}  // namespace qe
