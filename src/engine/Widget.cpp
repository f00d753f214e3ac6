#include "engine/Widget.h"

namespace qe {

Material* Widget::defaultMaterial() {
    static Material shared;  // never changed: widgets that need another queue get their own copy
    return &shared;
}

}  // namespace qe
