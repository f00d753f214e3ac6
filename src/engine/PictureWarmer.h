#pragma once
// Readies the pictures of screens that may come next while the current one stands still: each
// picture of a layout prototype is rasterised at the pixel size it will be drawn at (and each text
// set at its size), into the video's own caches, a few at a time, so that the screen's first frame
// finds them made.
#include <cstddef>
#include <variant>
#include <vector>

#include "platform/Math.h"
#include "platform/Video.h"

namespace qe {

class Object;

// A detached tree (a layout prototype) and the canvas transform of the object it will be shown under.
struct WarmTree {
    const Object* root = nullptr;
    Affine parent;
    bool operator==(const WarmTree& o) const {
        const Affine& a = parent;
        const Affine& b = o.parent;
        return root == o.root && a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
    }
};

class PictureWarmer {
public:
    // The trees whose pictures to ready, the likeliest first. The same trees as before keep the
    // progress made; other trees start over (pictures made already are found ready at once).
    void plan(const std::vector<WarmTree>& trees);
    // Readies pictures until about `budgetMs` of this machine's time is spent (a picture begun is
    // finished). Returns how many were made.
    std::size_t step(Video& video, double budgetMs);
    // There is a plan and every picture of it was looked at (since the video last let pictures go).
    bool done(const Video& video) const {
        return m_planned && m_next >= m_queue.size() && video.cacheStats().evictions == m_evictions;
    }

private:
    // Queue entries looked at together (their pictures rasterised side by side).
    static constexpr std::size_t kBatch = 5;
    std::vector<WarmTree> m_trees;
    std::vector<std::variant<DrawPicture, DrawText>> m_queue;
    std::size_t m_next = 0;
    bool m_planned = false;
    std::size_t m_evictions = 0;  // the video's count when the queue was last begun
};

}  // namespace qe
