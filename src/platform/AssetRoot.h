#pragma once
// A folder of the game's files, looked up under the one rule for paths (platform/PathGuard.h). The
// folder is confined once: each of its real folders is listed on the first look-up of a file in it
// (a start reads only the few folders of its first screen), so that a look-up of a listed file costs
// no system call; anything else (a file made later, a path through a symbolic link) goes through the
// full rule against the canonical folder as it stands. Copies share the listing: the pictures and
// the sounds of one folder list each of its folders once.
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace qe {

class AssetRoot {
public:
    explicit AssetRoot(std::filesystem::path root);

    // Absolute and canonical.
    const std::filesystem::path& path() const { return m_root; }

    // The existing regular file relPath + the first of the extensions that matches (".svg" or
    // "svg" both work). nullopt when there is none; `refused` is set when the path breaks the rule,
    // and `why` then tells how.
    std::optional<std::filesystem::path> find(std::string_view relPath,
                                              std::initializer_list<std::string_view> extensions, bool& refused,
                                              std::string* why = nullptr) const;

private:
    struct Listing {
        std::mutex lock;
        // Folders listed so far, and the real folders found in them, relative ("" is the root).
        std::unordered_set<std::string> listed, folders{std::string()};
        // Files of the listed folders (reached from the root through real folders only), relative,
        // with '/' between parts.
        std::unordered_set<std::string> files;
    };
    // Lists `folder` (relative, listed form) and the folders above it, each once; false when it is
    // not reached through real folders only. Called with the listing's lock held.
    bool list(const std::string& folder) const;

    std::filesystem::path m_root;
    std::shared_ptr<Listing> m_listing = std::make_shared<Listing>();
};

}  // namespace qe
