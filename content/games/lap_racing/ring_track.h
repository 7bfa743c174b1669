#pragma once

/// The lap racing game's circular track, centred on the origin.
namespace content::ring_track {

/// The radii of the track's inner and outer edge; the cars drive between them.
inline constexpr float kInner = 5;
inline constexpr float kOuter = 10;

/// The ground and the track on it: the asphalt ring, the island inside it, striped kerbs along
/// both edges and two dashed lines between the three lanes. Scenery only: nothing collides.
void Build();

}  // namespace content::ring_track
