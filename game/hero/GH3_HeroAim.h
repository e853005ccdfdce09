// The mouse works the hero's throwing arm and his hand weapon: moving it up
// and down aims the arm, holding the button readies a rock (a fire ball at
// once, a stone ball after a full charge, with those powers), releasing it
// throws; with a weapon in hand a click swings it or shoots the crossbow; a
// click also lays a bomb while ducking, crawling or flying, and with the up
// control held stores or takes out the weapon.
//
// Main thread only, once per logic tick from HeroActions. It reads the
// button once per tick (DemoButton), so demos record it.
#pragma once

void HeroAimMouse();
