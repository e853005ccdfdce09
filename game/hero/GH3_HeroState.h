// The hero's state is the frame set he shows (his action). Every change of
// state goes through SetHeroFrameSet, which also resizes his rectangle to the
// new frame around a chosen anchor; HeroStand and HeroDuck put him into the
// resting states, SetHeroReal recomputes his collision rectangle.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

struct Frame;
class Hero;
class SpriteClass;

// Which edge of the rectangle stays put when the frame changes size.
enum class HeroAnchorH : int8_t {
    centre,
    left,  // left edge kept
    right, // right edge kept
    back,  // by facing: right edge facing left, left edge facing right, centre facing front
    front, // by facing: left edge facing left, right edge facing right, centre facing front
    none,  // the caller places the hero itself
};
enum class HeroAnchorV : int8_t { bottom, middle, top, none };

// The hero's one state change: prevAction, frame set id at `step`, delay 0,
// parts off, the rectangle sized by frame `step` around the anchors.
void SetHeroFrameSet(int16_t id, int8_t step = 0, HeroAnchorH h = HeroAnchorH::centre,
                     HeroAnchorV v = HeroAnchorV::bottom);
// The same change on the given hero (the player's hero or the prince).
void SetHeroFrameSet(Hero& hero, int16_t id, int8_t step = 0, HeroAnchorH h = HeroAnchorH::centre,
                     HeroAnchorV v = HeroAnchorV::bottom);
// Part n shows frame set id from `step`; the caller places it (AlignPart).
void SetPartFrameSet(int8_t n, int16_t id, int8_t step = 0);

// The frame at the hero's step. A set shorter than the step (a layout
// mistake) holds the step on its last frame and is reported once; null for
// a hero without frames.
const Frame* HeroStepFrame(SpriteClass& hero);
// The rectangle sized by the frame at the hero's step around the anchors
// (the step is held at the set's last frame when it lies beyond it).
void ReanchorHero(Hero& hero, HeroAnchorH h = HeroAnchorH::centre,
                  HeroAnchorV v = HeroAnchorV::bottom);
// The rectangle centred on (h, v) with the shown frame's size; the active
// parts move as its centre moves.
void CentreHeroOn(Hero& hero, short h, short v);

// The standing state that suits what the hero holds.
void HeroStand();
// Fully ducked (duckFRAME at step 2), one pixel toward his facing.
void HeroDuck();
bool IsHero(const Hero* hero);
// realRect from hot rectangle 0 of the shown frame, while on and alive (or in water).
void SetHeroReal();
// The poison colours while poisoned (kind 2), else the profile's own.
void ResetHeroColors();
// The hero back as heroSTART recorded him at the room's entry, for a fresh
// start there (after the entry, a death or a warp): full health (kept when
// the hedge maze only changed slices), flags, pack, weapon, input and the
// camera snapped to him.
void ResetHero();

// ---- Exposed for the tests -----------------------------------------------------------------

// How many short frame sets have been reported; forgetting them lets each
// be reported again.
uint32_t ShortFrameSetsReported();
void ForgetShortFrameSets();

// The rectangle side from..to resized to `size` around the anchor: -1 keeps
// `to`, 1 keeps `from`, 0 the centre (halves truncated toward zero).
void ResizeSpan(int16_t& from, int16_t& to, int16_t size, int8_t anchor);
