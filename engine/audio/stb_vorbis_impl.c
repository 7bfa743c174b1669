/* The Vorbis decoder, compiled from the header Debian ships (not linked from libstb) so that
 * sanitizer and fuzzer builds instrument it. Its allocations go through vorbis_memory.cpp:
 * the decoder leaks on some damaged files, and there every block it forgot is freed when
 * decoding ends, and no file can make it take more than a set amount of memory. */
#include <math.h>
#include <stddef.h>
#include <stdlib.h>

void* LaVorbisMalloc(size_t size);
void* LaVorbisRealloc(void* p, size_t size);
void LaVorbisFree(void* p);

#define malloc(n) LaVorbisMalloc(n)
#define realloc(p, n) LaVorbisRealloc(p, n)
#define free(p) LaVorbisFree(p)

/* The decoder sizes a code book's lookup table with (int) floor(pow(...)), which overflows an
 * int on crafted files. Only that computation calls floor, and it compares the result with an
 * entry count below 2^24, so clamping to +-1e9 keeps every real file's result and makes a
 * crafted one a clean refusal. */
static double LaVorbisFloor(double x) {
    double f = floor(x);
    return f < 1e9 ? (f > -1e9 ? f : -1e9) : 1e9;
}
#define floor(x) LaVorbisFloor(x)

#include <stb/stb_vorbis.h>
