/*
 * Defines the storage behind the frame sets and picture rectangles that the rest of the game reads
 * as globals. The frame list is expanded several times with different macros: once to define the
 * arrays, once to register them, and elsewhere to number them, so sizes, order and numbers come
 * from one source. SetupFrames is the entry point; it registers the sets first and then writes the
 * constant rectangles group by group. The rectangles hold zeros until it has run, so drawing that
 * uses them has to come after it.
 */
#include "game/model/GH3_Frames.h"

#include "engine/core/QN_StrClasses.h"
#include "engine/core/QN_Strings.h"
#include "game/model/ObjectModel.h"

// Each list entry becomes one array definition here. The header expands the same entries to extern
// declarations, so a changed count in the list reaches both together.
#define GH3_FRAME(name, count) Frame name[count];
#define GH3_FRAME2(name, rows, columns) Frame name[rows][columns];
#include "game/model/GH3_FrameList.h"
#undef GH3_FRAME
#undef GH3_FRAME2

// The layout files and every stored object name these 358 sets by number.
static_assert(kFrameSetCount == 358, "the frame list must hold the 358 registered sets");

Frame* frameLIST[kFrameSetCount];
int16_t curFrame = 0;

Rect buttonPICT[3];
Rect scrollArrowPICT;
Rect checkboxPICT[2];
Rect miniorbPICT;
Rect mainSkillPICT[4];
Rect radioPICT[2];
Rect logoPICT;
Rect propslowPICT[8];
Rect propfastPICT[8];
Rect hullMaskPICT[2];
Rect headPICT[5];
Rect headturnPICT[6];
Rect headlookPICT[3];
Rect eggPICT;
Rect starsPICT[3];
Rect headrollPICT;
Rect headupPICT;
Rect facePICT;
Rect configKeyRECT[9];
Rect heroColorRECT[4];
Rect skillPICT[4];
Rect itemPICT[9];
Rect doormaskPICT;
Rect doormaskUpPICT;
Rect lifePICT;
Rect scorePICT;
Rect sunmoonPICT;
Rect pausedPICT;
Rect starPICT[3];
Rect alertPICT[3];
Rect batPICT;

namespace {

// RegisterFrameArray with the global's own name, made once per array.
template <class A> void Register(A& frames, const char* name) {
    // The array arrives by reference, so A keeps its full extent and a two-dimensional set is
    // passed on with its rows and columns intact.
    RegisterFrameArray(frames, PStr(name));
}

// The order of these calls decides which number each set gets. GH3_FrameIds.h numbers its enum
// from the same list, so an entry inserted in the middle shifts the number of each later set.
void RegisterFrameSets() {
#define GH3_FRAME(name, count) Register(name, #name);
#define GH3_FRAME2(name, rows, columns) Register(name, #name);
#include "game/model/GH3_FrameList.h"
#undef GH3_FRAME
#undef GH3_FRAME2
}

// N is deduced from both arguments, so a table with too many or too few rows does not compile
// instead of leaving rectangles unset.
template <size_t N> void SetRects(Rect (&rects)[N], const Rect (&values)[N]) {
    for (size_t i = 0; i < N; ++i)
        rects[i] = values[i];
}

void SetInterfaceRects() {
    // Three touching pieces of one button: columns 112-128, 128-136 and 136-152, giving two pieces
    // 16 pixels wide around one of 8.
    SetRects(buttonPICT, {{0, 112, 32, 128}, {0, 128, 32, 136}, {0, 136, 32, 152}});
    scrollArrowPICT = {36, 136, 48, 152};
    SetRects(checkboxPICT, {{0, 152, 16, 168}, {16, 152, 32, 168}});
    miniorbPICT = {32, 152, 48, 168};
    SetRects(mainSkillPICT,
             {{48, 16, 64, 72}, {0, 16, 16, 96}, {16, 16, 32, 112}, {32, 16, 48, 96}});
    SetRects(radioPICT, {{0, 96, 16, 112}, {32, 96, 48, 112}});
    logoPICT = {64, 0, 178, 274};
}

void SetHeroRects() {
    // Cells of 28 by 8 pixels numbered down the first column, then down the second: index 3 is at
    // top 120, left 264, and index 4 starts again at top 96, left 292. propfastPICT uses the same
    // order.
    SetRects(propslowPICT, {{96, 264, 104, 292},
                            {104, 264, 112, 292},
                            {112, 264, 120, 292},
                            {120, 264, 128, 292},
                            {96, 292, 104, 320},
                            {104, 292, 112, 320},
                            {112, 292, 120, 320},
                            {120, 292, 128, 320}});
    SetRects(propfastPICT, {{64, 264, 72, 292},
                            {72, 264, 80, 292},
                            {80, 264, 88, 292},
                            {88, 264, 96, 292},
                            {64, 292, 72, 320},
                            {72, 292, 80, 320},
                            {80, 292, 88, 320},
                            {88, 292, 96, 320}});
    SetRects(hullMaskPICT, {{328, 340, 404, 596}, {404, 340, 480, 596}});
    SetRects(headPICT, {{0, 284, 12, 296},
                        {12, 284, 24, 296},
                        {24, 284, 36, 296},
                        {36, 260, 48, 272},
                        {92, 300, 104, 312}});
    // Numbered row by row, unlike the propeller cells: index 1 is to the right of index 0, and
    // index 2 starts the next row.
    SetRects(headturnPICT, {{0, 248, 12, 260},
                            {0, 260, 12, 272},
                            {12, 248, 24, 260},
                            {12, 260, 24, 272},
                            {24, 248, 36, 260},
                            {24, 260, 36, 272}});
    SetRects(headlookPICT, {{0, 272, 12, 284}, {12, 272, 24, 284}, {24, 272, 36, 284}});
    eggPICT = {36, 284, 48, 296};
    SetRects(starsPICT, {{92, 252, 104, 268}, {92, 268, 104, 284}, {92, 284, 104, 300}});
    headrollPICT = {36, 248, 48, 260};
    headupPICT = {84, 56, 96, 68};
    facePICT = {84, 68, 100, 84};
}

void SetConfigRects() {
    SetRects(configKeyRECT, {{148, 112, 180, 144},
                             {148, 176, 180, 208},
                             {116, 144, 148, 176},
                             {148, 144, 180, 176},
                             {96, 92, 128, 124},
                             {96, 196, 128, 228},
                             {200, 196, 232, 292},
                             {148, 288, 180, 352},
                             {200, 60, 232, 124}});
    // The order is not left to right: index 3 is the leftmost box, at 272, and index 0 follows it
    // at 296.
    SetRects(heroColorRECT,
             {{32, 296, 48, 312}, {32, 320, 48, 336}, {32, 344, 48, 360}, {32, 272, 48, 288}});
}

void SetOtherRects() {
    SetRects(
        skillPICT,
        {{464, 304, 480, 352}, {464, 352, 480, 400}, {464, 400, 480, 448}, {464, 448, 480, 496}});
    // Nine cells 16 pixels wide, continuing the row where skillPICT ends, at 496.
    SetRects(itemPICT, {{464, 496, 480, 512},
                        {464, 512, 480, 528},
                        {464, 528, 480, 544},
                        {464, 544, 480, 560},
                        {464, 560, 480, 576},
                        {464, 576, 480, 592},
                        {464, 592, 480, 608},
                        {464, 608, 480, 624},
                        {464, 624, 480, 640}});
    doormaskPICT = {134, 596, 222, 630};
    doormaskUpPICT = {46, 596, 134, 630};
    lifePICT = {448, 292, 464, 308};
    scorePICT = {424, 320, 448, 344};
    sunmoonPICT = {432, 304, 448, 320};
    pausedPICT = {376, 112, 412, 242};
    SetRects(starPICT, {{0, 256, 12, 268}, {12, 256, 24, 268}, {24, 256, 36, 268}});
    SetRects(alertPICT, {{408, 312, 432, 632}, {432, 312, 456, 632}, {456, 312, 480, 632}});
    batPICT = {408, 276, 440, 312};
}

void SetFireplaceRects() {
    // Columns 56 pixels wide and 144 high, with the source between its two rippled copies. The
    // side pieces run right to left: index 1 starts at 168 and index 0 at 224.
    FPLACE.rippleSource = {0, 56, 144, 112};
    FPLACE.rippled[0] = {0, 0, 144, 56};
    FPLACE.rippled[1] = {0, 112, 144, 168};
    FPLACE.frontRect = {144, 0, 208, 160};
    FPLACE.sideRects[0] = {0, 224, 144, 280};
    FPLACE.sideRects[1] = {0, 168, 144, 224};
}

// In bar coordinates; SetupStatusBar moves them onto the screen.
void SetStatusBarRects() {
    // A reference, so the assignments land in the global. They overwrite whatever is there, so
    // running this after SetupStatusBar would put the rectangles back in bar coordinates.
    StatusBar& s = statusBAR;
    s.nameRect = {0, 0, 40, 120};
    s.skillRect = {4, 120, 20, 168};
    s.rocksRect = {20, 188, 36, 224};
    s.healthRect = {4, 218, 20, 314};
    s.scoreRect = {20, 124, 36, 168};
    s.livesRect = {4, 180, 20, 212};
    s.elixirsRect = {20, 228, 36, 264};
    s.warpsRect = {20, 304, 36, 336};
    s.keysRect = {20, 268, 36, 300};
    s.bombsRect = {4, 360, 20, 396};
    s.gasRect = {4, 320, 20, 356};
    s.timeRect = {20, 340, 36, 400};
    SetRects(s.powerRects,
             {{4, 540, 36, 564}, {4, 564, 36, 588}, {4, 588, 36, 612}, {4, 612, 36, 636}});
    s.weaponRect = {4, 518, 36, 538};
    // The four cells touch but differ in width: 24, 28, 24 and 25 pixels.
    SetRects(s.armorRects,
             {{4, 408, 40, 432}, {4, 432, 40, 460}, {4, 460, 40, 484}, {4, 484, 40, 509}});
}

} // namespace

void SetupFrames() {
    RegisterFrameSets();
    SetInterfaceRects();
    SetHeroRects();
    SetConfigRects();
    SetOtherRects();
    SetFireplaceRects();
    SetStatusBarRects();
}
