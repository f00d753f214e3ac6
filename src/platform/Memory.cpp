#include "platform/Memory.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace qe {

void giveBigBlocksBackWhenFreed() {
#ifdef __GLIBC__
    // A fixed threshold also stops the raising; a button's pixels are about this size.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

}  // namespace qe
