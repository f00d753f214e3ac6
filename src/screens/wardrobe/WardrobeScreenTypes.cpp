#include "screens/wardrobe/WardrobeScreenTypes.h"

#include "engine/Reflect.h"
#include "screens/wardrobe/FashionShow.h"
#include "screens/wardrobe/LookPicker.h"
#include "screens/wardrobe/StickerTray.h"
#include "screens/wardrobe/WardrobeBin.h"
#include "screens/wardrobe/WardrobeCharacter.h"
#include "screens/wardrobe/WardrobePanel.h"
#include "screens/wardrobe/WardrobeRail.h"
#include "screens/wardrobe/WardrobeStage.h"

void registerWardrobeScreenTypes(qe::TypeRegistry& r) {
    r.add<WardrobePanel>("WardrobePanel");
    r.add<WardrobeRail>("WardrobeRail");
    r.add<WardrobeCharacter>("WardrobeCharacter");
    r.add<WardrobeBin>("WardrobeBin");
    r.add<WardrobeStage>("WardrobeStage");
    r.add<StickerTray>("StickerTray");
    r.add<LookPicker>("LookPicker");
    r.add<FashionShow>("FashionShow");
}
