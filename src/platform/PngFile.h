#pragma once
// Every picture the game writes as a file goes through here: encoded as PNG and written as every
// kept file is (platform/AtomicFile.h), through a temporary name of its own and renamed into
// place, so that a link under either name is replaced and never written through, and a write that
// fails leaves no part of a picture behind. Captures of the frame, photos, shared pictures and
// the wardrobe's pictures alike.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/AtomicFile.h"
#include "platform/Image.h"

namespace qe {

// The image as the bytes of a PNG file (RGB, or RGBA for an Argb32 image); empty on failure, with
// the reason in error.
std::string encodePng(const Image& image, std::string& error);

// Whether a picture is one of the files the game keeps (the storage hears of it) or one it writes
// for someone else to take away, in a folder of their own (a scripted run's screenshot).
enum class PngKept { Kept, Unkept };

// Replaces file with the image as a PNG. False with the reason in error (nothing written);
// warning as writeFileAtomically gives it.
bool writePng(const std::filesystem::path& file, const Image& image, std::string& error, std::string& warning,
              PngKept kept = PngKept::Kept, const FileCalls& calls = FileCalls::system());

// Writes the image as a PNG into a new file of folder, as writeNewFileAtomically does:
// "<stem>.png", or "<stem> (2).png"... when the name is taken by anything. The path written, or
// nullopt with the reason in error.
std::optional<std::filesystem::path> writeNewPng(const std::filesystem::path& folder, std::string_view stem,
                                                 const Image& image, std::string& error, std::string& warning,
                                                 const FileCalls& calls = FileCalls::system());

}  // namespace qe
