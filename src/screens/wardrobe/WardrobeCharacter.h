#pragma once
// A character on the wardrobe's stage: the body in its undergarments, the garments worn over it
// (a bottom, a top, or one whole garment such as a frock instead of both) and the head over
// everything, so that a hood or a high collar goes behind it. Putting a garment on makes the
// character twirl.
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "services/WardrobeStore.h"

namespace qe {
class Object;
class PictureWidget;
}  // namespace qe

class WardrobeCharacter : public qe::Component {
public:
    std::string character = "Girl";  // "Girl" or "Boy": the folder of its worn pictures
    qe::Object* bottom = nullptr;     // where the worn garments go (each a picture widget)
    qe::Object* top = nullptr;
    qe::Object* whole = nullptr;
    float twirlSeconds = 0.7f;

    static void describe(qe::TypeBuilder<WardrobeCharacter>& t);
    std::string_view typeName() const override { return "WardrobeCharacter"; }
    void awake() override;
    void onDisable() override;

    // Puts the garment on: a top keeps the bottom, a bottom keeps the top, a whole garment takes
    // the place of both. Then the twirl.
    void Wear(const WardrobeRecord& garment);
    // Takes a garment off again (it left the wardrobe).
    void TakeOff(int64_t garmentId);
    // What it wears, as "Type Number" ("Shirts 3", "Mended 2"), bottom first.
    std::vector<std::string> Wearing() const;

private:
    struct Slot {
        std::optional<WardrobeRecord> garment;
        qe::Object* shown = nullptr;  // the worn mended garment's own object, if any
    };
    Slot& slot(WardrobeRecord::Part part);
    qe::Object* slotObject(WardrobeRecord::Part part) const;
    void dress(WardrobeRecord::Part part, const std::optional<WardrobeRecord>& garment);
    qe::Task Twirl();

    Slot m_bottom, m_top, m_whole;
    bool m_twirling = false;
    qe::Vec3 m_restPosition, m_restScale{1, 1, 1};
};
