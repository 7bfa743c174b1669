#pragma once

// Engine-internal: draws the scene and the overlay with GL. Needs a current context.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/render_stats.h"

class Mesh;
class Texture;
class Camera;
class OverlayBatch;

class GlRenderer {
  public:
    /// Compiles the shaders for desktop GL 3.3 core or, with `es`, GLSL ES 3.00 (the sources
    /// are the same but for the version line). Check `ok()`.
    explicit GlRenderer(bool es);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    /// Draws every camera's view (by depth) and then the overlay into a frame of the given
    /// size, kept until the next call.
    void Draw(int width, int height, const OverlayBatch* overlay, RenderStats& stats);
    /// The last frame's pixels, RGBA with rows from the bottom up, fully opaque.
    std::vector<uint8_t> ReadPixels() const;
    /// Copies the last frame to the window's framebuffer, scaled to its size.
    void BlitToWindow(int windowWidth, int windowHeight) const;
    void Finish() const;

  private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        uint64_t lastUsed = 0;
    };
    struct GpuTexture {
        unsigned texture = 0;
        uint64_t lastUsed = 0;
    };
    struct Item {
        const Mesh* mesh = nullptr;
        const Texture* texture = nullptr;
        uint64_t meshId = 0, textureId = 0;
        Matrix4x4 model;
        Color color;
        float uvTransform[4] = {1, 1, 0, 0};
        Vector3 position;
        bool lit = true, doubleSided = false, blend = false;
    };

    bool BuildPrograms();
    bool EnsureTargets(int width, int height);
    void DeleteTargets();
    void Collect();
    void DrawCamera(const Camera& camera, RenderStats& stats);
    void DrawRun(const std::vector<uint32_t>& order, size_t begin, size_t end, size_t firstInstance,
                 RenderStats& stats);
    void DrawOverlay(const OverlayBatch& overlay, int width, int height, RenderStats& stats);
    const GpuMesh& MeshFor(const Mesh& mesh);
    unsigned TextureFor(const Texture* texture);
    void Evict();

    bool es_;
    bool ok_ = false;
    std::string error_;
    unsigned meshProgram_ = 0, overlayProgram_ = 0;
    int uViewProjection_ = -1, uTexture_ = -1, uLightDirection_ = -1, uLightColor_ = -1,
        uAmbient_ = -1, uLit_ = -1;
    int uScreenSize_ = -1, uOverlayTexture_ = -1;
    unsigned instanceVbo_ = 0, overlayVao_ = 0, overlayVbo_ = 0;

    int width_ = 0, height_ = 0, samples_ = 4;
    unsigned msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    unsigned resolveFbo_ = 0, resolveColor_ = 0, resolveDepth_ = 0;

    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    uint64_t frame_ = 0;

    struct OpaqueKey {
        uint64_t texture, mesh;
        uint64_t rest;  // flags above, item index below
    };
    struct BlendedKey {
        float depth;  // negated: the farthest sorts first
        uint32_t index;
    };

    std::vector<Item> items_;
    std::vector<OpaqueKey> opaqueKeys_;
    std::vector<BlendedKey> blendedKeys_;
    std::vector<uint32_t> opaque_, blended_;
    std::vector<float> instanceData_;
    std::vector<float> scratch_;
};
