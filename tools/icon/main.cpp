// Cuts the page's icons from the game's own title screen: the ring with the game's name, a
// square from the screenshot's upper middle, scaled to each size asked for.
//   make_icon TITLE.png OUT_DIR SIZE...   writes OUT_DIR/icon-SIZE.png
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The ring's middle and width on the title, as shares of the screen's width and height.
constexpr float kCentreX = 0.5f;
constexpr float kCentreY = 0.37f;
constexpr float kSide = 0.8f;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_icon TITLE.png OUT_DIR SIZE...\n");
        return 2;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* title = stbi_load(argv[1], &w, &h, &channels, 4);
    if (!title) {
        std::fprintf(stderr, "make_icon: cannot read %s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    const int side = std::min({int(float(w) * kSide), w, h});
    const int x0 = std::clamp(int(float(w) * kCentreX) - side / 2, 0, w - side);
    const int y0 = std::clamp(int(float(h) * kCentreY) - side / 2, 0, h - side);
    int status = 0;
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 4096) {
            std::fprintf(stderr, "make_icon: a size from 16 to 4096, not \"%s\"\n", argv[i]);
            status = 2;
            continue;
        }
        std::vector<unsigned char> icon(size_t(size) * size_t(size) * 4);
        const unsigned char* from = title + (size_t(y0) * size_t(w) + size_t(x0)) * 4;
        if (!stbir_resize_uint8(from, side, side, w * 4, icon.data(), size, size, 0, 4)) {
            std::fprintf(stderr, "make_icon: cannot scale to %d\n", size);
            status = 1;
            continue;
        }
        const std::string out = std::string(argv[2]) + "/icon-" + std::to_string(size) + ".png";
        if (!stbi_write_png(out.c_str(), size, size, 4, icon.data(), size * 4)) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", out.c_str());
            status = 1;
        }
    }
    stbi_image_free(title);
    return status;
}
