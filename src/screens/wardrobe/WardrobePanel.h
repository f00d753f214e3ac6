#pragma once
// The wardrobe screen: every kept garment on a rail (newest first), a small stage where the girl
// or the boy wears what the child taps (the girl's garments on the girl, the boy's on the boy,
// mended ones on whoever is on stage), a mirror that opens the tray of looks for the character on
// the stage, a tray of stickers to put on what it wears, a bin to drag garments into, a camera for
// the fashion show's photo and the home button. An empty wardrobe shows an inviting picture instead.
#include "core/BasePanel.h"
#include "engine/ScenarioProbesFwd.h"

namespace qe {
class Object;
class AudioSource;
class AudioClip;
}  // namespace qe

class WardrobeRail;
class WardrobeCharacter;
class WardrobeBin;
class WardrobeStage;
class WardrobeStore;
class StickerTray;
class LookPicker;
class FashionShow;
struct WardrobeRecord;

class WardrobePanel : public BasePanel {
public:
    WardrobeRail* rail = nullptr;
    WardrobeCharacter* girl = nullptr;
    WardrobeCharacter* boy = nullptr;
    WardrobeBin* bin = nullptr;
    WardrobeStage* stage = nullptr;
    StickerTray* stickers = nullptr;
    LookPicker* picker = nullptr;
    qe::Object* lookButton = nullptr;  // the mirror that opens the picker
    FashionShow* fashionShow = nullptr;
    qe::Object* empty = nullptr;          // the empty rail with a hand pointing at play
    qe::AudioSource* sounds = nullptr;    // plays the screen's own effects
    qe::AudioClip* swingSound = nullptr;  // hangers set swinging
    qe::AudioClip* bumpSound = nullptr;   // the rail stops at an end
    qe::AudioClip* twirlSound = nullptr;  // the character turns in a new garment
    qe::AudioClip* lookSound = nullptr;   // a new look, with a sparkle
    qe::AudioClip* stickSound = nullptr;  // a sticker sticks (or comes off)

    static void describe(qe::TypeBuilder<WardrobePanel>& t);
    std::string_view typeName() const override { return "WardrobePanel"; }
    void start() override;
    void onDestroy() override;
    // The rail's first screenful of garments; an empty wardrobe opens on its inviting picture.
    void comingPictures(std::vector<qe::ComingPicture>& out) const override;
    void comingObjects(std::vector<const qe::Object*>& out) const override;

    void OnHomeButtonClicked();
    void OnPlayButtonClicked();
    void OnStagePressed();
    void OnLookButtonClicked();
    void OnLookClosed();

    // Puts a kept garment on its character (the handler of a tap on the rail).
    void Wear(int64_t garmentId);
    WardrobeCharacter* shownCharacter() const;
    // What a character of the stage ("Girl", "Boy") wears, as "Shirts 3" or "Mended 2", for a
    // scenario to ask.
    static constexpr qe::ProbeKey<std::vector<std::string>(const std::string&)> kWearingProbe{"wearing"};
    // A character's look as numbers ({skin, hair, hair colour}); empty for no such character.
    static constexpr qe::ProbeKey<std::vector<int>(const std::string&)> kLookProbe{"look"};
    // The stickers on the garment the stage's character put on last, as kept in the wardrobe's
    // file; -1 when it wears nothing.
    static constexpr qe::ProbeKey<int()> kStickersProbe{"stickers"};

private:
    WardrobeStore* store() const;
    // The garments the rail hangs, newest first: all kept but the one waiting in the bin.
    std::vector<const WardrobeRecord*> hanging() const;
    void hang();
    bool dropped(int64_t garmentId, qe::Vec2 canvasPoint);
    void gone(int64_t garmentId);
    void show(WardrobeCharacter* who);
    void playOnce(qe::AudioClip* clip);
    void bindStickers();
    void bindProbes();
    bool dropSticker(int kind, qe::Vec2 canvasPoint);
    // The sticker under a canvas point on the character on the stage: its garment and place.
    bool stickerAt(qe::Vec2 canvasPoint, const WardrobeRecord*& garment, size_t& index) const;
    int liftSticker(qe::Vec2 canvasPoint);
    void restuck(int64_t garmentId);
    qe::ProbeAnswer m_wearingProbe, m_lookProbe, m_stickersProbe;
};
