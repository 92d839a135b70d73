/*
 * Draws a scene through one camera with OpenGL, and owns the buffers, programs, textures and
 * framebuffers this takes. Once init has run, each draw sorts the scene's lights and meshes into
 * lists in gather, then runs the passes over those lists in a fixed order, with a Frame carrying
 * the values of that one frame between them. Meshes, their bounds and the programs are kept from
 * frame to frame, built on first need or ahead of time by warmUp, and meshes left idle are dropped
 * again. The quality settings choose the render scale, shadows and smoothing that the passes read.
 * The OpenGL context must be current for everything that touches these objects, release and the
 * destructor included.
 */
#include "app/desktop/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "app/desktop/particles.hpp"
#include "app/desktop/renderer_frame.hpp"
#include "app/desktop/shaders.hpp"
#include "platform/core/scene.hpp"
#include "platform/effects/depth_of_field.hpp"
#include "platform/render/render.hpp"

namespace app::desktop {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

// Tries each quality's own name, so qualityName stays the one list of spellings. The match is
// exact, case included, and out is left untouched when nothing matches.
bool parseQuality(std::string_view name, Quality& out) {
  for (Quality q : {Quality::Low, Quality::Medium, Quality::High})
    if (name == qualityName(q)) {
      out = q;
      return true;
    }
  return false;
}

const char* qualityName(Quality q) {
  switch (q) {
    case Quality::Low:
      return "low";
    case Quality::Medium:
      return "medium";
    case Quality::High:
      return "high";
  }
  // Reached only by a value outside the enum, which then reads as the highest quality.
  return "high";
}

// Starts from the defaults of QualitySettings and changes only what a level does differently, so a
// new default reaches each level that doesn't set that field.
QualitySettings settingsFor(Quality q, int maxSamples) {
  QualitySettings s;
  switch (q) {
    case Quality::Low:
      s.renderScale = 0.5f;
      s.shadowMaps = false;
      break;
    case Quality::Medium:
      s.renderScale = 0.75f;
      s.fxaa = true;
      break;
    case Quality::High:
      // Multisampling and FXAA are alternatives here: a limit of 8 samples gives 4 samples and no
      // FXAA, a limit of 2 gives no multisampling and FXAA instead.
      s.msaaSamples = maxSamples >= 4 ? 4 : 0;
      s.fxaa = s.msaaSamples == 0;
      break;
  }
  return s;
}

// High depends on maxSamples_, which init reads from OpenGL, so choose the quality after init.
// Calling this also sets msaa_ again if ensureMsaa had turned it off.
void Renderer::setQuality(Quality q) {
  QualitySettings s = settingsFor(q, maxSamples_);
  setRenderScale(s.renderScale);
  shadowMaps_ = s.shadowMaps;
  msaa_ = s.msaaSamples;
  fxaa_ = s.fxaa;
}

// The result is the name's place in the table counted from 1, so "stripes" is 1 and "digital" 16;
// 0 means no pattern or an unknown one. Reordering the table renumbers the patterns, and the
// loop's bound has to follow its length.
int Renderer::patternId(const std::string& name) {
  static const char* names[] = {"stripes",   "checker", "flames",   "dots",   "racing", "camo",
                                "zigzag",    "stars",   "hex",      "waves",  "tiger",  "carbon",
                                "lightning", "grid",    "sunburst", "digital"};
  for (int i = 0; i < 16; ++i)
    if (name == names[i]) return i + 1;
  return 0;
}

Renderer::Finish Renderer::finishOf(const engine::Material& mat) {
  Finish f;
  f.gloss = std::clamp(mat.getFloat("_Glossiness", 0.5f), 0.0f, 1.0f);
  f.metal = std::clamp(mat.getFloat("_Metallic", 0.0f), 0.0f, 1.0f);
  // A clear coat only where it is asked for, and never on a dull finish.
  f.coat = f.gloss < 0.3f ? 0.0f : std::clamp(mat.getFloat("_ClearCoat", 0.0f), 0.0f, 1.0f);
  f.matte = f.gloss < 0.15f && f.metal < 0.05f;
  return f;
}

// The flag is a float that must be exactly 1; a value such as 0.5 leaves the material an ordinary
// one.
bool Renderer::isOverlay(const engine::Material& m) {
  return m.getFloat("_Overlay", 0.0f) == 1.0f;
}

Renderer::~Renderer() {
  release();
}

// p_ marks whether init has run, so a second call does nothing. That lets init call this first and
// the destructor call it last.
void Renderer::release() {
  if (!p_) return;
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  meshes_.clear();
  // Makes the next gather treat its scene as new and build the mesh programs again.
  prepared_ = nullptr;
  for (GLuint prog : {p_->depth, p_->particles, p_->blur, p_->dof, p_->blob, p_->stretch, p_->fxaa})
    glDeleteProgram(prog);
  for (GLuint prog : p_->skyBuilds) glDeleteProgram(prog);
  for (auto& [k, mp] : meshPrograms_) {
    glDeleteProgram(mp->prog);
    delete mp;
  }
  meshPrograms_.clear();
  bound_ = nullptr;
  glDeleteFramebuffers(2, blurFbo_);
  glDeleteTextures(2, blurTex_);
  glDeleteFramebuffers(1, &finalFbo_);
  glDeleteTextures(1, &finalTex_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteBuffers(1, &particleVbo_);
  glDeleteTextures(1, &puffTex_);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowTex_);
  shadowSized_ = false;
  glDeleteFramebuffers(1, &sceneFbo_);
  glDeleteTextures(1, &sceneColor_);
  glDeleteTextures(1, &sceneDepth_);
  glDeleteFramebuffers(1, &heldFbo_);
  glDeleteTextures(1, &heldTex_);
  heldFbo_ = heldTex_ = 0;
  heldW_ = heldH_ = heldTexW_ = heldTexH_ = 0;
  heldView_ = 0;
  heldValid_ = holding_ = false;
  glDeleteFramebuffers(1, &msaaFbo_);
  glDeleteRenderbuffers(1, &msaaColor_);
  glDeleteRenderbuffers(1, &msaaDepth_);
  // A later init starts from nothing.
  bounds_.clear();
  // The names must go back to 0, because ensureTargets and ensureMsaa take a nonzero framebuffer
  // as proof that their objects exist and would otherwise go on using deleted ones.
  for (unsigned* id :
       {&emptyVao_, &particleVao_, &particleVbo_, &puffTex_, &shadowFbo_, &shadowTex_, &sceneFbo_,
        &sceneColor_, &sceneDepth_, &finalFbo_, &finalTex_, &blurFbo_[0], &blurFbo_[1],
        &blurTex_[0], &blurTex_[1], &msaaFbo_, &msaaColor_, &msaaDepth_})
    *id = 0;
  targetW_ = targetH_ = msaaW_ = msaaH_ = msaaHas_ = 0;
  delete p_;
  p_ = nullptr;
}

// May be called again, as it frees the earlier objects first. When it fails, p_ stays set, so what
// was made so far is freed by the next release.
bool Renderer::init(std::string& error) {
  release();
  auto* p = new Programs();
  p_ = p;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  glGenVertexArrays(1, &emptyVao_);

  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  // The attributes follow ParticleVertex float by float: position at byte 0, colour at 12, then
  // size, kind and spin together at 28, 40 bytes in all. A field added or moved there needs these
  // offsets changed too.
  const GLsizei stride = sizeof(ParticleVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(28));
  glBindVertexArray(0);
  makePuffTexture();

  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  // A single texel until a frame casts shadows: the cheap path never pays for the 4 MB map.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling gives the result of a depth comparison instead of the depth itself, so the shader has
  // to read this through a shadow sampler.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  // The framebuffer has depth and no colour. Without turning off the draw and read buffers,
  // desktop OpenGL may report it as incomplete.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    error = "the shadow map framebuffer is incomplete";
    return false;
  }
  return true;
}

// Builds the programs a plain frame needs, so that the first frame doesn't stall and a shader that
// won't build is reported here. It stops at the first failure. Call it after init and after
// setQuality, since the mesh builds depend on shadowMaps_ and the stretch pass is wanted only
// below full scale.
bool Renderer::warmUp(std::string& error) {
  error_.clear();
  bool ok = meshProgram(0, 0).prog && meshProgram(0, 1).prog && meshProgram(0, 2).prog &&
            need(Optional::Particles) && (renderScale_ >= 0.999f || need(Optional::Stretch));
  if (ok) ok = skyProgram(0) != 0;
  if (!ok) error = error_;
  return ok;
}

// Builds an optional pass's program on first request and tells whether it can be used. The enum's
// value indexes the names, the slots and the tried flags alike, so their orders must agree.
bool Renderer::need(Optional which) {
  const int i = static_cast<int>(which);
  static const char* const names[] = {"depth",   "blob", "blur",     "dof",
                                      "stretch", "fxaa", "particles"};
  GLuint* slots[] = {&p_->depth,   &p_->blob, &p_->blur,     &p_->dof,
                     &p_->stretch, &p_->fxaa, &p_->particles};
  GLuint& prog = *slots[i];
  // A failed build is remembered as well; otherwise a broken shader would be compiled again each
  // frame.
  if (p_->tried[i]) return prog != 0;
  p_->tried[i] = true;
  prog = compileProgram(kBuildGlsl, shaderBody(names[i]), error_, {}, cache_);
  if (!prog) return false;  // the pass is left out; error_ says why
  Loc l{prog};
  switch (which) {
    case Optional::Depth:
      p_->d = {l.at("uModel"), l.at("uViewProj")};
      break;
    case Optional::Blob:
      p_->bb = {l.at("uModel"), l.at("uViewProj"), l.at("uStrength")};
      break;
    case Optional::Blur:
      p_->bl = {l.at("uColor"), l.at("uTexel")};
      break;
    case Optional::Dof:
      p_->df = {l.at("uColor"), l.at("uBlur")};
      break;
    case Optional::Stretch:
      p_->stretchColor = l.at("uColor");
      break;
    case Optional::Fxaa:
      p_->fx = {l.at("uColor"), l.at("uTexel")};
      break;
    case Optional::Particles:
      p_->pa = {l.at("uViewProj"), l.at("uPixelScale"), l.at("uPuff"), l.at("uFade")};
      break;
  }
  return true;
}

// Finds or builds the mesh shader for one pattern, one lighting level and the present shadow
// setting. These are compiled in as defines, so a change of shadowMaps_ leads to other programs,
// and the earlier ones stay in the map until release.
Renderer::MeshProgram& Renderer::meshProgram(int pattern, int lighting) {
  const bool shadows = shadowMaps_;
  // Unique as long as lighting is 0, 1 or 2: pattern 2 with lighting 1 and shadows on gives (2 * 3
  // + 1) * 2 + 1 = 15. A fourth lighting level would need the factor 3 raised.
  int key = (pattern * 3 + lighting) * 2 + (shadows ? 1 : 0);
  auto it = meshPrograms_.find(key);
  if (it != meshPrograms_.end()) return *it->second;
  auto* mp = new MeshProgram();
  // Stored before compiling, so a build that fails is found next time and not tried again.
  meshPrograms_[key] = mp;
  std::string defines = "#define PATTERN " + std::to_string(pattern) + "\n#define SHADOWS " +
                        (shadows ? "1" : "0") + "\n#define POINT_LIGHTS " +
                        std::to_string(kLightsPerDraw) + "\n#define LIGHTING " +
                        std::to_string(lighting) + "\n";
  mp->prog = compileProgram(kBuildGlsl, shaderBody("mesh"), error_, defines, cache_);
  if (!mp->prog) {
    // A pattern that doesn't build falls back to plain paint rather than drawing nothing.
    if (pattern != 0) *mp = meshProgram(0, lighting);
    // When plain paint doesn't build either, prog is still 0 here, which is what warmUp tests for.
    return *mp;
  }
  Loc m{mp->prog};
  mp->model = m.at("uModel");
  mp->viewProj = m.at("uViewProj");
  mp->normalMat = m.at("uNormalMat");
  mp->lightViewProj = m.at("uLightViewProj");
  mp->color = m.at("uColor");
  mp->gloss = m.at("uGloss");
  mp->metal = m.at("uMetal");
  mp->coat = m.at("uCoat");
  mp->alpha = m.at("uAlpha");
  mp->mode = m.at("uMode");
  mp->sunDir = m.at("uSunDir");
  mp->sunColor = m.at("uSunColor");
  mp->ambient = m.at("uAmbient");
  mp->skyTop = m.at("uSkyTop");
  mp->skyHorizon = m.at("uSkyHorizon");
  mp->ground = m.at("uGround");
  mp->fogColor = m.at("uFogColor");
  mp->fogDensity = m.at("uFogDensity");
  mp->eye = m.at("uEye");
  mp->pointCount = m.at("uPointCount");
  mp->pointPos = m.at("uPointPos");
  mp->pointColor = m.at("uPointColor");
  mp->shadow = m.at("uShadow");
  mp->shadowTexel = m.at("uShadowTexel");
  mp->viewDir = m.at("uViewDir");
  mp->shininess = m.at("uShininess");
  mp->focus = m.at("uFocus");
  mp->finish = m.at("uFinish");
  mp->overlay = m.at("uOverlay");
  return *mp;
}

namespace {

// Gives the texture new storage with undefined contents, so the same name can be resized again and
// again. Clamping keeps filtered reads at one edge from picking up the opposite edge. The texture
// is left bound.
void colourTarget(GLuint tex, int w, int h, bool filtered) {
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filtered ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filtered ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// Makes the objects once and only renews their storage when the size changes. It ends with
// framebuffer 0 bound, so the caller must bind its own target afterwards.
void Renderer::ensureTargets(int w, int h) {
  if (sceneFbo_ && w == targetW_ && h == targetH_) return;
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenTextures(1, &sceneColor_);
    glGenTextures(1, &sceneDepth_);
  }
  targetW_ = w;
  targetH_ = h;
  colourTarget(sceneColor_, w, h, true);
  glBindTexture(GL_TEXTURE_2D, sceneDepth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, sceneDepth_, 0);
  // The mixed image at the view's size, for a view smaller than the window or smoothed after.
  if (!finalFbo_) {
    glGenFramebuffers(1, &finalFbo_);
    glGenTextures(1, &finalTex_);
  }
  colourTarget(finalTex_, w, h, true);
  glBindFramebuffer(GL_FRAMEBUFFER, finalFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, finalTex_, 0);
  // Two quarter-size targets for the blurred copy.
  if (!blurFbo_[0]) {
    glGenFramebuffers(2, blurFbo_);
    glGenTextures(2, blurTex_);
  }
  // The lower limit of 1 keeps a tiny view from asking for an empty texture: a width of 1280 gives
  // 320, a width of 3 gives 1 and not 0.
  for (int i = 0; i < 2; ++i) {
    colourTarget(blurTex_[i], std::max(1, w / 4), std::max(1, h / 4), true);
    glBindFramebuffer(GL_FRAMEBUFFER, blurFbo_[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, blurTex_[i], 0);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::ensureMsaa(int w, int h, int samples) {
  if (msaaFbo_ && w == msaaW_ && h == msaaH_ && samples == msaaHas_) return;
  if (!msaaFbo_) {
    glGenFramebuffers(1, &msaaFbo_);
    glGenRenderbuffers(1, &msaaColor_);
    glGenRenderbuffers(1, &msaaDepth_);
  }
  msaaW_ = w;
  msaaH_ = h;
  msaaHas_ = samples;
  glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
  // If the driver can't provide this combination, multisampling is switched off. beginView reads
  // msaa_ again after this call, so the same frame already goes without it.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) msaa_ = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Uploads a mesh the first time its id is seen and returns the stored copy after that, so new
// vertex data under an old id isn't picked up while the copy lives. Each call stamps the frame,
// which keeps releaseIdleMeshes away.
const Renderer::GpuMesh& Renderer::meshFor(const void* ptr) {
  const auto& mesh = *static_cast<const engine::Mesh*>(ptr);
  auto it = meshes_.find(mesh.id);
  if (it != meshes_.end()) {
    it->second.lastUsed = frame_;
    return it->second;
  }
  GpuMesh g;
  // 24 bytes a vertex: the normal packed into 10 bits a component, and 16-bit indices where
  // they reach; a software renderer keeps these buffers in the process beside the mesh itself.
  struct Vertex {
    float x, y, z;
    uint32_t normal;
    float u, v;
  };
  // Signed 10-bit value in two's complement: 1 becomes 511, and -1 becomes -511, masked to 513.
  // Without the mask the sign bits of a negative component would spill into its neighbours.
  auto pack = [](float c) {
    return static_cast<uint32_t>(
        static_cast<int32_t>(std::lround(std::clamp(c, -1.0f, 1.0f) * 511.0f)) & 0x3ff);
  };
  std::vector<Vertex> v;
  v.reserve(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    Vec3 p = mesh.positions[i];
    // Normals and texture coordinates may be fewer than the positions; the missing ones point up
    // and read as zero.
    Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
    engine::Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : engine::Vec2(0);
    v.push_back({p.x, p.y, p.z, pack(n.x) | pack(n.y) << 10 | pack(n.z) << 20, uv.x, uv.y});
  }
  std::vector<uint32_t> idx;
  idx.reserve(mesh.indices.size());
  for (uint32_t i : mesh.indices)
    if (i < mesh.positions.size()) idx.push_back(i);  // a bad index is dropped, not drawn
  // Cuts the list to whole triangles: 8 indices become 6.
  idx.resize(idx.size() / 3 * 3);
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(),
               GL_STATIC_DRAW);
  // The vertex array records the index buffer bound while it is bound itself, so this has to come
  // after glBindVertexArray and before the unbinding below.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  // With at most 65535 vertices the highest index is 65534, which fits 16 bits.
  if (mesh.positions.size() <= 0xffff) {
    std::vector<uint16_t> small(idx.begin(), idx.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(small.size() * sizeof(uint16_t)),
                 small.data(), GL_STATIC_DRAW);
    g.indexType = GL_UNSIGNED_SHORT;
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                 idx.data(), GL_STATIC_DRAW);
    g.indexType = GL_UNSIGNED_INT;
  }
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  // The packed type counts as four components, the unused top two bits being the fourth, and
  // GL_TRUE scales 511 back to 1.
  glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
  glBindVertexArray(0);
  g.count = static_cast<int>(idx.size());
  g.lastUsed = frame_;
  return meshes_.emplace(mesh.id, g).first->second;
}

// The box in the mesh's own space, worked out once for each id. An empty mesh gets a single point
// at the origin. releaseIdleMeshes leaves this cache alone.
const Renderer::Bounds& Renderer::boundsOf(const void* ptr) {
  const auto& mesh = *static_cast<const engine::Mesh*>(ptr);
  auto it = bounds_.find(mesh.id);
  if (it != bounds_.end()) return it->second;
  Bounds b{Vec3(0), Vec3(0)};
  if (!mesh.positions.empty()) {
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    b.lo = b.hi = mesh.positions.front();
    for (const Vec3& p : mesh.positions) {
      b.lo = glm::min(b.lo, p);
      b.hi = glm::max(b.hi, p);
    }
  }
  return bounds_.emplace(mesh.id, b).first->second;
}

// Estimates how many pixels high the mesh appears, from a sphere round its bounds. yScale is the
// projection's vertical scale: a diameter of 2 at depth 10 with yScale 1 and a height of 1000
// gives 2 * 1 / 10 * 1000 * 0.5 = 100 pixels.
float projectedPixels(Vec3 lo, Vec3 hi, const Mat4& model, const Mat4& viewProj, float yScale,
                      float heightPx) {
  const Vec4 c = viewProj * (model * Vec4((lo + hi) * 0.5f, 1));
  const Vec3 half = (hi - lo) * 0.5f;
  // The sphere round the bounds, taken as large as the transform's longest axis makes it.
  const float scale = std::max(
      {glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
  const float diameter = 2 * glm::length(half) * scale;
  // A centre level with the eye or behind it has no usable depth to divide by. The mesh may still
  // surround the camera, so it counts as filling the view.
  if (c.w <= 1e-4f) return heightPx;
  return diameter * std::abs(yScale) / c.w * heightPx * 0.5f;
}

// A mesh without coarse builds is returned at once, which spares the projection.
const engine::Mesh& meshToDraw(const engine::Mesh& mesh, Vec3 lo, Vec3 hi, const Mat4& model,
                               const Mat4& viewProj, float yScale, float heightPx) {
  if (!mesh.coarse) return mesh;
  return engine::meshForSize(mesh, projectedPixels(lo, hi, model, viewProj, yScale, heightPx));
}

// Looks through the lists of the last gather, so the answer is null for a renderer that was
// skipped, or that was see-through or a pattern layer outside the view. A solid one is found even
// when out of view.
const engine::Mesh* Renderer::meshDrawnFor(const engine::MeshRenderer& r) const {
  for (const auto* list : {&opaque_, &overlay_, &clear_})
    for (const Item& it : *list)
      if (it.r == &r) return it.mesh;
  return nullptr;
}

// What there is to draw: lights, and the meshes sorted into solid, pattern layers and
// see-through, each culled against the view.
bool Renderer::gather(Frame& f) {
  engine::Scene& scene = *f.scene;
  f.rs = &scene.renderSettings();
  f.skyTop = f.rs->skyTop;
  f.ground = f.rs->groundColor;
  points_.clear();
  for (engine::Light* l : scene.componentsOf<engine::Light>()) {
    if (!l->isActiveAndEnabled()) continue;
    if (l->type == engine::Light::Type::Directional) {
      // The first enabled directional light becomes the sun, and later ones are ignored.
      if (!f.sun) f.sun = l;
    } else if (l->range > 0) {
      // Lamps close together light as one (the start tree's rows, say): each draw takes
      // only a few lights.
      const Vec3 at = l->transform().position();
      const Vec3 colour = l->color * l->intensity;
      auto same = std::find_if(points_.begin(), points_.end(), [&](const PointLight& p) {
        return glm::length(Vec3(p.pos) - at) < kLightsMerge;
      });
      // The small floor keeps the sum of weights above zero when lamps of no intensity are merged.
      const float weight = std::max(l->intensity, 1e-4f);
      if (same != points_.end()) {
        // At the lamps' centre, weighted by their intensities.
        const float sum = same->weight + weight;
        // Weights of 1 and 3 put the merged light three quarters of the way to the second lamp.
        // The larger range is kept as it is, not widened for the shift.
        same->pos = Vec4((Vec3(same->pos) * same->weight + at * weight) / sum,
                         std::max(same->pos.w, l->range));
        same->color += colour;
        same->weight = sum;
      } else if (points_.size() < kMaxPointLights) {
        // Once the list is full, a lamp on its own is left out, while one close to a listed light
        // still adds to it.
        points_.push_back({Vec4(at, l->range), colour, weight});
      }
    }
  }
  if (f.sun) {
    // Points from the scene towards the sun, the reverse of the way the light shines.
    f.sunDir = glm::normalize(-f.sun->transform().forward());
    f.sunColor = f.sun->color * f.sun->intensity;
  }
  f.sunDir = glm::normalize(f.sunDir);

  opaque_.clear();
  overlay_.clear();
  clear_.clear();
  glows_.clear();
  // Halos round lamps, only in the dark (by day they would cost fill and show nothing).
  const Vec3 light = f.rs->ambient + f.sunColor;
  // A weighted brightness of 0.25 or less counts as fully dark, and 0.75 gives 0.5, so halos
  // appear only below 0.75.
  const float dark =
      std::clamp(1.25f - (0.3f * light.x + 0.59f * light.y + 0.11f * light.z), 0.0f, 1.0f);
  const bool halos = dark > 0.5f;
  f.eye = f.cam->transform().position();
  f.viewDir = f.cam->transform().forward();
  f.proj = f.cam->projectionMatrix();
  f.viewProj = f.proj * f.cam->viewMatrix();
  // The view's six planes (left, right, bottom, top, near, far), pointing inwards.
  Vec4 planes[6];
  // A point is in view when each of its clip coordinates lies between -w and w, so adding a matrix
  // row to the w row, or taking it away, gives one plane. glm indexes by column first, hence the
  // gathering of rows by hand. The planes aren't normalised, which the test below allows for.
  for (int i = 0; i < 3; ++i) {
    Vec4 row(f.viewProj[0][i], f.viewProj[1][i], f.viewProj[2][i], f.viewProj[3][i]);
    Vec4 w(f.viewProj[0][3], f.viewProj[1][3], f.viewProj[2][3], f.viewProj[3][3]);
    planes[i * 2] = w + row;
    planes[i * 2 + 1] = w - row;
  }
  const bool prepare = prepared_ != &scene;
  prepared_ = &scene;
  // Meshes are picked by their size in pixels of the view's target, sized as beginView sizes
  // it: a reduced view takes the coarse builds sooner.
  const float viewH = static_cast<float>(targetSize(f.winH)) * f.cam->viewport.height;
  for (engine::MeshRenderer* r : scene.componentsOf<engine::MeshRenderer>()) {
    if (!r->isActiveAndEnabled() || !r->mesh || !r->sharedMaterial()) continue;
    const engine::Material& mat = *r->sharedMaterial();
    // Despite its name, _Transparency works as opacity: 1 is solid, 0 can't be seen.
    float alpha = std::clamp(mat.getFloat("_Transparency", 1.0f), 0.0f, 1.0f) * mat.color.w;
    if (alpha <= 0.001f) continue;
    const bool overlay = isOverlay(mat);
    // A pattern layer without a pattern has nothing to lay down.
    if (overlay && patternId(mat.pattern) == 0) continue;
    // Every mesh the scene shows is uploaded (and kept) and its program built on the scene's
    // first frame, not in the middle of a race when it first comes into view; its coarse
    // builds too, whichever of them this frame draws.
    int level = 0;
    // Stamping the whole chain as used also stops releaseIdleMeshes from dropping the levels that
    // aren't drawn now. At most eight levels are followed.
    for (const engine::Mesh* m = r->mesh.get(); m && level < 8; m = m->coarse.get(), ++level)
      meshFor(m);
    if (prepare) programFor(mat);
    Item it{r, r->transform().localToWorld(), alpha, 0, 0, true};
    const Bounds& b = boundsOf(r->mesh.get());
    it.mesh = &meshToDraw(*r->mesh, b.lo, b.hi, it.model, f.viewProj, f.proj[1][1], viewH);
    Vec3 c(it.model * engine::Vec4((b.lo + b.hi) * 0.5f, 1));
    float radius = glm::length(Vec3(it.model * engine::Vec4((b.hi - b.lo) * 0.5f, 0)));
    it.dist = glm::length(c - f.eye);
    // Distance to the far side, used to sort solid things. Ground with its centre 10 away and a
    // radius of 500 gets 510 and comes after a car with 30 + 3 = 33.
    it.reach = it.dist + radius;
    // Outside the view it is not drawn (a solid one may still cast a shadow into it). The
    // sphere around the bounds is taken generously, so that no transform can make it too small.
    Vec3 half = (b.hi - b.lo) * 0.5f;
    // The three stretched half axes added end to end reach at least as far as any corner. A cube
    // with half size 1 gives 3, where its corners lie at about 1.73.
    float around = half.x * glm::length(Vec3(it.model[0])) +
                   half.y * glm::length(Vec3(it.model[1])) +
                   half.z * glm::length(Vec3(it.model[2]));
    for (const Vec4& pl : planes)
      if (glm::dot(Vec3(pl), c) + pl.w < -around * glm::length(Vec3(pl))) it.inView = false;
    if (!points_.empty()) {
      // The absolute values turn the rotated box into the half size of an upright box round it in
      // the world, the form pickLights measures against.
      const glm::mat3 m3(it.model);
      pickLights(it, c,
                 glm::abs(m3[0]) * half.x + glm::abs(m3[1]) * half.y + glm::abs(m3[2]) * half.z);
    }
    // A small glowing lamp gets a soft halo round it.
    if (halos && mat.emissive && it.inView && around < 0.6f && it.dist < 80 &&
        glows_.size() < kMaxGlows) {
      // A lamp 0.2 in radius gets a halo of 0.8; from 0.4 upwards it stays at 1.6.
      const float size = std::clamp(around * 4.0f, 0.3f, 1.6f);
      const engine::Vec4& col = mat.color;
      glows_.push_back({c.x, c.y, c.z, col.x, col.y, col.z, 0.55f * dark * alpha, size, 3, 0});
    }
    if (overlay) {
      if (it.inView) overlay_.push_back(it);
    } else if (alpha < 0.999f) {
      if (it.inView) clear_.push_back(it);
    } else {
      opaque_.push_back(it);
    }
  }
  // Farthest first, because blending mixes each surface with what has already been drawn behind
  // it.
  std::sort(clear_.begin(), clear_.end(),
            [](const Item& a, const Item& b) { return a.dist > b.dist; });
  // Solid things nearest first, big ones (ground, road) last: what is hidden is never shaded.
  std::sort(opaque_.begin(), opaque_.end(),
            [](const Item& a, const Item& b) { return a.reach < b.reach; });
  // This must follow the sort, since f.mirror points into opaque_ and sorting or adding would
  // leave it on another item. Among the mirrors in view, the one whose centre is nearest wins.
  for (const Item& it : opaque_) {
    const float m = std::clamp(it.r->sharedMaterial()->getFloat("_Mirror", 0.0f), 0.0f, 1.0f);
    if (m <= 0 || !it.inView || (f.mirror && f.mirror->dist <= it.dist)) continue;
    f.mirror = &it;
    f.mirrorY = it.model[3].y;
    f.mirrorStrength = m;
  }
  return true;
}

// Each draw is lit by the point lights whose reach touches the box round it in the world, the
// nearest first, as many as a draw takes.
void Renderer::pickLights(Item& it, Vec3 centre, Vec3 reach) const {
  // Distances belonging to it.lights, slot for slot, kept in rising order. Only the first
  // lightCount entries are filled.
  float near[kLightsPerDraw];
  it.lightCount = 0;
  for (size_t i = 0; i < points_.size(); ++i) {
    const Vec4& p = points_[i].pos;
    // From the light to the nearest point of the box.
    const float d = glm::length(glm::max(glm::abs(Vec3(p) - centre) - reach, Vec3(0)));
    // The light's range ends before it touches the box; a distance of 0 means the light is inside
    // it.
    if (d >= p.w) continue;
    int at = it.lightCount;
    while (at > 0 && near[at - 1] > d) --at;
    if (at >= kLightsPerDraw) continue;
    // Moves the farther lights one slot on, from the end backwards. With 2 and 5 listed and room
    // left, a new 3 takes slot 1 and the 5 goes to slot 2; in a full list the farthest falls off.
    for (int k = std::min(static_cast<int>(it.lightCount), kLightsPerDraw - 1); k > at; --k) {
      near[k] = near[k - 1];
      it.lights[k] = it.lights[k - 1];
    }
    near[at] = d;
    // The index is kept in a byte, so kMaxPointLights must not go beyond 256.
    it.lights[at] = static_cast<uint8_t>(i);
    it.lightCount = static_cast<uint8_t>(std::min(it.lightCount + 1, kLightsPerDraw));
  }
}

// Scales a window side to the side of the render target: 1081 at 0.75 is 810.75 and becomes 811.
// gather and beginView must both use this, so that meshes are picked for the size really drawn.
int Renderer::targetSize(int window) const {
  if (renderScale_ >= 0.999f) return window;
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(window) * renderScale_)));
}

// The target of the camera's view, its size and viewport, and what the depth of field asks.
void Renderer::beginView(Frame& f) {
  engine::Camera& cam = *f.cam;
  // The effect runs only if it is enabled, its aperture is open and both of its programs build;
  // otherwise the view is drawn sharp.
  f.dof = cam.getComponent<engine::DepthOfField>();
  f.post = f.dof && f.dof->isActiveAndEnabled() && f.dof->aperture > 0 && need(Optional::Blur) &&
           need(Optional::Dof);
  // Below full scale the view is drawn smaller and stretched over the window.
  f.scaled = renderScale_ < 0.999f;
  f.w = targetSize(f.winW);
  f.h = targetSize(f.winH);
  f.msaa = msaa_ > 0 && maxSamples_ > 0;
  if (f.msaa) ensureMsaa(f.w, f.h, std::min(msaa_, maxSamples_));
  // Asked again because ensureMsaa may just have set msaa_ to 0.
  f.msaa = f.msaa && msaa_ > 0;
  f.fxaa = fxaa_ && !f.msaa && need(Optional::Fxaa);
  f.offscreen = f.post || f.scaled || f.fxaa;
  // The targets have to be ready before the bind below, because making them leaves framebuffer 0
  // bound.
  if (f.offscreen || f.msaa) ensureTargets(f.w, f.h);
  glBindFramebuffer(GL_FRAMEBUFFER, f.msaa ? msaaFbo_ : f.offscreen ? sceneFbo_ : f.out);

  const engine::Rect& vp = cam.viewport;
  f.vx = static_cast<int>(vp.x * static_cast<float>(f.w));
  f.vy = static_cast<int>(vp.y * static_cast<float>(f.h));
  f.vw = std::max(1, static_cast<int>(vp.width * static_cast<float>(f.w)));
  f.vh = std::max(1, static_cast<int>(vp.height * static_cast<float>(f.h)));
  glViewport(0, 0, f.w, f.h);
  Vec4 bg = cam.background;
  glClearColor(bg.x, bg.y, bg.z, 1);
  // A view over the whole target gets every pixel from a mesh or the sky, so only the depth
  // needs clearing.
  const bool whole = f.vx == 0 && f.vy == 0 && f.vw == f.w && f.vh == f.h;
  // glClear ignores the viewport, so for a smaller view this fills the area around it with the
  // background too.
  glClear(whole ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(f.vx, f.vy, f.vw, f.vh);

  // Depth of field settings for the solid pass, which keeps each pixel's blur in its alpha.
  Vec3 focus(f.post ? std::max(0.01f, f.dof->focalLength) : 1.0f,
             f.post ? std::max(0.0f, f.dof->focalSize) : 0.0f,
             f.post ? std::clamp(f.dof->aperture, 0.0f, 1.0f) : 0.0f);
  // The blur at the far clip plane. With the far plane at 12, focus at 10, a sharp zone of 2 and
  // an aperture of 0.5 it is (12 - 10 - 1) / 10 * 0.5 * 2 = 0.1. Without the effect focus.z is 0,
  // and so is this.
  f.farBlur = std::clamp(std::max(cam.farClip - focus.x - focus.y * 0.5f, 0.0f) /
                             std::max(focus.x, 0.5f) * focus.z * 2.0f,
                         0.0f, 1.0f);
  // The shaders get the blur per metre out of focus rather than dividing for every pixel.
  f.focusUniform = Vec3(focus.x, focus.y, focus.z * 2.0f / std::max(focus.x, 0.5f));
}

// Draws one frame into a window of w by h pixels, after init. The order of passes matters: the
// shadow pass needs the lists from gather, the sky comes after the solid things so that it can
// skip the pixels they cover, and see-through surfaces and particles blend over both.
void Renderer::draw(engine::Scene* scene, ParticleSimulator& particles, int w, int h) {
  ++frame_;
  ++uniformStamp_;
  drawCalls_ = 0;
  triangles_ = 0;
  bound_ = nullptr;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  // Scissoring and a closed depth mask left on by other drawing would limit the clears below.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  engine::Camera* cam = scene ? engine::Camera::drawing(*scene) : nullptr;
  // With no scene or no camera the window is still cleared, so no old picture stays behind.
  if (!cam) {
    Vec3 c = scene ? scene->renderSettings().skyHorizon : Vec3(0.05f, 0.05f, 0.07f);
    glClearColor(c.x, c.y, c.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  if (showHeld(scene, w, h)) return;
  Frame f;
  f.scene = scene;
  f.cam = cam;
  f.winW = w;
  f.winH = h;
  // Zero means the window itself. For any other framebuffer the finished picture still has to
  // reach the window, which the second showHeld call is for.
  f.out = holdTarget(w, h);
  gather(f);
  shadowPass(f);
  beginView(f);
  mirrorPass(f);
  opaquePass(f);
  overlayPass(f);
  if (!shadowMaps_) blobPass(f);
  skyPass(f);
  transparentPass(f);
  particlePass(f, particles);
  postPass(f);
  keepHeld(f);
  if (f.out) showHeld(scene, w, h);
  glBindVertexArray(0);
  // A mesh goes at the first check after more than 600 unused frames: last used at frame 100, it
  // survives the check at 600 and is dropped at 900.
  if (frame_ % 300 == 0) releaseIdleMeshes();
}

// Buffers of meshes nobody drew for a while go.
void Renderer::releaseIdleMeshes() {
  // gather stamps meshes outside the view as well, so what goes here belongs to renderers that are
  // gone, switched off or invisible. meshFor uploads such a mesh again if it comes back.
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second.lastUsed > 600) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      // erase returns the next entry, so the loop moves on by itself only when nothing was
      // removed.
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace app::desktop
