#pragma once

// Engine-internal: draws the scene and the overlay with GL. Needs a current context.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/graphics_quality.h"
#include "engine/render/render_stats.h"
#include "engine/render/sprite_atlas.h"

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
    /// size, kept until the next call: the window's own framebuffer with `toWindow`, otherwise
    /// one of the renderer's. The 3D scene goes straight into it, or through one multisampled
    /// or scaled-down frame and a single blit; the overlay is drawn into it last.
    void Draw(int width, int height, const OverlayBatch* overlay, RenderStats& stats,
              bool toWindow = false);
    /// The last frame's pixels, RGBA with rows from the bottom up, fully opaque. For a window
    /// frame, only until it is shown.
    std::vector<uint8_t> ReadPixels() const;
    void Finish() const;
    /// The GL's renderer string (names a software rasteriser, for instance).
    const std::string& rendererName() const { return rendererName_; }
    /// Samples and render scale for the frames from the next one on.
    void SetQuality(RenderQuality quality) { quality_ = quality; }
    /// The quality of the last frame drawn: the samples the GL offers and a scale of whole pixels.
    RenderQuality qualityDrawn() const { return drawn_; }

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
        /// Blended and small (text labels, see-through shapes): drawn from one vertex buffer
        /// in world space, many items a draw.
        bool batched = false;
    };
    /// A corner of a batched item in world space, with the item's colour; a zero normal is
    /// unlit, and a zero fourth component reads no texture.
    struct BatchVertex {
        float position[3];
        float uv[2];
        uint8_t color[4];
        int8_t normal[4];
    };
    struct BatchRun {
        /// Null when none of its items has a texture.
        const Texture* texture = nullptr;
        int firstIndex = 0, indexCount = 0;
        size_t itemCount = 0;
    };

    bool BuildPrograms();
    bool EnsureTargets(int width, int height, bool toWindow);
    void DeleteTargets();
    void ResolveScene();
    void Collect();
    void DrawCamera(const Camera& camera, RenderStats& stats);
    void UseState(const Texture* texture, bool lit, bool cull);
    void DrawRun(const std::vector<uint32_t>& order, size_t begin, size_t end, size_t firstInstance,
                 RenderStats& stats);
    void BuildBatchRuns(const Matrix4x4& viewProjection);
    void AppendBatched(const Item& item, const Matrix4x4& viewProjection);
    void DrawBatchRun(const BatchRun& run, RenderStats& stats);
    void DrawOverlay(const OverlayBatch& overlay, int width, int height, RenderStats& stats);
    void PlaceOverlaySprites(const OverlayBatch& overlay);
    /// Sends the newly placed pictures, and `layer` as the second layer when it is not there.
    void UploadAtlas(const Texture* layer);
    const GpuMesh& MeshFor(const Mesh& mesh);
    unsigned TextureFor(const Texture* texture);
    /// The frame being drawn's figures, for the uploads it makes.
    RenderStats* stats_ = nullptr;
    void Evict();

    bool es_;
    bool ok_ = false;
    std::string error_;
    std::string rendererName_;
    unsigned meshProgram_ = 0, overlayProgram_ = 0, overlayOwnProgram_ = 0;
    int uViewProjection_ = -1, uTexture_ = -1, uLightDirection_ = -1, uLightColor_ = -1,
        uAmbient_ = -1, uLit_ = -1;
    int uScreenSize_ = -1, uOverlayAtlas_ = -1, uOwnScreenSize_ = -1, uOwnTexture_ = -1;
    unsigned instanceVbo_ = 0, overlayVao_ = 0, overlayVbo_ = 0;
    unsigned batchVao_ = 0, batchVbo_ = 0, batchIbo_ = 0;

    RenderQuality quality_, drawn_;
    int maxSamples_ = -1;
    // The frame: the window's framebuffer (0) or `frameFbo_`, and the scene's own framebuffer
    // when it is multisampled or scaled (0 when the scene draws straight into the frame).
    int width_ = 0, height_ = 0, sceneWidth_ = 0, sceneHeight_ = 0;
    bool toWindow_ = false;
    unsigned target_ = 0;
    unsigned frameFbo_ = 0, frameColor_ = 0, frameDepth_ = 0;
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    // Some GLs cannot resolve into the window's framebuffer (a format that differs); then the
    // resolve goes through `frameFbo_` and a second blit.
    bool windowResolveChecked_ = false, windowResolveFails_ = false;
    // A multisampled or scaled frame the GL refused once is not asked for again.
    bool multisampleFails_ = false, scaleFails_ = false;

    /// The texture, lighting, culling and vertex buffer last set in this pass (-1, ~0: not
    /// known).
    struct DrawState {
        unsigned texture = ~0u, arrayBuffer = ~0u;
        int lit = -1, cull = -1;
    };
    DrawState state_;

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
    std::vector<BatchVertex> batchVertices_;
    std::vector<uint32_t> batchIndices_;
    std::vector<float> batchClip_;
    std::vector<BatchRun> batchRuns_;

    // The overlay: its small pictures in one atlas (a texture array whose second layer holds a
    // font's glyphs), each command's slot (none: a texture of its own or the second layer's),
    // and the draws they make.
    SpriteAtlas atlas_;
    unsigned atlasTexture_ = 0;
    uint64_t layerId_ = 0;
    std::vector<std::optional<SpriteAtlas::Slot>> overlaySlots_;
    struct OverlayDraw {
        /// Null: the atlas.
        const Texture* own = nullptr;
        size_t first = 0, count = 0;
    };
    std::vector<OverlayDraw> overlayDraws_;
};
