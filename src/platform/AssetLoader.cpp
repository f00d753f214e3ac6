/*
 * Finds pictures under the asset root, loads them once and draws them at any size asked for. A
 * request goes through the cache first, then through the path check and the search by extension,
 * and last through loading, which either keeps the SVG text with its natural size or decodes a
 * bitmap to ARGB8888. Failures are cached as null pointers, so they are neither retried nor
 * reported again. Rasterising works from the kept source and gives the caller a surface of its own
 * to free.
 */
#include "platform/AssetLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace qe {

namespace {

// ---- natural size of an SVG, read from the attributes of its root element ----

// The root <svg ...> element: where its attributes lie in the source, and their values.
struct SvgRoot {
    // Offsets into the source text: for <svg width="10"> they are 4 and 15.
    std::size_t attributesBegin = 0, attributesEnd = 0;  // just after "<svg", at the closing '>' or "/>"
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string value(std::string_view name) const {
        // The first attribute of that name wins. An absent attribute and one with an empty value
        // both give an empty string.
        for (const auto& [n, v] : attributes)
            if (n == name) return v;
        return {};
    }
};

// Scans the text by hand up to the end of the first svg tag. Gives nullopt when there is no such
// tag, when the text ends inside it, or when a value is not quoted.
std::optional<SvgRoot> svgRoot(std::string_view src) {
    std::size_t at = 0;
    for (;;) {
        at = src.find("<svg", at);
        if (at == std::string_view::npos) return std::nullopt;
        // The character after "<svg" must end the name, so a longer name such as "<svgfoo" is
        // passed over and the search goes on.
        char next = at + 4 < src.size() ? src[at + 4] : '\0';
        if (std::isspace(static_cast<unsigned char>(next)) || next == '>' || next == '/') break;
        at += 4;
    }
    SvgRoot out;
    out.attributesBegin = at + 4;
    std::size_t i = out.attributesBegin;
    auto isSpace = [&](std::size_t k) { return std::isspace(static_cast<unsigned char>(src[k])) != 0; };
    while (i < src.size()) {
        while (i < src.size() && isSpace(i)) ++i;
        if (i >= src.size()) return std::nullopt;
        if (src[i] == '>' || src[i] == '/') {
            out.attributesEnd = i;
            return out;
        }
        // '>' and '/' were dealt with above, so each pass uses up at least one character, be it
        // only the '=' after an empty name; the loop cannot stand still.
        std::size_t nameStart = i;
        while (i < src.size() && !isSpace(i) && src[i] != '=' && src[i] != '>' && src[i] != '/') ++i;
        std::string name(src.substr(nameStart, i - nameStart));
        while (i < src.size() && isSpace(i)) ++i;
        if (i >= src.size() || src[i] != '=') {
            // A name without '=' is kept with an empty value, and the character that ended it is
            // looked at again by the next pass.
            out.attributes.emplace_back(std::move(name), std::string());
            continue;
        }
        ++i;
        while (i < src.size() && isSpace(i)) ++i;
        if (i >= src.size() || (src[i] != '"' && src[i] != '\'')) return std::nullopt;
        // The value ends at the same kind of quote that opened it; the other kind may stand
        // inside.
        char quote = src[i++];
        std::size_t valueEnd = src.find(quote, i);
        if (valueEnd == std::string_view::npos) return std::nullopt;
        out.attributes.emplace_back(std::move(name), std::string(src.substr(i, valueEnd - i)));
        i = valueEnd + 1;
    }
    return std::nullopt;
}

// A length in CSS pixels at 96 dpi; percentages are of `whole`. Returns <= 0 when unknown.
float svgLength(const std::string& text, float whole) {
    if (text.empty()) return 0;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    // No number at the start, as in "auto", counts as unknown.
    if (end == text.c_str()) return 0;
    std::string_view unit(end);
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.front()))) unit.remove_prefix(1);
    if (unit.empty() || unit.starts_with("px")) return v;
    // 72pt gives 96 pixels; the other absolute units below rest on the same 96 pixels to the inch.
    if (unit.starts_with("pt")) return v * 96.0f / 72.0f;
    if (unit.starts_with("pc")) return v * 16.0f;
    if (unit.starts_with("mm")) return v * 96.0f / 25.4f;
    if (unit.starts_with("cm")) return v * 96.0f / 2.54f;
    if (unit.starts_with("in")) return v * 96.0f;
    // "50%" of 200 is 100. Without a viewBox there is nothing to take a share of, so the length is
    // unknown.
    if (unit.starts_with("%")) return whole > 0 ? v * whole / 100.0f : 0;
    // A unit not listed above is ignored and the bare number taken as pixels.
    return v;
}

// Width and height come from the attributes, and a missing one is worked out from the viewBox
// ratio: width 100 with a viewBox of 200 x 50 gives height 25. On false, w and h are left
// untouched.
bool svgNaturalSize(std::string_view src, int& w, int& h) {
    auto root = svgRoot(src);
    if (!root) return false;
    float vbw = 0, vbh = 0;
    if (std::string vb = root->value("viewBox"); !vb.empty()) {
        // The viewBox numbers may be parted by commas, which the stream would stop at.
        for (char& ch : vb)
            if (ch == ',') ch = ' ';
        std::istringstream in(vb);
        float x = 0, y = 0;
        // A viewBox with fewer than four readable numbers is dropped whole, so no half-read size
        // gets into the ratios below.
        if (!(in >> x >> y >> vbw >> vbh)) vbw = vbh = 0;
    }
    float fw = svgLength(root->value("width"), vbw), fh = svgLength(root->value("height"), vbh);
    if (fw <= 0 && fh <= 0) {
        fw = vbw;
        fh = vbh;
    } else if (fw <= 0 && vbh > 0) {
        fw = fh * vbw / vbh;
    } else if (fh <= 0 && vbw > 0) {
        fh = fw * vbh / vbw;
    }
    if (fw <= 0 || fh <= 0) return false;
    // At least one pixel: 0.3 would round to 0, and rasterise() accepts no such size.
    w = std::max(1, static_cast<int>(std::lround(fw)));
    h = std::max(1, static_cast<int>(std::lround(fh)));
    return true;
}

// The same picture with its root element saying it is exactly w x h and may be stretched to it:
// the rasteriser alone keeps the aspect ratio, but a picture may be drawn at any width and height.
std::string svgStretched(std::string_view src, int w, int h, int naturalW, int naturalH) {
    auto root = svgRoot(src);
    if (!root) return std::string(src);
    std::string out(src.substr(0, root->attributesBegin));
    bool hasViewBox = false;
    for (const auto& [name, value] : root->attributes) {
        // These three are written anew below; keeping the old ones would give the element the same
        // attribute twice.
        if (name == "width" || name == "height" || name == "preserveAspectRatio") continue;
        if (name == "viewBox") hasViewBox = true;
        out += ' ' + name + "=\"" + value + '"';
    }
    // Without a viewBox the new width and height would only change the canvas, not scale the
    // drawing. The natural size stands in: 40 x 20 becomes "0 0 40 20".
    if (!hasViewBox) out += " viewBox=\"0 0 " + std::to_string(naturalW) + ' ' + std::to_string(naturalH) + '"';
    out += " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" preserveAspectRatio=\"none\"";
    // Starts at the closing '>' or "/>", so the end of the tag and all that follows are taken over
    // as they were.
    out += src.substr(root->attributesEnd);
    return out;
}

// The stream reads straight from src without a copy, so src must stay alive during the call. The
// caller owns the surface, whose size may differ from w x h.
SDL_Surface* rasteriseSvg(std::string_view src, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(src.data(), static_cast<int>(src.size()));
    if (!rw) return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return surface;
}

// Takes over the surface passed in: it comes back as it is or is freed after conversion. The
// caller must go on with the result alone, which is nullptr if the conversion failed.
SDL_Surface* toArgb(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return converted;
}

bool readFile(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    // One bulk copy: a character at a time is slow enough to show in every start.
    std::ostringstream text;
    text << in.rdbuf();
    out = std::move(text).str();
    // An empty file still counts as read; load() turns down an empty SVG itself.
    return !in.bad();
}

// True when `p` is `root` itself or lies below it (both canonical).
bool isInside(const fs::path& root, const fs::path& p) {
    // Compares whole path parts, not characters, so "/data/assets2" is not taken to lie inside
    // "/data/assets".
    return std::mismatch(root.begin(), root.end(), p.begin(), p.end()).first == root.end();
}

}  // namespace

// ---- Picture ----

Picture::~Picture() {
    if (m_bitmap) SDL_FreeSurface(m_bitmap);
}

SDL_Surface* Picture::rasterise(int width, int height) const {
    if (width <= 0 || height <= 0) return nullptr;
    if (m_bitmap) {
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!out) return nullptr;
        // With blending off the alpha values are copied as they are; otherwise the picture would
        // be mixed with the empty target.
        SDL_SetSurfaceBlendMode(m_bitmap, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(m_bitmap, nullptr, out, nullptr);
        return out;
    }
    // The rasteriser keeps the picture's own aspect ratio; a picture drawn at another one gets
    // a source that allows stretching.
    const bool ownAspect = std::fabs(float(width) - float(height) * m_width / m_height) < 1.0f &&
                           std::fabs(float(height) - float(width) * m_height / m_width) < 1.0f;
    // For a natural size of 100 x 50, a request for 200 x 100 keeps the ratio, while 200 x 80 is
    // off by 40 pixels in width and goes straight to the stretched source.
    SDL_Surface* surface = ownAspect ? rasteriseSvg(m_svg, width, height) : nullptr;
    if (!ownAspect || (surface && (surface->w != width || surface->h != height))) {
        if (surface) SDL_FreeSurface(surface);
        surface = rasteriseSvg(svgStretched(m_svg, width, height, m_width, m_height), width, height);
    }
    surface = toArgb(surface);
    if (surface && (surface->w != width || surface->h != height)) {
        // Rounding in the rasteriser: stretch the last pixel's worth.
        SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (exact) {
            SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
            SDL_BlitScaled(surface, nullptr, exact, nullptr);
        }
        // The inexact surface is freed in either case; if the exact one could not be made, the
        // result is nullptr, not a picture of the wrong size.
        SDL_FreeSurface(surface);
        surface = exact;
    }
    return surface;
}

// ---- AssetLoader ----

AssetLoader::AssetLoader(Log& log, fs::path root) : m_log(log) {
    std::error_code ec;
    fs::path absolute = fs::absolute(root, ec);
    if (ec) absolute = root;
    m_root = fs::weakly_canonical(absolute, ec);
    if (ec) m_root = absolute.lexically_normal();
}

AssetLoader::~AssetLoader() = default;

std::optional<fs::path> AssetLoader::resolve(std::string_view relPath,
                                             std::initializer_list<std::string_view> extensions) const {
    // The flag is dropped here: a refusal has been logged by find(), and the caller just sees that
    // there is no file.
    bool refused = false;
    return find(relPath, extensions, refused);
}

std::optional<fs::path> AssetLoader::find(std::string_view relPath, std::initializer_list<std::string_view> extensions,
                                          bool& refused) const {
    auto refuse = [&]() -> std::optional<fs::path> {
        refused = true;
        m_log.error("asset path refused: " + std::string(relPath));
        return std::nullopt;
    };
    if (relPath.empty() || relPath.front() == '/' || relPath.find('\\') != std::string_view::npos ||
        relPath.find('\0') != std::string_view::npos)
        return refuse();
    fs::path rel(relPath);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return refuse();
    // Only a whole part equal to ".." is refused; a name such as "a..b" passes.
    for (const auto& part : rel)
        if (part == "..") return refuse();

    // The order of the extensions is the order of preference. "Frocks/3" with "svg" or ".svg"
    // tries "Frocks/3.svg"; an empty extension tries the path as it stands.
    for (std::string_view ext : extensions) {
        std::string name(relPath);
        if (!ext.empty() && ext.front() != '.') name += '.';
        name += ext;
        std::error_code ec;
        // Resolves symbolic links, and does not fail merely because the file is absent, so the
        // check below sees where the path really leads.
        fs::path file = fs::weakly_canonical(m_root / name, ec);
        if (ec) continue;
        // A symbolic link inside the assets must not lead out of them.
        if (!isInside(m_root, file)) return refuse();
        if (fs::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::unique_ptr<Picture> AssetLoader::load(std::string_view path, const fs::path& file) const {
    // The constructor is private and open to this class as a friend, which std::make_unique is
    // not.
    auto picture = std::unique_ptr<Picture>(new Picture());
    picture->m_path = std::string(path);
    if (file.extension() == ".svg") {
        if (!readFile(file, picture->m_svg) || picture->m_svg.empty()) return nullptr;
        if (!svgNaturalSize(picture->m_svg, picture->m_width, picture->m_height)) {
            // No size in the attributes: let the rasteriser tell its default size.
            SDL_RWops* rw = SDL_RWFromConstMem(picture->m_svg.data(), static_cast<int>(picture->m_svg.size()));
            SDL_Surface* probe = rw ? IMG_LoadSVG_RW(rw) : nullptr;
            // The SVG loader leaves the stream open, so it is closed here whether or not a surface
            // came out.
            if (rw) SDL_RWclose(rw);
            if (!probe) return nullptr;
            picture->m_width = probe->w;
            picture->m_height = probe->h;
            SDL_FreeSurface(probe);
        }
        return picture;
    }
    picture->m_bitmap = toArgb(IMG_Load(file.string().c_str()));
    if (!picture->m_bitmap) return nullptr;
    picture->m_width = picture->m_bitmap->w;
    picture->m_height = picture->m_bitmap->h;
    return picture;
}

// The pointer stays owned by the cache. It remains valid when the map grows, because the entries
// hold the pictures by unique_ptr.
Picture* AssetLoader::picture(std::string_view path) {
    if (auto it = m_pictures.find(path); it != m_pictures.end()) return it->second.get();

    std::unique_ptr<Picture> loaded;
    // A refused path has its error logged already; only a path that is merely absent is missing.
    bool refused = false;
    auto file = find(path, {".svg", ".png"}, refused);
    if (file) {
        loaded = load(path, *file);
        if (!loaded) m_log.warning("unreadable picture: " + std::string(path) + " (" + SDL_GetError() + ")");
    } else if (!refused) {
        m_log.warning("missing picture: " + std::string(path));
    }
    Picture* result = loaded.get();
    // Stored even when null, which is what keeps the warning to one; a file added after a failed
    // request is therefore not noticed.
    m_pictures.emplace(std::string(path), std::move(loaded));
    return result;
}

// For a path not asked for yet, this only looks for a file and neither loads nor remembers it. An
// unreadable file thus gives true until picture() has tried it, and false from then on.
bool AssetLoader::hasPicture(std::string_view path) {
    if (auto it = m_pictures.find(path); it != m_pictures.end()) return it->second != nullptr;
    return resolve(path, {".svg", ".png"}).has_value();
}

}  // namespace qe
