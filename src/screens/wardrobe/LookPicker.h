#pragma once
// The tray of looks that the stage's mirror opens: skin tones ("Skin" holding "0" to "5"), hair
// styles ("Hair" holding "0" to "5") and hair colours ("HairColour" holding "0" to "4"), pictures
// only, a ring round each row's choice. A tap on a picture chooses it at once.
#include <functional>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "platform/Math.h"
#include "screens/wardrobe/WardrobeCharacter.h"

class LookPicker : public qe::Component {
public:
    std::function<void(const CharacterLook&)> onPick;

    static void describe(qe::TypeBuilder<LookPicker>& t);
    std::string_view typeName() const override { return "LookPicker"; }
    void onPointerClick() override;

    // Shows this look's choices ringed.
    void Show(const CharacterLook& look);

private:
    void ring(const char* row, int choice);
    CharacterLook m_look;
};
