/*
 * Checks the link between a holder and its weapon, which is kept on both sides: the holder's
 * weapon pointer and the weapon's master sprite. Linking sets both, while unlinking or resetting
 * the holder clears both.
 */
#include <gtest/gtest.h>

#include "game/model/ObjectModel.h"
#include "tests/game/GameFixtures.h"

namespace {

TEST(ObjectModelWeapons, HasWeaponById) {
    SpriteGH holder;
    Weapon sword;
    sword.action = 320;
    EXPECT_EQ(holder.HasWeapon(0), nullptr);
    holder.LinkWeapon(&sword);
    // An id of 0 or below matches whatever is held; a positive one must equal the weapon's action,
    // here 320.
    const struct {
        int16_t id;
        Weapon* expected;
    } cases[] = {{0, &sword}, {-5, &sword}, {320, &sword}, {321, nullptr}, {1, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(holder.HasWeapon(c.id), c.expected) << c.id;
}

TEST(ObjectModelWeapons, LinkToAHeldWeaponChangesNothing) {
    SpriteGH first;
    SpriteGH second;
    Weapon mace;
    first.LinkWeapon(&mace);
    second.LinkWeapon(&mace);
    EXPECT_EQ(mace.MasterSprite(), &first);
    EXPECT_EQ(first.weapon, &mace);
    EXPECT_EQ(second.weapon, nullptr);
}

TEST(ObjectModelWeapons, ResetOfAHolderLeavesItsWeaponLoose) {
    ScopedGameLevel level(Rect{0, 0, 440, 640});
    SpriteGH holder;
    Weapon knife;
    holder.LinkWeapon(&knife);
    // If the weapon kept its master, it would count as held and the link to another holder below
    // would change nothing.
    holder.Reset();
    EXPECT_EQ(holder.weapon, nullptr);
    EXPECT_EQ(knife.MasterSprite(), nullptr);
    // Loose again, it can be taken up.
    SpriteGH other;
    other.LinkWeapon(&knife);
    EXPECT_EQ(knife.MasterSprite(), &other);
    other.UnlinkWeapon();
    EXPECT_EQ(knife.MasterSprite(), nullptr);
    EXPECT_EQ(other.weapon, nullptr);
}

} // namespace
