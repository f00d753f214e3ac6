#include "tools/SetRenderQueue.h"

#include "engine/Object.h"

void SetRenderQueue::start() {
    ren = object()->get<qe::Widget>();
    if (ren) renAlive = ren->lifeToken();
}

void SetRenderQueue::update(float) {
    // The token guards ren, a plain pointer that would dangle once the widget is destroyed.
    if (!ren || renAlive.expired()) return;
    if (!mMat) {
        mMat = std::make_unique<qe::Material>(*ren->sharedMaterial());
        ren->setOwnMaterial(mMat.get());
    }
    // Written each frame, so a changed renderQueue takes effect at the next update.
    mMat->renderQueue = renderQueue;
}

void SetRenderQueue::onDestroy() {
    if (!mMat) return;
    // The widget must not keep pointing at the copy once it is gone.
    if (ren && !renAlive.expired() && ren->material() == mMat.get()) ren->setOwnMaterial(nullptr);
    mMat.reset();
}
