/*
 * Places the active children of an object in equal cells, in child order, keeping each child's z.
 */
#include "engine/Grid.h"

#include "engine/Object.h"

namespace qe {

void Grid::reposition() {
    std::vector<Object*> items;
    for (auto& c : object()->children())
        if (c->activeSelf()) items.push_back(c.get());
    if (items.empty()) return;
    int n = int(items.size());
    int line = perLine > 0 ? perLine : n;
    // Rounds up, so a part-filled line counts: 7 items at 3 per line give (7 + 2) / 3 = 3 lines.
    int lines = (n + line - 1) / line;
    int cols = vertical ? lines : std::min(line, n);
    int rows = vertical ? std::min(line, n) : lines;
    // Three columns of 100 start at -100 and end at 100.
    float ox = centered ? -(float(cols) - 1) * cellWidth * 0.5f : 0;
    float oy = centered ? -(float(rows) - 1) * cellHeight * 0.5f : 0;
    for (int i = 0; i < n; ++i) {
        int a = i % line, b = i / line;
        int col = vertical ? b : a, row = vertical ? a : b;
        Vec3 p = items[size_t(i)]->localPosition();
        items[size_t(i)]->setLocalPosition({ox + float(col) * cellWidth, oy + float(row) * cellHeight, p.z});
    }
}

}  // namespace qe
