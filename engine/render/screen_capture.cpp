/*
 * Queues screenshot paths until they are taken, and converts between PNG files and RGBA pixels in
 * memory, whose rows run from the bottom up. A request records its path and nothing else; the
 * picture reaches the disk when `WritePng` is called with the drawn pixels. Refused requests and
 * failed writes add to the same counter.
 */
#include "engine/render/screen_capture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/render/render_module.h"

void ScreenCapture::CaptureScreenshot(const std::string& path) {
    if (path.empty()) {
        Log::Error("Screenshot: no file name given; nothing was written");
        ++failedWrites_;
        return;
    }
    if (!RenderModule::Active()) {
        Log::Error("Screenshot: no renderer is running; \"{}\" was not written", path);
        ++failedWrites_;
        return;
    }
    pending_.push_back(path);
}

std::vector<std::string> ScreenCapture::TakePending() {
    // The swap leaves the queue empty, so a path is handed out once and later requests wait for
    // the next call.
    std::vector<std::string> out;
    out.swap(pending_);
    return out;
}

bool ScreenCapture::WritePng(const std::string& path, int width, int height,
                             const std::vector<uint8_t>& rgba) {
    // The product is taken in `size_t` so that large sides do not overflow an int; 750 x 1334
    // needs 4,002,000 bytes. A longer buffer passes and its tail is ignored.
    if (width < 1 || height < 1 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("Screenshot: no image to write to \"{}\"", path);
        ++failedWrites_;
        return false;
    }
    std::string bytes;
    auto append = [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
    };
    // Rows are stored bottom first; PNG wants the top row first.
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> flipped(stride * static_cast<size_t>(height));
    for (size_t y = 0; y < static_cast<size_t>(height); ++y)
        std::copy_n(
            rgba.begin() + static_cast<ptrdiff_t>((static_cast<size_t>(height) - 1 - y) * stride),
            stride, flipped.begin() + static_cast<ptrdiff_t>(y * stride));
    if (!stbi_write_png_to_func(append, &bytes, width, height, 4, flipped.data(),
                                static_cast<int>(stride))) {
        Log::Error("Screenshot: could not encode \"{}\"", path);
        ++failedWrites_;
        return false;
    }
    // A bare file name has no parent, so there is no folder to make.
    std::string parent = std::filesystem::path(path).parent_path().string();
    if (!parent.empty()) Files::CreateFolder(parent);
    std::string error;
    if (!Files::WriteAtomic(path, bytes, &error)) {
        Log::Error("Screenshot: cannot write \"{}\" ({})", path, error);
        ++failedWrites_;
        return false;
    }
    return true;
}

std::vector<uint8_t> ScreenCapture::ReadPng(const std::string& path, int& width, int& height) {
    width = height = 0;
    int n = 0;
    // stb_image keeps this flag between loads, so it is put back before the null check; a failed
    // load must not leave later ones flipped.
    stbi_set_flip_vertically_on_load(1);
    // The final 4 asks for RGBA whatever the file holds; `n` receives the file's own channel
    // count, so the size below must not use it.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &n, 4);
    stbi_set_flip_vertically_on_load(0);
    if (!data) return {};
    std::vector<uint8_t> out(data,
                             data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(data);
    return out;
}
