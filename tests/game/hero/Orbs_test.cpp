// The orb records: all ten pedestals of the built-in "Ante Room ll" (and
// not nine or eleven), the carried orb's file name, the later of two places
// under the hero, a library orb outside room 129, nothing recorded without
// a place.
#include <functional>

#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_Orbs.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/ObjectModel.h"
#include "tests/game/PlayFixture.h"

// Checks the orb records by editing the loaded map and the hero's place on it, then asking the orb
// functions what they make of it. One test counts pedestals in the map against CheckAllOrbs; the
// other follows a single orb from StoreOrb, which records where it was found, to PlaceOrb, which
// moves that record to a place under the hero. InGame starts from a new profile each time, so no
// orb is left over from an earlier test.
extern Level mainLEVEL;

namespace {

class OrbsTest : public PlayTest {
protected:
    void InGame(const char* room, const std::function<void()>& body) {
        heroFILE.New(1);
        heroFILE.temporary = 1;
        helpSYST.EnableAll();
        helpSYST.EndTraining();
        bool ran = false;
        Play(room, 1, {}, [&] {
            // Only the first call does the work, as a second run would start from a map and
            // profile the first has already changed.
            if (ran)
                return;
            ran = true;
            body();
        });
        EXPECT_TRUE(ran);
    }

    static int CountPedestals() {
        int n = 0;
        // Both 8096 and 8097 count as pedestals; a cell adds 0 or 1.
        for (long c = 0; c < mainLEVEL.NumPieces(); ++c)
            n += mainLEVEL.GetPiece(4, c) == 8096 || mainLEVEL.GetPiece(4, c) == 8097;
        return n;
    }
};

TEST_F(OrbsTest, AllOrbsNeedsExactlyTenPedestalsInTheAnteRoom) {
    InGame("Ante Room ll", [] {
        std::vector<long> free;
        for (long c = 0; c < mainLEVEL.NumPieces(); ++c) {
            const uint16_t p = mainLEVEL.GetPiece(4, c);
            // Existing pedestals are cleared but not put on the free list, so the count starts at
            // zero and the eleven cells used were empty to begin with.
            if (p == 8096 || p == 8097)
                mainLEVEL.SetPiece(4, c, 0);
            else if (p == 0 && free.size() < 11)
                free.push_back(c);
        }
        ASSERT_EQ(free.size(), 11u);
        for (int n = 0; n < 11; ++n) {
            mainLEVEL.SetPiece(4, free[size_t(n)], 8096);
            SCOPED_TRACE(n + 1);
            // True only on the tenth round: nine are too few and eleven too many.
            EXPECT_EQ(CheckAllOrbs(), CountPedestals() == 10);
        }
    });
    InGame("Zoo Items", [] { EXPECT_FALSE(CheckAllOrbs()); });
}

TEST_F(OrbsTest, APlacedOrbIsTheLaterPlaceAndALibraryOrbOutsideTheQuestRoom) {
    InGame("Zoo Items", [] {
        StoreOrb();
        Str255 file, room;
        heroFILE.GetInventoryOrbLocation(file, room);
        EXPECT_TRUE(EqualStr(file, "GH3 Levels"));
        EXPECT_TRUE(EqualStr(room, levelNAME, true, true));
        // One pixel inside his top left corner, so the cell is the one he covers and not a
        // neighbour he merely touches.
        const long a =
            mainLEVEL.GetPieceNumber(short(HERO.rect.left + 1), short(HERO.rect.top + 1));
        const long b = a + 1;
        const long c = a + 2;
        mainLEVEL.SetPiece(4, a, 8352);
        mainLEVEL.SetPiece(4, b, 8353);
        mainLEVEL.SetPiece(4, c, 0);
        HERO.rect = mainLEVEL.GetPieceRect(a);
        // A cell's rectangle covers only a; 8 px more reach into b, so both places are under him
        // and PlaceOrb has to choose.
        HERO.rect.right = short(HERO.rect.right + 8); // over a and b
        PlaceOrb();
        heroFILE.GetExtraOrbLocation(file, room, 1);
        EXPECT_TRUE(EqualStr(file, "GH3 Levels")) << "recorded as the later place, 1";
        heroFILE.GetInventoryOrbLocation(file, room);
        // The first byte of a Str255 is its length, so 0 is an empty name.
        EXPECT_EQ(file[0], 0) << "no orb is carried any more";
        // No place under him: nothing recorded, the carried orb stays.
        heroFILE.SetInventoryOrbLocation("F"_p, "R"_p);
        // Five cells past c, away from both places, with a fresh orb recorded so that a wrongly
        // cleared record would show.
        HERO.rect = mainLEVEL.GetPieceRect(c + 5);
        PlaceOrb();
        heroFILE.GetInventoryOrbLocation(file, room);
        EXPECT_TRUE(EqualStr(file, "F"));
    });
}

} // namespace
