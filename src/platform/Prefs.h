#pragma once
// The preference store: ints and strings by key, kept in one JSON file (prefs.json) in the
// preference folder. The file is replaced atomically, so a save cut short at any point leaves
// either the whole old file or the whole new one.
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Browser.h"

namespace qe {

class Log;

// The file operations a save goes through, one hook per step. The defaults are the plain
// POSIX calls; tests replace single hooks to make a step fail.
struct PrefsFileOps {
    // Opens the file for writing, truncating it; nullptr on failure.
    std::function<std::FILE*(const std::filesystem::path&)> open;
    // Writes the bytes; returns how many were written.
    std::function<std::size_t(std::FILE*, const char*, std::size_t)> write;
    // Pushes the written bytes to the disk (fflush, then fsync).
    std::function<bool(std::FILE*)> flush;
    std::function<bool(std::FILE*)> close;
    // Replaces `to` with `from` in one step.
    std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)> rename;
    // Makes the folder's entries (the rename) durable.
    std::function<bool(const std::filesystem::path& folder)> syncFolder;

    static PrefsFileOps system();
};

class Prefs {
public:
    Prefs(Log& log, std::filesystem::path folder);
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // A missing key, or one holding the other kind of value, reads as the default.
    int getInt(std::string_view key, int def = 0) const;
    std::string getString(std::string_view key, std::string def = "") const;
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();
    // The stored value as text (ints in decimal), nullopt when the key is absent.
    std::optional<std::string> describe(std::string_view key) const;

    // Writes the file if anything changed since the last save (always with force). Creates the
    // folder if needed. On failure the old file stays as it was, an error is logged and the
    // changes stay pending for the next save.
    bool save(bool force = false);
    bool dirty() const { return m_dirty; }
    // Every change saved at once (the default in a browser, whose tabs close without warning).
    void setWriteThrough(bool on) { m_writeThrough = on; }
    bool writeThrough() const { return m_writeThrough; }

    const std::filesystem::path& file() const { return m_file; }
    void setFileOps(PrefsFileOps ops) { m_ops = std::move(ops); }

private:
    void load();
    void changed();
    const nlohmann::json* find(std::string_view key) const;

    Log& m_log;
    std::filesystem::path m_folder;
    std::filesystem::path m_file;
    nlohmann::json m_values = nlohmann::json::object();
    bool m_dirty = false;
    bool m_writeThrough = kInBrowser;
    PrefsFileOps m_ops = PrefsFileOps::system();
};

// The folder for preferences and the log: SDL's per-user preference folder, or
// $HOME/.local/share/Quiltora when SDL cannot give one.
std::filesystem::path defaultPrefsFolder();

}  // namespace qe
