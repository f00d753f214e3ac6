#include "engine/RenderList.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/TouchArea.h"
#include "engine/Tween.h"
#include "engine/Widget.h"
#include "platform/Video.h"

namespace qe {

namespace {
// A tween that plays for ever on the object: what it moves is a decoration.
bool loopsForEver(const Object& o) {
    for (auto& cp : o.components()) {
        auto* t = dynamic_cast<const Tween*>(cp.get());
        if (t && t->live() && t->style != TweenStyle::Once) return true;
    }
    return false;
}
}  // namespace

void RenderList::collect(const std::vector<const Object*>& roots, std::vector<DrawItem>& out, uint8_t leftOut) {
    out.clear();
    struct Frame {
        const Object* o;
        Affine parent;
        float alpha;
        bool decoration;
    };
    std::vector<Frame> stack;
    // The stack gives back the last one pushed, so roots and children go on in reverse: for A, B
    // the push order is B, A, and A with all below it is visited first.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, Affine{}, 1.0f, false});
    size_t order = 0;
    while (!stack.empty()) {
        Frame f = stack.back();
        stack.pop_back();
        const Object* o = f.o;
        // Leaving here also drops everything below the object, since its children are pushed only
        // at the end of the loop body.
        if (!o->activeInHierarchy() || o->destroyed()) continue;
        if (leftOut & roleBit(o->role())) continue;
        Affine m = f.parent * o->localMatrix();
        float alpha = f.alpha * o->groupAlpha();
        // Inherited downwards: a widget under a looping object is a decoration too, even without a
        // tween of its own.
        bool decoration = f.decoration || loopsForEver(*o);
        for (auto& cp : o->components()) {
            auto* w = dynamic_cast<Widget*>(cp.get());
            // The widgets of one object share its transform and opacity; `order` numbers them in
            // visiting order.
            if (w && w->live()) out.push_back({w, m, alpha, order++, decoration});
        }
        const auto& children = o->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({it->get(), m, alpha, decoration});
    }
    // The render queue outranks depth: queue 1 with depth 9 is drawn before queue 2 with depth 0.
    // Full ties keep the visiting order because the sort is stable.
    std::stable_sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) {
        int qa = a.widget->renderQueue(), qb = b.widget->renderQueue();
        if (qa != qb) return qa < qb;
        return a.widget->depth < b.widget->depth;
    });
}

SceneLook RenderList::look(const std::vector<DrawItem>& items) {
    std::vector<ItemLook> looks;
    return look(items, looks);
}

namespace {
constexpr Box kWholeCanvas{0, 0, 1280, 720};

bool within(const Box& inner, const Box& outer) {
    return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

// A veil: a picture over the whole canvas whose object catches every touch on it (the dimmed
// backdrop of a modal panel). What lies beneath it plays no part until it goes.
bool veils(const DrawItem& it) {
    Box box;
    if (!it.widget->drawnBox(it.transform, box) || !within(kWholeCanvas, box)) return false;
    const TouchArea* area = it.widget->object() ? it.widget->object()->get<TouchArea>() : nullptr;
    if (!area || !area->live()) return false;
    const Affine& m = it.transform;
    const Box touched = Widget::placedBox(m, area->center - area->size * 0.5f, area->center + area->size * 0.5f);
    return within(kWholeCanvas, touched);
}

// Which items no change of theirs can show: those wholly under an opaque picture drawn later, and
// everything beneath a veil.
std::vector<char> unseenItems(Video& video, const std::vector<DrawItem>& items) {
    std::vector<char> unseen(items.size(), 0);
    std::vector<Box> covers;
    for (size_t i = items.size(); i-- > 0;) {
        const DrawItem& it = items[i];
        Box box;
        if (it.widget->drawnBox(it.transform, box)) {
            const Box seen{std::max(box.x0, kWholeCanvas.x0), std::max(box.y0, kWholeCanvas.y0),
                           std::min(box.x1, kWholeCanvas.x1), std::min(box.y1, kWholeCanvas.y1)};
            bool hidden = false;
            for (const Box& c : covers) hidden = hidden || (!seen.empty() && within(seen, c));
            if (hidden) {
                unseen[i] = 1;
                continue;
            }
        }
        if (veils(it)) {
            std::fill(unseen.begin(), unseen.begin() + std::ptrdiff_t(i), 1);
            break;
        }
        Box cover;
        if (it.widget->opaqueBox(video, it.transform, it.alpha, cover)) covers.push_back(cover);
    }
    return unseen;
}
}  // namespace

SceneLook RenderList::look(const std::vector<DrawItem>& items, std::vector<ItemLook>& looks, Video* video) {
    LookHash play, decoration;
    SceneLook out;
    looks.clear();
    looks.reserve(items.size());
    const std::vector<char> unseen = video ? unseenItems(*video, items) : std::vector<char>(items.size(), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        if (unseen[i]) {
            // Its place in the list still counts: a list that changes is drawn whole.
            ItemLook l;
            l.widget = it.widget;
            l.unseen = true;
            looks.push_back(l);
            play.add(it.widget);
            continue;
        }
        LookHash h;
        h.add(it.transform);
        h.add(it.alpha);
        ItemLook l;
        l.widget = it.widget;
        if (!it.widget->addLook(h)) out.moving = l.moving = true;
        l.hash = h.value();
        l.boxKnown = it.widget->drawnBox(it.transform, l.box);
        looks.push_back(l);
        LookHash& group = it.decoration ? decoration : play;
        group.add(it.widget);
        group.add(l.hash);
    }
    out.play = play.value();
    out.decoration = decoration.value();
    return out;
}

namespace {
// How much larger than the two boxes it joins the box round them may be for them to be drawn as one.
constexpr float kNearBoxesSlack = 1.25f;

float boxArea(const Box& b) {
    return b.empty() ? 0.0f : (b.x1 - b.x0) * (b.y1 - b.y0);
}
}  // namespace

std::optional<std::vector<Box>> RenderList::changedAreas(const std::vector<ItemLook>& before,
                                                         const std::vector<ItemLook>& after) {
    if (before.size() != after.size()) return std::nullopt;
    std::vector<Box> areas;
    auto add = [&](Box box) {
        // Beyond the canvas nothing is drawn.
        box = Box{std::max(box.x0, kWholeCanvas.x0), std::max(box.y0, kWholeCanvas.y0),
                  std::min(box.x1, kWholeCanvas.x1), std::min(box.y1, kWholeCanvas.y1)};
        if (box.empty()) return;
        // Boxes that meet become one, so that no pixel is drawn twice; so do boxes so near that the
        // box round both covers little more than they do (a row of garments scrolling): a pass of
        // its own costs the renderer more than the few pixels between them.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < areas.size(); ++i) {
                const Box& o = areas[i];
                if ((o.x1 >= box.x0 && o.x0 <= box.x1 && o.y1 >= box.y0 && o.y0 <= box.y1) ||
                    boxArea(o.united(box)) <= kNearBoxesSlack * (boxArea(o) + boxArea(box))) {
                    box = box.united(o);
                    areas.erase(areas.begin() + std::ptrdiff_t(i));
                    merged = true;
                    break;
                }
            }
        }
        areas.push_back(box);
    };
    for (size_t i = 0; i < after.size(); ++i) {
        const ItemLook& a = before[i];
        const ItemLook& b = after[i];
        if (a.widget != b.widget) return std::nullopt;
        // Unseen before and after: whatever it did, no pixel shows it. Gone under a cover or come
        // out from under one, the part of it that shows is drawn.
        if (a.unseen && b.unseen) continue;
        if (b.unseen) {
            if (!a.boxKnown) return std::nullopt;
            add(a.box);  // where it was before going under
            continue;
        }
        if (b.moving) return std::nullopt;
        if (a.unseen) {
            if (!b.boxKnown) return std::nullopt;
            add(b.box);
            continue;
        }
        if (a.hash == b.hash && a.boxKnown == b.boxKnown && a.box == b.box) continue;
        if (!a.boxKnown || !b.boxKnown) return std::nullopt;
        add(a.box.united(b.box));
    }
    return areas;
}

namespace {
constexpr Box kCanvas{0, 0, 1280, 720};

// Shared edges count as inside, so a picture exactly as large as the canvas covers it.
bool inside(const Box& inner, const Box& outer) {
    return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

// Draws back to front what is not wholly hidden under an opaque picture drawn later, and only
// what meets the area (all of it without one). With an opaque picture over the whole area the
// frame's clear is skipped too. The result is the same, pixel for pixel.
// The pictures the frame lacks are rasterised side by side first: those sure to show (no widget
// drawn later reaches over them); the drawing finds out about the others, one by one. In the
// background (while a window's renderer starts) all are begun: one that turns out hidden has cost
// no waiting.
void prepareLacking(Video& video, const std::vector<DrawItem>& items, const Box& region, bool inBackground) {
    std::vector<DrawPicture> lacking;
    // Runs parallel to `lacking`: at[k] is the item's place in `items`, needed to find what is
    // drawn after it.
    std::vector<size_t> at;
    for (size_t i = 0; i < items.size(); ++i) {
        DrawPicture d;
        if (items[i].widget->pictureDraw(items[i].transform, items[i].alpha, d) && video.lacks(d)) {
            lacking.push_back(d);
            at.push_back(i);
        }
    }
    // In the foreground a single picture gains nothing from being made side by side, so it is left
    // to the drawing; in the background even one is worth starting.
    if (lacking.size() < (inBackground ? 1u : 2u)) return;
    if (inBackground) return video.prepareInBackground(lacking);
    std::vector<DrawPicture> sure;
    for (size_t k = 0; k < lacking.size(); ++k) {
        const DrawItem& it = items[at[k]];
        Box box;
        bool shows = true;
        // A widget that cannot tell its box is taken as showing.
        if (it.widget->drawnBox(it.transform, box)) {
            const Box seen{std::max(box.x0, region.x0), std::max(box.y0, region.y0), std::min(box.x1, region.x1),
                           std::min(box.y1, region.y1)};
            shows = !seen.empty();
            for (size_t j = at[k] + 1; shows && j < items.size(); ++j) {
                Box over;
                // Any later widget whose box reaches over this one makes it unsure, opaque or not;
                // opacity is not asked here.
                shows = !items[j].widget->drawnBox(items[j].transform, over) || !inside(seen, over);
            }
        }
        if (shows) sure.push_back(lacking[k]);
    }
    video.prepare(sure);
}

void drawVisible(Video& video, const std::vector<DrawItem>& items, const Box* area) {
    const Box region = area ? *area : kCanvas;
    prepareLacking(video, items, region, false);
    std::vector<Box> covers;
    std::vector<char> shown(items.size(), 1);
    // Goes front to back, so `covers` holds just the opaque boxes of items drawn later than this
    // one. The decrement in the condition ends the loop properly for an unsigned index and an
    // empty list.
    for (size_t i = items.size(); i-- > 0;) {
        const DrawItem& it = items[i];
        Box box;
        if (it.widget->drawnBox(it.transform, box)) {
            // Pixels beyond the canvas (or the area) are clipped away anyway.
            const Box seen{std::max(box.x0, region.x0), std::max(box.y0, region.y0), std::min(box.x1, region.x1),
                           std::min(box.y1, region.y1)};
            if (seen.empty()) {
                shown[i] = 0;
                continue;
            }
            bool hidden = false;
            // One cover must hold the whole visible part: two opaque halves that hide it only
            // together do not count, and the item is still drawn.
            for (const Box& c : covers)
                if (inside(seen, c)) {
                    hidden = true;
                    break;
                }
            if (hidden) {
                shown[i] = 0;
                continue;
            }
        }
        Box cover;
        // Asked after the hidden test so that an item cannot hide itself. A hidden item adds no
        // cover, as what shows of it already lies within one.
        if (it.widget->opaqueBox(video, it.transform, it.alpha, cover)) covers.push_back(cover);
    }
    for (const Box& c : covers)
        if (inside(region, c)) {
            // Has to come before the first draw; one cover over the whole region is enough, since
            // its pixels replace whatever was there.
            video.skipClear();
            break;
        }
    for (size_t i = 0; i < items.size(); ++i)
        if (shown[i]) items[i].widget->draw(video, items[i].transform, items[i].alpha);
}
}  // namespace

void RenderList::draw(Video& video, const std::vector<DrawItem>& items) {
    drawVisible(video, items, nullptr);
}

void RenderList::prepareInBackground(Video& video, const std::vector<DrawItem>& items) {
    // Uses the full canvas, although in the background the region plays no part: the work is
    // handed over before visibility is looked at.
    prepareLacking(video, items, kCanvas, true);
}

void RenderList::draw(Video& video, const std::vector<DrawItem>& items, const Box& area) {
    drawVisible(video, items, &area);
}

}  // namespace qe
