#pragma once
// The sewing machine's needle. Its trigger area meets the stitch dots of the cloth as the cloth is
// dragged under it: each dot reached turns its seam green and turns the cloth's direction (the
// seams alternate between up-down and sideways); the seventh dot finishes the garment.
#include <vector>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "platform/Math.h"

namespace qe {
class AudioClip;
class DragObject;
class Object;
class PictureWidget;
class TriggerArea;
class TweenPosition;
}  // namespace qe

class Needle : public qe::Component {
public:
    static constexpr float kFinishDelay = 0.5f;
    static constexpr float kClothFollow = 0.5f;  // share of the finger's movement that the cloth follows
    static constexpr qe::Color kSewnColor{0, 1, 0, 1};

    std::vector<qe::PictureWidget*> dottedLines;  // seam k - 1 ends at dot "k"
    qe::DragObject* _cloth = nullptr;             // the cloth's drag component
    qe::Object* verticalGesture = nullptr;        // hint: drag the cloth up or down
    qe::Object* horizontalGesture = nullptr;      // hint: drag the cloth sideways
    qe::TweenPosition* _machine = nullptr;        // moves the machine away at the end
    qe::Object* finalDress = nullptr;
    qe::Object* finalScreen = nullptr;
    qe::Object* settings = nullptr;
    qe::AudioClip* sewingFX = nullptr;

    static void describe(qe::TypeBuilder<Needle>& t);
    std::string_view typeName() const override { return "Needle"; }
    void start() override;
    void onTriggerEnter(qe::TriggerArea& other) override;

    qe::Task ResetclotH();

private:
    void sewSeam(size_t index);
    // The finished garment goes into the wardrobe as the final screen shows.
    void keepInWardrobe();
    static void show(qe::Object* o, bool shown);

    qe::Vec3 temp;  // the movement scale chosen by the last dot
};
