/*
 * Keeps the preferences as one JSON object in memory and writes whole snapshots of it, on the
 * calling thread or through the background writer. A setter that alters a value counts a
 * generation up in changed(), which also picks the way of saving. Each result comes back through
 * report(), which raises the saved mark or, after a failure, lowers the posted one. Background
 * results are only collected by poll(), so dirty() can stay true for a while after the file is
 * written.
 */
#include "platform/Prefs.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/KeptFile.h"
#include "platform/Log.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace qe {

namespace {

constexpr const char* kFileName = "prefs.json";

// Unsigned values are tested first because is_number_integer() is true for them too, and a huge
// one would wrap when read as signed. 3000000000 is above the int maximum of 2147483647 and gives
// nullopt, as does a float.
std::optional<int> asInt(const json& v) {
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(u);
    }
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace

namespace {

// Reads the file as one flat object of values. Any nesting is damage (the store never writes it),
// and stopping at the first level keeps a hostile file from costing depth-sized work later.
class FlatObjectReader : public nlohmann::json_sax<json> {
public:
    json values = json::object();

    bool null() override { return value(nullptr); }
    bool boolean(bool v) override { return value(v); }
    bool number_integer(number_integer_t v) override { return value(v); }
    bool number_unsigned(number_unsigned_t v) override { return value(v); }
    bool number_float(number_float_t v, const string_t&) override { return value(v); }
    bool string(string_t& v) override { return value(std::move(v)); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override {
        if (m_opened) return false;  // a nested object
        m_opened = true;
        return true;
    }
    bool key(string_t& k) override {
        m_key = std::move(k);
        return true;
    }
    bool end_object() override {
        m_closed = true;
        return true;
    }
    bool start_array(std::size_t) override { return false; }
    bool end_array() override { return false; }
    // Returning false makes sax_parse report failure to load() instead of throwing.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    bool complete() const { return m_opened && m_closed; }

private:
    // A bare value such as 5 at the top level arrives before any object is opened and is refused.
    // A key that occurs twice keeps its last value.
    bool value(json v) {
        if (!m_opened || m_closed) return false;  // the file is not an object
        values[m_key] = std::move(v);
        return true;
    }
    bool m_opened = false, m_closed = false;
    std::string m_key;
};

}  // namespace

Prefs::Prefs(Log& log, fs::path folder)
    : m_log(log),
      m_folder(std::move(folder)),
      m_file(m_folder / kFileName),
      m_values(std::make_unique<json>(json::object())),
      m_writer(std::make_unique<AtomicFileWriter>(m_file, FileCalls::system(), /*background=*/!kInBrowser)) {
    // Loading leaves the generations at zero, so a store just read is not dirty.
    load();
}

Prefs::~Prefs() {
    // Waits only for writes already handed over; a change that was never posted is not saved here.
    // Failures are still logged, so the log must outlive this object.
    waitForWrites();
}

void Prefs::load() {
    (*m_values) = json::object();
    std::string text;
    switch (readKeptFile(m_file, kMaxFileBytes, text)) {
        case KeptFileRead::Missing:
            m_log.info(std::string("no preference file yet: ") + kFileName);
            return;
        case KeptFileRead::Unreadable:
            m_log.warning(std::string("cannot read the preference file ") + kFileName +
                          "; starting with no preferences");
            return;
        case KeptFileRead::TooLarge:
            m_log.warning(std::string("the preference file ") + kFileName + " is damaged (larger than " +
                          std::to_string(kMaxFileBytes) + " bytes); starting with no preferences");
            return;
        case KeptFileRead::Read:
            break;
    }
    // Fills an object of its own, moved into the store only after the whole text has parsed, so
    // damage halfway leaves the store empty rather than half filled.
    FlatObjectReader reader;
    // The two flags refuse text after the object and allow comments in the file.
    bool parsed = json::sax_parse(text, &reader, json::input_format_t::json, true, true);
    if (!parsed || !reader.complete()) {
        // Left on disk as it is: only a complete new file replaces it.
        m_log.warning(std::string("the preference file ") + kFileName + " is damaged; starting with no preferences");
        return;
    }
    (*m_values) = std::move(reader.values);
}

// The pointer leads into the stored object, so don't hold it across a set or a delete.
const json* Prefs::find(std::string_view key) const {
    auto it = (*m_values).find(std::string(key));
    return it == (*m_values).end() ? nullptr : &*it;
}

int Prefs::getInt(std::string_view key, int def) const {
    const json* v = find(key);
    if (!v) return def;
    return asInt(*v).value_or(def);
}

std::string Prefs::getString(std::string_view key, std::string def) const {
    const json* v = find(key);
    if (!v || !v->is_string()) return def;
    return v->get<std::string>();
}

void Prefs::setInt(std::string_view key, int value) {
    const json* v = find(key);
    // Setting the value already held counts no generation and causes no write. A stored 3.0 is a
    // float, so setting 3 over it is a change.
    if (v && v->is_number_integer() && asInt(*v) == value) return;
    (*m_values)[std::string(key)] = value;
    changed();
}

void Prefs::setString(std::string_view key, std::string value) {
    const json* v = find(key);
    if (v && v->is_string() && v->get_ref<const std::string&>() == value) return;
    (*m_values)[std::string(key)] = std::move(value);
    changed();
}

bool Prefs::hasKey(std::string_view key) const {
    return find(key) != nullptr;
}

void Prefs::deleteKey(std::string_view key) {
    if (m_values->erase(std::string(key)) > 0) changed();
}

void Prefs::deleteAll() {
    if (m_values->empty()) return;
    (*m_values) = json::object();
    changed();
}

std::optional<std::string> Prefs::describe(std::string_view key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    if (v->is_number_integer()) return v->dump();
    return v->dump(-1, ' ', false, json::error_handler_t::replace);
}

void Prefs::changed() {
    // Counted before saving, since save() and saveSoon() both do nothing unless the store is
    // dirty.
    ++m_changes;
    if (m_writeThrough)
        save();
    else if (m_writeOnChange)
        saveSoon();
}

std::string Prefs::text() const {
    // Strings that are not valid UTF-8 are stored with replacement characters rather than lost.
    return (*m_values).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

void Prefs::report(const AtomicFileWriter::Result& r) {
    if (!r.warning.empty()) m_log.warning(r.warning);
    if (r.ok) {
        // The larger of the two, so the mark never moves back.
        m_saved = std::max(m_saved, r.generation);
        return;
    }
    // If generation 5 was posted, 3 is saved and 5 fails, the posted mark drops to 3, which lets
    // saveSoon() past its check again.
    m_log.error("cannot save the preferences (" + r.error + "); the previous file is kept");
    // Not on disk: the next saveSoon() hands the values over again.
    m_posted = std::min(m_posted, m_saved);
}

bool Prefs::save(bool force) {
    // Collects finished background writes first, as one of them may already have saved the newest
    // generation.
    poll();
    if (!dirty() && !force) return true;
    AtomicFileWriter::Result r = m_writer->write(text(), m_changes);
    // Must come before report(), which lowers this mark after a failure; raised afterwards, it
    // would make saveSoon() skip the unsaved change.
    m_posted = std::max(m_posted, m_changes);
    report(r);
    return r.ok;
}

void Prefs::saveSoon() {
    // A generation already handed over is not posted twice, even while its result is still
    // awaited.
    if (!dirty() || m_posted >= m_changes) return;
    // The text is made here, on the caller's thread, so the worker gets a finished string and
    // needs no access to the values.
    m_writer->post(text(), m_changes);
    m_posted = m_changes;
}

void Prefs::waitForWrites() {
    // Waiting comes first, so that poll() finds the results of everything that was posted.
    m_writer->waitIdle();
    poll();
}

void Prefs::poll() {
    for (const auto& r : m_writer->takeResults()) report(r);
}

void Prefs::setFileCalls(FileCalls calls) {
    m_writer->setCalls(std::move(calls));
}

fs::path defaultPrefsFolder() {
    if (char* p = SDL_GetPrefPath("Quiltora", "Quiltora")) {
        // Copied before SDL's buffer is freed. Trailing slashes are then cut, but a lone "/" is
        // kept, as cutting it would leave an empty path.
        std::string s(p);
        SDL_free(p);
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        if (!s.empty()) return fs::path(s);
    }
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "Quiltora";
    // Without SDL's folder or a HOME, the path is relative to the working directory.
    return fs::path("Quiltora");
}

}  // namespace qe
