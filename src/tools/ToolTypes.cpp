// What the layouts may name among the component types of src/tools, all in this one file: each
// type's describe() (declared in its header, written here) with the fields a layout may set and the
// handlers it may bind, in the order they are listed, and the registration that gives the type its
// name in layouts.
#include "tools/ToolTypes.h"

#include "engine/FieldCodecs.h"
#include "engine/PictureWidget.h"
#include "engine/Tween.h"
#include "tools/Chalk.h"
#include "tools/Cleaner.h"
#include "tools/Iron.h"
#include "tools/Scissors.h"
#include "tools/SetRenderQueue.h"
#include "tools/ToolController.h"

void ToolController::describe(qe::TypeBuilder<ToolController>& t) {
    t.field("initial_pos_flag", &ToolController::initial_pos_flag);
    t.field("_gesture", &ToolController::_gesture);
    t.handler("SeeToolInitialPosition", &ToolController::SeeToolInitialPosition);
    t.handler("SetStartPosition", &ToolController::SetStartPosition);
}

void Chalk::describe(qe::TypeBuilder<Chalk>& t) {
    t.field("chalkFX", &Chalk::chalkFX);
    t.field("onDone", &Chalk::onDone);
}

void Scissors::describe(qe::TypeBuilder<Scissors>& t) {
    t.field("_scissor", &Scissors::_scissor);
    t.field("cloth", &Scissors::cloth);
    t.field("separateCloth", &Scissors::separateCloth);
    t.field("dottedLine", &Scissors::dottedLine);
    t.field("nextBtn", &Scissors::nextBtn);
    t.field("scissorFX", &Scissors::scissorFX);
    t.field("onDone", &Scissors::onDone);
    t.handler("OnPress", &Scissors::OnPress);
    t.handler("OnRelease", &Scissors::OnRelease);
}

void Cleaner::describe(qe::TypeBuilder<Cleaner>& t) {
    t.field("progress", &Cleaner::progress);
    t.field("dresStains", &Cleaner::dresStains);
    t.field("dropParticle", &Cleaner::dropParticle);
    t.field("spray", &Cleaner::spray);
    t.field("onDone", &Cleaner::onDone);
    t.handler("OnPressed", &Cleaner::OnPressed);
    t.handler("OnReleased", &Cleaner::OnReleased);
}

void Iron::describe(qe::TypeBuilder<Iron>& t) {
    t.field("progress", &Iron::progress);
    t.field("dressWrinkles", &Iron::dressWrinkles);
    t.field("onDone", &Iron::onDone);
    t.field("steam", &Iron::steam);
    t.field("steamParticles", &Iron::steamParticles);
    t.handler("OnPressed", &Iron::OnPressed);
    t.handler("OnReleased", &Iron::OnReleased);
}

void SetRenderQueue::describe(qe::TypeBuilder<SetRenderQueue>& t) {
    t.field("renderQueue", &SetRenderQueue::renderQueue);
}

void registerToolTypes(qe::TypeRegistry& r) {
    r.add<ToolController>("ToolController");
    r.add<Chalk>("Chalk");
    r.add<Scissors>("Scissors");
    r.add<Cleaner>("Cleaner");
    r.add<Iron>("Iron");
    r.add<SetRenderQueue>("SetRenderQueue");
}
