#pragma once
// Lays out the active children of its object in rows (or columns) of equal cells.
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace qe {

class Grid : public Component {
public:
    float cellWidth = 100, cellHeight = 100;
    int perLine = 0;        // cells per row (0: one row)
    bool vertical = false;  // fill columns first
    bool centered = true;   // centre the block of cells on the object

    static void describe(TypeBuilder<Grid>& t);
    std::string_view typeName() const override { return "Grid"; }
    void start() override { reposition(); }
    void reposition();
};

}  // namespace qe
