#include "engine/EngineTypes.h"

#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/DragObject.h"
#include "engine/FieldCodecs.h"
#include "engine/Grid.h"
#include "engine/Label.h"
#include "engine/ParticleEmitter.h"
#include "engine/PictureWidget.h"
#include "engine/TouchArea.h"
#include "engine/TriggerArea.h"
#include "engine/Tween.h"
#include "engine/Wobble.h"

namespace qe {

namespace {
struct TouchAreaFields {
    static void describe(TypeBuilder<TouchArea>& t) {
        t.field("size", &TouchArea::size);
        t.field("center", &TouchArea::center);
        t.field("depth", &TouchArea::depth);
        t.field("onPress", &TouchArea::onPress);
        t.field("onDown", &TouchArea::onDown);
        t.field("onClick", &TouchArea::onClick);
        t.field("onRelease", &TouchArea::onRelease);
        t.field("onDrag", &TouchArea::onDrag);
    }
};
struct TriggerAreaFields {
    static void describe(TypeBuilder<TriggerArea>& t) {
        t.field("size", &TriggerArea::size);
        t.field("center", &TriggerArea::center);
        t.field("radius", &TriggerArea::radius);
    }
};
}  // namespace

void registerEngineTypes(TypeRegistry& r) {
    r.add<Component>("Component");
    r.add<Widget>("Widget");
    r.add<PictureWidget>("PictureWidget");
    r.add<Label>("Label");
    r.add<ParticleEmitter>("ParticleEmitter");
    {
        auto& info = r.add<TouchArea>("TouchArea");
        TypeBuilder<TouchArea> b(r, info);
        TouchAreaFields::describe(b);
    }
    {
        auto& info = r.add<TriggerArea>("TriggerArea");
        TypeBuilder<TriggerArea> b(r, info);
        TriggerAreaFields::describe(b);
    }
    r.add<Button>("Button");
    r.add<Grid>("Grid");
    r.add<DragObject>("DragObject");
    r.add<Tween>("Tween");
    r.add<TweenPosition>("TweenPosition");
    r.add<TweenRotation>("TweenRotation");
    r.add<TweenScale>("TweenScale");
    r.add<TweenAlpha>("TweenAlpha");
    r.add<Wobble>("Wobble");
    r.add<AudioSource>("AudioSource");
}

}  // namespace qe
