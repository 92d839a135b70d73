#pragma once
// The photo studio the garage and the showroom stand in: a dark cyclorama closed by a dome whose
// floor sweeps up into the wall, a turntable with a glowing ring whose top mirrors the vehicle,
// key and rim lights over a soft fill, and a camera that frames a vehicle whole from any side.
#include <string>
#include <vector>

#include "platform/core/scene.hpp"
#include "platform/render/render.hpp"
#include "scenes/vehicles.hpp"

namespace scenes {

// Sizes of the room, in metres. The floor lies at y = 0.
inline constexpr float kStudioRadius = 26;  // holds the showroom's ring and its orbiting camera
inline constexpr float kStudioHeight = 12;
inline constexpr float kTurntableRadius = 3.2f;
inline constexpr float kTurntableHeight = 0.06f;

// Dark surroundings, fog into black, a cool ambient as the soft fill, and a reflected sky like a
// studio's: a bright softbox overhead, dark walls round the horizon and a black floor.
void applyStudioLook(engine::RenderSettings& look);

// The cyclorama ("StudioCyclorama") and its floor ("StudioFloor", the same material, so no seam
// shows where they meet) under a "Studio" object. The floor leaves a hole of `floorHole` metres
// round the centre for a turntable.
engine::GameObject& buildStudioShell(engine::Scene& scene, engine::GameObject& parent,
                                     float floorHole = 0);

// The raised disc ("TurntableDisc", a mirroring floor at kTurntableHeight: the renderer draws the
// vehicle on it upside down beneath and lays the disc over that) with an emissive ring round its
// edge ("TurntableRing").
engine::GameObject& buildTurntableDisc(engine::Scene& scene, engine::GameObject& parent,
                                       engine::Vec4 ringColour);

// A glowing circle of `radius` on the floor, `width` wide.
engine::GameObject& buildFloorLine(engine::Scene& scene, engine::GameObject& parent,
                                   std::string name, float radius, float width,
                                   engine::Vec4 colour);

// A key light (the scene's directional light, "StudioKeyLight") and a rim light behind
// ("StudioRimLight") under `rig`, placed for a camera on the rig's +z side looking at its origin;
// a rig that turns with the camera keeps them where they are in the view. `reach` scales the
// rim light's place and range. The soft fill is the studio look's ambient.
void buildStudioLights(engine::Scene& scene, engine::GameObject& rig, float reach = 1);

// A soft dark footprint ("ContactShadow") under a model, shown and hidden with it.
void addContactShadow(engine::Scene& scene, const VehicleModel& model);

// Where a camera turned about its parent's vertical axis stands to show a box whole from any
// side: the camera at `eyeHeight` on the side `towards` (x, z) of the axis, aimed so that the
// box sits in `safe` (a part of the viewport, 0..1) however the parent is turned.
struct FramingOptions {
  float eyeHeight = 1.45f;
  float fieldOfView = 38;
  engine::Vec2 towards{-0.6f, 0.8f};
  engine::Rect safe{0.11f, 0.28f, 0.78f, 0.54f};
  float minDistance = kTurntableRadius + 3.2f;  // off the turntable
};
struct CameraShot {
  engine::Vec3 position{0};
  engine::Quat rotation = engine::identityQuat();
  float fieldOfView = 38;
};
// `lo`, `hi`: the box about the turning axis (the axis at x = z = 0).
CameraShot frameBox(engine::Vec3 lo, engine::Vec3 hi, float aspect, const FramingOptions& opt);

// Moves `camera` (a child of the turned pivot) to frame whichever subject is on show, gliding
// from one vehicle to the next. Each subject is framed about its parent's position, which
// should lie on the pivot's axis.
class StudioFraming : public engine::Script {
 public:
  struct Subject {
    engine::GameObject* root = nullptr;
    engine::Vec3 boundsMin{0}, boundsMax{0};  // in the root's space
  };
  std::vector<Subject> subjects;
  engine::Camera* camera = nullptr;
  FramingOptions options;
  float glide = 6;  // per second
  void lateUpdate() override;

 private:
  const Subject* shown_ = nullptr;
  float aspect_ = 0;
  CameraShot target_;
  bool placed_ = false;
};

}  // namespace scenes
