// The key bindings a profile keeps: copied out of layout 0 of the key table
// for the listed key functions, and entered again when the profile becomes
// current.

#include "online/PlayerProfiles.h"
#include "online/ProfileFile.h"
#include "online/ProfileKeyBindings.h"

#include "app/KeyFunctionTable.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"

#include "tests/data/PropertyDataTestSupport.h"
#include "tests/online/OnlineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

std::string El(const std::string& name, const std::string& body) { return "<" + name + ">" + body + "</" + name + ">"; }

std::string Item(const char* function, bool async, bool console)
{
    return El("Item", El("Function", function) + El("AsyncKey", async ? "1" : "0") +
                          El("ConsoleBinding", console ? "1" : "0") + El("MenuText", "100"));
}

CKeyFunction Binding(const char* name, const char* keys, bool async = true, bool console = false)
{
    CKeyFunction binding;
    binding.FunctionName = name;
    binding.KeyDef = CKeyDef(CZQString(keys));
    binding.AsyncFunction = async;
    binding.ConsoleFunction = console;
    return binding;
}

class PlayerProfileKeyBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedBalancing = g_pGUIBalancing;
        m_Balancing = std::make_unique<CPropertyDataContainer>(nullptr, false);
        // Listed: KD_ALPHA (program), /quicksave (console), KD_UNBOUND; not
        // listed: KD_NEITHER (no flag) and an item without a function.
        ReadGroups(*m_Balancing,
                   El("GUIBalancing", El("OptionsKeyFunction", Item("KD_ALPHA", true, false) + Item("/quicksave", false, true) +
                                                                   Item("KD_UNBOUND", true, false) +
                                                                   Item("KD_NEITHER", false, false) + Item("", true, true))));
        g_pGUIBalancing = m_Balancing->GetGUIBalancing();
        ASSERT_NE(g_pGUIBalancing, nullptr);
        ASSERT_EQ(g_pGUIBalancing->GetOptionsKeyFunctions().size(), 5u);
    }
    void TearDown() override { g_pGUIBalancing = m_SavedBalancing; }

    CPropertyDataGUIBalancing* m_SavedBalancing = nullptr;
    std::unique_ptr<CPropertyDataContainer> m_Balancing;
};

} // namespace

TEST_F(PlayerProfileKeyBindingsTest, StoringTakesTheBoundListedFunctionsInListOrderAndMarksTheProfile)
{
    CKeyFunctionTable table;
    table.SetKeyFunction(Binding("/quicksave", "F5", false, true), 0);
    table.SetKeyFunction(Binding("KD_ALPHA", "CONTROL S"), 0);
    table.SetKeyFunction(Binding("KD_NEITHER", "F7"), 0);
    table.SetKeyFunction(Binding("KD_NOT_LISTED", "F8"), 0);
    // Another layout is not the program's.
    table.SetKeyFunction(Binding("KD_UNBOUND", "F9"), 1);
    CPlayerProfile profile;
    profile.m_KeyboardLayout.push_back({CZQString("KD_OLD"), CZQString("@1")});

    StoreKeyBindingsInProfile(&profile);

    ASSERT_EQ(profile.m_KeyboardLayout.size(), 2u);
    EXPECT_EQ(profile.m_KeyboardLayout[0].m_Function, CZQString("KD_ALPHA"));
    EXPECT_EQ(profile.m_KeyboardLayout[1].m_Function, CZQString("/quicksave"));
    CKeyDef key;
    ASSERT_TRUE(ProfileTextToKey(profile.m_KeyboardLayout[0].m_Binding, key));
    EXPECT_TRUE(CKeyDef::Matches(key, CKeyDef(CZQString("CONTROL S"))));
    EXPECT_TRUE(profile.m_Unsaved);
    EXPECT_TRUE(profile.m_OnlineChange);

    // Without a key table nothing is known, and nothing is dropped.
    CPlayerProfile other;
    other.m_KeyboardLayout.push_back({CZQString("KD_ALPHA"), CZQString("@31")});
    {
        // The table above stays the program's only while it lives; a second
        // one takes over and goes.
        CKeyFunctionTable scratch;
    }
    ASSERT_EQ(CKeyFunctionTable::GetInstance(), nullptr);
    StoreKeyBindingsInProfile(&other);
    EXPECT_EQ(other.m_KeyboardLayout.size(), 1u);
    EXPECT_FALSE(other.m_Unsaved);
}

TEST_F(PlayerProfileKeyBindingsTest, TheKeyTextComesBackAsTheSameKeysAndATextOfNoKeyIsRefused)
{
    for (const char* keys : {"F5", "CONTROL S", "SHIFT CONTROL A", "@4711"}) {
        const CKeyDef original {CZQString(keys)};
        CKeyDef back;
        ASSERT_TRUE(ProfileTextToKey(KeyToProfileText(original), back)) << keys;
        EXPECT_TRUE(CKeyDef::Matches(original, back)) << keys;
        EXPECT_EQ(back.GetKeyCount(), original.GetKeyCount()) << keys;
    }
    CKeyDef key {CZQString("F5")};
    EXPECT_FALSE(ProfileTextToKey(CZQString(""), key));
    EXPECT_EQ(key.GetKeyCount(), 0);
}

TEST_F(PlayerProfileKeyBindingsTest, SelectingAProfileEntersItsBindingsIntoTheProgramLayout)
{
    COnlineTempFolder folder;
    CKeyFunctionTable table;
    // The defaults: KD_ALPHA on F2, KD_OTHER on CONTROL S.
    table.SetKeyFunction(Binding("KD_ALPHA", "F2"), 0);
    table.SetKeyFunction(Binding("KD_OTHER", "CONTROL S"), 0);

    CPlayerProfiles profiles(nullptr);
    profiles.SetProfilesFolder(folder.Path());
    const int32 plain = profiles.CreateProfile();
    const int32 custom = profiles.CreateProfile();
    CPlayerProfile* profile = profiles.FindProfile(custom);
    ASSERT_NE(profile, nullptr);
    profile->m_KeyboardLayout = {{CZQString("KD_ALPHA"), KeyToProfileText(CKeyDef(CZQString("CONTROL S")))},
                                 {CZQString("/quicksave"), KeyToProfileText(CKeyDef(CZQString("F5")))},
                                 {CZQString("KD_BROKEN"), CZQString("")}};
    // Through the file, as a later run reads it.
    UpdateProfileAuthenticationCode(profile);
    ASSERT_TRUE(profiles.SaveProfile(custom));
    ASSERT_TRUE(profiles.SaveProfile(plain));
    CPlayerProfiles later(nullptr);
    later.SetProfilesFolder(folder.Path());
    ASSERT_TRUE(later.Load());

    ASSERT_TRUE(later.SelectProfile(plain));
    CKeyDef key;
    ASSERT_TRUE(GetActionKeyDef("KD_ALPHA", key));
    EXPECT_TRUE(CKeyDef::Matches(key, CKeyDef(CZQString("F2"))));

    ASSERT_TRUE(later.SelectProfile(custom));
    ASSERT_TRUE(GetActionKeyDef("KD_ALPHA", key));
    EXPECT_TRUE(CKeyDef::Matches(key, CKeyDef(CZQString("CONTROL S"))));
    // The key moved: its former function has none now.
    EXPECT_FALSE(GetActionKeyDef("KD_OTHER", key));
    EXPECT_EQ(key.GetKeyCount(), 0);
    // A console line keeps its item's kind: no program key function.
    const CKeyFunction* console = table.GetLayout(0)->FindByName("/quicksave");
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(console->ConsoleFunction);
    EXPECT_FALSE(console->AsyncFunction);
    EXPECT_FALSE(GetActionKeyDef("/quicksave", key));
    EXPECT_EQ(table.GetLayout(0)->FindByName("KD_BROKEN"), nullptr);
    EXPECT_FALSE(IsActionKeyActive("KD_ALPHA", 0));
}
