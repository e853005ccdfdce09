/*
 * Steps the game clock and drives the sky and the room sounds that depend on it. InitDayNight
 * draws the fixed pictures, starts the clock at midnight and lays out the stars. After that
 * DayNightProcess is the regular entry: it steps the clock and the sky colours when they are due,
 * then calls MoveSunMoon, which ends in PlayAmbientSounds. The positions of sun and moon are
 * worked out afresh from gameTIME, not accumulated, so a changed clock moves them at once.
 * InitSunMoon must run before SunMoonPosition is used, because it sets the horizon the arcs are
 * measured from. AnimateStars is a separate step that carries out the fades MoveSunMoon sets
 * going.
 */
#include "game/mechanisms/GH3_DayNight.h"

#include "engine/core/QN_Files.h"
#include "engine/core/QN_Numbers.h"
#include "engine/core/QN_Random.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_SkyColors.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_LevelExtra.h"

extern Level mainLEVEL;

int16_t roosterDelay = 0;

namespace {

// A full circle is 3000 angle units; the arcs run from 2100 over 1800.
constexpr int32_t kFullCircle = 3000;
constexpr int32_t kQuarterCircle = 750;
constexpr int32_t kStartAngle = 2100;
constexpr int32_t kAngleSweep = 1800;
// The arc's radius, and the three fifths of it used across.
constexpr int32_t kDist = 384;
constexpr int32_t kDistH = kDist * 3 / 5;
constexpr int16_t kHorizon = 440;
constexpr int16_t kMoonBelow = 80;
// The bodies' start hours and sweeps in hours: the sun 4 to 20, the moon
// 16 to 8.
constexpr int32_t kStartHour[2] = {4, 16};
constexpr int32_t kSweepHours[2] = {16, 16};
constexpr uint32_t kStarSeed = 5;
// The star layout gives up moving a star after this many tries and keeps
// its last place.
constexpr int kStarTries = 1000;
constexpr int16_t kStarSize = 12;

int32_t Seconds(const Time& t) {
    return int32_t(t.hour) * 3600 + int32_t(t.minute) * 60 + t.second;
}

void StepClock() {
    // A second of at most 59 grows to at most 63 here, which fits int8_t. From 23:59:56 the
    // carries run all the way up: 00:00:00 and one more day.
    gameTIME.second = int8_t(gameTIME.second + 4);
    while (gameTIME.second > 59) {
        gameTIME.second = int8_t(gameTIME.second - 60);
        if (gameTIME.minute == 59) {
            gameTIME.minute = 0;
            if (gameTIME.hour == 23) {
                gameTIME.hour = 0;
                ++heroFILE.day;
            } else {
                ++gameTIME.hour;
            }
        } else {
            ++gameTIME.minute;
        }
    }
}

void CentreBody(SpriteGH& body) {
    placement::CentreOn(body, short(body.homeH >> 16), short(body.homeV >> 16));
}

void PlaceSkyClouds() {
    for (SpriteGH& cloud : skyCLOUD) {
        // Each cloud draws its step, column and height in this order. Another order or number of
        // draws would change every later result taken from mainSEED.
        const int8_t step = int8_t(SubRandom() % 3);
        placement::StartFrameSet(cloud, FrameId::cloudFRAME, step);
        const short h = short(SubRandom() % 640);
        const short v = short(SubRandom() % 192 + 64);
        placement::CentreOn(cloud, h, v);
        cloud.Activate();
        // Higher clouds get the larger value: 12 when centred at 64, 7 when centred at 255.
        cloud.tint.a = uint16_t((192 - placement::CentreV(cloud.rect)) / 32 + 8);
        cloud.hSpeed = 1;
    }
}

// Plays the sound at random left and right volumes on an idle channel;
// the volumes are drawn whether or not a channel is free.
void PlayStereo(SndCommand2* sound, bool leftOnly) {
    const int16_t left = int16_t(SubRandom() & 0xFF);
    // With leftOnly the second number is not drawn at all, so such a call uses up one random
    // number instead of two.
    const int16_t right = leftOnly ? int16_t(0) : int16_t(SubRandom() & 0xFF);
    MixerChannel* channel = FreeChan();
    if (channel)
        PlaySound_StereoLR(sound, left, right, channel);
}

void PlacePictureAt(ConstStringPtr name, PixMapHandle map, Rect* placed) {
    if (!map)
        return;
    const Rect r = PlacePicture_Point(FourCC("PICT"), name, map, 0, 0, nullptr, nullptr);
    if (placed)
        *placed = r;
}

} // namespace

void SunMoonPosition(int which, const Time& t, int32_t* h, int32_t* v) {
    const int32_t start = kStartHour[which] * 3600;
    const int32_t sweep = kSweepHours[which] * 3600;
    int32_t since = Seconds(t) - start;
    // After midnight the moon's start lies on the day before. At 00:00 this turns -57600 seconds
    // into 28800, half of its sweep and so the top of its arc.
    if (which == 1 && t.hour < kStartHour[1])
        since += 86400;
    // For the sun at 12:00, since is 28800 and the angle 900 + 2100 = 3000; less the quarter
    // circle it is 2250, three quarters of a circle. There the cosine is 0 and the sine -1, so the
    // sun stands at h 320, v 440 - 384 = 56.
    int32_t angle = since * kAngleSweep / sweep + kStartAngle;
    while (angle > kFullCircle)
        angle -= kFullCircle;
    angle -= kQuarterCircle;
    if (angle < 0)
        angle += kFullCircle;
    // The factor is 2 pi * 65536 / 3000: it turns angle units into the 16.16 radians FracCos and
    // FracSin take.
    const int32_t radians = int32_t(double(angle) * 137.25827742651734);
    const int32_t horizon = mainLEVEL.skyMap.horizon + (which == 1 ? kMoonBelow : 0);
    *h = Frac2Fix(FracCos(radians)) * kDistH + 320 * 65536;
    *v = horizon * 65536 + Frac2Fix(FracSin(radians)) * kDist;
}

void ResetSunMoon(int which) {
    SpriteGH& body = SUNMOON[which];
    body.Reset();
    SunMoonPosition(which, gameTIME, &body.homeH, &body.homeV);
    // The previous position starts equal to the new one, so a restarted body shows no jump from
    // its old place.
    body.posH = body.homeH;
    body.posV = body.homeV;
    placement::StartFrameSet(body, which == 0 ? FrameId::sunFRAME : FrameId::moonFRAME);
    CentreBody(body);
    body.Activate();
    PlaceSkyClouds();
}

void MoveSunMoon() {
    const int hour = gameTIME.hour;
    // The hours for starting a body end before those for switching it off: the sun starts up to 19
    // and goes off from 21. In between it sinks on below the horizon, and it is never switched off
    // and started again within the same hours.
    if (!SUNMOON[0].on && hour >= 4 && hour <= 19)
        ResetSunMoon(0);
    if (!SUNMOON[1].on && (hour >= 16 || hour < 8))
        ResetSunMoon(1);
    for (int which = 0; which < kSunMoon; ++which) {
        SpriteGH& body = SUNMOON[which];
        if (!body.on)
            continue;
        // posH and posV keep the place of the previous call before home takes the new one.
        body.posH = body.homeH;
        body.posV = body.homeV;
        SunMoonPosition(which, gameTIME, &body.homeH, &body.homeV);
        CentreBody(body);
    }
    if (hour > 20)
        SUNMOON[0].on = 0;
    if (hour >= 9 && hour <= 11)
        SUNMOON[1].on = 0;

    // starsShown remembers which side of StarsOut was handled last, so the fade is turned once per
    // change and not on every call.
    if (!StarsOut(gameTIME)) {
        if (timeINFO.starsShown) {
            for (SpriteGH& star : _STAR)
                star.animDir = -1;
            timeINFO.starsShown = 0;
        }
    } else if (!timeINFO.starsShown) {
        for (starNum = kStars - 1; starNum >= 0; --starNum) {
            SpriteGH& star = _STAR[starNum];
            if (star.on)
                continue;
            star.on = 1;
            star.frameIndex = int8_t(SubRandom() % 3);
            // The twinkle's direction, apart from the fade's in animDir.
            star.paramA = (SubRandom() & 1) ? -1 : 1;
            star.animDir = 1;
            star.tint.a = 0;
        }
        timeINFO.starsShown = 1;
    }
    PlayAmbientSounds();
}

void AnimateStars() {
    for (starNum = kStars - 1; starNum >= 0; --starNum) {
        SpriteGH& star = _STAR[starNum];
        if (!star.on)
            continue;
        // The count runs from 8 down to 0 and the next call makes the step, hence one step in 9
        // calls. A full fade between 0 and 32 takes 32 steps, about 288 calls.
        if (star.animCount > 0) {
            --star.animCount;
            continue;
        }
        if (star.animDir < 0 && star.tint.a > 0)
            --star.tint.a;
        else if (star.animDir > 0 && star.tint.a < 32)
            ++star.tint.a;
        star.animCount = 8;
    }
}

void InitSunMoon() {
    mainLEVEL.skyMap.horizon = kHorizon;
    // The fixed seed gives the same star layout each time; the running seed is put back at the end
    // so that the layout doesn't disturb other draws.
    const uint32_t kept = mainSEED;
    mainSEED = kStarSeed;
    for (starNum = kStars - 1; starNum >= 0; --starNum) {
        SpriteGH& star = _STAR[starNum];
        for (int tries = 0; tries < kStarTries; ++tries) {
            const short left = short(SubRandom() % 640 - 6);
            const short top = short(SubRandom() % 240 - 6);
            star.rect = {top, left, short(top + kStarSize), short(left + kStarSize)};
            bool meets = false;
            // Stars are placed from the last index down, so only the higher indices hold places to
            // compare with.
            for (int other = starNum + 1; other < kStars && !meets; ++other)
                meets = Overlaps(star.rect, _STAR[other].rect);
            if (!meets)
                break;
        }
        star.kind = starNum <= 3 ? 2 : (starNum <= 9 ? 1 : 0);
    }
    mainSEED = kept;
}

void PlayAmbientSounds() {
    if (inLABY || !levelEXTRA.nightSounds)
        return;
    const int hour = gameTIME.hour;
    const int minute = gameTIME.minute;
    if (hour >= 19 || hour <= 4) {
        // The chances are drawn on each call in these hours, hit or not, and a hit draws the
        // volumes as well.
        if (SubRandom() % 100 == 0)
            PlayStereo(&cricketSND[0], false);
        if (SubRandom() % 100 == 0)
            PlayStereo(&cricketSND[1], false);
        if (SubRandom() % 200 == 0)
            PlayStereo(&owlSND, false);
    }
    // The window is 05:31 to 06:29. roosterDelay is counted down only inside it, and only with
    // fourLayers set, because the returns above come first.
    const bool dawn = (hour == 5 && minute > 30) || (hour == 6 && minute < 30);
    if (!dawn || !mainLEVEL.skyMap.fourLayers)
        return;
    if (roosterDelay != 0) {
        --roosterDelay;
        return;
    }
    if (SubRandom() % 200 == 0) {
        PlayStereo(&roosterSND, IsLevel("The End 2"_p) != 0);
        roosterDelay = GameSecs(2.0f);
    }
}

void DayNightProcess() {
    if (timeINFO.running) {
        timeINFO.thisStep = GameClockTicks();
        // The difference is taken as signed, so it stays right when the tick counter wraps round.
        // With timeSPEED at 0 a difference of one tick is enough.
        if (int32_t(timeINFO.thisStep - timeINFO.lastStep) > timeSPEED) {
            StepClock();
            if (gamePLAY)
                DisplayTime();
            CalcSkyColors();
            UpdateSkyColors(0);
            timeINFO.lastStep = timeINFO.thisStep;
        }
    }
    // Runs even while the clock is stopped, so the bodies, the star switch and the sounds still
    // follow a standing gameTIME.
    MoveSunMoon();
}

void InitDayNight() {
    skyRECT = mainRECT;
    skyPICT = mainRECT;
    // The current file is saved and restored around the switch to grafxFILE, so the caller's file
    // is current again afterwards.
    PushFile();
    SwitchFile(&grafxFILE);
    PlacePictureAt("Sky Stuff"_p, skyStuffPMAP, nullptr);
    // The guard keeps GetPixMapAlpha from being asked about a null map; PlacePictureAt checks only
    // the map it is handed.
    if (skyStuffPMAP)
        PlacePictureAt("Sky Stuff (alpha)"_p, GetPixMapAlpha(skyStuffPMAP), nullptr);
    PlacePictureAt("Mountains"_p, backStripPMAP, &levelEXTRA.stripRect);
    if (scenePMAP) {
        Rect area = mainRECT;
        PlacePicture_Rect(FourCC("PICT"), "Night Sky"_p, scenePMAP, &area, nullptr, nullptr);
    }
    PopFile();
    timeINFO.running = 1;
    // The clock is set before the first sky is worked out.
    Time::Set(&gameTIME, 0, 0, 0);
    timeSPEED = 0;
    CalcSkyColors();
    UpdateSkyColors(1);
    InitSunMoon();
}
