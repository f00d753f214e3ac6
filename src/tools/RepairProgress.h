#pragma once
// What the cleaner and the iron have in common: on every physics step of contact with the garment
// (tag "Dress") the one progress bar of the repair screen fills a little and the tool's overlay,
// the stains or the wrinkles, fades a little; a bar past the threshold finishes the tool.
namespace qe {
class PictureWidget;
class TriggerArea;
}  // namespace qe

class RepairProgress {
public:
    static constexpr float kFillPerStep = 0.005f;
    static constexpr float kOpacityPerStep = -0.004f;
    static constexpr float kDoneFill = 0.98f;  // done once the fill is strictly greater
    static constexpr double kHideDelay = 1.0;  // from completion to hiding the tip

    static bool isGarment(const qe::TriggerArea& other);
    // One step of contact on the bar, and on the overlay; both stay within 0 and 1.
    static void fill(qe::PictureWidget& progress);
    static void fade(qe::PictureWidget& overlay);
    static bool done(const qe::PictureWidget& progress);
};
