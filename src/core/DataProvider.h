#pragma once
// The catalogue of everything the player can pick: eleven fixed lists, each a map from the item's
// key to the item. The screens name their pickable objects by these keys ("0".."5" for swatches,
// "1".."5" for garments) and look the pressed object's name up in the map.
#include <map>
#include <string>

#include "core/BaseItem.h"

// Keys are single decimal digits, so the map's order is their numeric order.
using BaseItemMap = std::map<std::string, BaseItem>;

class DataProvider {
public:
    // Each call builds a new map with new items.
    static BaseItemMap GetButtonList();      // "0".."5", "Button"
    static BaseItemMap GetPatchList();       // "0".."6", "Patch"
    static BaseItemMap GetDressColorList();  // "0".."5", "DressColor"
    static BaseItemMap GetGirlFrockList();   // "1".."5", "GirlFrock"
    static BaseItemMap GetGirlShirtList();   // "1".."5", "GirlShirt"
    static BaseItemMap GetGirlShortList();   // "1".."5", "GirlShort"
    static BaseItemMap GetGirlPantsList();   // "1".."5", "GirlPants"
    static BaseItemMap GetBoyTopList();      // "1".."5", "BoyTop"
    static BaseItemMap GetBoyShirtList();    // "1".."5", "BoyShirt"
    static BaseItemMap GetBoyShortList();    // "1".."5", "BoyShort"
    static BaseItemMap GetBoyPantsList();    // "1".."5", "BoyPants"
};
