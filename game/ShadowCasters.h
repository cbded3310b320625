#pragma once
// Who casts a drop shadow, and where it falls: the rabbit, Santa, the hat, the snowmen and the
// flying snowballs. Each one's spot is the first face of the level straight below it.

#include <vector>

#include "effects/DropShadow.h"

// Radii of the discs, in world units.
inline constexpr float kLumoxShadowRadius = 1.5f;
inline constexpr float kSnowmanShadowRadius = 2.6f;
inline constexpr float kSantaShadowRadius = 2.8f;
inline constexpr float kHatShadowRadius = 0.7f;
inline constexpr float kSnowballShadowRadius = 0.9f;
// The downward query starts this far above a caster's foot, so that one standing on a surface
// still finds it.
inline constexpr float kShadowQueryLift = 0.5f;

// The spot under a caster whose lowest point is foot, or none (false) when no face of the level
// lies within kShadowReach below it.
bool shadowSpotBelow(const glm::vec3& foot, float radius, ShadowSpot& spot);

// The spots of every active caster in the scene, in scene order.
void collectShadowSpots(std::vector<ShadowSpot>& spots);
