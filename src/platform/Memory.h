#pragma once
// How the process's heap treats big blocks.

namespace qe {

// Big blocks (a picture's pixels, a texture of a renderer that keeps its textures in memory) are
// mapped on their own and given back to the system as soon as they are freed. Left to itself,
// the C library raises that threshold once the first such block is freed, and later ones go into
// the heaps, where a small block made after them (on a worker thread, say) keeps their pages
// from ever going back. Called once at start; the same on every call.
void giveBigBlocksBackWhenFreed();

}  // namespace qe
