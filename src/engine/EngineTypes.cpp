// What the layouts may name among the component types of the engine, all in this one file: each
// type's describe() (declared in its header, written here) with the fields a layout may set and the
// handlers it may bind, in the order they are listed, and the registration that gives the type its
// name in layouts.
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
// TouchArea's fields are described outside the type itself, so registerEngineTypes() builds the
// TypeBuilder and calls this. Each quoted name is a key of the component in a layout; a key that
// is not known there stops the layout with "unknown field".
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
// Reached by an explicit call from registerEngineTypes(), like the touch area's fields.
struct TriggerAreaFields {
    static void describe(TypeBuilder<TriggerArea>& t) {
        t.field("size", &TriggerArea::size);
        t.field("center", &TriggerArea::center);
        t.field("radius", &TriggerArea::radius);
    }
};
}  // namespace

// A layout's values are assigned to these members in the order in which the JSON parser hands out
// the keys (sorted by name), not in the order of this list, so no field may rely on another having
// been set first.
void PictureWidget::describe(TypeBuilder<PictureWidget>& t) {
    t.field("picture", &PictureWidget::picture);
    t.field("tint", &PictureWidget::tint);
    t.field("opacity", &PictureWidget::opacity);
    t.field("fillAmount", &PictureWidget::fillAmount);
    t.field("fillDirection", &PictureWidget::fillDirection);
    t.field("size", &PictureWidget::size);
    t.field("depth", &PictureWidget::depth);
    t.field("atlas", &PictureWidget::atlas);
    t.field("spriteName", &PictureWidget::spriteName);
}

// Setting "key" from a layout is a plain assignment to the member: setKey() does not run, and the
// text is looked up later by awake(), update() or draw(). Once the string table has been read, it
// replaces whatever "text" held.
void Label::describe(TypeBuilder<Label>& t) {
    t.field("text", &Label::text);
    t.field("fontSize", &Label::fontSize);
    t.field("color", &Label::color);
    t.field("align", &Label::align);
    t.field("depth", &Label::depth);
    t.field("opacity", &Label::opacity);
    t.field("key", &Label::key);
    t.field("box", &Label::box);
}

// Each line needs a FieldCodec for the member's type, or it does not compile. A new member stays
// out of reach of the layouts until it is listed here.
void ParticleEmitter::describe(TypeBuilder<ParticleEmitter>& t) {
    t.field("picture", &ParticleEmitter::picture);
    t.field("emitting", &ParticleEmitter::emitting);
    t.field("rate", &ParticleEmitter::rate);
    t.field("lifetime", &ParticleEmitter::lifetime);
    t.field("speedMin", &ParticleEmitter::speedMin);
    t.field("speedMax", &ParticleEmitter::speedMax);
    t.field("spreadDegrees", &ParticleEmitter::spreadDegrees);
    t.field("directionDegrees", &ParticleEmitter::directionDegrees);
    t.field("gravity", &ParticleEmitter::gravity);
    t.field("sizeStart", &ParticleEmitter::sizeStart);
    t.field("sizeEnd", &ParticleEmitter::sizeEnd);
    t.field("colorStart", &ParticleEmitter::colorStart);
    t.field("colorEnd", &ParticleEmitter::colorEnd);
    t.field("area", &ParticleEmitter::area);
    t.field("maxParticles", &ParticleEmitter::maxParticles);
    t.field("depth", &ParticleEmitter::depth);
}

void Button::describe(TypeBuilder<Button>& t) {
    t.field("normalSprite", &Button::normalSprite);
    t.field("hoverSprite", &Button::hoverSprite);
    t.field("pressedSprite", &Button::pressedSprite);
    t.field("disabledSprite", &Button::disabledSprite);
    t.field("pressedScale", &Button::pressedScale);
}

// reposition() reads these when the grid starts. It is not listed as a handler, so code that
// changes a field later has to call it to move the children.
void Grid::describe(TypeBuilder<Grid>& t) {
    t.field("cellWidth", &Grid::cellWidth);
    t.field("cellHeight", &Grid::cellHeight);
    t.field("perLine", &Grid::perLine);
    t.field("vertical", &Grid::vertical);
    t.field("centered", &Grid::centered);
}

void DragObject::describe(TypeBuilder<DragObject>& t) {
    t.field("target", &DragObject::target);
    t.field("scale", &DragObject::scale);
    t.field("bounded", &DragObject::bounded);
    t.field("min", &DragObject::min);
    t.field("max", &DragObject::max);
}

// The handlers are what an event binding names, as in "Tween.PlayForward". bindEvent() accepts a
// component whose type is a Tween, so the same name also reaches a TweenPosition or a TweenScale.
void Tween::describe(TypeBuilder<Tween>& t) {
    t.field("duration", &Tween::duration);
    t.field("delay", &Tween::delay);
    t.field("style", &Tween::style);
    t.field("curve", &Tween::curve);
    t.field("onFinished", &Tween::onFinished);
    t.handler("PlayForward", &Tween::PlayForward);
    t.handler("PlayReverse", &Tween::PlayReverse);
    t.handler("ResetToBeginning", &Tween::ResetToBeginning);
}

// inherits() ties the type to Tween, whose fields and handlers are therefore not repeated here;
// the three tweens below do the same.
void TweenPosition::describe(TypeBuilder<TweenPosition>& t) {
    t.inherits<Tween>();
    t.field("from", &TweenPosition::from);
    t.field("to", &TweenPosition::to);
}

void TweenRotation::describe(TypeBuilder<TweenRotation>& t) {
    t.inherits<Tween>();
    t.field("from", &TweenRotation::from);
    t.field("to", &TweenRotation::to);
}

void TweenScale::describe(TypeBuilder<TweenScale>& t) {
    t.inherits<Tween>();
    t.field("from", &TweenScale::from);
    t.field("to", &TweenScale::to);
}

void TweenAlpha::describe(TypeBuilder<TweenAlpha>& t) {
    t.inherits<Tween>();
    t.field("from", &TweenAlpha::from);
    t.field("to", &TweenAlpha::to);
}

// Wobble does not name Tween as a base, so "Tween.PlayForward" will not find it; its own handler
// is bound as "Wobble.Play".
void Wobble::describe(TypeBuilder<Wobble>& t) {
    t.field("duration", &Wobble::duration);
    t.field("swings", &Wobble::swings);
    t.field("angle", &Wobble::angle);
    t.field("swell", &Wobble::swell);
    t.field("sway", &Wobble::sway);
    t.handler("Play", &Wobble::Play);
}

// A binding to "AudioSource.Play" without a target goes to the nearest object, from the control
// upwards, that has an AudioSource.
void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("mute", &AudioSource::mute);
    t.field("volume", &AudioSource::volume);
    t.field("music", &AudioSource::music);
    t.handler("Play", &AudioSource::Play);
    t.handler("Stop", &AudioSource::Stop);
}

// Each string is the "type" a layout writes and the part before the dot in a handler binding, so
// changing one breaks the layouts that use it.
void registerEngineTypes(TypeRegistry& r) {
    r.add<Component>("Component");
    r.add<Widget>("Widget");
    r.add<PictureWidget>("PictureWidget");
    r.add<Label>("Label");
    r.add<ParticleEmitter>("ParticleEmitter");
    {
        // The builder works on the entry just added, so add() has to come before the fields are
        // described.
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
