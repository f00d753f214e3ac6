#pragma once
// The wardrobe screen: every kept garment on a rail (newest first), a small stage where the girl
// or the boy wears what the child taps (the girl's garments on the girl, the boy's on the boy,
// mended ones on whoever is on stage), a mirror that opens the tray of looks for the character on
// the stage, a tray of stickers to put on what it wears, a bin to drag garments into, a camera for
// the fashion show's photo and the home button. An empty wardrobe shows an inviting picture instead.
#include "core/BasePanel.h"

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
    qe::Object* lookButton = nullptr;     // the mirror that opens the picker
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

    void OnHomeButtonClicked();
    void OnPlayButtonClicked();
    void OnStagePressed();
    void OnLookButtonClicked();
    void OnLookClosed();

    // Puts a kept garment on its character (the handler of a tap on the rail).
    void Wear(int64_t garmentId);
    WardrobeCharacter* shownCharacter() const;

private:
    WardrobeStore* store() const;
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
    bool m_fillsProbe = false, m_fillsLookProbe = false;
};
