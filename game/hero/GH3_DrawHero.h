// The hero's picture: the body of his action from one of the hero sheets,
// the heads drawn over the standing, turning and flying bodies, the arms
// and the rocks in his hand, the overlays that keep their own colours, the
// pack's propeller, the dizzy stars, and the colour effects (his colours,
// his tint, a second set of colours fading out, the teleport's fade, the
// darkening in a doorway, the ring of light of a pick-up).
//
// Drawing writes nothing the game's logic reads: what the picture changes
// in the hero from tick to tick (the stars going out, the second colours
// fading, the teleport's colours, the ring moving over him) is done once
// per logic tick by HeroDrawingTickEnd.
//
// Main thread only.
#pragma once

// The hero into buildPMAP (his shadow while shadowMode is set), in view
// coordinates: SetSpriteDrawRects_GH has placed him and his parts.
void DrawHero();

// At the end of every logic tick: the dizzy stars out unless he is dizzy
// or shaking; the second colours 4 steps fainter (the colours reset at 0)
// while he is drawn with them; the teleport's colours once its fade starts;
// the ring of a pick-up moved to its place over him, which sets his
// headPose.
void HeroDrawingTickEnd();
