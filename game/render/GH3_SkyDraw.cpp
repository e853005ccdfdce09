/*
 * Draws the sky's objects into buildPMAP so that they end up behind the scenery. DrawSunMoon runs
 * the sequence: for some strip kinds it first saves an area of the picture in skyTempPMAP, then it
 * draws the stars and the SUNMOON sprites, then the strip, tree or water that belongs in front.
 * DrawSkyAlpha lays scenePMAP back over a rectangle through the sky's alpha, which lets the sky
 * cover an object. skyTempPMAP holds one area per call, the strip's or the tree's, and has to be
 * filled before the stars are drawn.
 */
#include "game/render/GH3_SkyDraw.h"

#include "engine/blit/QN_SpriteBlit.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/platform/QN_GameWindowState.h"
#include "game/ending/GH3_EndScene.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SkyColors.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Camera.h"
#include "game/render/GH3_DrawTrace.h"
#include "game/render/GH3_ScrollLayer.h"
#include "game/render/GH3_SpriteDraw.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_RoomEntry.h"

extern Level mainLEVEL;

namespace {

constexpr int16_t kStripLine = 288;
constexpr int16_t kMazeStripHeight = 168;

bool EmptyRect(const Rect& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

short Width(const Rect& r) {
    return short(r.right - r.left);
}
short Height(const Rect& r) {
    return short(r.bottom - r.top);
}

// A copy into the picture: through the room's cell cache during play, else
// plainly.
void CopySky(PixMapHandle src, const Rect& from, const Rect& to, int32_t mode,
             const RGBAColor* tint, PixMapHandle alpha) {
    if (!src || !buildPMAP)
        return;
    // The blitters take non-const pointers, so they get local copies and the caller's rectangles
    // and viewRECT are not handed out.
    Rect s = from, d = to, clip = viewRECT;
    if (gamePLAY)
        mainLEVEL.CopyTempSpriteRGB(src, buildPMAP, nullptr, &s, &d, &clip, char(mode), -1, nullptr,
                                    const_cast<RGBAColor*>(tint), 0, 0, 0, nullptr, alpha, nullptr,
                                    0, nullptr, 1);
    else
        CopySpriteRGB(src, buildPMAP, nullptr, &s, &d, &clip, mode, -1, nullptr, tint, 0, 0, 0,
                      nullptr, alpha, nullptr);
}

PixMapHandle SkyStuffAlpha() {
    return skyStuffPMAP ? GetPixMapAlpha(skyStuffPMAP) : nullptr;
}

} // namespace

// Finds the part of the sky picture now showing at rect, splits it into up to four pieces where it
// crosses the picture's right or bottom edge, and copies each from scenePMAP with the sky's alpha
// as mask. Does nothing when the first sky has no alpha.
void DrawSkyAlpha(const Rect* rect) {
    SkyMap& sky = mainLEVEL.skyMap;
    if (!sky.hasAlpha[0] || !rect || !scenePMAP)
        return;
    for (int i = 0; i < 4; ++i)
        sky.skyAlphaPmap[i] = sky.skyPmap[i] ? GetPixMapAlpha(sky.skyPmap[i]) : nullptr;
    const short w = Width(*rect), h = Height(*rect);
    Rect s = *rect;
    // shownH and shownV count 256ths of a pixel, so 2560 shifts the source by 10 pixels.
    s.left = short(s.left + sky.shownH / 256);
    s.top = short(s.top + sky.shownV / 256);
    const Rect& pict = sky.skyRect;
    const short pw = Width(pict), ph = Height(pict);
    if (!EmptyRect(pict) && pw > 0 && ph > 0) {
        // Takes off whole picture widths: with pw = 640, a left edge of 1300 becomes 20. The size
        // test above keeps these divisions from dividing by zero.
        s.left = short(s.left - (s.left / pw) * pw);
        s.top = short(s.top - (s.top / ph) * ph);
    }
    s.right = short(s.left + w);
    s.bottom = short(s.top + h);
    Rect part[4] = {s, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    // dh and dv are how far the source runs past the picture. With a picture from 0 to 640 and a
    // source from 620 to 660, dh is 20: piece 0 keeps 620 to 640 and piece 1 takes 0 to 20.
    const short dh = short(s.right - pict.right);
    const short dv = short(s.bottom - pict.bottom);
    if (dh > 0) {
        part[0].right = pict.right;
        part[1] = {part[0].top, short(pict.right - pw), part[0].bottom,
                   short(pict.right + dh - pw)};
    }
    // This follows the horizontal split because pieces 2 and 3 reuse the left and right edges
    // already trimmed there. Piece 3, the corner, exists only when both edges are crossed.
    if (dv > 0) {
        part[0].bottom = pict.bottom;
        part[2] = {short(pict.bottom - ph), part[0].left, short(pict.bottom + dv - ph),
                   part[0].right};
        if (dh > 0) {
            part[1].bottom = part[0].bottom;
            part[3] = {part[2].top, part[1].left, part[2].bottom, part[1].right};
        }
    }
    // The screen is divided where the trimmed piece 0 ends. Without an overrun, ev and eh equal
    // rect's bottom and right, and the other three pieces are empty and skipped.
    const short ev = short(rect->top + Height(part[0]));
    const short eh = short(rect->left + Width(part[0]));
    const Rect dest[4] = {{rect->top, rect->left, ev, eh},
                          {rect->top, eh, ev, rect->right},
                          {ev, rect->left, rect->bottom, eh},
                          {ev, eh, rect->bottom, rect->right}};
    for (int i = 0; i < 4; ++i) {
        if (EmptyRect(part[i]))
            continue;
        PixMapHandle alpha = sky.skyAlphaPmap[0];
        // While extraAlpha is set, the mask is a mix of the previous and next sky's alphas,
        // weighted by skyFade and built in sceneAlpha just for this piece. The & 3 keeps both
        // indices within the four skies.
        if (sky.extraAlpha) {
            Rect area = part[i];
            area.top = short(area.top & ~8);
            area.left = short(area.left & ~8);
            BlendSprite_8(sky.skyAlphaPmap[prevSkyNum & 3], sky.skyAlphaPmap[nextSkyNum & 3],
                          sky.sceneAlpha, &area, &area, &area, &viewRECT, skyFade, 1);
            alpha = sky.sceneAlpha;
        }
        Rect from = part[i], to = dest[i], clip = viewRECT;
        mainLEVEL.CopyTempSpriteRGB(scenePMAP, buildPMAP, nullptr, &from, &to, &clip, 0, -1,
                                    nullptr, nullptr, 0, 0, 0, nullptr, alpha, nullptr, 0, nullptr,
                                    1);
    }
}

// Draws the back strip, squeezed vertically according to mountainsOffset. The squeezed picture is
// kept in savePMAP between calls, and backSCROLL supplies the pieces to copy from it.
void DrawBackStripFade() {
    short h = 0, v = 0;
    mainLEVEL.GetXY(&h, &v);
    // The strip moves one pixel for every eight of the level, so h = 400 gives position 50. This
    // also refreshes the pieces used below.
    backSCROLL.ScrollTo(h / 8);
    Rect t = backSCROLL.source;
    t.bottom = short(t.top + kMazeStripHeight - mountainsOffset / 8);
    // Scaling is repeated only when the height changes: an offset of 80 gives 168 - 10 = 158 rows.
    // oldMazePict records what savePMAP holds, so other code that overwrites savePMAP must also
    // make oldMazePict.bottom differ.
    if (t.bottom != oldMazePict.bottom && backStripPMAP && savePMAP) {
        Rect from = backSCROLL.source;
        if (PREFS.option[Preferences::kSmoothScaling])
            CopyBits(backStripPMAP, savePMAP, &from, &t, 64, nullptr);
        else
            CopyScaleSprite(backStripPMAP, savePMAP, nullptr, &from, &t, &from, 0, -1, nullptr,
                            nullptr, 0, 0, 0, nullptr);
        oldMazePict = t;
    }
    const RGBAColor tint = *TempRGBA(32, 32, 32, 24);
    PixMapHandle alpha = backStripPMAP ? GetPixMapAlpha(backStripPMAP) : nullptr;
    const Rect* sources[2] = {&backSCROLL.sourceA, &backSCROLL.sourceB};
    const Rect* dests[2] = {&backSCROLL.destA, &backSCROLL.destB};
    for (int i = 0; i < 2; ++i) {
        if (EmptyRect(*sources[i]))
            continue;
        Rect d = *dests[i];
        // Without the tree the strip sits 10 pixels lower.
        if (!TREE.on) {
            d.top = short(d.top + 10);
            d.bottom = short(d.bottom + 10);
        }
        if (savePMAP && buildPMAP) {
            Rect s = *sources[i], clip = viewRECT;
            RGBAColor t2 = tint;
            mainLEVEL.CopyTempSpriteRGB(savePMAP, buildPMAP, nullptr, &s, &d, &clip, 0, -1, nullptr,
                                        &t2, 0, 0, 0, nullptr, alpha, nullptr, 0, nullptr, 1);
        }
    }
}

// The order of the steps is the depth order, back to front. With the sky objects option off, the
// strips, tree and end water drawn here are left out too.
void DrawSunMoon() {
    TraceDraw("DrawSunMoon");
    if (!PREFS.option[Preferences::kSkyObjects])
        return;
    SkyMap& sky = mainLEVEL.skyMap;
    const LevelExtra& extra = levelEXTRA;
    bool stripDrawn = false;
    Rect saved = {0, 0, 0, 0}, savedAt = {0, 0, 0, 0};
    Rect treeAt = {0, 0, 0, 0}, treeSaved = {0, 0, 0, 0};
    // The pixmaps are checked before the strip's bounds are read. If one is missing, stripDrawn
    // stays false and the saved rectangles stay empty.
    if (gamePLAY && backStripPMAP && skyTempPMAP && buildPMAP) {
        const short h = Height(extra.stripRect);
        const short w = Width((**backStripPMAP).bounds);
        if (extra.stripKind == 1) {
            mountainsLOC = kStripLine;
            CopySky(backStripPMAP, extra.stripRect, {kStripLine, 0, short(kStripLine + h), w}, 1,
                    nullptr, nullptr);
            saved = {mountainsLOC, 0, short(mountainsLOC + h), w};
            savedAt = extra.stripRect;
            // Saves the strip as it looks over the bare sky, at its own place in the strip
            // picture, so that backStripPMAP can later mask it with the same rectangle.
            CopyBits(buildPMAP, skyTempPMAP, &saved, &savedAt, srcCopy, nullptr);
            stripDrawn = true;
        } else if (extra.stripKind == 2 && sky.useDrift &&
                   mainLEVEL.levelRect.bottom > mountainsLOC) {
            // The strip is laid in two bands that meet without a gap: with mountainsLOC at 288,
            // the first 40 rows fill 288 to 327 and the rest start at 328. Both are tinted, and
            // the saved copy already contains that tint.
            const RGBAColor half = *TempRGBA(32, 32, 32, 16);
            CopySky(backStripPMAP, {0, 0, 40, w}, {mountainsLOC, 0, short(mountainsLOC + 40), w}, 1,
                    &half, nullptr);
            CopySky(backStripPMAP, {40, 0, h, w},
                    {short(mountainsLOC + 40), 0, short(mountainsLOC + h), w}, 0, &half, nullptr);
            saved = {mountainsLOC, 0, short(mountainsLOC + h), w};
            const Rect& b = (**backStripPMAP).bounds;
            savedAt = {b.top, b.left, 136, b.right};
            CopyBits(buildPMAP, skyTempPMAP, &saved, &savedAt, srcCopy, nullptr);
            stripDrawn = true;
        } else if (extra.stripKind == 3 && TREE.on) {
            const short tw = Width(TREE.rect), th = Height(TREE.rect);
            // Centres the tree on a 640-pixel width: with homeH and treeOffsetH at 0 and a width
            // of 200, it spans 220 to 420. Only the low 16 bits of homeH count, read as signed.
            const short left = short(int16_t(TREE.homeH & 0xFFFF) + treeOffsetH - tw / 2 + 320);
            treeAt = {0, left, th, short(left + tw)};
            treeSaved = {0, 0, th, tw};
            // Taken before the stars are drawn, so the background later blended over the tree has
            // none in it.
            CopyBits(buildPMAP, skyTempPMAP, &treeAt, &treeSaved, srcCopy, nullptr);
        }
    }
    if (sky.fourLayers && skyStuffPMAP) {
        // Stars follow the horizon: at 440 they stay at their own rows, at 400 they move up 40.
        const short drop = short(sky.horizon - 440);
        // Counting down leaves lower-numbered stars on top where they overlap.
        for (int i = kStars - 1; i >= 0; --i) {
            const SpriteGH& star = _STAR[i];
            if (!star.on)
                continue;
            Rect at = star.rect;
            at.top = short(at.top + drop);
            at.bottom = short(at.bottom + drop);
            CopySky(skyStuffPMAP, starPICT[star.kind % 3], at, 0, &star.tint, SkyStuffAlpha());
            DrawSkyAlpha(&star.rect);
        }
        for (SpriteGH& body : SUNMOON) {
            if (!body.on)
                continue;
            const Frame* frame = CurrentFrame(body);
            if (frame)
                CopySky(skyStuffPMAP, frame->frameRect, body.rect, 0, nullptr, SkyStuffAlpha());
            // Runs even when the sprite has no current frame.
            DrawSkyAlpha(&body.rect);
            // Puts the foreground back over the sprite. Source and destination are the same
            // rectangle, so forePMAP must line up with the view.
            if (gamePLAY && extra.foreOverSky && forePMAP && buildPMAP) {
                Rect s = body.rect, d = body.rect, clip = viewRECT;
                mainLEVEL.CopyTempSprite(forePMAP, buildPMAP, nullptr, &s, &d, &clip, 1, -1,
                                         nullptr, nullptr, 0, 0, 0, 0, nullptr, 1);
            }
        }
    }
    // The strip comes after the sky objects so that it hides them, and the tree comes after the
    // strip.
    if (gamePLAY && extra.stripKind == 3) {
        DrawBackStripFade();
        if (sky.fourLayers && TREE.on && forePMAP) {
            const Frame* frame = CurrentFrame(TREE);
            if (frame) {
                CopySky(forePMAP, frame->frameRect, treeAt, 0, nullptr, GetPixMapAlpha(forePMAP));
                // Lays the saved background over the tree using the tree's tint, with the frame in
                // forePMAP as mask so that only the tree's shape is affected.
                if (TREE.tint.a > 0 && skyTempPMAP && buildPMAP)
                    CopySpriteRGB(skyTempPMAP, buildPMAP, forePMAP, &treeSaved, &treeAt, &mainRECT,
                                  16, -1, nullptr, &TREE.tint, 0, 0, 0, &frame->frameRect, nullptr,
                                  nullptr);
            }
        }
    }
    if (gamePLAY && extra.stripKind == 4)
        DrawEndWater(1);
    // Puts the saved strip back over the stars and SUNMOON sprites, masked by the strip picture.
    // It is needed only with fourLayers, since otherwise none of them were drawn over it.
    // stripDrawn also guarantees that the three pixmaps exist and that the rectangles were filled
    // in.
    if (gamePLAY && sky.fourLayers && stripDrawn)
        CopySprite(skyTempPMAP, buildPMAP, backStripPMAP, &savedAt, &saved, &mainRECT, 16, -1,
                   nullptr, nullptr, 0, 0, 0, &savedAt);
}
