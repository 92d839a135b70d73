#pragma once
// The venue scenes "v1".."v8": a straight drag strip with the race's cars, scripts and screens.
#include "platform/core/scene.hpp"
#include "platform/vehicle/drivetrain.hpp"
#include "scenes/vehicles.hpp"

namespace scenes {

class VenueCache;

// Builds venue 1..8 (8 is the special venue, with its fixed opponent as motoGpAI[20]). With
// `kept`, what an earlier load of the same engine worked out is used again and what this one
// works out is kept (the game's build list gives each engine one).
void buildVenue(engine::Scene& scene, int venue, VenueCache* kept = nullptr);

inline constexpr float kStripLength = 400;  // m from the line to the finish
inline constexpr int kSpecialVenue = 8;

// The drivetrain of a catalogue vehicle: its mass, torque, top speed and revs, with gearing
// that reaches the top speed just under the limiter in the top gear.
engine::VehicleSpec driveSpecOf(const VehicleSpec& car);

}  // namespace scenes
