#pragma once
// Gives the sewing screen's cloth the chosen garment's shape: before the first frame it copies the
// cloth picture, the seven stitch dots' positions and the seven seams from the garment's sewing
// layout ("Garments/Sewing/GirlFrocks3") onto this cloth, places the cloth so that the garment's
// start point lies under the needle, and limits the cloth's drag to the garment's travel range.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace qe {
class Object;
}

class SewingClothPattern : public qe::Component {
public:
    static constexpr int kStitchCount = 7;

    qe::Object* needlePoint = nullptr;  // the point the cloth's start is placed under
    std::string layoutFolder = "Garments/Sewing/";

    static void describe(qe::TypeBuilder<SewingClothPattern>& t);
    std::string_view typeName() const override { return "SewingClothPattern"; }
    void start() override;
    // The chosen garment's cloth and seam pictures, which start() will put on the cloth.
    void comingPictures(std::vector<qe::ComingPicture>& out) const override;

    // "GirlFrocks3" for section 0, type "Frocks", number "3"; "BoyPants5" for section 1 ...;
    // empty when no garment type has been chosen.
    static std::string GarmentKey(int sectionSelected, const std::string& dressType, const std::string& dressNum);
    // Copies the pattern of a garment's sewing layout prototype onto this cloth. False (with an
    // error in the log) when the prototype lacks a part; what was copied before stays.
    bool applyPattern(const qe::Object& pattern);

private:
    // The sewing layout prototype of the chosen garment; nullptr when none is chosen or it cannot
    // be loaded (`report`: with an error in the log).
    const qe::Object* chosenPattern(bool report) const;
};
