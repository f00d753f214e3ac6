#pragma once
// The engine's demo scene (quiltora --demo): a button that plays a bounce and a sparkle, a star to
// drag onto a basket (a trigger contact lights the basket), and a timed sequence that ticks a clock.
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace qe {
class Label;
class ParticleEmitter;
class PictureWidget;
class TweenScale;
class TriggerArea;
}  // namespace qe

namespace app {

class DemoController : public qe::Component {
public:
    qe::TweenScale* bounce = nullptr;
    qe::ParticleEmitter* sparkles = nullptr;
    qe::Label* clock = nullptr;
    qe::Label* score = nullptr;
    qe::PictureWidget* basket = nullptr;
    int ticks = 0;
    int catches = 0;

    static void describe(qe::TypeBuilder<DemoController>& t);
    std::string_view typeName() const override { return "DemoController"; }
    void start() override;
    void OnBounceClicked();
    // Called by the basket's trigger through the demo scene.
    void onTriggerEnter(qe::TriggerArea& other) override;
    void onTriggerExit(qe::TriggerArea& other) override;

private:
    qe::Task Tick();
    qe::Color m_basketTint;
    qe::Task StopSparkles();
};

}  // namespace app
