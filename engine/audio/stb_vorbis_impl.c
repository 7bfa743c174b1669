/* The Vorbis decoder, compiled from the header Debian ships (not linked from libstb) so that
 * sanitizer and fuzzer builds instrument it. Its allocations go through vorbis_memory.cpp:
 * the decoder leaks on some damaged files, and there every block it forgot is freed when
 * decoding ends, and no file can make it take more than a set amount of memory. */
#include <stddef.h>
#include <stdlib.h>

void* LaVorbisMalloc(size_t size);
void* LaVorbisRealloc(void* p, size_t size);
void LaVorbisFree(void* p);

#define malloc(n) LaVorbisMalloc(n)
#define realloc(p, n) LaVorbisRealloc(p, n)
#define free(p) LaVorbisFree(p)

#include <stb/stb_vorbis.h>
