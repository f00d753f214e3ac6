#include "services/WardrobeStore.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/Log.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const char* const kGirlTypes[] = {"Frocks", "Shirts", "Shorts", "Pants"};
const char* const kBoyTypes[] = {"Tops", "Shirts", "Shorts", "Pants"};
constexpr int kMendedGarments = 5;  // the repair screen's garments 0..4
// Which of the repair screen's garments covers what: dress, shirt, trousers, dungaree, jacket.
constexpr WardrobeRecord::Part kMendedParts[kMendedGarments] = {
    WardrobeRecord::Part::Whole, WardrobeRecord::Part::Top, WardrobeRecord::Part::Bottom,
    WardrobeRecord::Part::Whole, WardrobeRecord::Part::Top};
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
    return j;
}

std::optional<WardrobeRecord> fromJson(const json& j) {
    if (!j.is_object()) return std::nullopt;
    WardrobeRecord r;
    try {
        r.id = j.at("id").get<int64_t>();
        r.type = j.at("type").get<std::string>();
        r.number = j.at("number").get<int>();
        r.madeAt = j.value("madeAt", int64_t(0));
        if (r.type == "Mended") {
            r.kind = WardrobeRecord::Kind::Mended;
            r.buttons = j.value("buttons", -1);
            r.patch = j.value("patch", -1);
        } else {
            r.section = j.at("section").get<std::string>();
            r.color = j.value("color", 0);
            const json& t = j.at("tint");
            if (!t.is_array() || t.size() != 4) return std::nullopt;
            r.tint = {t[0].get<float>(), t[1].get<float>(), t[2].get<float>(), t[3].get<float>()};
        }
    } catch (const json::exception&) {
        return std::nullopt;
    }
    if (!r.valid()) return std::nullopt;
    return r;
}

}  // namespace

std::string WardrobeRecord::picture() const {
    if (kind == Kind::Mended) return "Repair/Dress/" + std::to_string(number);
    return "Sewing/" + section + "/" + type + "/" + std::to_string(number);
}

std::string WardrobeRecord::key() const {
    if (kind == Kind::Mended) return "Mended" + std::to_string(number);
    return section + type + std::to_string(number);
}

WardrobeRecord::Part WardrobeRecord::part() const {
    if (kind == Kind::Mended) return number >= 0 && number < kMendedGarments ? kMendedParts[number] : Part::Top;
    if (type == "Frocks") return Part::Whole;
    if (type == "Shorts" || type == "Pants") return Part::Bottom;
    return Part::Top;
}

bool WardrobeRecord::valid() const {
    if (id <= 0) return false;
    if (kind == Kind::Mended)
        return type == "Mended" && number >= 0 && number < kMendedGarments && buttons >= -1 && buttons < kButtonKinds &&
               patch >= -1 && patch < kPatchKinds;
    bool typeOk = (section == "Girl" && listed(kGirlTypes, type)) || (section == "Boy" && listed(kBoyTypes, type));
    return typeOk && number >= 1 && number <= 5 && color >= 0;
}

WardrobeStore::WardrobeStore(qe::Log& log, fs::path folder, qe::FileCalls calls)
    : m_log(log), m_folder(std::move(folder)), m_calls(std::move(calls)) {}

void WardrobeStore::load() {
    m_records.clear();
    m_nextId = 1;
    std::error_code ec;
    if (!fs::exists(file(), ec)) {
        m_log.info(std::string("no wardrobe file yet (") + kFileName + "): the wardrobe starts empty");
        return;
    }
    std::ifstream in(file(), std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    json parsed = in.bad() ? json(nullptr) : json::parse(text, nullptr, false);
    const json* list = nullptr;
    if (!parsed.is_discarded() && parsed.is_object()) {
        auto it = parsed.find("garments");
        if (it != parsed.end() && it->is_array()) list = &*it;
    }
    std::vector<WardrobeRecord> records;
    bool allGood = list != nullptr;
    if (list) {
        for (const json& entry : *list) {
            auto r = fromJson(entry);
            if (!r) {
                allGood = false;
                break;
            }
            records.push_back(*r);
        }
    }
    if (!allGood) {
        // Kept aside for a grown-up to look at; the next garment writes a fresh file.
        // Written as a new file, never through a link planted at its name.
        std::string error, warning;
        auto bad = qe::writeNewFileAtomically(m_folder, kFileName, ".bad", text, error, warning, m_calls);
        m_log.warning(std::string("the wardrobe file ") + kFileName + " is damaged; the wardrobe starts empty (" +
                      (bad ? "a copy is kept as " + bad->filename().string() : "no copy could be kept: " + error) + ")");
        return;
    }
    std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    records.erase(std::unique(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.id == b.id; }),
                  records.end());
    if (records.size() > kCapacity) records.erase(records.begin(), records.end() - kCapacity);
    m_records = std::move(records);
    int64_t next = parsed.value("nextId", int64_t(1));
    m_nextId = std::max(next, m_records.empty() ? int64_t(1) : m_records.back().id + 1);
}

const WardrobeRecord* WardrobeStore::find(int64_t id) const {
    for (const auto& r : m_records)
        if (r.id == id) return &r;
    return nullptr;
}

fs::path WardrobeStore::thumbnailFile(int64_t id) const {
    return m_folder / kThumbnailFolder / (std::to_string(id) + ".png");
}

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

void WardrobeStore::dropThumbnail(int64_t id) {
    qe::removeKeptFile(thumbnailFile(id));
}

std::optional<int64_t> WardrobeStore::keep(WardrobeRecord record, std::string_view thumbnailPng) {
    record.id = m_nextId;
    if (record.madeAt == 0)
        record.madeAt = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (!record.valid()) {
        m_log.error("not a garment of the wardrobe: " + record.key());
        return std::nullopt;
    }
    // The thumbnail goes first, so that a kept record always finds its picture.
    if (!thumbnailPng.empty()) {
        std::string error, warning;
        if (!qe::ownFolderReady(thumbnailFile(record.id).parent_path(), error, m_calls) ||
            !qe::writeFileAtomically(thumbnailFile(record.id), thumbnailPng, error, warning, m_calls))
            m_log.warning("the wardrobe thumbnail could not be written (" + error + ")");
    }
    std::vector<WardrobeRecord> next = m_records;
    next.push_back(record);
    std::vector<int64_t> leaving;
    while (next.size() > kCapacity) {
        leaving.push_back(next.front().id);
        next.erase(next.begin());
    }
    if (!save(next, record.id + 1)) {
        dropThumbnail(record.id);
        return std::nullopt;
    }
    m_records = std::move(next);
    m_nextId = record.id + 1;
    for (int64_t id : leaving) dropThumbnail(id);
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
    dropThumbnail(id);
    m_log.info(std::string(kRemovedLine) + std::to_string(id) + " (" + std::to_string(m_records.size()) + " left)");
    return true;
}

bool WardrobeStore::clear() {
    if (!save({}, m_nextId)) return false;
    std::string ids;
    for (const auto& r : m_records) {
        dropThumbnail(r.id);
        ids += " " + std::to_string(r.id);
    }
    m_records.clear();
    m_log.info(std::string(kEmptiedLine) + ids);
    return true;
}
