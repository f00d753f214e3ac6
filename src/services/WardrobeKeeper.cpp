/*
 * Builds wardrobe records from finished garments and passes them to a WardrobeStore that it opens
 * on demand. KeepMade and KeepMended fill a record, and keep checks it before the store saves it.
 * awake also lends the store to WardrobeHook and to a probe, and onDestroy takes both back.
 */
#include "services/WardrobeKeeper.h"

#include "core/GameManager.h"
#include "core/WardrobeHook.h"
#include "engine/ScenarioProbes.h"
#include "engine/WholeNumber.h"
#include "engine/World.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "services/WardrobeThumbnail.h"

void WardrobeKeeper::awake() {
    store();  // read at start-up, so that a missing or damaged file is told about at once
    // The grown-ups' corner offers to empty the wardrobe while there is one.
    WardrobeHook& hook = WardrobeHook::instance();
    hook.hasGarments = [this] {
        WardrobeStore* s = store();
        return s && s->size() > 0;
    };
    hook.empty = [this] { clear(); };
    qe::World* w = world();
    if (!w || !w->services().probes) return;
    m_countProbe = w->services().probes->answer(kCountProbe, [this] {
        WardrobeStore* s = store();
        return s ? int(s->size()) : 0;
    });
}

void WardrobeKeeper::onDestroy() {
    // Both functions in the hook hold this, so they must not outlast the component.
    WardrobeHook::instance() = WardrobeHook{};
    m_countProbe.reset();
    Singleton<WardrobeKeeper>::onDestroy();
}

WardrobeStore* WardrobeKeeper::store() {
    // Loaded once and then shared by all callers. While there is no world or no preferences
    // nothing is stored, so a later call tries again.
    if (m_store) return m_store.get();
    qe::World* w = world() ? world() : qe::World::current();
    if (!w || !w->services().prefs) return nullptr;
    m_store = std::make_unique<WardrobeStore>(w->log(), w->services().prefs->file().parent_path());
    m_store->load();
    return m_store.get();
}

bool WardrobeKeeper::clear() {
    WardrobeStore* s = store();
    return s && s->clear();
}

void WardrobeKeeper::KeepMade(int section, const std::string& type, const std::string& number, int colorIndex,
                              qe::Color tint) {
    WardrobeRecord r;
    r.kind = WardrobeRecord::Kind::Made;
    r.section = section == Section::Girl ? "Girl" : "Boy";
    r.type = type;
    // Text that gives no number becomes 0, which valid() refuses for a made garment (1 to 5), so
    // it ends as a logged error in keep.
    r.number = qe::wholeNumber(number).value_or(0);
    r.color = colorIndex;
    r.tint = tint;
    keep(std::move(r));
}

void WardrobeKeeper::KeepMended(int garment, int buttons, int patch) {
    WardrobeRecord r;
    r.kind = WardrobeRecord::Kind::Mended;
    r.type = "Mended";
    r.number = garment;
    r.buttons = buttons;
    r.patch = patch;
    keep(std::move(r));
}

void WardrobeKeeper::keep(WardrobeRecord record) {
    WardrobeStore* s = store();
    if (!s) return;
    // valid() refuses ids below 1, so any allowed id serves for the check.
    record.id = 1;  // checked before the store gives the real one
    if (!record.valid()) {
        logError("not a garment of the wardrobe: " + record.key());
        return;
    }
    s->keep(std::move(record));
}
