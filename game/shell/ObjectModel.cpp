// The game's global objects. Their order here is the order of the sprite
// list: keep every sprite global of the game in this file.
#include "game/shell/ObjectModel.h"

#include "game/shell/GH3_StandIns.h"

// C++ constructs the globals of one source file from top to bottom, which is why the order of
// these definitions counts; between source files it promises no order.
Hero HERO;
Hero heroSTART;
Hero TAVRIN;
SpriteGH MORGRATH;
ItemGH _ITEM[kItems];
Weapon _WEAP[kWeapons];
Henchman _HENCH[kHenchmen];
Boss _BOSS[kBosses];
SpriteGH _LIFT[kLifts];
SpriteGH WINCH;
SpriteGH trainMARK;
SpriteGH exitMARK;
SpriteGH statARMOR[kArmorIcons];
SpriteGH statPOW;
Generator _GENER[kGenerators];
Spark _SPARK[kSparks];
ChopInfo CHOP;
Fireplace FPLACE;
SkyInfo skyINFO[kSkyInfos];
FreeSprite CHAND;
FreeSprite swingBLADE;
FreeSprite CATAPULT;
FreeSprite cataBOWL;
FreeSprite freeCHOP;
FreeSprite _ROPE[kRopes];
SlaveGang SLAVES;
StatusBar statusBAR;
SpriteGH TREE;
HelpSystem helpSYST;
Str31 levelNAME = {0};
uint16_t levelNUM = 0;
MainScreen mainSCREEN;
GameScreen gameSCREEN;
EndScreen endSCREEN;

LinkedList<Stopper*> stopLIST("( unnamed list )"_p);

// ResetGameObjects neither reads nor changes these counts: it goes through whole arrays, whatever
// number is set here.
int8_t itemNum = 0;
int8_t weapNum = 0;
int8_t henchNum = 0;
int8_t bossNum = 0;
int8_t liftNum = 0;
int8_t generNum = 0;
int16_t sparkNum = 0;
int8_t ropeNum = 0;

namespace {

// Works on the SpriteGH part only, so it also serves the derived types; heroes and items add their
// own fields through the helpers below, while henchmen and bosses get just this part.
void ClearKeptSpriteFields(SpriteGH& s) {
    s.fadeDir = 0;
    s.fadeDelay = 0;
    s.momentum.Reset();
    s.targetV = s.targetH = 0;
    s.probeRect = Rect{0, 0, 0, 0};
    s.itemStepD = 0;
}

void ClearKeptHeroFields(Hero& hero) {
    ClearKeptSpriteFields(hero);
    hero.footH = 0;
    hero.walkDir = 0;
    hero.dizzyAlpha = 0;
    hero.ropeGrabH = 0;
}

void ClearKeptItemFields(ItemGH& item) {
    ClearKeptSpriteFields(item);
    // Zeroes the first element alone; the rest of the old text stays in the array.
    item.noteText[0] = 0;
    item.bobSpeed = item.bobLimit = item.bobOffset = 0;
    item.bobDelay = 0;
}

void ClearKeptGeneratorFields(Generator& generator) {
    generator.area = Rect{0, 0, 0, 0};
    generator.facing = 0;
    generator.ratFlag = 0;
    generator.delayA = generator.delayB = 0;
}

void ClearKeptFreeSpriteFields(FreeSprite& f) {
    f.hitRect = f.clipRect = f.drawClip = Rect{0, 0, 0, 0};
    f.quad = f.saveQuad = f.drawQuad = FreeRect();
}

} // namespace

// Clears selected fields in place: nothing is constructed again, and a field not named here or in
// the helpers keeps its old value.
void ResetGameObjects() {
    for (Hero* hero : {&HERO, &heroSTART, &TAVRIN})
        ClearKeptHeroFields(*hero);
    ClearKeptSpriteFields(MORGRATH);
    ClearKeptSpriteFields(trainMARK);
    ClearKeptSpriteFields(exitMARK);
    ClearKeptSpriteFields(WINCH);
    for (SpriteGH& icon : statARMOR)
        ClearKeptSpriteFields(icon);
    ClearKeptSpriteFields(statPOW);
    ClearKeptSpriteFields(TREE);
    for (ItemGH& item : _ITEM)
        ClearKeptItemFields(item);
    for (Henchman& hench : _HENCH)
        ClearKeptSpriteFields(hench);
    for (Boss& boss : _BOSS)
        ClearKeptSpriteFields(boss);
    for (SpriteGH& lift : _LIFT)
        ClearKeptSpriteFields(lift);
    for (Generator& generator : _GENER)
        ClearKeptGeneratorFields(generator);
    // The ropes are listed by index instead of looped over, so a change to kRopes must be matched
    // here.
    for (FreeSprite* f :
         {&CHAND, &swingBLADE, &CATAPULT, &cataBOWL, &freeCHOP, &_ROPE[0], &_ROPE[1]})
        ClearKeptFreeSpriteFields(*f);
    // Walks the list with the shared curSPRITE as its cursor and leaves it null, so a caller that
    // is itself stepping through curSPRITE would lose its place.
    for (curSPRITE = firstSPRITE; curSPRITE; curSPRITE = curSPRITE->next) {
        curSPRITE->nextAction = 0;
        curSPRITE->stateWord10 = 0;
    }
}
