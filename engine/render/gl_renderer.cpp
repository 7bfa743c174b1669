/*
 * Draws a frame with OpenGL. Draw gathers the scene's meshes and texts into a flat item list,
 * draws that list once per camera, copies the scene to the output when it was drawn in a
 * framebuffer of its own, and lays the 2D overlay on top at full size. Opaque items go out as
 * instanced runs sorted by texture and mesh; blended ones go from far to near, the small ones
 * merged into one buffer of vertices transformed on the CPU. GPU copies are made on first use,
 * keyed by id, and freed once they fall idle. state_ mirrors the GL's bindings so that repeated
 * ones are skipped, so code that binds without recording it must reset state_ before the next
 * draw.
 */
#include "engine/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <ctime>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/overlay.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture.h"

namespace {

// CPU time of the calling thread alone, so time spent blocked is not in it. For example 1 s and
// 500000 ns give 1000.5 ms.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The shader sources are valid GLSL 3.30 core and GLSL ES 3.00 alike; only the version line
// differs, so a phone build shares them.
constexpr const char* kDesktopVersion = "#version 330 core\n";
constexpr const char* kEsVersion = "#version 300 es\n";

// The locations are a contract: 0 to 2 are filled per vertex by MeshFor, 3 to 7 per instance by
// DrawRun, and the batch's vertex array feeds 0, 1, 2 and 6 from its own vertices. GLSL's mat3
// takes columns, hence the transpose of the three rows. With a scale of 2 along x, a normal's x is
// divided by 4 and multiplied by 2, so it ends halved, as the inverse transpose would make it.
constexpr const char* kMeshVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
// w: 0 for a batched item without a texture (it reads white); 1 otherwise (the default of a
// three-component normal).
layout(location = 1) in vec4 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iUvTransform;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vTextured;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    // For a rotation-and-scale matrix M the inverse transpose is M divided by the squared
    // column lengths, which is far cheaper than inverting per vertex.
    mat3 m = transpose(mat3(iRow0.xyz, iRow1.xyz, iRow2.xyz));
    vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal.xyz / max(scale2, vec3(1e-12)));
    vTextured = aNormal.w;
    vUv = aUv * iUvTransform.xy + iUvTransform.zw;
    vColor = iColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Back faces flip the normal, so a double-sided surface is lit on the side that is seen. The
// ambient factor runs from 0.7 for a normal pointing straight down to 1.0 for one pointing
// straight up. Light changes the colour but leaves alpha alone.
constexpr const char* kMeshFragment = R"(
precision highp float;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vTextured;
uniform sampler2D uTexture;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uLit;
out vec4 fragColor;
void main() {
    vec4 c = mix(vec4(1.0), texture(uTexture, vUv), vTextured) * vColor;
    // A zero normal (a batched unlit item, or a mesh without normals) is unlit.
    if (uLit > 0.5 && dot(vNormal, vNormal) > 1e-12) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float diffuse = max(dot(n, uLightDirection), 0.0);
        // A little more ambient from above than from below gives shapes some depth.
        vec3 ambient = uAmbient * (0.85 + 0.15 * n.y);
        c.rgb *= ambient + uLightColor * diffuse;
    }
    fragColor = c;
}
)";

// Positions are in pixels with y going up from the bottom edge, as clip space has it: on a screen
// 750 wide, x = 375 lands at 0, the middle. Shared by both overlay programs; the one for single
// pictures has no use for the layer.
constexpr const char* kOverlayVertex = R"(
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aLayer;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
flat out float vLayer;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLayer = aLayer;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Pictures, plain colours and glyphs differ only in their coordinates and layer, which is what
// lets one draw mix them.
constexpr const char* kOverlayFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
flat in float vLayer;
// Layer 0: the small pictures and a white cell; layer 1: a font's glyphs.
uniform highp sampler2DArray uAtlas;
out vec4 fragColor;
void main() {
    fragColor = texture(uAtlas, vec3(vUv, vLayer)) * vColor;
}
)";

// A picture that is not in the atlas, drawn on its own.
constexpr const char* kOverlayOwnFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Per instance: the model matrix's top three rows (the last is always 0 0 0 1), the colour,
// the texture scale and offset.
constexpr int kInstanceFloats = 20;
// Locations 3 to 7, a vec4 each: 5 x 4 makes the 20 floats above. Changing one means changing the
// other and the shader's inputs.
constexpr GLuint kInstanceAttributes = 5;
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);
// Position 3, normal 3, texture coordinates 2, in the order MeshFor writes them.
constexpr int kMeshFloats = 8;
// Position 2, texture coordinates 2, colour 4, layer 1, in the order DrawOverlay writes them.
constexpr int kOverlayFloats = 9;
// Blended meshes up to this size are transformed on the CPU and drawn many a draw; larger
// ones are drawn instanced.
constexpr size_t kMaxBatchedVertices = 256;
// GPU copies of meshes and textures nobody drew for this many frames are freed.
constexpr uint64_t kEvictAfterFrames = 600;

// Returns 0 with `error` set when the source does not compile; otherwise the caller owns the
// shader.
GLuint Compile(GLenum type, const char* version, const char* body, std::string& error) {
    GLuint s = glCreateShader(type);
    // The version line must come before everything else in the source, and each body opens with a
    // line break, so it goes in as a string of its own ahead of the body.
    const char* parts[2] = {version, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns 0 with `error` set on failure, having deleted whatever it had made until then; otherwise
// the caller owns the program.
GLuint Link(const char* version, const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, version, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, version, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here and go with the program, so nobody has to
    // keep their names.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Rounds to the nearest step after clamping: 0.5 becomes 127.5 and so 128, and 1.7 becomes 255.
uint8_t UnitByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The matrix is indexed column first, the output is row by row. The translation, m[3][0] to
// m[3][2], thus ends up at out[3], out[7] and out[11], the w of each row vector in the shader.
void PutRows(float* out, const Matrix4x4& m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            out[r * 4 + c] = m.m[c][r];
}

// The range is -127 to 127, symmetric about zero, so opposite normals stay exactly opposite; -128
// is not produced.
int8_t UnitSnorm(float v) {
    return int8_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f));
}

// Colour, matrix and texture transform are left out on purpose: they travel per instance, so items
// that differ in them still share a draw.
bool SameBatch(const auto& a, const auto& b) {
    return a.meshId == b.meshId && a.textureId == b.textureId && a.lit == b.lit &&
           a.doubleSided == b.doubleSided;
}

}  // namespace

// Needs the context to be current. When a program fails to build, ok_ stays false and Draw gives
// up at once, so the buffers below are not missed.
GlRenderer::GlRenderer(bool es) : es_(es) {
    if (const GLubyte* name = glGetString(GL_RENDERER))
        rendererName_ = reinterpret_cast<const char*>(name);
    ok_ = BuildPrograms();
    if (!ok_) return;
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayVbo_);
    // The vertex array records each pointer together with the buffer bound at that moment, so
    // DrawOverlay can refill the buffer and need not describe the layout again.
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    const GLsizei stride = kOverlayFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(8 * sizeof(float)));
    glGenVertexArrays(1, &batchVao_);
    glGenBuffers(1, &batchVbo_);
    glGenBuffers(1, &batchIbo_);
    // Drawn with the same program as instanced meshes. Locations 3, 4, 5 and 7 stay disabled here,
    // and DrawBatchRun gives them constants instead.
    glBindVertexArray(batchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIbo_);
    const GLsizei batchStride = sizeof(BatchVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, batchStride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, batchStride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, uv)));
    // Location 6 is per instance in MeshFor's vertex arrays but per vertex here, because it has no
    // divisor; bytes 0 to 255 reach the shader as 0 to 1.
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, batchStride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, color)));
    // Four components, unlike a mesh's three: the fourth byte tells the shader whether the item
    // has a texture (127 reads as 1, 0 as 0).
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_BYTE, GL_TRUE, batchStride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, normal)));
    glBindVertexArray(0);
}

// The context that made these objects must still be current, as GL names mean nothing outside it.
GlRenderer::~GlRenderer() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : textures_)
        glDeleteTextures(1, &t.texture);
    if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
    DeleteTargets();
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (overlayVbo_) glDeleteBuffers(1, &overlayVbo_);
    if (overlayVao_) glDeleteVertexArrays(1, &overlayVao_);
    if (batchVbo_) glDeleteBuffers(1, &batchVbo_);
    if (batchIbo_) glDeleteBuffers(1, &batchIbo_);
    if (batchVao_) glDeleteVertexArrays(1, &batchVao_);
    if (meshProgram_) glDeleteProgram(meshProgram_);
    if (overlayProgram_) glDeleteProgram(overlayProgram_);
    if (overlayOwnProgram_) glDeleteProgram(overlayOwnProgram_);
}

// Stops at the first program that fails, with the reason in error_; those already linked are left
// for the destructor to delete.
bool GlRenderer::BuildPrograms() {
    const char* version = es_ ? kEsVersion : kDesktopVersion;
    meshProgram_ = Link(version, kMeshVertex, kMeshFragment, error_);
    if (!meshProgram_) return false;
    overlayProgram_ = Link(version, kOverlayVertex, kOverlayFragment, error_);
    if (!overlayProgram_) return false;
    overlayOwnProgram_ = Link(version, kOverlayVertex, kOverlayOwnFragment, error_);
    if (!overlayOwnProgram_) return false;
    uViewProjection_ = glGetUniformLocation(meshProgram_, "uViewProjection");
    uTexture_ = glGetUniformLocation(meshProgram_, "uTexture");
    uLightDirection_ = glGetUniformLocation(meshProgram_, "uLightDirection");
    uLightColor_ = glGetUniformLocation(meshProgram_, "uLightColor");
    uAmbient_ = glGetUniformLocation(meshProgram_, "uAmbient");
    uLit_ = glGetUniformLocation(meshProgram_, "uLit");
    // Uniform locations belong to one program, so uScreenSize is looked up in each overlay program
    // although both share the vertex shader.
    uScreenSize_ = glGetUniformLocation(overlayProgram_, "uScreenSize");
    uOverlayAtlas_ = glGetUniformLocation(overlayProgram_, "uAtlas");
    uOwnScreenSize_ = glGetUniformLocation(overlayOwnProgram_, "uScreenSize");
    uOwnTexture_ = glGetUniformLocation(overlayOwnProgram_, "uTexture");
    return true;
}

// ---- render targets ----

namespace {

// A framebuffer of renderbuffers: colour, and depth when asked. False (nothing left over)
// when the GL cannot make it.
bool MakeFramebuffer(unsigned& fbo, unsigned& color, unsigned& depth, int samples,
                     GLenum colorFormat, bool withDepth, int width, int height) {
    // Colour and depth go through the same helper because a framebuffer is complete only when its
    // attachments have the same number of samples.
    auto storage = [&](unsigned& rb, GLenum format) {
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (samples > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    };
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    storage(color, colorFormat);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (withDepth) {
        storage(depth, GL_DEPTH_COMPONENT24);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    // On success the new framebuffer stays bound, so callers must bind the one they mean to draw
    // into.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
    // Still 0 when no depth was asked for, since DeleteTargets has zeroed the members passed in.
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    return false;
}

}  // namespace

// Safe to call with some or none of the targets made, because names that are 0 are skipped.
void GlRenderer::DeleteTargets() {
    unsigned fbos[] = {frameFbo_, sceneFbo_};
    unsigned rbs[] = {frameColor_, frameDepth_, sceneColor_, sceneDepth_};
    for (unsigned f : fbos)
        if (f) glDeleteFramebuffers(1, &f);
    for (unsigned r : rbs)
        if (r) glDeleteRenderbuffers(1, &r);
    frameFbo_ = frameColor_ = frameDepth_ = sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
    target_ = 0;
    // With the sizes at 0 the next EnsureTargets cannot take the old targets for a match, and
    // ReadPixels returns nothing until new ones stand.
    width_ = height_ = sceneWidth_ = sceneHeight_ = 0;
}

// Makes the framebuffers fit the size, the destination and the quality, and does nothing when they
// already do. sceneFbo_ exists when the scene is multisampled or scaled; frameFbo_ is the
// offscreen picture, or a step between a multisampled scene and the window. False only when
// frameFbo_ cannot be made: without multisampling or scaling the frame is still drawn, just
// plainer.
bool GlRenderer::EnsureTargets(int width, int height, bool toWindow) {
    RenderQuality want = quality_;
    // Asked once: a query waits for every GL call queued before it (Mesa's GL thread).
    if (maxSamples_ < 0) glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    // Asking for 8 samples where the GL offers 4 gives 4. A single sample is no multisampling, so
    // a result of 1 becomes 0 just below.
    want.samples =
        want.samples > 1 && !multisampleFails_ ? std::min<int>(want.samples, maxSamples_) : 0;
    if (want.samples < 2) want.samples = 0;
    // Multisampling rules out scaling, because a multisampled blit must have source and
    // destination of the same size. So 4 samples with a scale of 0.5 draws at full size.
    want.scale = want.samples || scaleFails_ ? 1.0f : std::clamp(want.scale, 0.25f, 1.0f);
    if (width == width_ && height == height_ && toWindow == toWindow_ && want == drawn_)
        return true;
    DeleteTargets();
    if (stats_) stats_->targetsMade = true;
    toWindow_ = toWindow;
    drawn_ = want;

    // The frame: the window's own, or one of ours (with depth when the scene draws straight
    // into it).
    const bool resolveThroughFrame = toWindow && want.samples && windowResolveFails_;
    if (!toWindow || resolveThroughFrame) {
        // Depth is wanted when this frame may take the scene itself, which is the offscreen case;
        // on the way to the window it just receives a blit.
        if (!MakeFramebuffer(frameFbo_, frameColor_, frameDepth_, 0, GL_RGBA8, !toWindow, width,
                             height)) {
            error_ = "the frame buffer cannot be created";
            DeleteTargets();
            return false;
        }
    }
    // 0 is the window's own framebuffer. The picture ends up in target_, and the overlay is drawn
    // straight into it.
    target_ = toWindow ? 0 : frameFbo_;

    int sceneWidth = width, sceneHeight = height;
    if (want.samples) {
        // A resolve into the window's framebuffer needs its format (WebGL's has no alpha).
        GLenum colorFormat = GL_RGBA8;
        if (toWindow && !resolveThroughFrame) {
            // Stays at 8, and the format at RGBA8, when the query below fails.
            GLint alpha = 8;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
#ifdef __EMSCRIPTEN__
            const GLenum back = GL_BACK;  // WebGL's header has no desktop names
#else
            const GLenum back = es_ ? GL_BACK : GL_BACK_LEFT;
#endif
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, back,
                                                  GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
            // Drops an error the query may have raised, so that it is not put down to a later
            // call.
            while (glGetError() != GL_NO_ERROR) {
            }
            if (alpha == 0) colorFormat = GL_RGB8;
        }
        // On failure sceneFbo_ is 0 again and Draw puts the scene straight into target_.
        if (!MakeFramebuffer(sceneFbo_, sceneColor_, sceneDepth_, want.samples, colorFormat, true,
                             width, height)) {
            Log::Warning("Render: no {}x multisampled frame; drawing without it", want.samples);
            multisampleFails_ = true;  // for good: asking every frame would log every frame
            // Records what was really made. The next frame's wish, now without samples, then
            // compares equal and the targets are not rebuilt each frame, unless a lower scale, no
            // longer ruled out by the samples, applies.
            drawn_.samples = 0;
            drawn_.scale = 1;
        }
    } else if (want.scale < 1) {
        // Rounded, and at least 1 pixel: a 750 x 1334 frame at 0.75 draws the scene at 563 x 1001.
        sceneWidth = std::max(1, int(std::lround(float(width) * want.scale)));
        sceneHeight = std::max(1, int(std::lround(float(height) * want.scale)));
        if (!MakeFramebuffer(sceneFbo_, sceneColor_, sceneDepth_, 0, GL_RGBA8, true, sceneWidth,
                             sceneHeight)) {
            Log::Warning("Render: no frame for a render scale of {:.2f}; drawing at full size",
                         want.scale);
            sceneWidth = width;
            sceneHeight = height;
            scaleFails_ = true;
            drawn_.scale = 1;
        }
    }
    width_ = width;
    height_ = height;
    sceneWidth_ = sceneWidth;
    sceneHeight_ = sceneHeight;
    return true;
}

// Brings the scene from its own framebuffer to target_: samples are merged at equal size, a scaled
// scene is stretched with linear filtering. Without a scene framebuffer the picture is in place
// already.
void GlRenderer::ResolveScene() {
    if (!sceneFbo_) return;
    const bool multisampled = drawn_.samples > 0;
    const bool throughFrame = toWindow_ && multisampled && frameFbo_;
    // The check is made on the first direct resolve into a window and not again, since reading the
    // error makes the GL catch up with the calls queued before it.
    const bool check = toWindow_ && multisampled && !throughFrame && !windowResolveChecked_;
    // Older errors are cleared first, so that one found after the blit can only come from this
    // resolve.
    if (check)
        while (glGetError() != GL_NO_ERROR) {
        }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, throughFrame ? frameFbo_ : target_);
    glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      multisampled ? GL_NEAREST : GL_LINEAR);
    if (check) {
        windowResolveChecked_ = true;
        if (glGetError() != GL_NO_ERROR) {
            Log::Warning(
                "Render: the GL cannot resolve into the window; going through a frame "
                "of its own");
            // Makes the next EnsureTargets put frameFbo_ between the scene and the window.
            windowResolveFails_ = true;
            width_ = 0;  // rebuilt for the next frame
        }
    }
    if (throughFrame) {
        // The samples are merged by now. A blit without multisampling may convert between colour
        // formats, which the direct resolve into the window may not.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
}

// ---- resources ----

const GlRenderer::GpuMesh& GlRenderer::MeshFor(const Mesh& mesh) {
    // The lookup creates an empty entry for a new id, and a vao of 0 marks it as not uploaded.
    // Data goes up once per id: vertices changed under the same id do not reach an existing copy.
    GpuMesh& g = meshes_[mesh.id()];
    g.lastUsed = frame_;
    if (g.vao) return g;
    if (stats_) ++stats_->meshUploads;
    scratch_.clear();
    scratch_.reserve(mesh.vertices.size() * kMeshFloats);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        Vector3 p = mesh.vertices[i];
        // Missing normals are sent as zero, which the fragment shader takes for unlit, and missing
        // texture coordinates as the corner 0, 0.
        Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::zero();
        Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2::zero();
        scratch_.insert(scratch_.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    // Indices past the vertex array would read outside the buffer; drop those triangles.
    std::vector<uint32_t> indices;
    indices.reserve(mesh.triangles.size());
    // Indices left over after the last whole triangle are ignored: 7 of them make 2 triangles.
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        uint32_t a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        if (a < mesh.vertices.size() && b < mesh.vertices.size() && c < mesh.vertices.size())
            indices.insert(indices.end(), {a, b, c});
    }
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // Recorded so that DrawRun sees that the instance buffer is no longer bound and binds it
    // again.
    state_.arrayBuffer = g.vbo;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
                 scratch_.data(), GL_STATIC_DRAW);
    const GLsizei stride = kMeshFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    // Three components: the GL fills in the fourth as 1, which the shader reads as textured. That
    // is right here, as an item without a texture gets the white one bound.
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(6 * sizeof(float)));
    // A divisor of 1 advances these once per instance. Their pointers are left to DrawRun, as each
    // run reads another slice of the instance buffer.
    for (GLuint a = 3; a < 3 + kInstanceAttributes; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glGenBuffers(1, &g.ibo);
    // Bound while the vertex array is, which makes the index buffer part of it; DrawRun then binds
    // the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // Can be 0 when all triangles were dropped; DrawRun skips such a mesh.
    g.indexCount = static_cast<int>(indices.size());
    glBindVertexArray(0);
    return g;
}

unsigned GlRenderer::TextureFor(const Texture* texture) {
    // Without a texture the white one is used, so the shader's product is the plain colour.
    if (!texture) texture = Texture::White().get();
    GpuTexture& g = textures_[texture->id()];
    g.lastUsed = frame_;
    if (g.texture) return g.texture;
    if (stats_) ++stats_->textureUploads;
    glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    // The upload leaves the texture bound. Noting it spares UseState a second bind.
    state_.texture = g.texture;
    // Rows are tightly packed. With the GL's default alignment of 4, a one-channel picture 5
    // pixels wide would be read as 8 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool alphaOnly = texture->channels() == 1;
#ifdef __EMSCRIPTEN__
    // WebGL has no texture swizzle: coverage becomes white pixels with that alpha.
    if (alphaOnly) {
        // Starts at 255 throughout, so only the alpha bytes need writing: a coverage of 128
        // becomes 255, 255, 255, 128.
        std::vector<uint8_t> rgba(texture->pixels().size() * 4, 255);
        for (size_t i = 0; i < texture->pixels().size(); ++i)
            rgba[4 * i + 3] = texture->pixels()[i];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture->pixels().data());
    }
#else
    glTexImage2D(GL_TEXTURE_2D, 0, alphaOnly ? GL_R8 : GL_RGBA8, texture->width(),
                 texture->height(), 0, alphaOnly ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
    if (alphaOnly) {
        // White, with the single channel as coverage.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
#endif
    // Filter and wrap modes are read at upload and not again, so a later change to them does not
    // show on an existing copy. Point filtering wins over mipmaps.
    const bool point = texture->filterMode == Texture::Filter::POINT;
    const bool mips = texture->mipmaps && !point;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    // A mipmapped filter is set only when the levels were generated; without them the texture
    // would be incomplete and read black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    point ? GL_NEAREST : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = texture->wrapMode == Texture::Wrap::CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return g.texture;
}

void GlRenderer::Evict() {
    // Looks every 120 frames, so a copy goes 601 to 720 frames after its last use. One last drawn
    // in frame 100 is kept at 600, as 100 + 600 is not below it, and freed at 720.
    if (frame_ % 120 != 0) return;
    std::erase_if(meshes_, [this](auto& e) {
        // Written as a sum because frame_ - kEvictAfterFrames would wrap round in the first 600
        // frames.
        if (e.second.lastUsed + kEvictAfterFrames >= frame_) return false;
        glDeleteVertexArrays(1, &e.second.vao);
        glDeleteBuffers(1, &e.second.vbo);
        glDeleteBuffers(1, &e.second.ibo);
        return true;
    });
    std::erase_if(textures_, [this](auto& e) {
        if (e.second.lastUsed + kEvictAfterFrames >= frame_) return false;
        glDeleteTextures(1, &e.second.texture);
        return true;
    });
}

// ---- the frame ----

void GlRenderer::Collect() {
    // Rebuilt every frame and shared by all cameras. Items hold raw pointers into the components'
    // meshes and textures, so they must not be used after the frame.
    items_.clear();
    for (MeshRenderer* r : MeshRenderer::all()) {
        const Mesh* mesh = r->mesh.get();
        if (!mesh || mesh->triangles.empty()) continue;
        Item& it = items_.emplace_back();
        const Material& m = r->material;
        it.mesh = mesh;
        it.meshId = mesh->id();
        it.texture = m.mainTexture.get();
        // 0 stands for no texture, which keeps untextured items together when sorted.
        it.textureId = it.texture ? it.texture->id() : 0;
        it.model = r->RenderMatrix();
        it.color = m.color;
        it.uvTransform[0] = m.mainTextureScale.x;
        it.uvTransform[1] = m.mainTextureScale.y;
        it.uvTransform[2] = m.mainTextureOffset.x;
        it.uvTransform[3] = m.mainTextureOffset.y;
        // The translation part of the matrix. Blended items are sorted by this origin, not by
        // their extent.
        it.position = {it.model.m[3][0], it.model.m[3][1], it.model.m[3][2]};
        it.lit = m.lit;
        it.doubleSided = m.doubleSided;
        it.blend = m.blends();
        // A blended quad of 4 vertices is batched, a blended mesh of 300 is drawn instanced.
        // Opaque items are not batched, whatever their size.
        it.batched = it.blend && mesh->vertices.size() <= kMaxBatchedVertices;
    }
    for (TextMesh* t : TextMesh::all()) {
        if (t->text.empty()) continue;
        std::shared_ptr<const Mesh> mesh = t->mesh();
        const Font* font = t->resolvedFont();
        if (!mesh || mesh->triangles.empty() || !font) continue;
        Item& it = items_.emplace_back();
        it.mesh = mesh.get();  // the text mesh keeps it alive
        it.meshId = mesh->id();
        it.texture = font->atlas().get();
        it.textureId = it.texture->id();
        it.model = t->RenderMatrix();
        it.color = t->color;
        it.position = {it.model.m[3][0], it.model.m[3][1], it.model.m[3][2]};
        it.lit = false;
        // Not culled, so text can be read, mirrored, from behind too.
        it.doubleSided = true;
        it.blend = true;
        // Text is batched at any length; the vertex limit for meshes does not apply to it.
        it.batched = true;
    }
}

// Failing to make the targets is final: ok_ turns false, and later calls reset `stats` and return
// without drawing.
void GlRenderer::Draw(int width, int height, const OverlayBatch* overlay, RenderStats& stats,
                      bool toWindow) {
    using Clock = std::chrono::steady_clock;
    auto begin = Clock::now();
    const double cpuBegin = ThreadCpuMs();
    stats = {};
    // Lets the upload helpers count into the caller's stats. It is cleared on both ways out,
    // because `stats` belongs to the caller and may not outlive the call.
    stats_ = &stats;
    ++frame_;
    if (!ok_ || !EnsureTargets(width, height, toWindow)) {
        ok_ = false;
        stats_ = nullptr;
        return;
    }
    // The scene's own framebuffer when it is multisampled or scaled, otherwise the output itself.
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_ ? sceneFbo_ : target_);
    glViewport(0, 0, sceneWidth_, sceneHeight_);
    // glClear obeys the depth mask: with it off, the old depth values would stay.
    glDepthMask(GL_TRUE);

    std::vector<Camera*> cameras = Camera::allCameras();
    // Stable, so cameras of equal depth keep the order in which they are listed.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // Only the first camera's background is used. The later ones keep the colours and clear just
    // the depth.
    Color clear = cameras.empty() ? Color::black() : cameras.front()->backgroundColor;
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Collect();
    for (size_t i = 0; i < cameras.size(); ++i) {
        // Later cameras draw over the earlier ones' picture.
        if (i > 0) glClear(GL_DEPTH_BUFFER_BIT);
        DrawCamera(*cameras[i], stats);
    }
    // The blit is the rasteriser's work, not submission: it stays out of `submitMs`.
    auto resolveBegin = Clock::now();
    const double cpuResolveBegin = ThreadCpuMs();
    ResolveScene();
    auto resolveEnd = Clock::now();
    const double cpuResolve = ThreadCpuMs() - cpuResolveBegin;
    // From here on everything goes to the output at full size, so the overlay stays sharp when the
    // scene was drawn at a lower scale.
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    glViewport(0, 0, width, height);
    if (overlay && !overlay->commands().empty()) DrawOverlay(*overlay, width, height, stats);
    glBindVertexArray(0);
    // Wall time before and after the resolve: 2 ms, then 5 ms of resolve, then 1 ms count as 3 ms.
    stats.submitMs = std::chrono::duration<double, std::milli>((resolveBegin - begin) +
                                                               (Clock::now() - resolveEnd))
                         .count();
    stats.submitCpuMs = ThreadCpuMs() - cpuBegin - cpuResolve;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Comes last, when all that this frame drew already carries its number.
    Evict();
    stats_ = nullptr;
}

// One camera's pass over the collected items: sort, upload instances and batches, then draw the
// opaque items and after them the blended ones, which need the finished opaque depth and colours
// beneath them.
void GlRenderer::DrawCamera(const Camera& camera, RenderStats& stats) {
    const Matrix4x4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const Vector3 eye = camera.transform()->position();
    const Vector3 forward = camera.transform()->forward();

    // Opaque objects in batches of one mesh and texture; blended ones from back to front.
    // The keys sit side by side so that sorting does not wander through the items.
    opaqueKeys_.clear();
    blendedKeys_.clear();
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (it.blend) {
            // Distance along the view direction, negated so that an ascending sort puts the
            // farthest first: 10 and 3 become -10 and -3.
            blendedKeys_.push_back({-Vector3::Dot(it.position - eye, forward), i});
        } else {
            uint32_t flags = (it.lit ? 2u : 0u) | (it.doubleSided ? 1u : 0u);
            // The flags sit above the item's index in one number. Item 7, lit and one-sided, is (2
            // << 32) | 7, so equal flags end up side by side and the index settles the order among
            // them.
            opaqueKeys_.push_back({it.textureId, it.meshId, (uint64_t(flags) << 32) | i});
        }
    }
    std::sort(opaqueKeys_.begin(), opaqueKeys_.end(), [](const OpaqueKey& a, const OpaqueKey& b) {
        if (a.texture != b.texture) return a.texture < b.texture;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.rest < b.rest;
    });
    // Equal depths fall back on the items' order; otherwise overlapping items could swap places
    // from one frame to the next.
    std::sort(blendedKeys_.begin(), blendedKeys_.end(),
              [](const BlendedKey& a, const BlendedKey& b) {
                  return a.depth != b.depth ? a.depth < b.depth : a.index < b.index;
              });
    opaque_.clear();
    blended_.clear();
    // The cast cuts off the flags and leaves the item's index.
    for (const OpaqueKey& k : opaqueKeys_)
        opaque_.push_back(static_cast<uint32_t>(k.rest));
    for (const BlendedKey& k : blendedKeys_)
        blended_.push_back(k.index);

    // Batched items carry their matrix and colour in their vertices: no instance of their own.
    size_t instances = opaque_.size();
    for (uint32_t i : blended_)
        instances += items_[i].batched ? 0 : 1;
    instanceData_.resize(instances * kInstanceFloats);
    float* out = instanceData_.data();
    // Written in the order of drawing, opaque first and batched items left out. The draw loops
    // below count `instance` up in the same way, and the two must stay in step.
    for (const auto* list : {&opaque_, &blended_})
        for (uint32_t i : *list) {
            const Item& it = items_[i];
            if (it.batched) continue;
            PutRows(out, it.model);
            // Floats 0 to 11 are the matrix rows, 12 to 15 the colour, 16 to 19 the texture scale
            // and offset.
            out[12] = it.color.r, out[13] = it.color.g, out[14] = it.color.b, out[15] = it.color.a;
            std::copy_n(it.uvTransform, 4, out + 16);
            out += kInstanceFloats;
        }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)),
                 instanceData_.data(), GL_STREAM_DRAW);

    // The uploads come before the draws: with Mesa's GL thread a large upload waits for the
    // calls queued before it.
    BuildBatchRuns(viewProjection);

    glUseProgram(meshProgram_);
    // The uploads above, and the last overlay, bound buffers and textures without recording them
    // here, so everything is taken as unknown again.
    state_ = {};
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, &viewProjection.m[0][0]);
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    const Light* light = Light::main();
    // The shader wants the direction towards the light, which is opposite to where the light
    // points.
    Vector3 toLight = light ? -light->transform()->forward() : Vector3::up();
    Color lc = light ? light->color * light->intensity : Color::clear();
    glUniform3f(uLightDirection_, toLight.x, toLight.y, toLight.z);
    glUniform3f(uLightColor_, lc.r, lc.g, lc.b);
    const Color amb = RenderSettings::ambientLight;
    glUniform3f(uAmbient_, amb.r, amb.g, amb.b);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    size_t instance = 0;
    // Each step takes the longest stretch of neighbours that can share a draw. Three cubes and
    // then two spheres become the runs [0, 3) and [3, 5), with `instance` at 0 and 3.
    for (size_t b = 0; b < opaque_.size();) {
        size_t e = b + 1;
        while (e < opaque_.size() && SameBatch(items_[opaque_[b]], items_[opaque_[e]]))
            ++e;
        DrawRun(opaque_, b, e, instance, stats);
        instance += e - b;
        b = e;
    }
    glEnable(GL_BLEND);
    // Alpha has factors of its own so that coverage adds up in the target: with the colour's
    // factors the source alpha would be multiplied by itself.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended items are still tested against the opaque depth but write none, so they do not hide
    // one another.
    glDepthMask(GL_FALSE);
    size_t batchRun = 0;
    for (size_t b = 0; b < blended_.size();) {
        size_t e = b + 1;
        if (items_[blended_[b]].batched) {
            // BuildBatchRuns walked the same list in the same order, so the next run is the one
            // that starts at b. It holds at least one item, so the loop moves on.
            const BatchRun& run = batchRuns_[batchRun++];
            e = b + run.itemCount;
            DrawBatchRun(run, stats);
            // Counted here because DrawBatchRun does not know items; batched ones take no slot in
            // the instance buffer, so `instance` stays put.
            stats.instances += int(run.itemCount);
        } else {
            while (e < blended_.size() && SameBatch(items_[blended_[b]], items_[blended_[e]]))
                ++e;
            DrawRun(blended_, b, e, instance, stats);
            instance += e - b;
        }
        b = e;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// When TextureFor has just uploaded the texture, it has bound it and noted it in state_, so the
// comparison finds nothing left to bind.
void GlRenderer::UseState(const Texture* texture, bool lit, bool cull) {
    // Only what changed since the last draw of this camera's pass.
    const unsigned t = TextureFor(texture);
    if (t != state_.texture) glBindTexture(GL_TEXTURE_2D, t);
    state_.texture = t;
    if (int(lit) != state_.lit) glUniform1f(uLit_, lit ? 1.0f : 0.0f);
    state_.lit = int(lit);
    if (int(cull) != state_.cull) {
        if (cull)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
    }
    state_.cull = int(cull);
}

// Draws items [begin, end) of `order`, which must agree in SameBatch: mesh and state are taken
// from the first. `firstInstance` is where their data starts in the instance buffer, counted in
// instances.
void GlRenderer::DrawRun(const std::vector<uint32_t>& order, size_t begin, size_t end,
                         size_t firstInstance, RenderStats& stats) {
    const Item& first = items_[order[begin]];
    const GpuMesh& mesh = MeshFor(*first.mesh);
    // The caller still moves on by the whole run, so the slices of later runs stay right.
    if (mesh.indexCount == 0) return;
    UseState(first.texture, first.lit, !first.doubleSided);
    glBindVertexArray(mesh.vao);
    // Point the instance attributes at this run's slice of the instance buffer.
    if (state_.arrayBuffer != instanceVbo_) glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // glVertexAttribPointer captures the buffer bound at the time, so the instance buffer has to
    // be in place before the loop below.
    state_.arrayBuffer = instanceVbo_;
    // In bytes: a run that starts at instance 3 begins at 240. Moving the pointers does the work
    // of a base instance, which neither GL 3.3 nor ES 3.0 offers for a draw.
    const size_t base = firstInstance * kInstanceStride;
    for (GLuint a = 0; a < kInstanceAttributes; ++a)
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                              reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(end - begin));
    ++stats.drawCalls;
    stats.instances += static_cast<int>(end - begin);
}

// Expects blended_ in its final order. Fills the CPU arrays, uploads them in one go and leaves a
// list of index ranges for DrawCamera to draw.
void GlRenderer::BuildBatchRuns(const Matrix4x4& viewProjection) {
    // Batched items go into the buffer in world space, each vertex with its item's colour, so
    // that a run needs no per-item state. Runs split the same way as in the draw loop.
    batchVertices_.clear();
    batchIndices_.clear();
    batchRuns_.clear();
    for (size_t b = 0; b < blended_.size();) {
        if (!items_[blended_[b]].batched) {
            ++b;
            continue;
        }
        // Neighbours in depth order that share a texture (or have none: they read white
        // whatever is bound) are one draw.
        BatchRun& run = batchRuns_.emplace_back();
        run.firstIndex = int(batchIndices_.size());
        // Just neighbours are joined, which keeps the order from back to front. Textures A, none,
        // A, B make two runs: the first three items, then B.
        for (; b < blended_.size(); ++b, ++run.itemCount) {
            const Item& it = items_[blended_[b]];
            if (!it.batched) break;
            if (it.texture && run.texture && it.textureId != run.texture->id()) break;
            // A run that opens with untextured items takes the first texture that comes along.
            if (it.texture) run.texture = it.texture;
            AppendBatched(it, viewProjection);
        }
        // May be 0, when all of the run's triangles faced away. The run is kept so that
        // DrawCamera's count of items still fits.
        run.indexCount = int(batchIndices_.size()) - run.firstIndex;
    }
    if (batchRuns_.empty()) return;
    glBindVertexArray(batchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batchVertices_.size() * sizeof(BatchVertex)),
                 batchVertices_.data(), GL_STREAM_DRAW);
    // Goes to batchIbo_, because the index buffer is bound through the vertex array bound above.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batchIndices_.size() * sizeof(uint32_t)),
                 batchIndices_.data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
}

// Adds one item's vertices, moved to world space, and those of its triangles that can be seen.
// What the shader would take per instance is worked into each vertex here.
void GlRenderer::AppendBatched(const Item& it, const Matrix4x4& viewProjection) {
    const Mesh& mesh = *it.mesh;
    const auto& m = it.model.m;
    // The mesh's indices count from its own first vertex, so this is added to each: with 8
    // vertices there already, index 2 becomes 10.
    const auto base = uint32_t(batchVertices_.size());
    const size_t count = mesh.vertices.size();
    const uint8_t rgba[4] = {UnitByte(it.color.r), UnitByte(it.color.g), UnitByte(it.color.b),
                             UnitByte(it.color.a)};
    // Normals as the shader turns them: by the matrix over the squared axis lengths.
    const bool lit = it.lit && !mesh.normals.empty();
    // One over the squared length of each axis. A scale of 2 gives 0.25, which the matrix below
    // turns into 0.5; the floor avoids dividing by zero for an axis scaled to nothing.
    float inv[3] = {0, 0, 0};
    for (int c = 0; c < 3 && lit; ++c)
        inv[c] = 1.0f / std::max(1e-12f, m[c][0] * m[c][0] + m[c][1] * m[c][1] + m[c][2] * m[c][2]);
    batchVertices_.resize(batchVertices_.size() + count);
    // Taken after the resize, which may have moved the array.
    BatchVertex* out = batchVertices_.data() + base;
    const size_t uvs = std::min(count, mesh.uv.size());
    for (size_t v = 0; v < count; ++v, ++out) {
        const Vector3 p = mesh.vertices[v];
        const Vector2 uv = v < uvs ? mesh.uv[v] : Vector2::zero();
        out->position[0] = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
        out->position[1] = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
        out->position[2] = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
        out->uv[0] = uv.x * it.uvTransform[0] + it.uvTransform[2];
        out->uv[1] = uv.y * it.uvTransform[1] + it.uvTransform[3];
        std::copy_n(rgba, 4, out->color);
        out->normal[0] = out->normal[1] = out->normal[2] = 0;
        // 127 reaches the shader as 1 and lets the texture through; 0 makes it white, which is
        // what lets untextured items join a textured run.
        out->normal[3] = it.texture ? 127 : 0;
        // The normal stays zero, which the shader draws unlit.
        if (!lit || v >= mesh.normals.size()) continue;
        const Vector3 n = mesh.normals[v];
        const float a = n.x * inv[0], b2 = n.y * inv[1], c = n.z * inv[2];
        Vector3 w{m[0][0] * a + m[1][0] * b2 + m[2][0] * c,
                  m[0][1] * a + m[1][1] * b2 + m[2][1] * c,
                  m[0][2] * a + m[1][2] * b2 + m[2][2] * c};
        // Brought to length 1 before it is stored in bytes: a normal of length 0.001 would round
        // to zero and turn the vertex unlit.
        const float len = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
        if (len < 1e-12f) continue;
        out->normal[0] = UnitSnorm(w.x / len);
        out->normal[1] = UnitSnorm(w.y / len);
        out->normal[2] = UnitSnorm(w.z / len);
    }
    // Runs draw without culling, so that one-sided and two-sided items share them: a one-sided
    // item leaves out its back faces here, as the GL would. A triangle faces the camera when
    // its corners' clip-space x, y and w turn counter-clockwise (their determinant is
    // positive), which holds for corners behind the camera too.
    if (!it.doubleSided) {
        const auto& vp = viewProjection.m;
        // Three floats a vertex: clip-space x, y and w. Depth plays no part in which way a
        // triangle turns.
        batchClip_.resize(count * 3);
        for (size_t v = 0; v < count; ++v) {
            const float* p = batchVertices_[base + v].position;
            for (int k = 0; k < 3; ++k) {
                // Row 3 of the matrix gives w; row 2, the depth, is passed over.
                const int row = k == 2 ? 3 : k;
                batchClip_[v * 3 + size_t(k)] =
                    vp[0][row] * p[0] + vp[1][row] * p[1] + vp[2][row] * p[2] + vp[3][row];
            }
        }
    }
    auto facesCamera = [&](uint32_t a, uint32_t b, uint32_t c) {
        if (it.doubleSided) return true;
        const float* p = &batchClip_[a * 3];
        const float* q = &batchClip_[b * 3];
        const float* r = &batchClip_[c * 3];
        // With w at 1 this is twice the signed area on screen: corners (0, 0), (1, 0), (0, 1) give
        // 1 and face the camera, and swapping two of them gives -1. Exactly 0, a triangle seen
        // edge-on, is kept.
        const float det = p[0] * (q[1] * r[2] - q[2] * r[1]) - p[1] * (q[0] * r[2] - q[2] * r[0]) +
                          p[2] * (q[0] * r[1] - q[1] * r[0]);
        return det >= 0;
    };
    // Written in place and trimmed after: a label's thousands of indices one insert each cost
    // more than its vertices.
    const size_t first = batchIndices_.size();
    // The most this mesh can need, cut to whole triangles, so the writes below stay inside the
    // array.
    batchIndices_.resize(first + mesh.triangles.size() / 3 * 3);
    uint32_t* index = batchIndices_.data() + first;
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const uint32_t a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        // The range checks must come first, since facesCamera looks the corners up in batchClip_.
        if (a >= count || b >= count || c >= count || !facesCamera(a, b, c)) continue;
        index[0] = base + a;
        index[1] = base + b;
        index[2] = base + c;
        index += 3;
    }
    // Cuts off the room left by the triangles that were skipped.
    batchIndices_.resize(size_t(index - batchIndices_.data()));
}

void GlRenderer::DrawBatchRun(const BatchRun& run, RenderStats& stats) {
    if (run.indexCount == 0) return;
    // Lit per vertex: a zero normal is not.
    UseState(run.texture, true, false);
    glBindVertexArray(batchVao_);
    // The attributes the batch buffer does not carry read these constants: no transform (the
    // vertices are in world space already) and the whole texture.
    glVertexAttrib4f(3, 1, 0, 0, 0);
    // Together with the line above and the next one these are the rows of an identity matrix. They
    // must be set from here because constant attributes are context state and not part of the
    // vertex array.
    glVertexAttrib4f(4, 0, 1, 0, 0);
    glVertexAttrib4f(5, 0, 0, 1, 0);
    glVertexAttrib4f(7, 1, 1, 0, 0);
    // The offset is in bytes: a run that starts at index 6 begins at byte 24. The indices already
    // count from the start of the whole vertex buffer.
    glDrawElements(GL_TRIANGLES, run.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(run.firstIndex) * sizeof(uint32_t)));
    ++stats.drawCalls;
}

// Fills overlaySlots_ with one entry per command, at the same index. An empty entry means a plain
// colour, or a texture that is drawn as the font layer or on its own.
void GlRenderer::PlaceOverlaySprites(const OverlayBatch& overlay) {
    const auto& vertices = overlay.vertices();
    auto place = [&] {
        // Cleared on each pass, as slots from before a repacking would point at the old places.
        overlaySlots_.clear();
        bool placed = true;
        for (const OverlayBatch::Command& c : overlay.commands()) {
            // Added before the tests that skip the command, so that the indices keep matching the
            // commands.
            std::optional<SpriteAtlas::Slot>& slot = overlaySlots_.emplace_back();
            const Texture* t = c.texture.get();
            if (!t || !SpriteAtlas::Fits(*t)) continue;
            // A repeating picture tiled past its edges keeps its own texture.
            if (t->wrapMode == Texture::Wrap::REPEAT &&
                std::any_of(vertices.begin() + ptrdiff_t(c.first),
                            vertices.begin() + ptrdiff_t(c.first + c.count),
                            [](const OverlayVertex& v) {
                                return v.uv.x < 0 || v.uv.x > 1 || v.uv.y < 0 || v.uv.y > 1;
                            }))
                continue;
            slot = atlas_.Place(*t, frame_);
            if (!slot) placed = false;
        }
        return placed;
    };
    // A full atlas is packed afresh with this frame's pictures, at most once a frame.
    if (!place() && atlas_.DropUnusedIfFull(frame_)) place();
}

// Expects texture unit 0 to be active and leaves the atlas bound to its array target. Single
// pictures bind to the 2D target of the same unit, so the two do not push each other out.
void GlRenderer::UploadAtlas(const Texture* layer) {
    std::vector<SpriteAtlas::Upload> uploads = atlas_.TakeUploads();
    if (!atlasTexture_) {
        // Made on first use, with two layers and room for each mip level; the contents arrive
        // through the uploads below.
        glGenTextures(1, &atlasTexture_);
        glBindTexture(GL_TEXTURE_2D_ARRAY, atlasTexture_);
        for (int level = 0; level <= SpriteAtlas::kMipLevels; ++level)
            glTexImage3D(GL_TEXTURE_2D_ARRAY, level, GL_RGBA8, SpriteAtlas::kSize >> level,
                         SpriteAtlas::kSize >> level, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Without this limit the GL would expect levels all the way down to a single pixel and
        // treat the texture as incomplete.
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, SpriteAtlas::kMipLevels);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D_ARRAY, atlasTexture_);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    auto upload = [](const std::vector<SpriteAtlas::Upload>& ups, int z) {
        for (const SpriteAtlas::Upload& u : ups)
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, u.level, u.x, u.y, z, u.width, u.height, 1,
                            GL_RGBA, GL_UNSIGNED_BYTE, u.pixels.data());
    };
    // Each picture comes as one upload per level, so the count is divided by that to get pictures.
    const int perPicture = SpriteAtlas::kMipLevels + 1;
    if (stats_) stats_->textureUploads += int(uploads.size()) / perPicture;
    upload(uploads, 0);
    // The second layer holds one texture at a time and is written just when another one takes
    // over.
    if (layer && layer->id() != layerId_) {
        layerId_ = layer->id();
        upload(SpriteAtlas::Layer(*layer), 1);
        if (stats_) ++stats_->textureUploads;
    }
}

void GlRenderer::DrawOverlay(const OverlayBatch& overlay, int width, int height,
                             RenderStats& stats) {
    // Pictures in the atlas, plain colours and the text of one font (the atlas's second layer)
    // are drawn together; any other texture is a draw of its own between them.
    PlaceOverlaySprites(overlay);
    const auto& commands = overlay.commands();
    const Texture* layer = nullptr;
    // The texture already in the layer is preferred. With two fonts A and B in use and B in place,
    // B stays although A comes first; taking the first found could upload a whole layer again from
    // frame to frame.
    for (size_t i = 0; i < commands.size() && !layer; ++i) {
        const Texture* t = commands[i].texture.get();
        if (t && !overlaySlots_[i] && SpriteAtlas::FillsALayer(*t) && t->id() == layerId_)
            layer = t;  // the one already there, if this frame uses it
    }
    for (size_t i = 0; i < commands.size() && !layer; ++i) {
        const Texture* t = commands[i].texture.get();
        if (t && !overlaySlots_[i] && SpriteAtlas::FillsALayer(*t)) layer = t;
    }
    const Vector2 white = atlas_.whiteUv();
    scratch_.clear();
    scratch_.reserve(overlay.vertices().size() * kOverlayFloats);
    overlayDraws_.clear();
    for (size_t i = 0; i < commands.size(); ++i) {
        const OverlayBatch::Command& c = commands[i];
        const std::optional<SpriteAtlas::Slot>& slot = overlaySlots_[i];
        const Texture* t = c.texture.get();
        const bool inLayer = t && t == layer;
        const Texture* own = t && !slot && !inLayer ? t : nullptr;
        // A new draw starts for a picture of its own and again after one, so the order on screen
        // is kept: atlas, atlas, own, atlas make three draws.
        if (overlayDraws_.empty() || own || overlayDraws_.back().own)
            overlayDraws_.push_back({own, c.first, 0});
        overlayDraws_.back().count += c.count;
        const float z = inLayer ? 1.0f : 0.0f;
        // Vertices are copied in command order, while the draws use the commands' own `first`. The
        // two agree as long as the commands cover the overlay's vertices from 0 on without gaps.
        for (size_t v = c.first; v < c.first + c.count; ++v) {
            const OverlayVertex& ov = overlay.vertices()[v];
            // A texture drawn on its own or as the font layer keeps its coordinates; an atlas
            // picture's are moved into its cell, and a plain colour samples the white spot.
            const Vector2 uv = own || inLayer ? ov.uv : (slot ? slot->Map(ov.uv) : white);
            scratch_.insert(scratch_.end(), {ov.position.x, ov.position.y, uv.x, uv.y, ov.color.r,
                                             ov.color.g, ov.color.b, ov.color.a, z});
        }
    }
    // The overlay has no depth: later vertices cover earlier ones, so the order of the commands
    // alone decides.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    UploadAtlas(layer);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
                 scratch_.data(), GL_STREAM_DRAW);
    // The passes above bound textures and buffers without noting them.
    state_ = {};
    unsigned program = 0;
    for (const OverlayDraw& d : overlayDraws_) {
        const unsigned want = d.own ? overlayOwnProgram_ : overlayProgram_;
        // Uniforms belong to the program, so size and texture unit are set on each switch.
        // `program` starts at 0, which makes the first draw set them.
        if (want != program) {
            program = want;
            glUseProgram(program);
            glUniform2f(d.own ? uOwnScreenSize_ : uScreenSize_, float(width), float(height));
            glUniform1i(d.own ? uOwnTexture_ : uOverlayAtlas_, 0);
        }
        // Bound each time, because TextureFor binds just when it uploads.
        if (d.own) glBindTexture(GL_TEXTURE_2D, TextureFor(d.own));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.first), static_cast<GLsizei>(d.count));
        ++stats.drawCalls;
        // Overlay draws count in both totals.
        ++stats.overlayDrawCalls;
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// The last frame as RGBA bytes, with the bottom row first as the GL has it. Empty when no frame
// has been set up. For a window this reads the back buffer, so it has to come before the swap.
std::vector<uint8_t> GlRenderer::ReadPixels() const {
    if (width_ <= 0 || height_ <= 0 || (!toWindow_ && !frameFbo_)) return {};
    std::vector<uint8_t> px(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Blending leaves alpha values below 1 in the target; the picture is meant to be opaque.
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = 255;
    return px;
}

void GlRenderer::Finish() const {
#ifdef __EMSCRIPTEN__
    // A browser takes glFinish for a flush; reading a pixel back waits for the picture.
    uint8_t px[4];
    // The pixel must come from the target that was drawn last, since reading it back is what waits
    // for the drawing into it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
#else
    glFinish();
#endif
}
