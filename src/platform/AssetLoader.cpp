#include "platform/AssetLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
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

bool svgNaturalSize(std::string_view src, int& w, int& h) {
    auto root = svgRoot(src);
    if (!root) return false;
    float vbw = 0, vbh = 0;
    if (std::string vb = root->value("viewBox"); !vb.empty()) {
        for (char& ch : vb)
            if (ch == ',') ch = ' ';
        std::istringstream in(vb);
        float x = 0, y = 0;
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
    if (!(fw > 0 && fh > 0 && fw < 1e6f && fh < 1e6f)) return false;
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

// The same picture with every gradient of a single stop given a second, equal one. The
// rasteriser reads 256 stops of a one-stop gradient (past the end of what it holds): garbage
// colours, or a crash. One stop and two equal stops paint the same colour. The rasteriser gives a
// stop to the gradient begun last, wherever the stop stands, and so does this count.
std::string svgWithoutLoneStops(std::string src) {
    struct Gradient {
        int stops = 0;
        std::size_t stopBegin = 0, stopEnd = 0;  // the tag of its first stop
    };
    std::vector<Gradient> gradients;
    for (std::size_t at = src.find('<'); at != std::string::npos; at = src.find('<', at)) {
        const std::size_t end = src.find('>', at);
        if (end == std::string::npos) break;
        std::size_t nameEnd = at + 1;
        while (nameEnd < end && !std::isspace(static_cast<unsigned char>(src[nameEnd])) && src[nameEnd] != '/')
            ++nameEnd;
        const std::string_view name(src.data() + at + 1, nameEnd - at - 1);
        if (name == "linearGradient" || name == "radialGradient") {
            gradients.emplace_back();
        } else if (name == "stop" && !gradients.empty() && gradients.back().stops++ == 0) {
            gradients.back().stopBegin = at;
            gradients.back().stopEnd = end + 1;
        }
        at = end + 1;
    }
    // From the end, so that the places found stay where they are.
    for (auto g = gradients.rbegin(); g != gradients.rend(); ++g) {
        if (g->stops != 1) continue;
        std::string copy = src.substr(g->stopBegin, g->stopEnd - g->stopBegin - 1);
        while (!copy.empty() && (copy.back() == '/' || std::isspace(static_cast<unsigned char>(copy.back()))))
            copy.pop_back();
        src.insert(g->stopEnd, copy + "/>");
    }
    return src;
}

// The width and height in a PNG's header, read before anything is decoded.
std::optional<std::pair<std::uint32_t, std::uint32_t>> pngSize(std::string_view bytes) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 || bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return std::make_pair(be32(16), be32(20));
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
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return false;
    // One read of the whole file (hundreds of pictures are read at start-up).
    bool ok = std::fseek(in, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(in) : -1;
    ok = size >= 0 && std::fseek(in, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(std::size_t(size));
        ok = std::fread(out.data(), 1, out.size(), in) == out.size();
    }
    std::fclose(in);
    return ok;
}

}  // namespace

// ---- Picture ----

Picture::~Picture() {
    if (m_bitmap) SDL_FreeSurface(m_bitmap);
}

SDL_Surface* Picture::rasterise(int width, int height) const {
    if (width <= 0 || height <= 0) return nullptr;
    // Far beyond any screen: a picture asked for at such a size is not drawn (and cannot take
    // gigabytes of memory).
    if (width > kMaxSide || height > kMaxSide) return nullptr;
    if (m_bitmap) {
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!out) return nullptr;
        SDL_SetSurfaceBlendMode(m_bitmap, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(m_bitmap, nullptr, out, nullptr);
        return out;
    }
    // The rasteriser keeps the picture's own aspect ratio; a picture drawn at another one gets
    // a source that allows stretching.
    const bool ownAspect = std::fabs(float(width) - float(height) * m_width / m_height) < 1.0f &&
                           std::fabs(float(height) - float(width) * m_height / m_width) < 1.0f;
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
        SDL_FreeSurface(surface);
        surface = exact;
    }
    return surface;
}

// ---- AssetLoader ----

AssetLoader::AssetLoader(Log& log, fs::path root) : m_log(log), m_root(std::move(root)) {}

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
    std::string why;
    auto file = m_root.find(relPath, extensions, refused, &why);
    if (refused) m_log.error("asset path refused: " + std::string(relPath) + " (" + why + ")");
    return file;
}

std::unique_ptr<Picture> Picture::decode(std::string path, std::string bytes, Kind kind, std::string& why) {
    auto picture = std::unique_ptr<Picture>(new Picture());
    picture->m_path = std::move(path);
    if (bytes.empty()) {
        why = "the file is empty";
        return nullptr;
    }
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max())) {
        why = "the file is too large";
        return nullptr;
    }
    if (kind == Kind::Svg) {
        picture->m_svg = svgWithoutLoneStops(std::move(bytes));
        // The size comes from the root element; rasterising at an unknown size to find it out could
        // take any amount of memory.
        if (!svgNaturalSize(picture->m_svg, picture->m_width, picture->m_height)) {
            why = "an SVG without a usable width and height or viewBox";
            return nullptr;
        }
    } else {
        // Only PNG, whatever else the decoder knows, and only of a size that can be drawn: the
        // header is read before any pixel memory is taken.
        auto size = pngSize(bytes);
        if (!size) {
            why = "not a PNG file";
            return nullptr;
        }
        if (size->first > std::uint32_t(kMaxSide) || size->second > std::uint32_t(kMaxSide)) {
            why = "the picture is larger than " + std::to_string(kMaxSide) + " pixels a side";
            return nullptr;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        picture->m_bitmap = rw ? toArgb(IMG_LoadPNG_RW(rw)) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!picture->m_bitmap) {
            why = std::string("not a picture (") + SDL_GetError() + ")";
            return nullptr;
        }
        picture->m_width = picture->m_bitmap->w;
        picture->m_height = picture->m_bitmap->h;
    }
    if (picture->m_width <= 0 || picture->m_height <= 0) {
        why = "the picture has no size";
        return nullptr;
    }
    return picture;
}

std::unique_ptr<Picture> AssetLoader::load(std::string_view path, const fs::path& file) const {
    std::string bytes, why;
    if (!readFile(file, bytes)) {
        m_log.warning("unreadable picture: " + std::string(path) + " (cannot read the file)");
        return nullptr;
    }
    auto kind = file.extension() == ".svg" ? Picture::Kind::Svg : Picture::Kind::Png;
    auto picture = Picture::decode(std::string(path), std::move(bytes), kind, why);
    if (!picture) m_log.warning("unreadable picture: " + std::string(path) + " (" + why + ")");
    return picture;
}

Picture* AssetLoader::picture(std::string_view path) {
    if (auto it = m_pictures.find(path); it != m_pictures.end()) return it->second.get();

    std::unique_ptr<Picture> loaded;
    // A refused path has its error logged already; only a path that is merely absent is missing.
    bool refused = false;
    auto file = find(path, {".svg", ".png"}, refused);
    if (file) {
        loaded = load(path, *file);
    } else if (!refused) {
        m_log.warning("missing picture: " + std::string(path));
    }
    Picture* result = loaded.get();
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
