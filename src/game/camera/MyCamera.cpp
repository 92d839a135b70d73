/*
 * Drives an orbiting camera from the engine callbacks. Each callback goes through run, which steps
 * the orbit and the picker when their Frame setting matches. Pick writes a new target and the
 * Arrange flag into the owner's Rotation, and later orbit steps glide there. Separately, a
 * repeating probe remembers what lies straight ahead, and lateUpdate fades the remembered
 * obstacle.
 */
#include "game/camera/MyCamera.hpp"

#include <cmath>

#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/input/input.hpp"
#include "platform/render/render.hpp"

namespace game {

using engine::Transform;
using engine::Vec3;

namespace {
// Each orbit call counts as one fixed step, whichever callback runs it.
constexpr float kStep = 0.02f;
}  // namespace

// Undoes at most one full turn before clamping: with limits -3 and 25, 370 becomes 10, while 800
// becomes 440 and then 25.
float CamRotation::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return angle < min ? min : (angle > max ? max : angle);
}

void CamRotation::Start(Transform& trans) {
  engine::Scene& scene = trans.gameObject().scene();
  if (!targetObject) {
    if (engine::GameObject* player = scene.findWithTag("Player")) {
      targetObject = &player->transform();
    } else {
      engine::GameObject& go = scene.createObject("Cam Target");
      go.transform().setPosition(trans.position() + trans.forward() * averageDistance);
      targetObject = &go.transform();
    }
  }
  currentDistance = desiredDistance = averageDistance;
  position = trans.position();
  rotation = currentRotation = desiredRotation = trans.rotation();
  if (useCurrentLoc) {
    RoationMinMax.x = engine::angleBetween(engine::kRight, trans.right());
    RoationMinMax.y = engine::angleBetween(engine::kUp, trans.up());
  }
  // Only stored here; the camera itself is moved by later orbit steps. Subtracting the default
  // offset, whose y is -0.75, puts the orbit position 0.75 higher.
  position =
      targetObject->position() - (rotation * engine::kForward) * currentDistance - targetOffset;
}

void CamRotation::Move(Transform& trans) {
  if (Enable)
    orbitStep(trans);
  else
    Arrange = true;
}

void CamRotation::orbitStep(Transform& trans) {
  engine::Scene& scene = trans.gameObject().scene();
  const engine::Input& in = scene.input();
  const float smooth = scene.time().smoothDeltaTime;
  float& yaw = RoationMinMax.x;
  float& pitch = RoationMinMax.y;

  // 1. Orientation.
  bool smoothTowardAngles = false;
  // A glide takes precedence over the mouse buttons, so drags have no effect until Arrange clears.
  if (Arrange) {
    smoothTowardAngles = true;
  } else if (GetInput && in.getMouseButton(2) && in.getKey(engine::Key::LeftAlt) &&
             in.getKey(engine::Key::LeftCtrl)) {
    // The step scales with the distance: at 8, a Mouse Y of 1 changes it by 0.02 * 40 * 0.125 * 8
    // = 0.8.
    desiredDistance -=
        in.getAxis("Mouse Y") * kStep * zoomSpeed * 0.125f * std::abs(desiredDistance);
  } else if (GetInput && in.getMouseButton(0)) {
    // With a gain of 200, an axis value of 1 turns the aim by 4 degrees. The view then covers
    // zoomDampening * kStep of the gap, 0.1 by default.
    yaw += in.getAxis("Mouse X") * sensivety.x * kStep;
    pitch -= in.getAxis("Mouse Y") * sensivety.y * kStep;
    pitch = ClampAngle(pitch, YLimit.x, YLimit.y);
    desiredRotation = engine::euler(pitch, yaw, 0);
    currentRotation = trans.rotation();
    rotation = engine::lerpQuat(currentRotation, desiredRotation, zoomDampening * kStep);
    trans.setRotation(rotation);
    // Dragging restarts both the idle wait and the ramp, so self-rotation builds up from zero
    // again.
    idleTimer = idleSmooth = 0;
  } else {
    idleTimer += kStep;
    if (idleTimer > idleWait) {
      // The ramp feeds on itself: it starts at 0.0001, grows slightly faster each step and stops
      // at 1, where an idleSpeed of 200 adds 0.2 degrees of yaw per step.
      idleSmooth = engine::clamp01(idleSmooth + (idleSmooth + kStep) * 0.005f);
      if (idleRotation) yaw += idleSmooth * idleSpeed * 0.001f;
    }
    pitch = ClampAngle(pitch, YLimit.x, YLimit.y);
    smoothTowardAngles = true;
  }
  if (smoothTowardAngles) {
    desiredRotation = engine::euler(pitch, yaw, 0);
    currentRotation = trans.rotation();
    rotation = engine::lerpQuat(currentRotation, desiredRotation, smooth);
    trans.setRotation(rotation);
  }

  // 2. Distance.
  if (GetInput)
    desiredDistance -=
        in.getAxis("Mouse ScrollWheel") * kStep * zoomSpeed * std::abs(desiredDistance);
  // Clamping follows both zoom inputs, so neither can leave the range. The lower limit should stay
  // above zero, because zoom steps proportional to a distance of zero would no longer change it.
  desiredDistance = desiredDistance < DistanceMinMax.x
                        ? DistanceMinMax.x
                        : (desiredDistance > DistanceMinMax.y ? DistanceMinMax.y : desiredDistance);
  currentDistance = engine::lerp(currentDistance, desiredDistance, zoomDampening * kStep);

  // 3. The orbit position, looking at the target lifted by the offset.
  if (!targetObject) return;
  // Uses the eased rotation and distance, not the desired ones, so position and view move
  // together.
  position =
      targetObject->position() - (rotation * engine::kForward) * currentDistance - targetOffset;

  // 4. Placement.
  if (Arrange) {
    // Covers four times the smoothed frame time as a fraction of the gap, 0.08 at 0.02 s; the
    // clamp keeps a long frame from overshooting. Once each axis is within Optimizer, the next
    // step places the camera exactly.
    trans.setPosition(engine::lerp(trans.position(), position, engine::clamp01(smooth * 4)));
    Vec3 d = trans.position() - position;
    if (std::abs(d.x) < Optimizer && std::abs(d.y) < Optimizer && std::abs(d.z) < Optimizer)
      Arrange = false;
  } else {
    trans.setPosition(position);
  }
}

Transform* Rays::castray(engine::Scene& scene, Vec3 position, Vec3 direction) {
  if (!scene.physics().raycast(position, direction, hit)) return nullptr;
  hitted = hit.transform();
  return hitted;
}

// With both conditions set, tag and layer must both match, so the defaults need "Player" on layer
// 8. With both lifted, the last case still accepts just untagged objects on layer 0.
bool Rays::eligible(const engine::GameObject& obj) const {
  return (layer == 0 && !Tag.empty() && obj.tag() == Tag) ||
         (Tag.empty() && layer != 0 && obj.layer() == layer) ||
         (obj.tag() == Tag && obj.layer() == layer);
}

void Rays::Pick(Transform& trans) {
  engine::Scene& scene = trans.gameObject().scene();
  const engine::Input& in = scene.input();
  if (in.touchCount() == 0 && !in.getButtonDown("Fire1")) return;
  // Without a main camera there is no screen to cast from.
  engine::Camera* cam = engine::Camera::main(scene);
  if (!cam) return;
  ray = cam->screenPointToRay(in.touchCount() > 0 ? in.getTouch(0).position : in.mousePosition());
  // castray writes the same member, so it is cleared to keep an earlier probe's result from
  // passing as this pick's.
  hit = engine::RaycastHit{};
  if (scene.physics().raycast(ray, hit, 100)) {
    engine::GameObject& obj = *hit.gameObject();
    auto* owner = trans.gameObject().getComponent<MyCamera>();
    // A held finger gets here on each step; comparing with the current target keeps it from
    // restarting the glide.
    if (owner && eligible(obj) && owner->Rotation.targetObject != &obj.transform()) {
      owner->Rotation.targetObject = &obj.transform();
      owner->Rotation.Arrange = true;
    }
  }
  hitted = hit.transform();
}

void MyCamera::start() {
  invokeRepeating([this] { check(); }, 1, RaysCaster.refreshrate);
  Rotation.Start(transform());
}

void MyCamera::run(everyFrameOptions when) {
  // The orbit runs before the pick, so when both share a callback a new target first moves the
  // camera on the next step.
  if (Rotation.Frame == when) Rotation.Move(transform());
  if (RaysCaster.Frame == when) RaysCaster.Pick(transform());
}

void MyCamera::update() {
  run(everyFrameOptions::Update);
}

void MyCamera::lateUpdate() {
  obstacleFade();
  run(everyFrameOptions::LateUpdate);
}

void MyCamera::fixedUpdate() {
  run(everyFrameOptions::FixedUpdate);
}

void MyCamera::check() {
  hit = RaysCaster.castray(scene(), transform().position(), transform().forward());
  // A miss sets hit to null but leaves obstacle alone; obstacleFade compares the two to choose the
  // fade direction.
  if (hit && hit->gameObject().compareTag("obstacle")) obstacle = hit;
}

void MyCamera::obstacleFade() {
  if (!obstacle) return;
  auto* renderer = obstacle->gameObject().getComponent<engine::MeshRenderer>();
  if (!renderer) return;
  engine::Material& mat = renderer->material();
  // A material without the value counts as fully shown.
  float now = mat.getFloat("_Transparency", 1);
  // The value heads for 0 while the obstacle is still the latest hit and back to 1 otherwise. At a
  // deltaTime of 0.02 it covers 0.04 of the gap, so 1 becomes 0.96.
  float target = obstacle == hit ? 0.0f : 1.0f;
  mat.setFloat("_Transparency", engine::lerp(now, target, 2 * time().deltaTime));
}

}  // namespace game
