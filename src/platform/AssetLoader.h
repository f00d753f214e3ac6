#pragma once
// Pictures by path without extension under the asset root ("Sewing/Girl/Frocks/3" finds
// Sewing/Girl/Frocks/3.svg or .png), loaded once and kept for the whole run.
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/AssetRoot.h"

struct SDL_Surface;

namespace qe {

class Log;

// A loaded picture. A vector picture keeps its SVG source in memory and is rasterised at the
// size it is drawn; a bitmap picture keeps its decoded pixels.
class Picture {
public:
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // The path it was asked for, without extension.
    const std::string& path() const { return m_path; }
    // Natural size: the SVG's width/height (or its viewBox), or the PNG's pixel size.
    int width() const { return m_width; }
    int height() const { return m_height; }

    bool isVector() const { return m_bitmap == nullptr; }

    enum class Kind { Svg, Png };
    // A picture from the bytes of a file, or nullptr with the reason in `why`.
    static std::unique_ptr<Picture> decode(std::string path, std::string bytes, Kind kind, std::string& why);
    // The largest width or height that rasterise() makes.
    static constexpr int kMaxSide = 4096;
    // A new ARGB8888 surface of exactly width x height pixels (caller frees), or nullptr.
    // Vector pictures are rasterised at that size; bitmaps are scaled.
    SDL_Surface* rasterise(int width, int height) const;
    // The decoded ARGB8888 pixels of a bitmap picture, nullptr for a vector one. Owned here.
    SDL_Surface* bitmap() const { return m_bitmap; }

private:
    friend class AssetLoader;
    Picture() = default;

    std::string m_path;
    int m_width = 0, m_height = 0;
    std::string m_svg;                // source of a vector picture
    SDL_Surface* m_bitmap = nullptr;  // pixels of a bitmap picture
};

class AssetLoader {
public:
    AssetLoader(Log& log, std::filesystem::path root);
    ~AssetLoader();
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;

    // The existing file for relPath with the first of the extensions that matches (".svg" or
    // "svg" both work). A path that is absolute, has a ".." part or a backslash, or that would
    // lead out of the root (also through a symbolic link) is refused with an error in the log.
    // A missing file gives nullopt without a log line.
    std::optional<std::filesystem::path> resolve(std::string_view relPath,
                                                 std::initializer_list<std::string_view> extensions) const;

    // The picture for path (.svg preferred over .png), loaded on first use and the same object
    // afterwards. A missing or unreadable picture is warned about once and gives nullptr.
    Picture* picture(std::string_view path);
    bool hasPicture(std::string_view path);

    const std::filesystem::path& root() const { return m_root.path(); }
    // The folder, listed once for whoever shares it (the sounds lie in it too).
    const AssetRoot& folder() const { return m_root; }
    // Paths asked for so far (loaded pictures and remembered missing ones).
    std::size_t pictureCount() const { return m_pictures.size(); }

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };

    std::optional<std::filesystem::path> find(std::string_view relPath,
                                              std::initializer_list<std::string_view> extensions, bool& refused) const;
    std::unique_ptr<Picture> load(std::string_view path, const std::filesystem::path& file) const;

    Log& m_log;
    AssetRoot m_root;
    // nullptr entries remember paths that were missing, so they are reported once.
    std::unordered_map<std::string, std::unique_ptr<Picture>, StringHash, std::equal_to<>> m_pictures;
};

}  // namespace qe
