#pragma once
// The child's wardrobe: every garment finished on the sewing screen or mended on the repair
// screen, newest last, at most kCapacity of them. Kept in one file (wardrobe.json) in the
// preference folder, replaced atomically at every change; the wardrobe draws each garment from its
// record. A missing file starts an empty wardrobe. A damaged one is
// first kept aside as wardrobe.json.bad (or "wardrobe.json (2).bad"..., never over an earlier
// copy); each garment in it is checked on its own, so one the game does not know is set aside and
// logged while the good ones stay.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Math.h"

namespace qe {
class Log;
}

// A decoration stuck on a garment: which one (1 to kKinds) and where its centre lies, in the
// characters' frame of the wardrobe's stage (400x640, centre 0,0), always inside the garment.
struct Sticker {
    static constexpr int kKinds = 12;
    // Half the size of a sticker in the characters' frame: the whole sticker stays on the garment.
    static constexpr float kRadius = 28;
    int kind = 1;
    qe::Vec2 at;
    bool operator==(const Sticker&) const = default;
};

struct WardrobeRecord {
    enum class Kind { Made, Mended };
    static constexpr std::size_t kMaxStickers = 12;
    // Which part of a character a garment covers: a frock (or dungaree) both, a top or a bottom.
    enum class Part { Whole, Top, Bottom };

    // A colour index beyond any palette of the game.
    static constexpr int kMaxColor = 255;

    int64_t id = 0;
    Kind kind = Kind::Made;
    std::string section;  // "Girl" or "Boy" for a made garment, empty for a mended one
    std::string type;     // "Frocks", "Tops", "Shirts", "Shorts", "Pants"; "Mended" for a mended one
    int number = 1;       // 1..5 within its type; 0..4 for the mended garment
    int color = 0;        // the colour index of a made garment
    qe::Color tint;       // the finished colour it was made in (white for a mended one)
    int buttons = -1;     // the buttons and patch sewn on a mended garment, -1 for none
    int patch = -1;
    int64_t madeAt = 0;             // seconds since 1970
    std::vector<Sticker> stickers;  // at most kMaxStickers, oldest first

    // The finished garment's picture ("Sewing/Girl/Frocks/3", "Repair/Dress/2").
    std::string picture() const;
    // "GirlFrocks3", "Mended2": the name of its worn pictures and templates.
    std::string key() const;
    Part part() const;
    // Whether the fields name a garment of the game (the file may have been edited).
    bool valid() const;
    // Whether a sticker may lie there on this garment: a known kind, wholly inside the outline.
    bool stickerFits(const Sticker& sticker) const;
};

class WardrobeStore {
public:
    static constexpr std::size_t kCapacity = 100;
    static constexpr const char* kFileName = "wardrobe.json";
    static constexpr const char* kPictureFolder = "wardrobe";
    static constexpr const char* kBadExtension = ".bad";
    // A wardrobe of kCapacity garments takes some 30 KB, some 110 KB with every sticker on; a file
    // far beyond that is not one the game wrote.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;
    // Ids and times stay whole numbers that any JSON reader holds exactly (2^53 - 1), and the next
    // id never overflows.
    static constexpr int64_t kMaxId = (int64_t(1) << 53) - 1;
    static constexpr int64_t kMaxTime = (int64_t(1) << 53) - 1;
    // The log lines of a garment taken out on purpose (the bin), followed by its id, and of the
    // emptied wardrobe (the grown-ups' corner), followed by the ids it held.
    static constexpr const char* kRemovedLine = "taken out of the wardrobe: garment ";
    static constexpr const char* kEmptiedLine = "the wardrobe emptied, garments:";

    WardrobeStore(qe::Log& log, std::filesystem::path folder, qe::FileCalls calls = qe::FileCalls::system());

    // Reads the file (again). One log line tells what happened when the file is missing or bad.
    void load();
    // Oldest first.
    const std::vector<WardrobeRecord>& records() const { return m_records; }
    std::size_t size() const { return m_records.size(); }
    // i = 0 is the newest.
    const WardrobeRecord& newest(std::size_t i) const { return m_records[m_records.size() - 1 - i]; }
    const WardrobeRecord* find(int64_t id) const;

    // Adds a garment (its id and time are given here) and writes the file at once; the oldest
    // garments beyond the capacity leave. The new id, or nullopt when the file could not be written
    // (nothing changed; the storage hears of the failure, and the grown-ups' corner tells it).
    std::optional<int64_t> keep(WardrobeRecord record);
    // Takes a garment out for good; false when it is not there or the file could not be written.
    bool remove(int64_t id);
    // The garment's stickers from now on, written at once; false (nothing changed) when it is not
    // there, a sticker does not fit on it, there are too many or the file could not be written.
    bool setStickers(int64_t id, std::vector<Sticker> stickers);
    // Empties the wardrobe.
    bool clear();

    std::filesystem::path file() const { return m_folder / kFileName; }

private:
    bool save(const std::vector<WardrobeRecord>& records, int64_t nextId);
    // Earlier versions kept a picture of each garment, named by its id, in kPictureFolder beside
    // the file; nothing reads them. Those pictures go, and the folder once it is empty.
    void dropOldPictures() const;

    qe::Log& m_log;
    std::filesystem::path m_folder;
    qe::FileCalls m_calls;
    std::vector<WardrobeRecord> m_records;
    int64_t m_nextId = 1;
};
