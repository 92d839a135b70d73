#include "app/desktop/renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "app/desktop/particles.hpp"
#include "app/desktop/shaders.hpp"
#include "platform/core/scene.hpp"
#include "platform/effects/depth_of_field.hpp"
#include "platform/render/render.hpp"

namespace app::desktop {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

namespace {

int patternId(const std::string& name) {
  static const char* names[] = {"stripes",   "checker", "flames",   "dots",   "racing", "camo",
                                "zigzag",    "stars",   "hex",      "waves",  "tiger",  "carbon",
                                "lightning", "grid",    "sunburst", "digital"};
  for (int i = 0; i < 16; ++i)
    if (name == names[i]) return i + 1;
  return 0;
}

struct Loc {
  GLuint prog = 0;
  GLint at(const char* n) const { return glGetUniformLocation(prog, n); }
};

}  // namespace

struct Renderer::MeshProgram {
  GLuint prog = 0;
  int64_t framePrepared = -1;  // the frame whose shared uniforms it holds
  GLint model, viewProj, normalMat, lightViewProj, color, gloss, metal, alpha, mode, sunDir,
      sunColor, ambient, skyTop, skyHorizon, ground, fogColor, fogDensity, eye, pointCount,
      pointPos, pointColor, shadow, shadowTexel, viewDir, focus, shininess;
};

struct Renderer::Programs {
  GLuint depth = 0, sky = 0, particles = 0, blur = 0, dof = 0, blob = 0, stretch = 0;
  struct {
    GLint model, viewProj, strength;
  } bb;
  struct {
    GLint model, viewProj;
  } d;
  struct {
    GLint invViewProj, skyTop, skyHorizon, ground, fogColor, sunDir, sunColor, farBlur;
  } s;
  struct {
    GLint viewProj, pixelScale;
  } pa;
  struct {
    GLint color, texel;
  } bl;
  struct {
    GLint color, blur;
  } df;
  GLint stretchColor = -1;
  bool tried[5] = {};  // optional programs asked for, by Optional
};

Renderer::~Renderer() {
  release();
}

void Renderer::release() {
  if (!p_) return;
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  meshes_.clear();
  for (GLuint prog : {p_->depth, p_->sky, p_->particles, p_->blur, p_->dof, p_->blob, p_->stretch})
    glDeleteProgram(prog);
  for (auto& [k, mp] : meshPrograms_) {
    glDeleteProgram(mp->prog);
    delete mp;
  }
  meshPrograms_.clear();
  glDeleteFramebuffers(2, blurFbo_);
  glDeleteTextures(2, blurTex_);
  glDeleteFramebuffers(1, &finalFbo_);
  glDeleteTextures(1, &finalTex_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteBuffers(1, &particleVbo_);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowTex_);
  glDeleteFramebuffers(1, &sceneFbo_);
  glDeleteTextures(1, &sceneColor_);
  glDeleteTextures(1, &sceneDepth_);
  delete p_;
  p_ = nullptr;
}

bool Renderer::init(std::string& error) {
  release();
  auto* p = new Programs();
  p_ = p;
  // Programs every view needs; the rest (shadow map, blobs, depth of field, stretch) are built
  // when a frame first needs them.
  for (auto [slot, name] : {std::pair{&p->sky, "sky"}, {&p->particles, "particles"}}) {
    *slot = compileProgram(kBuildGlsl, shaderBody(name), error);
    if (!*slot) return false;
  }
  // The plain builds now; patterned ones when a scene first shows them.
  if (!meshProgram(0, false, 0).prog || !meshProgram(0, true, 0).prog) {
    error = error_;
    return false;
  }
  Loc s{p->sky};
  p->s = {s.at("uInvViewProj"), s.at("uSkyTop"), s.at("uSkyHorizon"), s.at("uGround"),
          s.at("uFogColor"),    s.at("uSunDir"), s.at("uSunColor"),   s.at("uFarBlur")};
  Loc pa{p->particles};
  p->pa = {pa.at("uViewProj"), pa.at("uPixelScale")};

  glGenVertexArrays(1, &emptyVao_);

  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  const GLsizei stride = sizeof(ParticleVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(28));
  glBindVertexArray(0);

  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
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

bool Renderer::need(Optional which) {
  const int i = static_cast<int>(which);
  static const char* const names[] = {"depth", "blob", "blur", "dof", "stretch"};
  GLuint* slots[] = {&p_->depth, &p_->blob, &p_->blur, &p_->dof, &p_->stretch};
  GLuint& prog = *slots[i];
  if (p_->tried[i]) return prog != 0;
  p_->tried[i] = true;
  prog = compileProgram(kBuildGlsl, shaderBody(names[i]), error_);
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
  }
  return true;
}

Renderer::MeshProgram& Renderer::meshProgram(int pattern, bool matte, int points) {
  const bool shadows = shadowMaps_;
  int key = ((pattern * 2 + (matte ? 1 : 0)) * 5 + points) * 2 + (shadows ? 1 : 0);
  auto it = meshPrograms_.find(key);
  if (it != meshPrograms_.end()) return *it->second;
  auto* mp = new MeshProgram();
  meshPrograms_[key] = mp;
  std::string defines = "#define PATTERN " + std::to_string(pattern) + "\n#define MATTE " +
                        (matte ? "1" : "0") + "\n#define POINTS " + std::to_string(points) +
                        "\n#define SHADOWS " + (shadows ? "1" : "0") + "\n";
  mp->prog = compileProgram(kBuildGlsl, shaderBody("mesh"), error_, defines);
  if (!mp->prog) {
    // A pattern that doesn't build falls back to plain paint rather than drawing nothing.
    if (pattern != 0) *mp = meshProgram(0, matte, points);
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
  return *mp;
}

void Renderer::ensureTargets(int w, int h) {
  if (sceneFbo_ && w == targetW_ && h == targetH_) return;
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenTextures(1, &sceneColor_);
    glGenTextures(1, &sceneDepth_);
  }
  targetW_ = w;
  targetH_ = h;
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  for (GLuint t : {sceneColor_, sceneDepth_}) {
    glBindTexture(GL_TEXTURE_2D, t);
    if (t == sceneDepth_)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    t == sceneDepth_ ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    t == sceneDepth_ ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, sceneDepth_, 0);
  // The mixed image at the view's size, for a view smaller than the window.
  if (!finalFbo_) {
    glGenFramebuffers(1, &finalFbo_);
    glGenTextures(1, &finalTex_);
  }
  glBindTexture(GL_TEXTURE_2D, finalTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, finalFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, finalTex_, 0);
  // Two quarter-size targets for the blurred copy.
  if (!blurFbo_[0]) {
    glGenFramebuffers(2, blurFbo_);
    glGenTextures(2, blurTex_);
  }
  for (int i = 0; i < 2; ++i) {
    const int div = 4;
    glBindTexture(GL_TEXTURE_2D, blurTex_[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, std::max(1, w / div), std::max(1, h / div), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, blurFbo_[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, blurTex_[i], 0);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

const Renderer::GpuMesh& Renderer::meshFor(const void* ptr) {
  const auto& mesh = *static_cast<const engine::Mesh*>(ptr);
  auto it = meshes_.find(mesh.id);
  if (it != meshes_.end()) {
    it->second.lastUsed = frame_;
    return it->second;
  }
  GpuMesh g;
  std::vector<float> v;
  v.reserve(mesh.positions.size() * 8);
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    Vec3 p = mesh.positions[i];
    Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
    engine::Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : engine::Vec2(0);
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  std::vector<uint32_t> idx;
  idx.reserve(mesh.indices.size());
  for (uint32_t i : mesh.indices)
    if (i < mesh.positions.size()) idx.push_back(i);  // a bad index is dropped, not drawn
  idx.resize(idx.size() / 3 * 3);
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
               idx.data(), GL_STATIC_DRAW);
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
  glBindVertexArray(0);
  g.count = static_cast<int>(idx.size());
  g.lastUsed = frame_;
  return meshes_.emplace(mesh.id, g).first->second;
}

const Renderer::Bounds& Renderer::boundsOf(const void* ptr) {
  const auto& mesh = *static_cast<const engine::Mesh*>(ptr);
  auto it = bounds_.find(mesh.id);
  if (it != bounds_.end()) return it->second;
  Bounds b{Vec3(0), Vec3(0)};
  if (!mesh.positions.empty()) {
    b.lo = b.hi = mesh.positions.front();
    for (const Vec3& p : mesh.positions) {
      b.lo = glm::min(b.lo, p);
      b.hi = glm::max(b.hi, p);
    }
  }
  return bounds_.emplace(mesh.id, b).first->second;
}

void Renderer::drawBlobs(engine::Scene& scene, const Mat4& viewProj) {
  // One blob per top-level object of vehicle size: the footprint of its shadow-casting meshes,
  // in its own frame so the blob turns with it, laid on the lowest point.
  bool started = false;
  for (auto& obj : scene.objects()) {
    if (obj->transform().parent() || !obj->activeInHierarchy()) continue;
    Mat4 rootWorld = obj->transform().localToWorld();
    Mat4 toRoot = glm::inverse(rootWorld);
    bool any = false;
    Vec3 lo(0), hi(0);
    std::vector<engine::Transform*> stack{&obj->transform()};
    while (!stack.empty()) {
      engine::Transform* t = stack.back();
      stack.pop_back();
      engine::GameObject& o = t->gameObject();
      if (!o.activeInHierarchy()) continue;
      for (engine::Transform* c : t->children()) stack.push_back(c);
      auto* r = o.getComponent<engine::MeshRenderer>();
      if (!r || !r->enabled() || !r->castShadows || !r->mesh || !r->sharedMaterial()) continue;
      if (r->sharedMaterial()->getFloat("_Transparency", 1.0f) < 0.999f) continue;
      const Bounds& b = boundsOf(r->mesh.get());
      Mat4 m = toRoot * t->localToWorld();
      for (int i = 0; i < 8; ++i) {
        Vec3 corner((i & 1) ? b.hi.x : b.lo.x, (i & 2) ? b.hi.y : b.lo.y,
                    (i & 4) ? b.hi.z : b.lo.z);
        Vec3 p(m * engine::Vec4(corner, 1));
        lo = any ? glm::min(lo, p) : p;
        hi = any ? glm::max(hi, p) : p;
        any = true;
      }
    }
    if (!any) continue;
    Vec3 size = hi - lo;
    if (size.x > 10 || size.z > 10 || size.y > 6 || size.x < 0.2f || size.z < 0.2f) continue;
    if (!started) {
      if (!need(Optional::Blob)) return;
      started = true;
      glUseProgram(p_->blob);
      glUniformMatrix4fv(p_->bb.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
      glUniform1f(p_->bb.strength, 0.55f);
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      glDepthMask(GL_FALSE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1.0f, -2.0f);
      glBindVertexArray(emptyVao_);
    }
    Vec3 centre((lo.x + hi.x) * 0.5f, lo.y + 0.02f, (lo.z + hi.z) * 0.5f);
    Mat4 model = glm::scale(glm::translate(rootWorld, centre),
                            Vec3(size.x * 0.62f + 0.15f, 1, size.z * 0.58f + 0.15f));
    glUniformMatrix4fv(p_->bb.model, 1, GL_FALSE, glm::value_ptr(model));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++drawCalls_;
  }
  if (started) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
  }
}

void Renderer::draw(engine::Scene* scene, ParticleSimulator& particles, int w, int h) {
  ++frame_;
  drawCalls_ = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  engine::Camera* cam = scene ? engine::Camera::drawing(*scene) : nullptr;
  if (!cam) {
    Vec3 c = scene ? scene->renderSettings().skyHorizon : Vec3(0.05f, 0.05f, 0.07f);
    glClearColor(c.x, c.y, c.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  const engine::RenderSettings& rs = scene->renderSettings();

  // ---- what there is to draw ----
  engine::Light* sun = nullptr;
  std::vector<engine::Light*>& points = points_;
  points.clear();
  for (engine::Light* l : scene->componentsOf<engine::Light>()) {
    if (!l->isActiveAndEnabled()) continue;
    if (l->type == engine::Light::Type::Directional) {
      if (!sun) sun = l;
    } else if (points.size() < 4) {
      points.push_back(l);
    }
  }
  std::vector<Item>& opaque = opaque_;
  std::vector<Item>& clear = clear_;
  opaque.clear();
  clear.clear();
  Vec3 eye = cam->transform().position();
  const Mat4 viewProj = cam->projectionMatrix() * cam->viewMatrix();
  // The view's six planes (left, right, bottom, top, near, far), pointing inwards.
  Vec4 planes[6];
  for (int i = 0; i < 3; ++i) {
    Vec4 row(viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]);
    Vec4 w(viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]);
    planes[i * 2] = w + row;
    planes[i * 2 + 1] = w - row;
  }
  for (engine::MeshRenderer* r : scene->componentsOf<engine::MeshRenderer>()) {
    if (!r->isActiveAndEnabled() || !r->mesh || !r->sharedMaterial()) continue;
    const engine::Material& mat = *r->sharedMaterial();
    float alpha = std::clamp(mat.getFloat("_Transparency", 1.0f), 0.0f, 1.0f) * mat.color.w;
    if (alpha <= 0.001f) continue;
    Item it{r, r->transform().localToWorld(), alpha, 0, 0, true};
    const Bounds& b = boundsOf(r->mesh.get());
    Vec3 c(it.model * engine::Vec4((b.lo + b.hi) * 0.5f, 1));
    float radius = glm::length(Vec3(it.model * engine::Vec4((b.hi - b.lo) * 0.5f, 0)));
    it.dist = glm::length(c - eye);
    it.reach = it.dist + radius;
    // Outside the view it is not drawn (a solid one may still cast a shadow into it). The
    // sphere around the bounds is taken generously, so that no transform can make it too small.
    Vec3 half = (b.hi - b.lo) * 0.5f;
    float around = half.x * glm::length(Vec3(it.model[0])) +
                   half.y * glm::length(Vec3(it.model[1])) +
                   half.z * glm::length(Vec3(it.model[2]));
    for (const Vec4& pl : planes)
      if (glm::dot(Vec3(pl), c) + pl.w < -around * glm::length(Vec3(pl))) it.inView = false;
    if (alpha < 0.999f) {
      if (it.inView) clear.push_back(it);
    } else {
      opaque.push_back(it);
    }
  }
  std::sort(clear.begin(), clear.end(),
            [](const Item& a, const Item& b) { return a.dist > b.dist; });
  // Solid things nearest first, big ones (ground, road) last: what is hidden is never shaded.
  std::sort(opaque.begin(), opaque.end(),
            [](const Item& a, const Item& b) { return a.reach < b.reach; });

  Vec3 sunDir(0.3f, 0.8f, 0.2f);
  Vec3 sunColor(0);
  if (sun) {
    Vec3 f = sun->transform().forward();
    sunDir = glm::normalize(-f);
    sunColor = sun->color * sun->intensity;
  }
  sunDir = glm::normalize(sunDir);

  // ---- shadow map, centred ahead of the camera ----
  Mat4 lightViewProj(1);
  bool shadows = shadowMaps_ && sun && sunDir.y > 0.05f && need(Optional::Depth);
  if (shadows) {
    Vec3 centre = eye + cam->transform().forward() * 10.0f;
    const float radius = 22;
    Vec3 up = std::abs(sunDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lv = glm::lookAtLH(centre + sunDir * 60.0f, centre, up);
    Mat4 lp = glm::orthoLH_NO(-radius, radius, -radius, radius, 1.0f, 160.0f);
    lightViewProj = lp * lv;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(p_->depth);
    glUniformMatrix4fv(p_->d.viewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    for (const Item& it : opaque) {
      if (!it.r->castShadows) continue;
      const GpuMesh& g = meshFor(it.r->mesh.get());
      glUniformMatrix4fv(p_->d.model, 1, GL_FALSE, glm::value_ptr(it.model));
      glBindVertexArray(g.vao);
      glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
      ++drawCalls_;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // ---- the camera's view ----
  engine::DepthOfField* dof = cam->getComponent<engine::DepthOfField>();
  bool post = dof && dof->isActiveAndEnabled() && dof->aperture > 0 && need(Optional::Blur) &&
              need(Optional::Dof);
  // Below full scale the view is drawn smaller and stretched over the window.
  const bool scaled = renderScale_ < 0.999f;
  const int fw = w, fh = h;
  if (scaled) {
    w = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * renderScale_)));
    h = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * renderScale_)));
  }
  const bool offscreen = post || scaled;
  if (offscreen) {
    ensureTargets(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  const engine::Rect& vp = cam->viewport;
  int vx = static_cast<int>(vp.x * static_cast<float>(w)),
      vy = static_cast<int>(vp.y * static_cast<float>(h));
  int vw = std::max(1, static_cast<int>(vp.width * static_cast<float>(w)));
  int vh = std::max(1, static_cast<int>(vp.height * static_cast<float>(h)));
  glViewport(0, 0, w, h);
  Vec4 bg = cam->background;
  glClearColor(bg.x, bg.y, bg.z, 1);
  // A view over the whole target gets every pixel from a mesh or the sky, so only the depth
  // needs clearing.
  const bool whole = vx == 0 && vy == 0 && vw == w && vh == h;
  glClear(whole ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(vx, vy, vw, vh);

  // Depth of field settings for the solid pass, which keeps each pixel's blur in its alpha.
  Vec3 viewDir = cam->transform().forward();
  Vec3 focus(post ? std::max(0.01f, dof->focalLength) : 1.0f,
             post ? std::max(0.0f, dof->focalSize) : 0.0f,
             post ? std::clamp(dof->aperture, 0.0f, 1.0f) : 0.0f);
  float farBlur = std::clamp(std::max(cam->farClip - focus.x - focus.y * 0.5f, 0.0f) /
                                 std::max(focus.x, 0.5f) * focus.z * 2.0f,
                             0.0f, 1.0f);
  // The shaders get the blur per metre out of focus rather than dividing for every pixel.
  const Vec3 focusUniform(focus.x, focus.y, focus.z * 2.0f / std::max(focus.x, 0.5f));
  Mat4 proj = cam->projectionMatrix();

  // Meshes, each with the build of the program its material needs.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  Vec4 pointPos[4]{};
  Vec3 pointColor[4]{};
  for (size_t i = 0; i < points.size(); ++i) {
    pointPos[i] = Vec4(points[i]->transform().position(), points[i]->range);
    pointColor[i] = points[i]->color * points[i]->intensity;
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  MeshProgram* bound = nullptr;
  auto use = [&](MeshProgram& m) {
    if (bound == &m) return;
    bound = &m;
    glUseProgram(m.prog);
    if (m.framePrepared == frame_) return;
    m.framePrepared = frame_;
    glUniformMatrix4fv(m.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(m.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform3fv(m.sunDir, 1, glm::value_ptr(sunDir));
    glUniform3fv(m.sunColor, 1, glm::value_ptr(sunColor));
    glUniform3fv(m.ambient, 1, glm::value_ptr(rs.ambient));
    glUniform3fv(m.skyTop, 1, glm::value_ptr(rs.skyTop));
    glUniform3fv(m.skyHorizon, 1, glm::value_ptr(rs.skyHorizon));
    glUniform3fv(m.ground, 1, glm::value_ptr(rs.groundColor));
    glUniform3fv(m.fogColor, 1, glm::value_ptr(rs.fogColor));
    glUniform1f(m.fogDensity, rs.fogDensity);
    glUniform3fv(m.eye, 1, glm::value_ptr(eye));
    glUniform1i(m.pointCount, static_cast<GLint>(points.size()));
    glUniform4fv(m.pointPos, 4, glm::value_ptr(pointPos[0]));
    glUniform3fv(m.pointColor, 4, glm::value_ptr(pointColor[0]));
    glUniform1i(m.shadow, 0);
    glUniform1f(m.shadowTexel, shadows ? 1.0f / kShadowSize : 0.0f);
    glUniform3fv(m.viewDir, 1, glm::value_ptr(viewDir));
    glUniform3fv(m.focus, 1, glm::value_ptr(focusUniform));
  };
  auto drawItem = [&](const Item& it) {
    const engine::Material& mat = *it.r->sharedMaterial();
    float gloss = std::clamp(mat.getFloat("_Glossiness", 0.5f), 0.0f, 1.0f);
    float metal = std::clamp(mat.getFloat("_Metallic", 0.0f), 0.0f, 1.0f);
    MeshProgram& m = meshProgram(patternId(mat.pattern), gloss < 0.15f && metal < 0.05f,
                                 static_cast<int>(points.size()));
    use(m);
    const GpuMesh& g = meshFor(it.r->mesh.get());
    glm::mat3 n3(it.model);
    const float det = glm::determinant(n3);
    glm::mat3 nm = std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(n3)) : n3;
    // Meshes wind their front faces clockwise; a mirroring transform turns them round.
    glFrontFace(det < 0 ? GL_CCW : GL_CW);
    glUniformMatrix4fv(m.model, 1, GL_FALSE, glm::value_ptr(it.model));
    glUniformMatrix3fv(m.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
    glUniform4fv(m.color, 1, glm::value_ptr(mat.color));
    glUniform1f(m.gloss, gloss);
    float shin = std::exp2(gloss * 9.0f + 1.0f);
    glUniform2f(m.shininess, shin, (shin + 8.0f) / 40.0f * gloss);
    glUniform1f(m.metal, metal);
    glUniform1f(m.alpha, it.alpha);
    glUniform1i(m.mode, mat.unlit ? 1 : mat.emissive ? 2 : 0);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
  };
  // Solid meshes show their front faces only: the backs are hidden behind them anyway.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  int batched = 0;
  for (const Item& it : opaque)
    if (it.inView) {
      drawItem(it);
      // A software renderer rasterises what has been flushed while the rest is still being
      // set up; every few draws keeps both of them busy.
      if (eagerFlush_ && ++batched % kFlushEvery == 0) glFlush();
    }
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);

  if (!shadowMaps_) drawBlobs(*scene, viewProj);

  // The sky where nothing solid stands (it sits at the far plane).
  glDepthMask(GL_FALSE);
  glUseProgram(p_->sky);
  bound = nullptr;
  Mat4 inv = glm::inverse(viewProj);
  glUniformMatrix4fv(p_->s.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3fv(p_->s.skyTop, 1, glm::value_ptr(rs.skyTop));
  glUniform3fv(p_->s.skyHorizon, 1, glm::value_ptr(rs.skyHorizon));
  glUniform3fv(p_->s.ground, 1, glm::value_ptr(rs.groundColor));
  glUniform3fv(p_->s.fogColor, 1, glm::value_ptr(rs.fogColor));
  glUniform3fv(p_->s.sunDir, 1, glm::value_ptr(sunDir));
  glUniform3fv(p_->s.sunColor, 1, glm::value_ptr(sunColor));
  glUniform1f(p_->s.farBlur, farBlur);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;

  // See-through meshes after everything solid, farthest first.
  // Their alpha leaves the blur of what is behind them alone.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  for (const Item& it : clear) drawItem(it);

  // Particles: smoke blended back to front, then the glowing ones added on top.
  particles.buildVertices(eye);
  if ((!particles.blended().empty() || !particles.additive().empty())) {
#ifdef GL_PROGRAM_POINT_SIZE  // GL ES (WebGL) always takes gl_PointSize
    glEnable(GL_PROGRAM_POINT_SIZE);
#endif
    glUseProgram(p_->particles);
    glUniformMatrix4fv(p_->pa.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1f(p_->pa.pixelScale, static_cast<float>(vh) * proj[1][1] * 0.5f);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    for (int pass = 0; pass < 2; ++pass) {
      const auto& verts = pass == 0 ? particles.blended() : particles.additive();
      if (verts.empty()) continue;
      if (pass == 0)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(ParticleVertex)),
                   verts.data(), GL_STREAM_DRAW);
      glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(verts.size()));
      ++drawCalls_;
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);

  // Depth of field: a blurred quarter-size copy, mixed in by each pixel's blur.
  if (post) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao_);
    glActiveTexture(GL_TEXTURE0);
    const int hw = std::max(1, w / 2), hh = std::max(1, h / 2);
    const int qw = std::max(1, w / 4), qh = std::max(1, h / 4);
    // Two blurs at quarter size: the first reads the view itself with its taps spread as far
    // as half-size texels (each tap already the mean of four texels), the second its result.
    glUseProgram(p_->blur);
    glUniform1i(p_->bl.color, 0);
    glViewport(0, 0, qw, qh);
    const GLuint src[2] = {sceneColor_, blurTex_[0]};
    const float texel[2][2] = {{1.0f / static_cast<float>(hw), 1.0f / static_cast<float>(hh)},
                               {1.0f / static_cast<float>(qw), 1.0f / static_cast<float>(qh)}};
    for (int i = 0; i < 2; ++i) {
      glBindFramebuffer(GL_FRAMEBUFFER, blurFbo_[i]);
      glBindTexture(GL_TEXTURE_2D, src[i]);
      glUniform2f(p_->bl.texel, texel[i][0], texel[i][1]);
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    // Mixed at the view's own size; a smaller view is then stretched by a blit.
    glBindFramebuffer(GL_FRAMEBUFFER, scaled ? finalFbo_ : 0);
    glViewport(0, 0, scaled ? w : fw, scaled ? h : fh);
    glUseProgram(p_->dof);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, blurTex_[1]);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(p_->df.color, 0);
    glUniform1i(p_->df.blur, 1);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    drawCalls_ += 3;
    glBindVertexArray(0);
  }
  if (scaled && !need(Optional::Stretch)) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, post ? finalFbo_ : sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, fw, fh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++drawCalls_;
  } else if (scaled) {
    // Drawn as a rectangle with straight texture coordinates rather than blitted: software
    // renderers stretch it noticeably faster that way.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, fw, fh);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(p_->stretch);
    glUniform1i(p_->stretchColor, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, post ? finalTex_ : sceneColor_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    ++drawCalls_;
  }

  // Buffers of meshes nobody drew for a while go.
  if (frame_ % 300 != 0) return;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second.lastUsed > 600) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace app::desktop
