// The henchmen's tests inside a "Zoo Effects" tick (see EffectsFixture):
// a henchman of a kind standing on the floor (y 416) in a pose, weapons
// lying or held, the hero placed for the distance tests, and a few ticks
// of the henchmen's movers and animators.
#pragma once

#include <functional>

#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/enemies/GH3_Henchmen.h"
#include "game/model/GH3_FrameIds.h"
#include "game/objects/GH3_EffectCommon.h"
#include "tests/game/GameFixtures.h"
#include "tests/game/combat/CombatFixture.h"

using placement::CentreH;
using placement::CentreV;

class HenchmenTest : public CombatTest {
public:
    static constexpr short kFloor = 416;

    // Reset, on, alive with full health, facing right, anchored where he
    // stands, henchNum on his slot.
    static Henchman& Hench(int8_t slot, uint8_t kind, int16_t set, short centre) {
        Henchman& h = _HENCH[slot];
        h.Reset();
        placement::StartFrameSet(h, set);
        effects::StandOn(h, centre, kFloor);
        h.Activate();
        h.kind = kind;
        h.alive = 1;
        h.health = 100;
        h.facing = 1;
        h.animDir = 1;
        h.homeH = centre;
        h.homeRect = h.rect;
        SetSpriteReal(&h, 0);
        henchNum = slot;
        return h;
    }

    // A weapon of the frame set on, lying at r, nobody's.
    static Weapon& Loose(int slot, int16_t set, Rect r) {
        Weapon& w = _WEAP[slot];
        w.Reset();
        placement::StartFrameSet(w, set);
        w.rect = r;
        w.Activate();
        return w;
    }

    // The same weapon in the henchman's hand.
    static Weapon& Held(Henchman& h, int slot, int16_t set) {
        Weapon& w = Loose(slot, set, h.rect);
        h.LinkWeapon(&w);
        AlignSprite(&w, 0, &h, 4);
        return w;
    }

    // The hero standing with his collision centre at x and his ground line
    // at groundV.
    static void HeroAtH(short x, short groundV = kFloor) {
        HeroAt(Rect{short(groundV - 40), short(x - 16), groundV, short(x + 16)});
        HERO.posV = groundV;
    }

    // The layer-4 piece of the cell under the point.
    static void PieceAt(short h, short v, uint16_t piece) {
        Level& room = placement::Room();
        room.SetPiece(4, room.GetPieceNumber(h, v), piece);
    }

    static void Ticks(int n, const std::function<void()>& tick) {
        for (int i = 0; i < n; ++i)
            tick();
    }
};
