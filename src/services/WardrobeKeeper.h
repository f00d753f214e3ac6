#pragma once
// The game's way into the wardrobe: the finishes of the sewing and repair screens keep their
// garment here, the wardrobe screen reads and removes. Singleton<WardrobeKeeper>::Instance().
#include <memory>

#include "core/Singleton.h"
#include "engine/ScenarioProbesFwd.h"
#include "services/WardrobeStore.h"

class WardrobeKeeper : public Singleton<WardrobeKeeper> {
public:
    static void describe(qe::TypeBuilder<WardrobeKeeper>& t);
    std::string_view typeName() const override { return "WardrobeKeeper"; }
    void awake() override;
    void onDestroy() override;

    // A garment just finished on the sewing screen (section 0 girl, otherwise boy).
    void KeepMade(int section, const std::string& type, const std::string& number, int colorIndex, qe::Color tint);
    // A garment just mended on the repair screen: which one (0..4), the buttons and the patch.
    void KeepMended(int garment, int buttons, int patch);

    // The store, opened on first use in the preference folder of the run; nullptr without one.
    WardrobeStore* store();
    // Empties the wardrobe (the grown-ups' corner).
    bool clear();
    // How many garments the wardrobe holds as kept in its file, for a scenario to ask.
    static constexpr qe::ProbeKey<int()> kCountProbe{"wardrobe count"};

private:
    void keep(WardrobeRecord record);
    std::unique_ptr<WardrobeStore> m_store;
    qe::ProbeAnswer m_countProbe;
};
