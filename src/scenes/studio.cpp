#include "scenes/studio.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/math.hpp"
#include "platform/core/time.hpp"
#include "scenes/mesh_build.hpp"

namespace scenes {

using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kAround = 64;  // segments round the room and the turntable

GameObject& meshObject(Scene& scene, GameObject& parent, std::string name, engine::MeshPtr mesh,
                       engine::MaterialPtr mat, Vec3 pos = {0, 0, 0}) {
  GameObject& o = scene.createObject(std::move(name), &parent);
  o.transform().setLocalPosition(pos);
  auto& r = o.addComponent<engine::MeshRenderer>();
  r.mesh = std::move(mesh);
  r.setMaterial(std::move(mat));
  return o;
}

// A surface of revolution about the y axis through a profile of (radius, height) points, its
// faces toward the side that `normals` give (one per point, as (radial, up)).
engine::MeshPtr revolve(const std::string& name, const std::vector<Vec2>& profile,
                        const std::vector<Vec2>& normals, int around = kAround) {
  mesh::Builder b;
  const auto ring = [&](size_t i) {
    std::vector<uint32_t> out;
    for (int s = 0; s <= around; ++s) {
      const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(around);
      const float c = std::cos(a), sn = std::sin(a);
      const Vec2 p = profile[i], n = normals[i];
      out.push_back(b.vertex({p.x * c, p.y, p.x * sn}, glm::normalize(Vec3(n.x * c, n.y, n.x * sn)),
                             {static_cast<float>(s) / static_cast<float>(around), p.y}));
    }
    return out;
  };
  std::vector<uint32_t> prev = ring(0);
  for (size_t i = 1; i < profile.size(); ++i) {
    std::vector<uint32_t> cur = ring(i);
    for (int s = 0; s < around; ++s) {
      const uint32_t a = prev[s], bb = prev[s + 1], c = cur[s], d = cur[s + 1];
      const Vec3 out = b.normals[a] + b.normals[d];
      b.triangle(a, bb, d, out);
      b.triangle(a, d, c, out);
    }
    prev = std::move(cur);
  }
  return b.build(name);
}

// A flat ring facing up between two radii (an inner radius of 0 makes a disc).
engine::MeshPtr annulus(const std::string& name, float inner, float outer, float y = 0) {
  return revolve(name, {{inner, y}, {outer, y}}, {{0, 1}, {0, 1}});
}

engine::MaterialPtr seeThrough(std::string name, Vec4 colour, float gloss, float alpha) {
  auto m = engine::makeMaterial(std::move(name), colour, gloss, 0);
  m->setFloat("_Transparency", alpha);
  return m;
}

}  // namespace

void applyStudioLook(engine::RenderSettings& look) {
  look.skyTop = {0.62f, 0.64f, 0.70f};
  look.skyHorizon = {0.07f, 0.075f, 0.09f};
  look.groundColor = {0.012f, 0.013f, 0.017f};
  // The fill: a cool ambient, so no side goes black. A point light would cost a software
  // renderer a millisecond on every lit pixel and show no more.
  look.ambient = {0.09f, 0.1f, 0.13f};
  look.fogColor = {0.012f, 0.013f, 0.017f};
  look.fogDensity = 0.022f;
  look.sunSize = 0;
  look.clouds = 0;
  look.stars = 0;
}

GameObject& buildStudioShell(Scene& scene, GameObject& parent, float floorHole) {
  GameObject& root = scene.createObject("Studio", &parent);

  // Floor, cove, wall, cove, ceiling: one smooth sweep, so no seam shows where they meet.
  const float R = kStudioRadius, H = kStudioHeight, cove = 6, top = 5;
  std::vector<Vec2> profile, normals;
  const float start = R - cove;
  profile.push_back({start - 2, 0});
  normals.push_back({0, 1});
  for (int i = 0; i <= 8; ++i) {
    const float a = 0.5f * kPi * static_cast<float>(i) / 8;
    profile.push_back({start + cove * std::sin(a), cove - cove * std::cos(a)});
    normals.push_back({-std::sin(a), std::cos(a)});
  }
  for (int i = 0; i <= 6; ++i) {
    const float b = 0.5f * kPi * static_cast<float>(i) / 6;
    profile.push_back({R - top + top * std::cos(b), H - top + top * std::sin(b)});
    normals.push_back({-std::cos(b), -std::sin(b)});
  }
  profile.push_back({0, H});
  normals.push_back({0, -1});
  // Matte and dark: the lights make pools on it and the fog takes the rest. The floor wears the
  // same material and meets the sweep's first ring exactly, so nothing marks where it ends.
  auto wall = engine::makeMaterial("Studio Wall", {0.11f, 0.115f, 0.135f, 1}, 0.1f);
  meshObject(scene, root, "StudioCyclorama", revolve("cyclorama", profile, normals), wall)
      .getComponent<engine::MeshRenderer>()
      ->castShadows = false;
  GameObject& floor =
      meshObject(scene, root, "StudioFloor", annulus("studio floor", floorHole, start - 2), wall);
  floor.getComponent<engine::MeshRenderer>()->castShadows = false;
  return root;
}

GameObject& buildTurntableDisc(Scene& scene, GameObject& parent, Vec4 ringColour) {
  const float r = kTurntableRadius, h = kTurntableHeight;
  // Black and glossy; the renderer mirrors what stands on it.
  auto discMat = engine::makeMaterial("Turntable Top", {0.07f, 0.072f, 0.085f, 1}, 0.6f);
  discMat->setFloat("_Mirror", 0.45f);
  GameObject& disc =
      meshObject(scene, parent, "TurntableDisc", annulus("turntable", 0, r, 0), discMat, {0, h, 0});
  disc.getComponent<engine::MeshRenderer>()->castShadows = false;

  // The edge glows, round its side from the floor up and along the top's rim.
  auto ringMat = engine::makeMaterial("Turntable Ring", ringColour, 0.5f, 0);
  ringMat->emissive = true;
  GameObject& band = meshObject(
      scene, disc, "TurntableRing",
      revolve("turntable ring", {{r, -h}, {r, 0}, {r - 0.04f, 0.002f}, {r - 0.06f, 0.002f}},
              {{1, 0}, {1, 0}, {0, 1}, {0, 1}}),
      ringMat);
  band.getComponent<engine::MeshRenderer>()->castShadows = false;

  return disc;
}

GameObject& buildFloorLine(Scene& scene, GameObject& parent, std::string name, float radius,
                           float width, Vec4 colour) {
  auto mat = engine::makeMaterial(name, colour, 0.5f, 0);
  mat->emissive = true;
  GameObject& o =
      meshObject(scene, parent, name,
                 annulus(name, radius - width * 0.5f, radius + width * 0.5f, 0.003f), mat);
  o.getComponent<engine::MeshRenderer>()->castShadows = false;
  return o;
}

void buildStudioLights(Scene& scene, GameObject& rig, float reach) {
  // The key: high at the camera's left, its highlight running along the bonnet and roof.
  GameObject& key = scene.createObject("StudioKeyLight", &rig);
  key.transform().setLocalRotation(engine::euler(48, 150, 0));
  auto& k = key.addComponent<engine::Light>();
  k.color = {1, 0.96f, 0.9f};
  k.intensity = 1.05f;

  // The rim: high behind the vehicle, lighting its top edges and the floor behind it so the
  // silhouette stands out against the dark.
  GameObject& rim = scene.createObject("StudioRimLight", &rig);
  rim.transform().setLocalPosition(Vec3(-1.5f, 4.5f, -6.5f) * reach);
  auto& rl = rim.addComponent<engine::Light>();
  rl.type = engine::Light::Type::Point;
  rl.color = {1, 0.93f, 0.85f};
  rl.intensity = 2.4f;
  rl.range = 15 * reach;
}

void addContactShadow(Scene& scene, const VehicleModel& model) {
  const Vec3 lo = model.boundsMin, hi = model.boundsMax;
  const Vec2 c{(lo.x + hi.x) * 0.5f, (lo.z + hi.z) * 0.5f};
  const Vec2 half{(hi.x - lo.x) * 0.5f, (hi.z - lo.z) * 0.5f};
  // Two stacked ellipses, the inner one as dark again: a softer edge without a texture.
  static constexpr float kScale[] = {1.1f, 0.85f};
  for (int layer = 0; layer < 2; ++layer) {
    std::vector<Vec3> p, n;
    std::vector<engine::Vec2> uv;
    std::vector<uint32_t> idx;
    const float y = lo.y + 0.004f + 0.002f * static_cast<float>(layer);
    p.push_back({c.x, y, c.y});
    for (int s = 0; s < 32; ++s) {
      const float a = 2 * kPi * static_cast<float>(s) / 32;
      p.push_back({c.x + std::cos(a) * half.x * kScale[layer] * 1.05f, y,
                   c.y + std::sin(a) * half.y * kScale[layer]});
    }
    for (uint32_t s = 0; s < 32; ++s) {
      const uint32_t a = 1 + s, b = 1 + (s + 1) % 32;
      // Clockwise seen from above.
      idx.insert(idx.end(), {0, b, a});
    }
    n.assign(p.size(), Vec3(0, 1, 0));
    uv.assign(p.size(), engine::Vec2(0));
    auto mat = seeThrough("Contact Shadow", {0, 0, 0, 1}, 0, 0.3f);
    mat->unlit = true;
    GameObject& o = meshObject(scene, *model.root, "ContactShadow",
                               engine::makeMesh("contact shadow", p, n, uv, idx), mat);
    o.getComponent<engine::MeshRenderer>()->castShadows = false;
  }
}

// ---- framing ----

namespace {

bool fitsAt(float d, const Vec3 (&corners)[8], float aspect, const FramingOptions& opt,
            CameraShot& shot) {
  const Vec2 dir = glm::normalize(opt.towards);
  const float cy = (corners[0].y + corners[7].y) * 0.5f;
  const Vec3 eye(dir.x * d, opt.eyeHeight, dir.y * d);
  const float t = std::tan(glm::radians(opt.fieldOfView) * 0.5f);
  // Aim at the axis, then turn so that the axis lands in the middle of the safe part.
  const float yaw = glm::degrees(std::atan2(-dir.x, -dir.y));
  const float pitch = glm::degrees(std::atan2(opt.eyeHeight - cy, d));
  const float sx = (opt.safe.x + opt.safe.width * 0.5f) * 2 - 1;
  const float sy = (opt.safe.y + opt.safe.height * 0.5f) * 2 - 1;
  const float dyaw = -glm::degrees(std::atan(sx * t * aspect));
  const float dpitch = glm::degrees(std::atan(sy * t));
  shot.position = eye;
  shot.rotation = engine::euler(pitch + dpitch, yaw + dyaw, 0);
  shot.fieldOfView = opt.fieldOfView;
  const engine::Quat inv = glm::inverse(shot.rotation);
  // Every side the pivot may turn to, in steps fine enough for the margin left below.
  for (int step = 0; step < 72; ++step) {
    const engine::Quat turn = engine::angleAxis(-5.0f * static_cast<float>(step), engine::kUp);
    for (const Vec3& c : corners) {
      const Vec3 local = inv * (turn * c - eye);
      if (local.z < 0.5f) return false;
      const float vx = (local.x / (local.z * t * aspect) + 1) * 0.5f;
      const float vy = (local.y / (local.z * t) + 1) * 0.5f;
      if (vx < opt.safe.x || vx > opt.safe.x + opt.safe.width || vy < opt.safe.y ||
          vy > opt.safe.y + opt.safe.height)
        return false;
    }
  }
  return true;
}

}  // namespace

CameraShot frameBox(Vec3 lo, Vec3 hi, float aspect, const FramingOptions& opt) {
  Vec3 corners[8];
  for (int i = 0; i < 8; ++i)
    corners[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
  // Nearer shows more; farther always fits, so halve the gap between the two.
  CameraShot shot;
  float nearD = opt.minDistance, farD = 80;
  if (fitsAt(nearD, corners, aspect, opt, shot)) {
    // Small vehicles: stay off the turntable and narrow the lens instead of coming closer.
    FramingOptions o = opt;
    float wide = opt.fieldOfView, narrow = 10;
    for (int i = 0; i < 24; ++i) {
      o.fieldOfView = (wide + narrow) * 0.5f;
      (fitsAt(nearD, corners, aspect, o, shot) ? wide : narrow) = o.fieldOfView;
    }
    o.fieldOfView = wide;
    fitsAt(nearD, corners, aspect, o, shot);
    return shot;
  }
  for (int i = 0; i < 32; ++i) {
    const float mid = (nearD + farD) * 0.5f;
    (fitsAt(mid, corners, aspect, opt, shot) ? farD : nearD) = mid;
  }
  fitsAt(farD, corners, aspect, opt, shot);
  return shot;
}

void StudioFraming::lateUpdate() {
  if (!camera) return;
  const Subject* shown = nullptr;
  for (const Subject& s : subjects)
    if (s.root && s.root->activeInHierarchy()) {
      shown = &s;
      break;
    }
  if (!shown) return;
  const float aspect = camera->aspect();
  if (shown != shown_ || std::abs(aspect - aspect_) > 1e-4f) {
    shown_ = shown;
    aspect_ = aspect;
    // The box about the axis it stands on at rest: a holder that slides the vehicle aside
    // (the garage does, beside its panels) moves it in the view, not the camera.
    engine::Transform* holder = shown->root->transform().parent();
    const Vec3 axis = holder ? holder->position() : Vec3(0);
    Vec3 lo(1e9f), hi(-1e9f);
    const engine::Transform& root = shown->root->transform();
    for (int i = 0; i < 8; ++i) {
      const Vec3 c{(i & 1) ? shown->boundsMax.x : shown->boundsMin.x,
                   (i & 2) ? shown->boundsMax.y : shown->boundsMin.y,
                   (i & 4) ? shown->boundsMax.z : shown->boundsMin.z};
      const Vec3 w = root.transformPoint(c) - Vec3(axis.x, 0, axis.z);
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
    }
    target_ = frameBox(lo, hi, aspect, options);
  }
  engine::Transform& t = camera->transform();
  const float k = placed_ ? 1 - std::exp(-glide * time().unscaledDeltaTime) : 1;
  placed_ = true;
  t.setLocalPosition(glm::mix(t.localPosition(), target_.position, k));
  t.setLocalRotation(engine::lerpQuat(t.localRotation(), target_.rotation, k));
  camera->fieldOfView += (target_.fieldOfView - camera->fieldOfView) * k;
}

}  // namespace scenes
