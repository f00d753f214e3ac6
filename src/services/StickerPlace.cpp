#include "services/StickerPlace.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace {

// The nearest point of the outline's edge to p.
qe::Vec2 nearestEdge(const GarmentOutline& outline, qe::Vec2 p) {
    const auto& pts = outline.points;
    qe::Vec2 best = pts.empty() ? p : pts.front();
    float bestD = std::numeric_limits<float>::max();
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        qe::Vec2 a = pts[j], b = pts[i], ab = b - a;
        float len2 = ab.x * ab.x + ab.y * ab.y;
        float t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
        qe::Vec2 q = a + ab * t;
        float d = (p - q).length();
        if (d < bestD) bestD = d, best = q;
    }
    return best;
}

// A point deep inside the garment (the one furthest from the edge on a grid): where a sticker
// that finds no room near the edge goes towards.
qe::Vec2 heart(const GarmentOutline& outline) {
    static std::unordered_map<const GarmentOutline*, qe::Vec2> known;
    if (auto it = known.find(&outline); it != known.end()) return it->second;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (qe::Vec2 p : outline.points)
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    qe::Vec2 best{(x0 + x1) / 2, (y0 + y1) / 2};
    float bestD = -1;
    for (float y = y0; y <= y1; y += 4)
        for (float x = x0; x <= x1; x += 4) {
            qe::Vec2 p{x, y};
            if (!insideOutline(outline, p)) continue;
            float d = (p - nearestEdge(outline, p)).length();
            if (d > bestD) bestD = d, best = p;
        }
    known[&outline] = best;
    return best;
}

}  // namespace

const GarmentOutline* outlineOf(std::string_view key) {
    for (const GarmentOutline& o : garmentOutlines())
        if (o.key == key) return &o;
    return nullptr;
}

bool insideOutline(const GarmentOutline& outline, qe::Vec2 p) {
    bool in = false;
    const auto& pts = outline.points;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
        if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
            p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
            in = !in;
    return in;
}

bool stickerInside(const GarmentOutline& outline, qe::Vec2 p, float radius) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || outline.points.size() < 3) return false;
    return insideOutline(outline, p) && (p - nearestEdge(outline, p)).length() >= radius;
}

std::optional<qe::Vec2> placeSticker(const GarmentOutline& outline, qe::Vec2 p, float radius) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || outline.points.size() < 3 || !insideOutline(outline, p))
        return std::nullopt;
    // Pushed in from the nearest edge, a few times over (a narrow part has two edges near).
    qe::Vec2 at = p;
    for (int round = 0; round < 6 && !stickerInside(outline, at, radius); ++round) {
        qe::Vec2 q = nearestEdge(outline, at), away = at - q;
        float d = away.length();
        if (d < 1e-3f || !insideOutline(outline, at)) break;
        qe::Vec2 next = q + away * ((radius + 0.5f) / d);
        if (!insideOutline(outline, next)) break;
        at = next;
    }
    if (stickerInside(outline, at, radius)) return at;
    // No room there: the first spot with room on the way to the garment's heart.
    qe::Vec2 h = heart(outline);
    for (int k = 1; k <= 40; ++k) {
        qe::Vec2 q = p + (h - p) * (float(k) / 40);
        if (stickerInside(outline, q, radius)) return q;
    }
    return std::nullopt;
}
