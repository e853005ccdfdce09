// The step machines of the hero's actions beyond running and jumping: the
// wall contacts, the deaths, the falls and tumbles, the climbs (ladders and
// stairs), the turns into and out of the room, reeling and shaking the head
// clear. AnimateHero dispatches to them once per logic tick in which the
// hero's step delay has run out; each moves the hero one frame, fires the
// effects tied to the frame and, at its end, starts the next action.
//
// Main thread only, once per logic tick.
#pragma once

class Hero;

// 211 rolling off an edge, 223 into a wall, 224 bumping a wall, 226 a knock
// on the head, 227 the head hit in a jump.
void HeroSteps_Walls();
// Records the exit through the room's top or bottom that a climber has
// reached (the marker within a cell of his centre).
void CheckExitUpDown();
// The scripted stare: turned to the viewer, held there.
void HeroStareUp();
// 165 dead, 220 on the blade, 222 a blow with a weapon, 252 shock, 253 burn,
// 254 bones.
void HeroSteps_Death();
// 164 the fall and its landing, 168 and 169 the tumble, 171 the roll, 212
// the flight through the air.
void HeroSteps_Fall();
// 159 the ladder, 160 its top, 161 and 162 the stairs.
void HeroSteps_Climb();
// 178 the rope climb, 179 the turn on the rope, 180 the grab of the next one.
void HeroSteps_Rope();
// One rope-climbing step of the player's hero or the prince; the exits, the
// rope's end, the refit and grease are tested for the player's hero only.
void AnimateHero_RopeClimb(Hero& hero);
// 41 to 47: the flying pack taken, strapped on or off, stood with, turned,
// fallen with and leaned out of.
void HeroSteps_Chopper();
// 214 to 216, 229 and 234: the shield stood with, taken or hung back, held
// to the sky, turned and held up.
void HeroSteps_Shield();
// 175 the slide into a chute room, 255 the warp out and in.
void HeroSteps_Warp();
// The warp: from standing or running the turn to the viewer, then (called
// again by the turn's end) the teleport itself. In a custom room the
// profile is reloaded first.
void HeroTeleport();
// 173 on a swinging rope or the chandelier, 217 on a bar, 228 climbing down
// over a ledge.
void HeroSteps_Hang();
// 189 and 190, the turns toward the viewer and into the room.
void HeroSteps_Turn();
// 170 getting up after a tumble.
void HeroSteps_GetUp();
// 199 standing up out of hay, 200 dusting off, 202 giving up.
void HeroSteps_StandUp();
void HeroSteps_DustOff();
void HeroSteps_GiveUp();
// For the player's hero or the prince.
void AnimateHero_Dizzy(Hero& hero);
void AnimateHero_Shake(Hero& hero);
void AnimateHero_TurnForw(Hero& hero);
// The weapon and storing steps: -130, 192, 193, 194, 203, 205, 210 and 221.
void HeroSteps_Weapon();
// 176 and 177 pulling a chain or a lever, 181 working an object, 201 the
// pocket, 230 a key, 195 into a doorway, 185 and 186 into a low exit.
void HeroSteps_Doors();
// The item steps: 174, 213 and 231 at floor level, 188 the lift and
// set-down, 191 the reach.
void HeroSteps_Items();
void HeroSteps_Reach();
void HeroSteps_Lift();
// The turn into the room that starts a lift from a pedestal: its pieces
// emptied, the orb, trophy or armour piece in the hero's hands.
void HeroLiftFromPedestal();
