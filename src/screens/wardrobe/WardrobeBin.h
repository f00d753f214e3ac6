#pragma once
// The wardrobe's bin: a garment dropped on it goes in with a wobble and peeks out over the rim
// for a second chance. A tap on it, or a pull out of the bin, takes it back to the rail for as
// long as the child stays on the wardrobe; the next garment put in, or leaving the wardrobe,
// throws it away for good. Until then it is still in the wardrobe's file.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "platform/Math.h"
#include "services/WardrobeStore.h"

namespace qe {
class Object;
class Wobble;
}  // namespace qe

class WardrobeBin : public qe::Component {
public:
    qe::Object* garment = nullptr;  // the garment peeking out (a picture widget with a touch area)
    qe::Wobble* wobble = nullptr;   // the bin's wobble, when a garment goes in and when it is tapped
    float reach = 120;              // let go this far from the bin's centre, a garment is out
    qe::Vec2 garmentBox{120, 132};

    std::function<void(int64_t)> onPulledOut;
    std::function<void(int64_t)> onGone;

    static void describe(qe::TypeBuilder<WardrobeBin>& t);
    std::string_view typeName() const override { return "WardrobeBin"; }
    void awake() override;

    // Whether a canvas point is over the bin (a garment let go there goes in).
    bool Covers(qe::Vec2 canvasPoint) const;
    // The garment goes in; one that was still waiting in the bin leaves for good first (taken by
    // value: the record may lie in the store that the waiting one leaves).
    void Take(WardrobeRecord record);
    std::optional<int64_t> Holding() const { return m_inside ? std::optional<int64_t>(m_inside->id) : std::nullopt; }

    // A tap on the bin itself: it wobbles.
    void OnBinTapped();
    // A tap on the garment in the bin: back to the rail.
    void OnGarmentTapped();
    void OnGarmentDown();
    void OnGarmentDrag();
    void OnGarmentUp();

private:
    void playWobble();
    void finish();
    void pullOut();

    std::optional<WardrobeRecord> m_inside;
    bool m_holding = false;
    qe::Vec3 m_peek;
    qe::Vec2 m_grab;
};
