#pragma once
// One entry of the garment and trimming catalogue: its key and the name of its list.
#include <string>
#include <utility>

class BaseItem {
public:
    std::string id;        // the item's key, decimal text ("0", "1", ...)
    std::string itemName;  // the list it belongs to ("Button", "GirlFrock", ...)

    BaseItem() = default;
    BaseItem(std::string id, std::string itemName) : id(std::move(id)), itemName(std::move(itemName)) {}
};
