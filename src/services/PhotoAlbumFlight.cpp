/*
 * Plays a short animation for each saved photo. start hides both objects and subscribes to the
 * gallery's event, which calls Play; Play restarts the sequence Fly. Fly runs three stages on the
 * unscaled clock: the flight, a stay of staySeconds, and 0.2 seconds in which the album shrinks
 * away.
 */
#include "services/PhotoAlbumFlight.h"

#include <algorithm>
#include <cmath>

#include "engine/Easing.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "services/CaptureGalleryScreenshot.h"

void PhotoAlbumFlight::start() {
    if (album) album->setActive(false);
    if (photo) photo->setActive(false);
    if (auto* gallery = Singleton<CaptureGalleryScreenshot>::Instance()) {
        // The subscription is not taken back here, so the callback checks this token before it
        // touches a component that may be gone.
        std::weak_ptr<void> alive = lifeToken();
        gallery->gallery.subscribeImageSaved([this, alive] {
            if (!alive.expired()) Play();
        });
    }
}

void PhotoAlbumFlight::Play() {
    // Two flights at once would move the same two objects against each other.
    stopSequences();
    startSequence(Fly());
}

qe::Task PhotoAlbumFlight::Fly() {
    if (!album || !photo) co_return;
    // Fly never moves the album, so a restarted flight finds the same target. The photo uses this
    // point in its own local coordinates.
    const qe::Vec3 home = album->localPosition();
    album->setLocalScale({0.01f, 0.01f, 1});
    album->setActive(true);
    photo->setLocalPosition({0, 0, 0});
    photo->setLocalScale({1, 1, 1});
    photo->setLocalRotation(qe::Quat{});
    photo->setActive(true);
    // Real time: the flight plays the same whatever the game's clock does.
    qe::World* w = world();
    double t0 = w->unscaledTime();
    for (float k = 0; k < 1;) {
        // The lower bound keeps a flightSeconds of 0 from dividing by zero; the upper one makes
        // the last pass run at exactly 1. At 0.15 of 0.6 seconds k is 0.25 and pop 0.75.
        k = std::min(1.0f, float((w->unscaledTime() - t0) / std::max(0.01f, flightSeconds)));
        const float e = qe::easing::apply(qe::easing::Curve::EaseInOut, k);
        // The album pops up during the first third; the photo shrinks into it along a gentle arc.
        const float pop = std::min(1.0f, k * 3);
        const float s = qe::easing::apply(qe::easing::Curve::Back, pop);
        album->setLocalScale({s, s, 1});
        // The sine is 0 at both ends and gives -80 at k = 0.5, so the arc changes neither start
        // nor landing.
        const float lift = std::sin(k * 3.14159265f) * -80.0f;
        photo->setLocalPosition({home.x * e, home.y * e + lift, 0});
        const float size = 1.0f - 0.9f * e;
        photo->setLocalScale({size, size, 1});
        photo->setLocalRotation(qe::Quat::fromZDegrees(-12.0f * e));
        co_await nextFrame();
    }
    photo->setActive(false);
    t0 = w->unscaledTime();
    while (w->unscaledTime() - t0 < staySeconds) co_await nextFrame();
    t0 = w->unscaledTime();
    for (float k = 0; k < 1;) {
        k = std::min(1.0f, float((w->unscaledTime() - t0) / 0.2));
        const float s = 1.0f - k;
        album->setLocalScale({std::max(0.01f, s), std::max(0.01f, s), 1});
        co_await nextFrame();
    }
    album->setActive(false);
    album->setLocalScale({1, 1, 1});
}
