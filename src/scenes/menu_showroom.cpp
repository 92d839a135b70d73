#include "scenes/menu_showroom.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/camera/AutoDOF.hpp"
#include "game/camera/Buttons.hpp"
#include "game/camera/Move.hpp"
#include "game/camera/MyCamera.hpp"
#include "platform/effects/depth_of_field.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/render.hpp"
#include "scenes/menu_patterns.hpp"
#include "scenes/studio.hpp"
#include "scenes/ui_kit.hpp"
#include "scenes/vehicles.hpp"

namespace scenes {

using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr int kTargetLayer = 8;  // the layer the showroom camera picks from
constexpr float kCarRing = 9;    // display vehicles stand this far from the turntable centre

GameObject& meshObject(Scene& scene, GameObject& parent, std::string name, engine::MeshPtr mesh,
                       engine::MaterialPtr mat, Vec3 pos, Vec3 scale = {1, 1, 1}) {
  GameObject& o = scene.createObject(std::move(name), &parent);
  o.transform().setLocalPosition(pos);
  o.transform().setLocalScale(scale);
  auto& r = o.addComponent<engine::MeshRenderer>();
  r.mesh = std::move(mesh);
  r.setMaterial(std::move(mat));
  return o;
}

// What a paint button repaints on one display vehicle: the body and the parts in its paint.
void paintable(const VehicleModel& m, std::vector<engine::Transform*>& out) {
  const engine::MaterialPtr& paint = m.body->getComponent<engine::MeshRenderer>()->sharedMaterial();
  out.push_back(&m.body->transform());
  for (GameObject* p : m.parts)
    if (auto* r = p->getComponent<engine::MeshRenderer>(); r && r->sharedMaterial() == paint)
      out.push_back(&p->transform());
}

}  // namespace

void buildShowroom(Scene& scene, GameObject& root) {
  GameObject& world = scene.createObject("ShowroomWorld", &root);

  // The studio's floor is the stage; this disc only stops the focus and picking rays. Two
  // glowing circles mark the ring the vehicles stand on.
  GameObject& floor = scene.createObject("ShowroomTurntable", &world);
  floor.transform().setLocalPosition({0, -0.05f, 0});
  floor.transform().setLocalScale({0.1f, 16, 16});
  floor.transform().setLocalRotation(engine::euler(0, 0, 90));  // the disc's axis stands up
  floor.addComponent<engine::BoxCollider>().size = {1, 2, 2};
  buildFloorLine(scene, world, "ShowroomRingInner", kCarRing - 4.2f, 0.06f,
                 {0.08f, 0.28f, 0.5f, 1});
  buildFloorLine(scene, world, "ShowroomRingOuter", kCarRing + 4.2f, 0.06f,
                 {0.08f, 0.28f, 0.5f, 1});

  // Display vehicles round the ring, each facing along the ring; the first is the first target.
  static constexpr std::array<int, 4> kShown = {4, 9, 14, 19};  // catalogue indices
  std::vector<VehicleModel> cars;
  std::vector<engine::Transform*> paintTargets;
  for (size_t i = 0; i < kShown.size(); ++i) {
    float deg = 90.0f * static_cast<float>(i);
    Vec3 at = engine::angleAxis(deg, engine::kUp) * Vec3(0, 0, -kCarRing);
    VehicleModel m =
        buildVehicleModel(scene, &world, kShown[i], "ShowroomCar" + std::to_string(i + 1));
    // Names of the garage's contract ("Body6", "well6") stay unique to the garage.
    m.body->setName("ShowroomBody" + std::to_string(i + 1));
    m.wheels->setName("ShowroomWheels" + std::to_string(i + 1));
    applySavedPattern(scene, *m.body, kShown[i]);
    m.root->setTag("Player");
    m.root->setLayer(kTargetLayer);
    m.root->transform().setLocalPosition(at);
    m.root->transform().setLocalRotation(engine::euler(0, deg + 90, 0));
    auto& box = m.root->addComponent<engine::BoxCollider>();
    box.center = (m.boundsMin + m.boundsMax) * 0.5f;
    box.size = m.boundsMax - m.boundsMin + Vec3(0.2f, 0.2f, 0.2f);
    paintable(m, paintTargets);
    addContactShadow(scene, m);
    cars.push_back(m);
  }
  buildStudioLights(scene, world, 1.8f);

  // See-through pillars between the vehicles; the camera fades the one in front of it.
  auto pillarMesh = engine::makeBoxMesh({1, 1, 1});
  for (int i = 0; i < 2; ++i) {
    auto glass = engine::makeMaterial("Pillar Glass", {0.55f, 0.75f, 0.95f, 1}, 0.9f, 0.1f);
    glass->setFloat("_Transparency", 1);
    float deg = 45.0f + 180.0f * static_cast<float>(i);
    Vec3 at = engine::angleAxis(deg, engine::kUp) * Vec3(0, 2.5f, -kCarRing * 0.75f);
    GameObject& p = meshObject(scene, world, "ShowroomPillar" + std::to_string(i + 1), pillarMesh,
                               glass, at, {0.9f, 5, 0.9f});
    p.setTag("obstacle");
    p.addComponent<engine::BoxCollider>();
  }

  // The camera, behind the first vehicle, tilted down a little.
  GameObject& cam = scene.createObject("ShowroomCamera", &world);
  cam.setTag("MainCamera");
  cam.transform().setPosition(cars[0].root->transform().position() + Vec3(-8, 2.2f, 0));
  cam.transform().setRotation(engine::euler(10, 90, 0));
  auto& camera = cam.addComponent<engine::Camera>();
  camera.depth = 5;  // drawn over the garage view while the showroom is open
  camera.fieldOfView = 55;
  camera.background = Vec4(scene.renderSettings().fogColor, 1);
  auto& dof = cam.addComponent<engine::DepthOfField>();
  dof.focalLength = 8;
  dof.aperture = 0.35f;
  cam.addComponent<game::AutoDOF>().delay = 2;
  auto& orbit = cam.addComponent<game::MyCamera>();
  orbit.Rotation.targetObject = &cars[0].root->transform();
  orbit.RaysCaster.layer = kTargetLayer;
  // Once per drawn frame: a fixed step does not come every frame, so picking there misses
  // presses and dragging loses or doubles the pointer's movement.
  orbit.Rotation.Frame = game::everyFrameOptions::LateUpdate;
  orbit.RaysCaster.Frame = game::everyFrameOptions::LateUpdate;

  // A drone light circling above the turntable.
  GameObject& drone = meshObject(scene, world, "ShowroomDrone", engine::makeSphereMesh(0.5f, 12),
                                 engine::makeMaterial("Drone", {1, 0.9f, 0.7f, 1}, 1, 0),
                                 {12, 6, 0}, {0.6f, 0.25f, 0.6f});
  drone.getComponent<engine::MeshRenderer>()->sharedMaterial()->emissive = true;
  auto& lamp = drone.addComponent<engine::Light>();
  lamp.type = engine::Light::Type::Point;
  lamp.color = {1, 0.92f, 0.8f};
  lamp.intensity = 2;
  lamp.range = 18;
  auto& path = drone.addComponent<game::Move>();
  for (int i = 0; i < 4; ++i) {
    float deg = 90.0f * static_cast<float>(i);
    path.points.push_back(engine::angleAxis(deg, engine::kUp) * Vec3(12, 6 + (i % 2), 0));
    path.orients.push_back({0, deg - 90, 0});
  }
  path.accuracy = 1;

  // The paint row: each button puts one finish on every display vehicle.
  GameObject& ui = ui::fill(scene, root, "ShowroomUi");
  GameObject& row = ui::group(scene, ui, "ShowroomPaintRow", ui::kBottom,
                              {0, ui::kEdge + ui::kTouch / 2}, {900, ui::kTouch});
  struct Swatch {
    const char* name;
    int finish;  // index into bodyFinishes
    Vec4 color;
  };
  static constexpr Swatch kSwatches[] = {
      {"Red", 1, {0.80f, 0.06f, 0.06f, 1}},   {"Blue", 5, {0.10f, 0.25f, 0.80f, 1}},
      {"White", 7, {0.92f, 0.92f, 0.92f, 1}}, {"Black", 8, {0.04f, 0.04f, 0.05f, 1}},
      {"Gold", 10, {0.85f, 0.65f, 0.20f, 1}},
  };
  auto finishes = bodyFinishes(0);
  const float spacing = 170;
  for (size_t i = 0; i < std::size(kSwatches); ++i) {
    const Swatch& s = kSwatches[i];
    float x = (static_cast<float>(i) - 2) * spacing;
    engine::Button& b = ui::button(scene, row, std::string("ShowroomPaint") + s.name, s.name,
                                   ui::kCenter, {x, 0}, {150, ui::kTouch}, {}, s.color, 22);
    if (s.finish == 7) ui::caption(b)->color = {0.1f, 0.1f, 0.1f, 1};
    auto& paint = b.gameObject().addComponent<game::Buttons>();
    paint.Mat = finishes.at(static_cast<size_t>(s.finish));
    paint.PaintObject = paintTargets;
  }
}

void buildShowroomScene(Scene& scene) {
  applyStudioLook(scene.renderSettings());
  buildStudioShell(scene, scene.createObject("ShowroomStudio"));
  GameObject& root = scene.createObject("Showroom");
  buildShowroom(scene, root);
}

}  // namespace scenes
