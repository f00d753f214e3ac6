#pragma once
// The wardrobe screen: every kept garment on a rail (newest first), a small stage where the girl
// or the boy wears what the child taps (the girl's garments on the girl, the boy's on the boy,
// mended ones on whoever is on stage), a bin to drag garments into, a camera for a photo of the
// dressed character and the home button. An empty wardrobe shows an inviting picture instead.
#include "core/BasePanel.h"
#include "engine/ScenarioProbes.h"

namespace qe {
class Object;
class AudioSource;
class AudioClip;
}  // namespace qe

class WardrobeRail;
class WardrobeCharacter;
class WardrobeBin;
class WardrobeStore;
struct WardrobeRecord;

class WardrobePanel : public BasePanel {
public:
    WardrobeRail* rail = nullptr;
    WardrobeCharacter* girl = nullptr;
    WardrobeCharacter* boy = nullptr;
    WardrobeBin* bin = nullptr;
    qe::Object* empty = nullptr;          // the empty rail with a hand pointing at play
    qe::AudioSource* sounds = nullptr;    // plays the screen's own effects
    qe::AudioClip* swingSound = nullptr;  // hangers set swinging
    qe::AudioClip* bumpSound = nullptr;   // the rail stops at an end
    qe::AudioClip* twirlSound = nullptr;  // the character turns in a new garment

    static void describe(qe::TypeBuilder<WardrobePanel>& t);
    std::string_view typeName() const override { return "WardrobePanel"; }
    void start() override;
    void onDestroy() override;
    // An empty wardrobe opens on its inviting picture.
    void comingObjects(std::vector<const qe::Object*>& out) const override;

    void OnHomeButtonClicked();
    void OnPlayButtonClicked();
    void OnStagePressed();

    // Puts a kept garment on its character (the handler of a tap on the rail).
    void Wear(int64_t garmentId);
    WardrobeCharacter* shownCharacter() const;
    // What a character of the stage ("Girl", "Boy") wears, as "Shirts 3" or "Mended 2", for a
    // scenario to ask.
    static constexpr qe::ProbeKey<std::vector<std::string>(const std::string&)> kWearingProbe{"wearing"};

private:
    WardrobeStore* store() const;
    void hang();
    bool dropped(int64_t garmentId, qe::Vec2 canvasPoint);
    void gone(int64_t garmentId);
    void show(WardrobeCharacter* who);
    void playOnce(qe::AudioClip* clip);
    qe::ProbeAnswer m_wearingProbe;
};
