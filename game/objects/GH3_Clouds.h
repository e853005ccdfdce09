// The storm clouds of _CLOUD: they drift along the room's top at night and
// strike lightning to the floor, or at a hero showing his shield.
//
// Main thread only.
#pragma once

class SpriteGH;

// The ticks to the cloud's next timed strike (count1), drawn by skill.
void SetCloudDelay(SpriteGH* cloud);
// One logic tick of every cloud.
void MoveClouds();
// Night for the clouds: 18:15 to 4:59.
bool CloudNight();
