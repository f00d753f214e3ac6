#pragma once
// A character on the wardrobe's stage: the body in its undergarments, the garments worn over it
// (a bottom, a top, or one whole garment such as a frock instead of both), each with its stickers,
// and the head over everything, so that a hood or a high collar goes behind it. The character
// wears the look the child chose (skin, hair style, hair colour), kept in the preferences. Putting
// a garment on makes the character twirl.
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "services/WardrobeStore.h"

namespace qe {
class Object;
class Picture;
class PictureWidget;
class World;
}  // namespace qe

// Who the character looks like: a skin tone from light to deep, a hair style (short, curly, long,
// braids, a bun, a headscarf) and a hair colour (black, brown, auburn, blond, pink).
struct CharacterLook {
    static constexpr int kSkins = 6, kHairs = 6, kHairColours = 5;
    int skin = 1, hair = 0, hairColour = 1;
    bool operator==(const CharacterLook&) const = default;
};

class WardrobeCharacter : public qe::Component {
public:
    std::string character = "Girl";  // "Girl" or "Boy": the folder of its worn pictures
    qe::Object* bottom = nullptr;    // where the worn garments go (each a picture widget)
    qe::Object* top = nullptr;
    qe::Object* whole = nullptr;
    // The pictures of the look: the body, the head, and the hair behind the body, over the body
    // (under the garments) and over the head.
    qe::Object* body = nullptr;
    qe::Object* head = nullptr;
    qe::Object* hairBack = nullptr;
    qe::Object* hairMid = nullptr;
    qe::Object* hairFront = nullptr;
    int firstSkin = 1, firstHair = 0, firstHairColour = 1;  // the look before the child chose one
    float twirlSeconds = 0.7f;

    static void describe(qe::TypeBuilder<WardrobeCharacter>& t);
    std::string_view typeName() const override { return "WardrobeCharacter"; }
    void awake() override;
    void onDisable() override;
    // The kept look's pictures, which the character puts on as it comes.
    void comingPictures(std::vector<qe::ComingPicture>& out) const override;

    // Puts the garment on: a top keeps the bottom, a bottom keeps the top, a whole garment takes
    // the place of both. Then the twirl.
    void Wear(const WardrobeRecord& garment);
    // Takes a garment off again (it left the wardrobe).
    void TakeOff(int64_t garmentId);
    // What it wears, as "Type Number" ("Shirts 3", "Mended 2"), bottom first.
    std::vector<std::string> Wearing() const;
    // The garments it wears, the one drawn in front first.
    std::vector<const WardrobeRecord*> worn() const;
    // The garment put on last (the one the stage's stickers count), if any.
    const WardrobeRecord* lastWorn() const;
    // The worn garment whose stickers are drawn in front at a point of the characters' frame,
    // if its outline holds the point.
    const WardrobeRecord* garmentAt(qe::Vec2 framePoint) const;
    // The stickers of a worn garment changed (the store has them already).
    void Restick(const WardrobeRecord& garment);
    // A point of the canvas in the characters' frame, and back.
    qe::Vec2 toFrame(qe::Vec2 canvasPoint) const;
    qe::Vec2 toCanvas(qe::Vec2 framePoint) const;
    float frameScale() const;

    const CharacterLook& look() const { return m_look; }
    // A new look, shown and kept in the preferences at once.
    void SetLook(const CharacterLook& look);
    // The preference keys of this character's look.
    std::string lookKey(const char* part) const { return "LOOK_" + character + "_" + part; }
    // Twirls for this long (the fashion show's turn); done() tells when it is over.
    void TwirlFor(float seconds);
    bool twirling() const { return m_twirling; }

private:
    struct Slot {
        std::optional<WardrobeRecord> garment;
        qe::Object* shown = nullptr;  // the worn mended garment's own object, if any
        std::vector<qe::Object*> stickers;
    };
    Slot& slot(WardrobeRecord::Part part);
    const Slot& slot(WardrobeRecord::Part part) const;
    qe::Object* slotObject(WardrobeRecord::Part part) const;
    void dress(WardrobeRecord::Part part, const std::optional<WardrobeRecord>& garment);
    void stick(Slot& s, qe::Object* at);
    // The look kept in the preferences (the first look where there is none, or a broken one).
    CharacterLook keptLook(qe::World* w) const;
    // The pictures of a look on its widgets: the body, the head and the hair's three layers
    // (nullptr for a layer the hair style lacks).
    struct LookPicture {
        qe::Object* at;
        qe::Picture* picture;
    };
    std::vector<LookPicture> lookPictures(const CharacterLook& look, qe::World* w) const;
    void showLook();
    qe::Task Twirl(float seconds);

    Slot m_bottom, m_top, m_whole;
    std::optional<int64_t> m_lastWorn;
    CharacterLook m_look;
    bool m_twirling = false;
    qe::Vec3 m_restPosition, m_restScale{1, 1, 1};
};
