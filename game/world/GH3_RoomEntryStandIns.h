// Stand-ins for what room entry and the room reset call in parts of the
// game that later work builds, each named as the real function so that its
// owner's definition takes its place (delete the stand-in here when it
// lands):
//   the hero: CheckHeroStats and the pack's parts do nothing;
//   generated rooms: GoToHedgeMaze and LoadLabyrinth load the stub room of
//     that name as a plain room and leave inMAZE and inLABY clear;
//   doors, gates, switches, the final boss, the story text, the maze's
//     stamps, the giant tree, the sun and moon: nothing.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class SpriteClass;
class SpriteGH;

void CheckHeroStats();
void AlignChopperParts_Fly(SpriteGH* hero);

void GoToHedgeMaze(uint8_t fromFar);
void LoadLabyrinth(uint8_t west);
void RestoreStamps();
void ActivateGiantTree();
void MoveSunMoon();

void CloseDoor(int32_t cell, uint8_t lock);
void CloseSecret(int32_t cell, int8_t kind);
void CloseGate(int32_t cell);
// The switch stand-ins keep what they were asked, for the tests of the
// automatic switches: the cells of DoSwitchPiece and the actions of
// DoSwitchAction, in call order.
void DoSwitchPiece(int32_t cell, uint8_t flag);
void DoSwitchAction(int16_t action, int16_t a, uint8_t b);
extern std::vector<int32_t> switchedPIECES;
extern std::vector<int16_t> switchedACTIONS;

void PlaceTavrin(short h, short v);
void PlaceMorgrathArmor();
void LoadMorgrath();
void LoadMGThrone();
void DisposeMGThrone();
void ClearStoryText();
extern uint8_t mgStartStory;
extern uint8_t mgEndStory;
