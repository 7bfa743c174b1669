#pragma once

// Engine-internal: the Vorbis decoder's memory (see stb_vorbis_impl.c).

#include <cstddef>

/// While one of these is alive on a thread, the decoder's allocations on that thread are
/// tracked and limited to `limitBytes` in total (a larger request fails, which the decoder
/// reports as out of memory). Whatever is still allocated when it ends is freed.
class VorbisMemoryScope {
  public:
    explicit VorbisMemoryScope(size_t limitBytes);
    ~VorbisMemoryScope();
    VorbisMemoryScope(const VorbisMemoryScope&) = delete;
    VorbisMemoryScope& operator=(const VorbisMemoryScope&) = delete;
};
