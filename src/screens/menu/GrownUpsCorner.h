#pragma once
// The grown-ups' corner, opened from the main menu through the grown-ups' check: what the game
// shares and the way to change it (the withdrawal popup), where the photos go with a button that
// opens that folder (in a browser, which keeps them as downloads, only the words), music and sound
// effects as two switches kept across runs, the language, the privacy policy, and emptying the
// wardrobe when there is one (with a confirmation). While the game cannot keep what it makes (a full
// disk, a browser that refuses more storage), a kind line at the foot of the card says so, and goes
// once things are kept again.
#include "core/BasePanel.h"

namespace qe {
class Object;
class Picture;
}  // namespace qe

class GrownUpsCorner : public BasePanel {
public:
    qe::Object* consentState = nullptr;  // label: shared or not
    qe::Object* photosFolder = nullptr;  // label: where the photos are saved
    qe::Object* photosButton = nullptr;  // opens that folder (left out where there is none to open)
    qe::Object* musicSwitch = nullptr;   // picture widgets showing switchOn / switchOff
    qe::Object* effectsSwitch = nullptr;
    qe::Object* languageName = nullptr;  // label: the language in use, in its own name
    qe::Object* wardrobeRow = nullptr;   // shown only when a wardrobe is bound
    qe::Object* wardrobeConfirm = nullptr;
    qe::Object* storageNote = nullptr;  // shown while the game's files do not reach its storage
    qe::Picture* switchOn = nullptr;
    qe::Picture* switchOff = nullptr;

    static void describe(qe::TypeBuilder<GrownUpsCorner>& t);
    std::string_view typeName() const override { return "GrownUpsCorner"; }
    void start() override;
    void update(float deltaTime) override;

    void OnConsentClicked();
    void OnPhotosClicked();
    void OnMusicClicked();
    void OnEffectsClicked();
    void OnLanguageClicked();
    void OnPolicyClicked();
    void OnWardrobeClicked();
    void OnWardrobeYes();
    void OnWardrobeNo();
    void OnCross();

    // Shows every value as it is now (after a change made here or in a popup over the corner).
    void Refresh();

private:
    void setText(qe::Object* o, const std::string& text);
};
