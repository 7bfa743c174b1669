/* The Vorbis decoder, compiled from the header Debian ships, so that sanitizer and fuzzer
 * builds instrument it like the rest of our code. */
#include <stb/stb_vorbis.h>
