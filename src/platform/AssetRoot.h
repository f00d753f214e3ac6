#pragma once
// A folder of the game's files, looked up under the one rule for paths (platform/PathGuard.h). The
// folder is confined once: its real files are listed on the first look-up, so that a look-up of a
// listed file costs no system call; anything else (a file made later, a path through a symbolic
// link) goes through the full rule against the canonical folder as it stands. Copies share the
// listing: the pictures and the sounds of one folder list it once.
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
        std::once_flag listed;
        // Files reached from the root through real folders only, relative, with '/' between parts.
        std::unordered_set<std::string> files;
    };
    void list() const;

    std::filesystem::path m_root;
    std::shared_ptr<Listing> m_listing = std::make_shared<Listing>();
};

}  // namespace qe
