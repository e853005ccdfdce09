// Readers of the per-object options a room keeps under "Pieces" in its
// level-extra property list (levelEXTRA.piecesTag): one dictionary per
// configured cell, keyed by the cell index in decimal ("%d"), holding a
// dictionary per kind of object ("Generator", "Timing", "Platform",
// "Henchman", "Stopper" ...) and for skill-dependent values a dictionary per
// skill: "Beginner" (skills 0 and 1), "Intermediate" (2), "Advanced" (3).
//
// Every step looks only at the direct children of the step before; a
// missing step, a value of the wrong type or a value no reader knows leaves
// the outputs as the caller preset them. Nothing is ever written to the
// tree. Numbers may be stored as reals or integers; reals are truncated
// toward zero and saturate at the output's range, and a real that is not a
// number counts as missing. Delays are seconds, turned into logic ticks by
// GameSecs.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class PlistTag;

// ---- Plain readers ----------------------------------------------------------------------

// 1 when the boolean key stands in the cell's dictionary named dictionary;
// *out is then 1 for true and 0 for false.
uint8_t CheckBasicOptionTags(int32_t cell, const char* dictionary, const char* key, uint8_t* out);
// The cell's "Generator": "Option" into *option (when given) even when the
// answer is 0; 1 when it has the current skill's dictionary, whose integer
// "Count" (when present) gives *count its low 8 bits. 0 for a null count.
uint8_t CheckGeneratorTags(int32_t cell, uint8_t* count, uint8_t* option);

// ---- Skill-dependent readers -----------------------------------------------------------

// key in dict's skill dictionaries from the current skill down to 0, as a
// real or else an integer; 1 with *out set at the first found. fallback
// stands in for a skill outside 0 to 3.
uint8_t GetSkillNumber(PlistTag* dict, const char* key, double* out, PlistTag* fallback);
// "Generator": "Direction" and "Ropes" (low bytes of integers), "Option"
// (when option is given), then by skill "Count" (truncated, low 8 bits),
// "Min Delay" and "Max Delay" (seconds to ticks). 1 when the cell has
// "Generator".
uint8_t CheckMultiGeneratorTags(int32_t cell, int8_t* count, int16_t* minDelay, int16_t* maxDelay,
                                int8_t* direction, int8_t* ropes, uint8_t* option);
// "Timing": "Option" (when option is given), then by skill "Delay",
// "Delay2", "Delay3" in ticks.
void CheckTiming3Tags(int32_t cell, int16_t* delay, int16_t* delay2, int16_t* delay3,
                      uint8_t* option);
void CheckTiming2Tags(int32_t cell, int16_t* delay, int16_t* delay2);
// 1 when the cell has "Timing".
uint8_t CheckTimingTags(int32_t cell, int16_t* delay);
// "Platform", the current skill's dictionary only (its inner "Platform"
// when it has one): "Type" "Small" 0, "Large" 1, "Inactive" -1; "Speed"
// "Slow" 2, "Medium" 3, "Fast" 4; "Break" "Never" -1, "1 Hit" 1, "2 Hits" 2
// (exact texts); "Stop" boolean. 1 when the skill dictionary exists.
uint8_t CheckPlatformTags(int32_t cell, int8_t* type, int8_t* speed, int8_t* breakHits,
                          uint8_t* stop);
// kind, the current skill's dictionary only (its inner dictionary named
// kind when it has one), the boolean key. 1 when found.
uint8_t CheckOptionTags(int32_t cell, const char* kind, const char* key, uint8_t* out);
// The string "Note" of the cell's dictionary; 1 when found.
uint8_t GetNoteText(int32_t cell, StringPtr text);
