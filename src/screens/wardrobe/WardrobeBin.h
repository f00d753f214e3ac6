#pragma once
// The wardrobe's bin: a garment dropped on it goes in with a wobble and peeks out over the rim
// for a second chance; pulled out again within a few seconds it goes back to the rail, otherwise
// it leaves the wardrobe for good.
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/Math.h"
#include "engine/Reflect.h"
#include "services/WardrobeStore.h"

namespace qe {
class Object;
class Wobble;
}  // namespace qe

class WardrobeBin : public qe::Component {
public:
    qe::Object* garment = nullptr;  // the garment peeking out (a picture widget with a touch area)
    qe::Wobble* wobble = nullptr;   // the bin's wobble, when a garment goes in and when it is tapped
    float secondChance = 3.0f;      // seconds to pull it out again
    float reach = 120;              // let go this far from the bin's centre, a garment is out
    qe::Vec2 garmentBox{120, 132};

    std::function<void(int64_t)> onPulledOut;
    std::function<void(int64_t)> onGone;

    static void describe(qe::TypeBuilder<WardrobeBin>& t);
    std::string_view typeName() const override { return "WardrobeBin"; }
    void awake() override;

    // Whether a canvas point is over the bin (a garment let go there goes in).
    bool Covers(qe::Vec2 canvasPoint) const;
    // The garment goes in; one that was still waiting in the bin leaves for good first.
    void Take(const WardrobeRecord& record);
    std::optional<int64_t> Holding() const { return m_inside ? std::optional<int64_t>(m_inside->id) : std::nullopt; }

    // A tap on the bin itself: it wobbles.
    void OnBinTapped();
    void OnGarmentDown();
    void OnGarmentDrag();
    void OnGarmentUp();

private:
    void playWobble();
    qe::Task WaitForGood(int generation);
    void finish();

    std::optional<WardrobeRecord> m_inside;
    int m_generation = 0;
    bool m_holding = false;
    qe::Vec3 m_peek;
    qe::Vec2 m_grab;
};
