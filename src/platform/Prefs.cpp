#include "platform/Prefs.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <system_error>

#include "platform/Log.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace qe {

namespace {

constexpr const char* kFileName = "prefs.json";
constexpr const char* kTempName = "prefs.json.tmp";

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

PrefsFileOps PrefsFileOps::system() {
    PrefsFileOps ops;
    ops.open = [](const fs::path& file) { return std::fopen(file.c_str(), "wb"); };
    ops.write = [](std::FILE* f, const char* data, std::size_t size) { return std::fwrite(data, 1, size, f); };
    ops.flush = [](std::FILE* f) { return std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0; };
    ops.close = [](std::FILE* f) { return std::fclose(f) == 0; };
    ops.rename = [](const fs::path& from, const fs::path& to) { return std::rename(from.c_str(), to.c_str()) == 0; };
    ops.syncFolder = [](const fs::path& folder) {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        bool ok = ::fsync(fd) == 0;
        ::close(fd);
        return ok;
    };
    return ops;
}

Prefs::Prefs(Log& log, fs::path folder) : m_log(log), m_folder(std::move(folder)), m_file(m_folder / kFileName) {
    load();
}

void Prefs::load() {
    m_values = json::object();
    m_dirty = false;
    std::error_code ec;
    if (!fs::exists(m_file, ec)) {
        m_log.info(std::string("no preference file yet: ") + kFileName);
        return;
    }
    std::ifstream in(m_file, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in || in.bad()) {
        m_log.warning(std::string("cannot read the preference file ") + kFileName + "; starting with no preferences");
        return;
    }
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        // Left on disk as it is: only a complete new file replaces it.
        m_log.warning(std::string("the preference file ") + kFileName + " is damaged; starting with no preferences");
        return;
    }
    m_values = std::move(parsed);
}

const json* Prefs::find(std::string_view key) const {
    auto it = m_values.find(std::string(key));
    return it == m_values.end() ? nullptr : &*it;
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
    if (v && v->is_number_integer() && asInt(*v) == value) return;
    m_values[std::string(key)] = value;
    changed();
}

void Prefs::setString(std::string_view key, std::string value) {
    const json* v = find(key);
    if (v && v->is_string() && v->get_ref<const std::string&>() == value) return;
    m_values[std::string(key)] = std::move(value);
    changed();
}

bool Prefs::hasKey(std::string_view key) const {
    return find(key) != nullptr;
}

void Prefs::deleteKey(std::string_view key) {
    if (m_values.erase(std::string(key)) > 0) changed();
}

void Prefs::deleteAll() {
    if (m_values.empty()) return;
    m_values = json::object();
    changed();
}

void Prefs::changed() {
    m_dirty = true;
    if (m_writeThrough) save();
}

std::optional<std::string> Prefs::describe(std::string_view key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    if (v->is_number_integer()) return v->dump();
    return v->dump(-1, ' ', false, json::error_handler_t::replace);
}

bool Prefs::save(bool force) {
    if (!m_dirty && !force) return true;

    std::error_code ec;
    fs::create_directories(m_folder, ec);
    if (ec) {
        m_log.error("cannot create the preference folder: " + ec.message());
        return false;
    }
    // Strings that are not valid UTF-8 are stored with replacement characters rather than lost.
    std::string text = m_values.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    fs::path temp = m_folder / kTempName;

    auto fail = [&](const char* step) {
        m_log.error(std::string("cannot save the preferences (") + step + " failed); the previous file is kept");
        std::error_code removeEc;
        fs::remove(temp, removeEc);
        return false;
    };

    std::FILE* f = m_ops.open(temp);
    if (!f) return fail("open");
    bool wrote = m_ops.write(f, text.data(), text.size()) == text.size();
    bool flushed = wrote && m_ops.flush(f);
    bool closed = m_ops.close(f);
    if (!wrote) return fail("write");
    if (!flushed) return fail("flush");
    if (!closed) return fail("close");
    if (!m_ops.rename(temp, m_file)) return fail("rename");
    // The new file is in place; only its durability over a power cut is in doubt.
    if (!m_ops.syncFolder(m_folder)) m_log.warning("the preference folder could not be synced to disk");
    m_dirty = false;
    storageChanged();
    return true;
}

fs::path defaultPrefsFolder() {
    if (char* p = SDL_GetPrefPath("Quiltora", "Quiltora")) {
        std::string s(p);
        SDL_free(p);
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        if (!s.empty()) return fs::path(s);
    }
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "Quiltora";
    return fs::path("Quiltora");
}

}  // namespace qe
