// The skull jaw of the fireplace: set off by the tenth orb (its countdown
// 10), it starts the alternative music and a rumble, trembles for 33 ticks
// while dust trickles from its sides, then sinks, speeding up and slowing
// down, to rest 74 px below its start rectangle (homeRect); the passage
// pieces are then written where it stood and the hero is let go. While it
// acts, a hero inside its opening is drawn behind the scenery.
//
// Main thread only, inside the logic tick.
#pragma once

// One tick of the _BOSS slot bossNum names (frame set 295). The countdown,
// the trembling and sinking and the behind flag act only while dirV is 1;
// the jaw then moves by (hSpeed, vSpeed + sinkSpeed).
void MoveSkullJaw();
