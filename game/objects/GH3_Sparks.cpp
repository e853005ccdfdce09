/*
 * Launches pixel particles from the fixed _SPARK pool and moves them until their opacity runs out.
 * DoSparks fills inactive slots and has Launch turn angle and power into dx and dy; MoveSparks
 * then moves each active spark, lets MoveDown deal with floors and water, and applies drag,
 * gravity and fading. Positions are shifted right by 8 for the mask tests. Both loops use the
 * global sparkNum as their index.
 */
#include "game/objects/GH3_Sparks.h"

#include "engine/core/QN_Random.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_MaskProbes.h"

namespace {

bool InWall(int32_t h, int32_t v) {
    return WallPixel(short(h), short(v)) > 139;
}

void Launch(Spark& spark, int16_t angle) {
    // speedStep must be at least 1, or the modulo divides by zero; DoSparks sees to that. Power 3
    // gives 256 to 1023, from 1 to just under 4 pixels a tick.
    spark.speed = int32_t(SubRandom() % uint32_t(spark.speedStep * 256)) + 256;
    // The tables come with the game's resources; without them a spark
    // starts at rest.
    const int32_t c = cos360 ? cos360[angle] : 0, s = sin360 ? sin360[angle] : 0;
    // A table value of 256 passes the whole speed on; the 64-bit product cannot overflow.
    spark.dx = int32_t((int64_t(c) * spark.speed) >> 8);
    spark.dy = int32_t((int64_t(s) * spark.speed) >> 8);
}

// The vertical pass: steps of at most 8 pixels, a falling spark going out
// in water and bouncing (or buried) on a floor. Ends early after a hit.
void MoveDown(Spark& spark) {
    int32_t rest = spark.dy;
    while (rest != 0) {
        const int32_t step = rest > 2048 ? 2048 : rest < -2048 ? -2048 : rest;
        spark.y += step;
        rest -= step;
        // Outside play there is no mask test, and the spark just travels the full distance.
        if (!gamePLAY)
            continue;
        const int32_t h = spark.x >> 8, v = spark.y >> 8;
        // Rising sparks, and those without falls, pass through floors and water.
        if (!spark.falls || spark.dy <= 0)
            continue;
        const uint8_t code = WallPixel(short(h), short(v));
        if (code == 6 || code == 40) {
            spark.active = 0;
            return;
        }
        if (code <= 139)
            continue;
        // Still solid 4 pixels higher means the spark is too deep to bounce, so it goes out.
        if (InWall(h, v - 4)) {
            spark.active = 0;
            return;
        }
        // Lifts the spark a pixel at a time until it is clear; passing the top row ends it.
        while (InWall(spark.x >> 8, spark.y >> 8)) {
            spark.y -= 256;
            if ((spark.y >> 8) < 0) {
                spark.active = 0;
                break;
            }
        }
        // Keeps three quarters of the speed, upward: 1024 becomes -768. The rest of this tick's
        // fall is dropped.
        spark.dy = -3 * spark.dy / 4;
        return;
    }
}

} // namespace

void DoSparks(int16_t count, int8_t powerLo, int8_t powerHi, RGBAColor color, int16_t h, int16_t v,
              uint8_t dim, int16_t angleLo, int16_t angleHi, uint8_t falls) {
    if (gamePLAY && InWall(h, v))
        return;
    for (sparkNum = kSparks - 1; sparkNum >= 0 && count > 0; --sparkNum) {
        Spark& spark = _SPARK[sparkNum];
        if (spark.active)
            continue;
        --count;
        spark.x = h * 256;
        spark.y = v * 256;
        int32_t angle =
            angleLo != angleHi ? RandomRange(angleLo, angleHi) : int32_t(SubRandom() % 360);
        // The angle indexes the 360-entry tables, so it is brought into 0 to 359: -30 becomes 330.
        while (angle < 0)
            angle += 360;
        while (angle > 359)
            angle -= 360;
        spark.angle = int16_t(angle);
        spark.speedStep = uint8_t(powerLo != powerHi ? RandomRange(powerLo, powerHi) : powerLo);
        spark.color = color;
        spark.active = 1;
        spark.falls = falls;
        // Takes 0 to 15 off the opacity, which is also the life, so sparks of one burst go out at
        // different times.
        if (dim)
            spark.color.a = uint16_t(int16_t(spark.color.a) - int16_t(SubRandom() & 15));
        if (spark.speedStep > 0) {
            Launch(spark, spark.angle);
        } else {
            spark.speed = 0;
            spark.dx = spark.dy = 0;
        }
    }
}

void MoveSparks() {
    for (sparkNum = kSparks - 1; sparkNum >= 0; --sparkNum) {
        Spark& spark = _SPARK[sparkNum];
        if (!spark.active)
            continue;
        spark.x += spark.dx;
        MoveDown(spark);
        // Drag takes an eighth each tick, 256 to 224, and the rounding brings small speeds to 0.
        spark.dx = spark.dx * 7 / 8;
        spark.dy = spark.dy * 7 / 8;
        // Gravity grows with power. Against the drag the fall levels off near 256 times speedStep:
        // power 4 nears 4 pixels a tick.
        if (spark.falls)
            spark.dy += spark.speedStep * 32;
        // An opacity of 32 lasts 32 ticks.
        spark.color.a = uint16_t(int16_t(spark.color.a) - 1);
        if (int16_t(spark.color.a) <= 0)
            spark.active = 0;
    }
}
