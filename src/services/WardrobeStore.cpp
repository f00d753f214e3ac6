#include "services/WardrobeStore.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/KeptFile.h"
#include "platform/Log.h"
#include "services/StickerPlace.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const char* const kGirlTypes[] = {"Frocks", "Shirts", "Shorts", "Pants"};
const char* const kBoyTypes[] = {"Tops", "Shirts", "Shorts", "Pants"};
constexpr int kMendedGarments = 5;  // the repair screen's garments 0..4
// Which of the repair screen's garments covers what: dress, shirt, trousers, dungaree, jacket.
constexpr WardrobeRecord::Part kMendedParts[kMendedGarments] = {WardrobeRecord::Part::Whole, WardrobeRecord::Part::Top,
                                                                WardrobeRecord::Part::Bottom,
                                                                WardrobeRecord::Part::Whole, WardrobeRecord::Part::Top};
// With -1 also allowed, buttons run from -1 to 5 and patches from -1 to 6.
constexpr int kButtonKinds = 6, kPatchKinds = 7;

template <std::size_t N>
bool listed(const char* const (&list)[N], const std::string& v) {
    return std::any_of(std::begin(list), std::end(list), [&](const char* s) { return v == s; });
}

json toJson(const WardrobeRecord& r) {
    json j = {{"id", r.id}, {"type", r.type}, {"number", r.number}, {"madeAt", r.madeAt}};
    if (r.kind == WardrobeRecord::Kind::Made) {
        j["section"] = r.section;
        j["color"] = r.color;
        j["tint"] = {r.tint.r, r.tint.g, r.tint.b, r.tint.a};
    } else {
        j["buttons"] = r.buttons;
        j["patch"] = r.patch;
    }
    if (!r.stickers.empty()) {
        json list = json::array();
        for (const Sticker& s : r.stickers) list.push_back({s.kind, s.at.x, s.at.y});
        j["stickers"] = std::move(list);
    }
    return j;
}

// A whole number within [lo, hi], or nullopt: a fraction, a string, null or a number beyond the
// range (1e300 included) is not one.
std::optional<int64_t> wholeNumber(const json& v, int64_t lo, int64_t hi) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<int64_t>::max())) return std::nullopt;
        const auto i = int64_t(u);
        return i >= lo && i <= hi ? std::optional<int64_t>(i) : std::nullopt;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        return i >= lo && i <= hi ? std::optional<int64_t>(i) : std::nullopt;
    }
    return std::nullopt;
}

// The field as a whole number within [lo, hi]; a missing field is def (nullopt: it must be there).
std::optional<int64_t> field(const json& j, const char* key, int64_t lo, int64_t hi, std::optional<int64_t> def) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    return wholeNumber(*it, lo, hi);
}

std::optional<std::string> text(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// The garment's stickers as the file has them ([kind, x, y] each); those that are not one of the
// game's, lie beyond the garment or come after the twelfth are left off and counted.
std::vector<Sticker> stickersOf(const json& j, const WardrobeRecord& r, std::size_t& leftOff) {
    std::vector<Sticker> out;
    auto it = j.find("stickers");
    if (it == j.end()) return out;  // a garment kept before it could wear stickers
    if (!it->is_array()) {
        ++leftOff;
        return out;
    }
    for (const json& e : *it) {
        Sticker s;
        bool ok = e.is_array() && e.size() == 3 && e[1].is_number() && e[2].is_number();
        if (ok) {
            auto kind = wholeNumber(e[0], 1, Sticker::kKinds);
            s.at = {float(e[1].get<double>()), float(e[2].get<double>())};
            ok = kind && out.size() < WardrobeRecord::kMaxStickers;
            if (ok) s.kind = int(*kind);
            ok = ok && r.stickerFits(s);
        }
        if (ok)
            out.push_back(s);
        else
            ++leftOff;
    }
    return out;
}

// One garment of the file, or why it is not one.
std::optional<WardrobeRecord> fromJson(const json& j, std::string& why) {
    if (!j.is_object()) {
        why = "not a garment";
        return std::nullopt;
    }
    WardrobeRecord r;
    auto id = field(j, "id", 1, WardrobeStore::kMaxId, std::nullopt);
    auto type = text(j, "type");
    auto number = field(j, "number", 0, 5, std::nullopt);
    auto madeAt = field(j, "madeAt", 0, WardrobeStore::kMaxTime, 0);
    if (!id || !type || !number || !madeAt) {
        why = !id       ? "no whole id from 1 up"
              : !type   ? "no type"
              : !number ? "no number from 0 to 5"
                        : "a time that is no time";
        return std::nullopt;
    }
    r.id = *id;
    r.type = *type;
    r.number = int(*number);
    r.madeAt = *madeAt;
    if (r.type == "Mended") {
        r.kind = WardrobeRecord::Kind::Mended;
        auto buttons = field(j, "buttons", -1, kButtonKinds - 1, -1);
        auto patch = field(j, "patch", -1, kPatchKinds - 1, -1);
        if (!buttons || !patch) {
            why = "buttons or patch the repair screen does not have";
            return std::nullopt;
        }
        r.buttons = int(*buttons);
        r.patch = int(*patch);
    } else {
        auto section = text(j, "section");
        auto color = field(j, "color", 0, WardrobeRecord::kMaxColor, 0);
        auto tint = j.find("tint");
        if (!section || !color || tint == j.end() || !tint->is_array() || tint->size() != 4) {
            why = "no section, colour or tint of four numbers";
            return std::nullopt;
        }
        r.section = *section;
        r.color = int(*color);
        float channels[4];
        for (std::size_t i = 0; i < 4; ++i) {
            const json& c = (*tint)[i];
            const double v = c.is_number() ? c.get<double>() : -1.0;
            if (!(v >= 0.0 && v <= 1.0)) {  // NaN fails too
                why = "a tint beyond 0..1";
                return std::nullopt;
            }
            channels[i] = float(v);
        }
        r.tint = {channels[0], channels[1], channels[2], channels[3]};
    }
    if (!r.valid()) {
        why = "not a garment of the game (" + r.key() + ")";
        return std::nullopt;
    }
    return r;
}

// The garment with its stickers, or why it is not one; stickers that do not fit are counted in
// leftOff (the garment stays).
std::optional<WardrobeRecord> garmentOf(const json& j, std::string& why, std::size_t& leftOff) {
    auto r = fromJson(j, why);
    if (r) r->stickers = stickersOf(j, *r, leftOff);
    return r;
}

// The id of an entry, whatever else is wrong with it: a garment set aside keeps its id used.
int64_t entryId(const json& j) {
    if (!j.is_object()) return 0;
    return field(j, "id", 1, WardrobeStore::kMaxId, 0).value_or(0);
}

}  // namespace

// Girl, Frocks, 3 gives "Sewing/Girl/Frocks/3"; mended garment 2 gives "Repair/Dress/2".
std::string WardrobeRecord::picture() const {
    if (kind == Kind::Mended) return "Repair/Dress/" + std::to_string(number);
    return "Sewing/" + section + "/" + type + "/" + std::to_string(number);
}

// Not unique: two garments of the same section, type and number share a key such as "GirlFrocks3",
// and only the id tells them apart.
std::string WardrobeRecord::key() const {
    if (kind == Kind::Mended) return "Mended" + std::to_string(number);
    return section + type + std::to_string(number);
}

WardrobeRecord::Part WardrobeRecord::part() const {
    // The range test protects the array index, as part() can be asked of a record that was not
    // checked.
    if (kind == Kind::Mended) return number >= 0 && number < kMendedGarments ? kMendedParts[number] : Part::Top;
    if (type == "Frocks") return Part::Whole;
    if (type == "Shorts" || type == "Pants") return Part::Bottom;
    return Part::Top;
}

bool WardrobeRecord::stickerFits(const Sticker& sticker) const {
    if (sticker.kind < 1 || sticker.kind > Sticker::kKinds) return false;
    const GarmentOutline* outline = outlineOf(key());
    return outline && stickerInside(*outline, sticker.at, Sticker::kRadius);
}

bool WardrobeRecord::valid() const {
    if (id <= 0 || id > WardrobeStore::kMaxId || madeAt < 0 || madeAt > WardrobeStore::kMaxTime) return false;
    if (kind == Kind::Mended)
        return type == "Mended" && number >= 0 && number < kMendedGarments && buttons >= -1 && buttons < kButtonKinds &&
               patch >= -1 && patch < kPatchKinds;
    bool typeOk = (section == "Girl" && listed(kGirlTypes, type)) || (section == "Boy" && listed(kBoyTypes, type));
    auto channel = [](float v) { return v >= 0.0f && v <= 1.0f; };  // false for NaN
    return typeOk && number >= 1 && number <= 5 && color >= 0 && color <= kMaxColor && channel(tint.r) &&
           channel(tint.g) && channel(tint.b) && channel(tint.a);
}

// Nothing is read here. Call load() before keep(), or the first save would replace the file with a
// list that lacks its garments.
WardrobeStore::WardrobeStore(qe::Log& log, fs::path folder, qe::FileCalls calls)
    : m_log(log), m_folder(std::move(folder)), m_calls(std::move(calls)) {}

void WardrobeStore::load() {
    m_records.clear();
    m_nextId = 1;
    dropOldPictures();
    std::string bytes;
    switch (qe::readKeptFile(file(), kMaxFileBytes, bytes)) {
        case qe::KeptFileRead::Missing:
            m_log.info(std::string("no wardrobe file yet (") + kFileName + "): the wardrobe starts empty");
            return;
        case qe::KeptFileRead::Unreadable:
        case qe::KeptFileRead::TooLarge: {
            // Not a file the game wrote (a folder, a pipe, a device, far too large): moved aside, so
            // that the next garment can be kept and a grown-up can still look at it.
            std::string error;
            auto aside = qe::setAsideKeptFile(file(), kBadExtension, error);
            m_log.warning(std::string("the wardrobe file ") + kFileName +
                          " cannot be read (not a regular file, or larger than " + std::to_string(kMaxFileBytes) +
                          " bytes); the wardrobe starts empty" +
                          (aside ? " (it is kept as " + aside->filename().string() + ")" : " (" + error + ")"));
            return;
        }
        case qe::KeptFileRead::Read:
            break;
    }

    std::vector<WardrobeRecord> records;
    std::size_t setAside = 0, stickersLeftOff = 0;
    std::string fileWhy, garmentWhy;  // what is wrong with the file as a whole, with its first bad garment
    bool wholeFileGood = false;
    int64_t highestId = 0;
    try {
        json parsed = json::parse(bytes, nullptr, /*allow_exceptions=*/false);
        const json* list = nullptr;
        if (parsed.is_object()) {
            auto it = parsed.find("garments");
            if (it != parsed.end() && it->is_array()) list = &*it;
        }
        if (list) {
            wholeFileGood = true;
            auto next = parsed.find("nextId");
            if (next != parsed.end()) {
                if (auto n = wholeNumber(*next, 1, kMaxId + 1))
                    highestId = *n - 1;
                else {
                    wholeFileGood = false;
                    fileWhy = "its next id is not a number of garments";
                }
            }
            for (const json& entry : *list) {
                highestId = std::max(highestId, entryId(entry));
                std::string why;
                if (auto r = garmentOf(entry, why, stickersLeftOff)) {
                    records.push_back(std::move(*r));
                    continue;
                }
                ++setAside;
                if (garmentWhy.empty()) garmentWhy = why;
            }
            if (setAside > 0) wholeFileGood = false;
            if (stickersLeftOff > 0) {
                wholeFileGood = false;
                if (fileWhy.empty())
                    fileWhy = std::to_string(stickersLeftOff) + (stickersLeftOff == 1 ? " sticker" : " stickers") +
                              " off the garments, left off";
            }
        } else {
            fileWhy = parsed.is_discarded() ? "not JSON" : "no list of garments";
        }
    } catch (const std::exception& e) {  // nothing in the file stops the start
        records.clear();
        wholeFileGood = false;
        setAside = 0;
        fileWhy = e.what();
    }

    std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    records.erase(
        std::unique(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.id == b.id; }),
        records.end());
    if (records.size() > kCapacity) records.erase(records.begin(), records.end() - kCapacity);
    m_records = std::move(records);
    if (!m_records.empty()) highestId = std::max(highestId, m_records.back().id);
    // Ids are never given twice, not even after a damaged start: past every id in the file, good or
    // bad.
    m_nextId = std::max(m_nextId, highestId + 1);
    if (wholeFileGood) return;

    // A copy of the file as it was, under a name of its own (an earlier copy stays), then the good
    // garments are written back at once, so that the next start finds a sound file.
    std::string error, warning;
    auto copy = qe::writeNewFileAtomically(m_folder, kFileName, kBadExtension, bytes, error, warning, m_calls);
    std::string kept =
        copy ? " (a copy is kept as " + copy->filename().string() + ")" : " (no copy could be kept: " + error + ")";
    const std::string name = std::string("the wardrobe file ") + kFileName;
    if (setAside > 0)
        m_log.warning(name + " holds " + std::to_string(setAside) + (setAside == 1 ? " garment" : " garments") +
                      " the game does not know (" + garmentWhy + (fileWhy.empty() ? "" : "; " + fileWhy) +
                      "); set aside, " +
                      (m_records.empty() ? std::string("the wardrobe starts empty")
                                         : "the other " + std::to_string(m_records.size()) + " stay") +
                      kept);
    else if (!m_records.empty())
        m_log.warning(name + " is damaged (" + fileWhy + "); its " + std::to_string(m_records.size()) +
                      " garments stay" + kept);
    else
        m_log.warning(name + " is damaged (" + fileWhy + "); the wardrobe starts empty" + kept);
    if (copy) save(m_records, m_nextId);
}

void WardrobeStore::dropOldPictures() const {
    const fs::path folder = m_folder / kPictureFolder;
    std::error_code ec;
    // A link planted at the folder's name is not followed.
    if (!fs::is_directory(fs::symlink_status(folder, ec))) return;
    fs::directory_iterator it(folder, ec), end;
    // The game left at most kCapacity pictures there; a folder filled by someone else is looked at
    // no further than a few times that, so that it cannot slow the start.
    for (std::size_t seen = 0; !ec && it != end && seen < 10 * kCapacity; it.increment(ec), ++seen) {
        const fs::path& p = it->path();
        const std::string stem = p.stem().string();
        if (p.extension() == ".png" && !stem.empty() && stem.size() <= 18 &&
            std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }))
            qe::removeKeptFile(p);
    }
    fs::remove(folder, ec);  // only when nothing else is left in it
}

// The pointer leads into m_records, so do not hold it across load(), keep(), remove() or clear().
const WardrobeRecord* WardrobeStore::find(int64_t id) const {
    for (const auto& r : m_records)
        if (r.id == id) return &r;
    return nullptr;
}

// Takes the list and the next id as arguments and leaves the members alone, so callers can write a
// planned state before they adopt it.
bool WardrobeStore::save(const std::vector<WardrobeRecord>& records, int64_t nextId) {
    json list = json::array();
    for (const auto& r : records) list.push_back(toJson(r));
    std::string text = json{{"nextId", nextId}, {"garments", std::move(list)}}.dump(1) + "\n";
    std::string error, warning;
    if (!qe::writeFileAtomically(file(), text, error, warning, m_calls)) {
        m_log.error("cannot save the wardrobe (" + error + "); the previous file is kept");
        return false;
    }
    if (!warning.empty()) m_log.warning(warning);
    return true;
}

std::optional<int64_t> WardrobeStore::keep(WardrobeRecord record) {
    if (m_nextId > kMaxId) {
        m_log.error("the wardrobe has no ids left to give");
        return std::nullopt;
    }
    record.id = m_nextId;
    if (record.madeAt == 0)
        record.madeAt =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
    if (!record.valid()) {
        m_log.error("not a garment of the wardrobe: " + record.key());
        return std::nullopt;
    }
    std::vector<WardrobeRecord> next = m_records;
    next.push_back(record);
    while (next.size() > kCapacity) next.erase(next.begin());
    if (!save(next, record.id + 1)) return std::nullopt;
    m_records = std::move(next);
    m_nextId = record.id + 1;
    m_log.info("kept in the wardrobe: " + record.key() + " (" + std::to_string(m_records.size()) +
               (m_records.size() == 1 ? " garment)" : " garments)"));
    return record.id;
}

bool WardrobeStore::remove(int64_t id) {
    std::vector<WardrobeRecord> next;
    for (const auto& r : m_records)
        if (r.id != id) next.push_back(r);
    if (next.size() == m_records.size()) return false;
    if (!save(next, m_nextId)) return false;
    m_records = std::move(next);
    m_log.info(std::string(kRemovedLine) + std::to_string(id) + " (" + std::to_string(m_records.size()) + " left)");
    return true;
}

bool WardrobeStore::setStickers(int64_t id, std::vector<Sticker> stickers) {
    std::vector<WardrobeRecord> next = m_records;
    auto it = std::find_if(next.begin(), next.end(), [&](const auto& r) { return r.id == id; });
    if (it == next.end() || stickers.size() > WardrobeRecord::kMaxStickers) return false;
    for (const Sticker& s : stickers)
        if (!it->stickerFits(s)) return false;
    it->stickers = std::move(stickers);
    if (!save(next, m_nextId)) return false;
    m_records = std::move(next);
    return true;
}

bool WardrobeStore::clear() {
    if (!save({}, m_nextId)) return false;
    std::string ids;
    for (const auto& r : m_records) ids += " " + std::to_string(r.id);
    m_records.clear();
    m_log.info(std::string(kEmptiedLine) + ids);
    return true;
}
