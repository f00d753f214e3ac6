/*
 * Builds the catalogue lists from a key range and a list name; nothing is stored between calls.
 */
#include "core/DataProvider.h"

namespace {
// Both ends are included: (1, 5, "GirlFrock") gives five items keyed "1" to "5". A first key above
// the last gives an empty map.
BaseItemMap makeList(int firstKey, int lastKey, const char* itemName) {
    BaseItemMap items;
    for (int key = firstKey; key <= lastKey; ++key) {
        std::string id = std::to_string(key);
        // The same text is the map key and the item's own id, so the two agree.
        items.emplace(id, BaseItem(id, itemName));
    }
    return items;
}
}  // namespace

BaseItemMap DataProvider::GetButtonList() {
    return makeList(0, 5, "Button");
}
BaseItemMap DataProvider::GetPatchList() {
    return makeList(0, 6, "Patch");
}
BaseItemMap DataProvider::GetDressColorList() {
    return makeList(0, 5, "DressColor");
}
BaseItemMap DataProvider::GetGirlFrockList() {
    return makeList(1, 5, "GirlFrock");
}
BaseItemMap DataProvider::GetGirlShirtList() {
    return makeList(1, 5, "GirlShirt");
}
BaseItemMap DataProvider::GetGirlShortList() {
    return makeList(1, 5, "GirlShort");
}
BaseItemMap DataProvider::GetGirlPantsList() {
    return makeList(1, 5, "GirlPants");
}
BaseItemMap DataProvider::GetBoyTopList() {
    return makeList(1, 5, "BoyTop");
}
BaseItemMap DataProvider::GetBoyShirtList() {
    return makeList(1, 5, "BoyShirt");
}
BaseItemMap DataProvider::GetBoyShortList() {
    return makeList(1, 5, "BoyShort");
}
BaseItemMap DataProvider::GetBoyPantsList() {
    return makeList(1, 5, "BoyPants");
}
