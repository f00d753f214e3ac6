#pragma once
// The preference store: ints and strings by key, kept in one flat JSON object in one file
// (prefs.json) in the preference folder. The file is replaced atomically (platform/AtomicFile.h),
// so a save cut short at any point leaves either the whole old file or the whole new one.
//
// Everything kept here is read again by a later run (consent, the rating, the score), so with
// writeOnChange every change is written at once, on a worker thread: a save syncs the disk and
// costs milliseconds, too long for the frame that made the change.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/AtomicFile.h"
#include "platform/Browser.h"

namespace qe {

class Log;

class Prefs {
public:
    Prefs(Log& log, std::filesystem::path folder);
    ~Prefs();  // writes that wait are finished first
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

    // Writes the file now, on this thread, if anything changed since the last save (always with
    // force). Creates the folder if needed. On failure the old file stays as it was, an error is
    // logged and the changes stay pending for the next save.
    bool save(bool force = false);
    // Hands the current values to the worker thread, which writes them soon; returns at once.
    void saveSoon();
    // On: every change calls saveSoon() (the game's setting). Off: only save() and saveSoon() write.
    void setWriteOnChange(bool on) { m_writeOnChange = on; }
    // On: every change is saved at once on this thread, before the call returns. The browser's
    // way (the default there): a tab may be closed without warning, and it runs no worker thread.
    void setWriteThrough(bool on) { m_writeThrough = on; }
    // Blocks until the writes handed to the worker have finished, then reports them (poll()).
    void waitForWrites();
    // Reports the writes the worker has finished: failures to the log; a failed change stays
    // pending. Cheap; the game calls it every frame.
    void poll();
    bool dirty() const { return m_saved < m_changes; }

    const std::filesystem::path& file() const { return m_file; }
    void setFileCalls(FileCalls calls);

    // A preference file larger than this is damage: the store holds a few short values.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

private:
    void load();
    void changed();
    std::string text() const;
    void report(const AtomicFileWriter::Result& r);
    const nlohmann::json* find(std::string_view key) const;

    Log& m_log;
    std::filesystem::path m_folder;
    std::filesystem::path m_file;
    std::unique_ptr<nlohmann::json> m_values;  // one flat object
    // Generations: every change counts one up; the newest one on disk, and handed to the worker.
    std::uint64_t m_changes = 0, m_saved = 0, m_posted = 0;
    bool m_writeOnChange = false;
    bool m_writeThrough = kInBrowser;
    std::unique_ptr<AtomicFileWriter> m_writer;
};

// The folder for preferences and the log: SDL's per-user preference folder, or
// $HOME/.local/share/Quiltora when SDL cannot give one.
std::filesystem::path defaultPrefsFolder();

}  // namespace qe
