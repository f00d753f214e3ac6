#pragma once
// Where the photo went: when the gallery has saved a photo, a small picture of it flies from the
// middle of the screen into an album icon that pops up in a corner for a moment and goes again.
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace qe {
class Object;
}

class PhotoAlbumFlight : public qe::Component {
public:
    qe::Object* album = nullptr;  // the album icon, hidden until a photo is saved
    qe::Object* photo = nullptr;  // the flying picture, hidden until then
    float flightSeconds = 0.6f;
    float staySeconds = 0.9f;

    static void describe(qe::TypeBuilder<PhotoAlbumFlight>& t);
    std::string_view typeName() const override { return "PhotoAlbumFlight"; }
    void start() override;

    // Plays the flight (again from its start when one is under way).
    void Play();

private:
    qe::Task Fly();
};
