#include "platform/vehicle/vehicle_controller.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"

namespace engine {

namespace {

constexpr int kWheels = 4;
constexpr float kHighRevsFraction = 0.85f;  // the scream starts here under throttle
constexpr float kDownshiftFraction = 0.42f;
constexpr float kRestSpeed = 0.2f;  // m/s: slower than this the car stands

AudioClipPtr clipOf(const char* name, AudioClip::Kind kind, float length) {
  return std::make_shared<const AudioClip>(AudioClip{name, kind, length});
}

}  // namespace

void VehicleController::attached() {
  // The sounds belong to the vehicle; making them here means every controller has them before
  // any script can ask.
  engineSound_ = &gameObject().addComponent<AudioSource>();
  engineSound_->clip = clipOf("engine", AudioClip::Kind::Engine, 2.0f);
  engineSound_->loop = true;
  engineSound_->spatial = true;
  engineSound_->volume = 0.6f;
  highRevsSound_ = &gameObject().addComponent<AudioSource>();
  highRevsSound_->clip = clipOf("high_revs", AudioClip::Kind::HighRevs, 2.0f);
  highRevsSound_->loop = true;
  highRevsSound_->spatial = true;
  highRevsSound_->volume = 0.8f;
}

void VehicleController::configure(const VehicleSpec& s) {
  configure(s, ShiftPoints{});
}

void VehicleController::configure(const VehicleSpec& s, const ShiftPoints& known) {
  spec = s;
  topSpeed = s.topSpeed;
  engineTorque = s.engineTorque;
  tank_ = s.nitrousTank;
  rpm_ = s.idleRpm;
  gear_ = 0;
  if (known.madeFor(s))
    shiftPoints_ = known.rpm;
  else
    refreshShiftPoints();
  if (Rigidbody* rb = body()) rb->mass = s.mass;
}

Rigidbody* VehicleController::body() {
  if (!body_) body_ = getComponent<Rigidbody>();
  return body_;
}

VehicleDriver* VehicleController::driver() {
  if (!driver_) driver_ = getComponent<VehicleDriver>();
  return driver_;
}

void VehicleController::refreshShiftPoints() {
  shiftPoints_.clear();
  for (int g = 0; g < gearCount(); ++g) shiftPoints_.push_back(bestShiftRpm(spec, g));
}

float VehicleController::shiftPoint(int gear) const {
  return gear >= 0 && gear < static_cast<int>(shiftPoints_.size())
             ? shiftPoints_[static_cast<size_t>(gear)]
             : spec.maxRpm;
}

void VehicleController::startEngine() {
  if (running_) return;
  running_ = true;
  rpm_ = std::max(rpm_, spec.idleRpm);
  if (engineSound_ && !engineSound_->isPlaying()) engineSound_->play();
}

void VehicleController::killEngine() {
  running_ = false;
  burning_ = false;
  if (engineSound_) engineSound_->stop();
  if (highRevsSound_) highRevsSound_->stop();
  screaming_ = false;
}

void VehicleController::shiftUp() {
  if (shiftTimer_ > 0 || gear_ + 1 >= gearCount()) return;
  upshift_ = {gear_ + 1, rpm_, upshift_.count + 1};
  ++gear_;
  shiftTimer_ = spec.shiftTime;
}

void VehicleController::shiftDown() {
  if (shiftTimer_ > 0 || gear_ <= 0) return;
  --gear_;
  shiftTimer_ = spec.shiftTime;
}

void VehicleController::fixedUpdate() {
  step(time().fixedDeltaTime);
}

void VehicleController::step(float dt) {
  if (dt <= 0 || gearCount() == 0) return;
  gear_ = std::min(gear_, gearCount() - 1);
  if (VehicleDriver* d = driver(); d && d->isActiveAndEnabled()) d->drive(*this, dt);
  Rigidbody* rb = body();
  const Vec3 fwd = transform().forward();
  const float mass = rb ? std::max(rb->mass, 1.0f) : spec.mass;

  // The car runs along its own axis: whatever else the body picked up is dropped.
  float v = rb ? glm::dot(rb->velocity, fwd) : speed_;
  if (rb) rb->velocity = fwd * v;
  speed_ = v;

  // Inputs. Any brake overrides the throttle, so a braked car stops whatever its driver does.
  float brakeTorque =
      std::max(0.0f, brakeInput) + std::clamp(brakePedal, 0.0f, 1.0f) * spec.maxBrakeTorque;
  throttle_ = running_ ? std::clamp(throttleInput, 0.0f, 1.0f) : 0.0f;
  if (brakeTorque > 0) throttle_ = 0;

  // Turbo spools up under load and down off it.
  float spoolTarget = (turbo && running_ && throttle_ > 0.5f) ? 1.0f : 0.0f;
  spool_ += (spoolTarget - spool_) * std::min(1.0f, dt / std::max(spec.turboSpoolTime, 0.01f));
  if (!turbo) spool_ = 0;

  burning_ = nitrous && nitrousInput && running_ && throttle_ > 0.1f && tank_ > 0;
  if (burning_) tank_ = std::max(0.0f, tank_ - dt);

  // Gearbox.
  if (shiftTimer_ > 0) shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);
  if (shiftPoints_.size() != spec.gearRatios.size()) refreshShiftPoints();
  const float rollSpeed = std::max(v, 0.0f);
  float roadRpm = rpmAtSpeed(rollSpeed, spec.gearRatios[static_cast<size_t>(gear_)],
                             spec.finalDrive, spec.wheelRadius);
  if (automatic && shiftTimer_ <= 0 && running_) {
    if (gear_ + 1 < gearCount() && roadRpm >= shiftPoint(gear_)) {
      shiftUp();
    } else if (gear_ > 0 && roadRpm < spec.maxRpm * kDownshiftFraction) {
      float lower = rpmAtSpeed(rollSpeed, spec.gearRatios[static_cast<size_t>(gear_) - 1],
                               spec.finalDrive, spec.wheelRadius);
      if (lower < shiftPoint(gear_ - 1) * 0.95f) shiftDown();
    }
  }
  const float gearRatio = spec.gearRatios[static_cast<size_t>(gear_)];
  roadRpm = rpmAtSpeed(std::max(v, 0.0f), gearRatio, spec.finalDrive, spec.wheelRadius);

  // Revs: free while the car stands (held at the barrier, or at rest), held up by the slipping
  // clutch as it moves off, then locked to the road.
  const bool wasAtRest = atRest_;
  atRest_ = v < kRestSpeed;
  const LaunchModel& lm = launchModel;
  if (wasAtRest && !atRest_ && running_) {
    // Moving off: the revs the clutch meets decide the launch.
    const float f = spec.maxRpm > 0 ? rpm_ / spec.maxRpm : 0;
    launch_ = {lm.classify(f), f, launch_.count + 1};
    launchRpm_ = rpm_;
    launchTimer_ = lm.effectTime;
  }
  if (launchTimer_ > 0) launchTimer_ = std::max(0.0f, launchTimer_ - dt);
  if (!running_) {
    rpm_ = std::max(0.0f, rpm_ - 3000 * dt);
  } else if (shiftTimer_ > 0) {
    rpm_ += (std::max(roadRpm, spec.idleRpm) - rpm_) * std::min(1.0f, dt * 25);
  } else if (atRest_) {
    const float span = spec.maxRpm - spec.idleRpm;
    const float target = spec.idleRpm + throttle_ * span;
    if (rpm_ < target)
      rpm_ = std::min(target, rpm_ + span / std::max(lm.revUpTime, 0.01f) * dt);
    else
      rpm_ = std::max(target, rpm_ - span / std::max(lm.revDownTime, 0.01f) * dt);
  } else {
    // The clutch slips at the revs it moved off on until the road catches up with them.
    if (throttle_ <= 0 || roadRpm >= launchRpm_) launchRpm_ = 0;
    rpm_ = std::max({roadRpm, launchRpm_, spec.idleRpm});
  }
  rpm_ = std::min(rpm_, spec.maxRpm);
  const float rpmFraction = spec.maxRpm > 0 ? rpm_ / spec.maxRpm : 0;

  // Torque at the tyres.
  float boost = (1 + spec.turboBoost * spool_) * (burning_ ? 1 + spec.nitrousBoost : 1);
  float torque = running_ ? engineTorque * spec.curve.at(rpmFraction) * throttle_ * boost : 0;
  if (roadRpm >= spec.maxRpm * 0.995f) torque = 0;  // the limiter cuts
  if (shiftTimer_ > 0) torque = 0;
  const float kmh = v * kMsToKmh;
  torque *= clamp01((topSpeed - kmh) / 1.5f);  // eases off into the cap
  float drive = std::max(
      0.0f, wheelForce(torque, gearRatio, spec.finalDrive, spec.efficiency, spec.wheelRadius));
  drive = std::min(drive, tractionLimit(spec, mass));
  if (launchTimer_ > 0) drive *= lm.driveShare(launch_.kind);
  drive_ = drive;
  pushed_ = drive > 1.0f;

  // What holds it back. Brakes and rolling resistance stop a car; they never reverse it.
  float resist = aeroDrag(spec, v);
  if (v > 0.05f) resist += rollingDrag(spec, mass);
  resist += brakeTorque * kWheels / spec.wheelRadius;
  float net = drive - resist;
  if (v + net * dt / mass < 0) net = -std::max(v, 0.0f) * mass / dt;

  if (rb) {
    rb->addForce(fwd * net, dt);
  } else {
    speed_ = std::max(0.0f, v + net * dt / mass);
  }

  // Sideways within the lane, only while rolling.
  if (std::abs(steerInput) > 1e-3f) {
    float want =
        std::clamp(steerInput, -1.0f, 1.0f) * lateralSpeed * dt * clamp01(std::max(v, 0.0f) / 3.0f);
    float next = std::clamp(offset_ + want, -laneHalfWidth, laneHalfWidth);
    if (next != offset_) {
      transform().setPosition(transform().position() + transform().right() * (next - offset_));
      offset_ = next;
    }
  }

  heat_ = heatModel.step(heat_, running_, throttle_, rpmFraction, boost, burning_, dt);
  updateSounds();
}

void VehicleController::updateSounds() {
  if (engineSound_) {
    if (running_ && !engineSound_->isPlaying()) engineSound_->play();
    engineSound_->pitch = 0.5f + 1.5f * (spec.maxRpm > 0 ? rpm_ / spec.maxRpm : 0);
  }
  if (!highRevsSound_) return;
  bool scream = running_ && throttle_ > 0.3f && rpm_ >= spec.maxRpm * kHighRevsFraction;
  // Started on the way into the zone only, so a script that stops it keeps it stopped.
  if (scream && !screaming_) highRevsSound_->play();
  if (!scream && screaming_) highRevsSound_->stop();
  screaming_ = scream;
}

}  // namespace engine
