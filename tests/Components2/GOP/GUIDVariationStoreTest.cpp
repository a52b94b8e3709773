/*
 * Checks that CGUIDManager keeps one variation for each name it is asked for, builds it on the
 * first request and forgets it on Clear. The store is one object shared by the whole process, so
 * the fixture empties it before and after each test. The tests rewrite a file with another number
 * of "shoot" dummies, and CountDummies then tells which content a variation was read from.
 */
#include "Components2/GOP/GUIDVariation.h"

#include "GUIDVariationFixture.h"

#include <gtest/gtest.h>

using namespace VariationFixture;

namespace {

class GUIDVariationStoreTest : public ::testing::Test {
protected:
    void SetUp() override { CGUIDManager::GetInstance().Clear(); }
    // Runs before m_Folder is destroyed, so the store is emptied while the files still exist.
    void TearDown() override { CGUIDManager::GetInstance().Clear(); }

    CZQString Name(const std::string& base) const { return CZQString((m_Folder / (base + ".cfg")).string().c_str()); }
    // Writes "shoot01" up to the count, replacing an earlier file of that name: a count of 3 gives
    // shoot01, shoot02 and shoot03.
    void WriteDummies(const std::string& base, int32 count)
    {
        CIfoBuilder builder;
        for (int32 i = 0; i < count; ++i)
            builder.Dummy(FormatDummyName("shoot", i, -1).GetString());
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(builder.Write(m_Folder / (base + ".ifo")));
    }

    CTempFolder m_Folder;
};

} // namespace

TEST_F(GUIDVariationStoreTest, OneVariationPerNameLoadedOnce)
{
    CGUIDManager& store = CGUIDManager::GetInstance();
    WriteDummies("house", 1);
    CGUIDVariation* first = store.GetVariation(Name("house"));
    ASSERT_NE(first, nullptr);
    // A later request neither builds nor reads again.
    WriteDummies("house", 3);
    EXPECT_EQ(store.GetVariation(Name("house")), first);
    EXPECT_EQ(store.CreateVariation(Name("house")), first);
    // The file holds three dummies by now, so 1 shows that the first reading was kept.
    EXPECT_EQ(first->CountDummies("shoot", -1), 1);
    EXPECT_EQ(store.GetCount(), 1);
}

TEST_F(GUIDVariationStoreTest, NamesDifferingInCaseAreDifferentVariations)
{
    CGUIDManager& store = CGUIDManager::GetInstance();
    WriteDummies("house", 2);
    const CZQString lower = Name("house");
    std::string upper = lower.GetString();
    // "house.cfg" is 9 characters long, so this replaces just the five letters of the base name;
    // folder and extension stay as they were.
    upper.replace(upper.size() - 9, 5, "HOUSE");
    CGUIDVariation* a = store.GetVariation(lower);
    CGUIDVariation* b = store.GetVariation(CZQString(upper.c_str()));
    EXPECT_NE(a, b);
    EXPECT_EQ(store.GetCount(), 2);
    // Both read the same file, each keeping the name it was asked for.
    EXPECT_EQ(b->CountDummies("shoot", -1), 2);
    EXPECT_EQ(b->GetConfigurationName(), CZQString(upper.c_str()));
}

TEST_F(GUIDVariationStoreTest, MissingFilesStillGiveOneKeptVariation)
{
    CGUIDManager& store = CGUIDManager::GetInstance();
    CGUIDVariation* missing = store.GetVariation(Name("nowhere"));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->GetIntersectBoxes().empty());
    EXPECT_EQ(store.GetVariation(Name("nowhere")), missing);
    // A name without ".cfg" gets its entry too, which makes two with the missing one.
    CGUIDVariation* plain = store.GetVariation(CZQString("data/graphics/nature/rock_01.gr2"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(store.GetCount(), 2);
}

TEST_F(GUIDVariationStoreTest, ClearEmptiesAndTheNextRequestBuildsAgain)
{
    CGUIDManager& store = CGUIDManager::GetInstance();
    WriteDummies("house", 1);
    store.GetVariation(Name("house"));
    store.GetVariation(Name("barn"));
    store.Clear();
    EXPECT_EQ(store.GetCount(), 0);
    WriteDummies("house", 4);
    CGUIDVariation* fresh = store.GetVariation(Name("house"));
    ASSERT_NE(fresh, nullptr);
    // The address isn't compared with the earlier one, since freed memory may be handed out again.
    // The 4 dummies show that the file was read anew.
    EXPECT_EQ(fresh->CountDummies("shoot", -1), 4);
    EXPECT_EQ(store.GetCount(), 1);
}
