// Game-state tags: the preset a game was set up from, the name of a deposit
// group by its resource, and the winner of the game end.

#include "tests/menus/TextTagWorldTest.h"
#include "tests/data/PropertyDataTestSupport.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/text/TextEngine.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TextTagProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using texttagtest::Narrow;

class TextTagGameStateTest : public CTextTagWorldTest
{
protected:
    void SetUp() override
    {
        CTextTagWorldTest::SetUp();
        Player(0)->m_Name = CZQStringW(u"Alice");
        Player(1)->m_Name = CZQStringW(u"Bob");
        m_SavedParameters = g_GameCreateParameters;
    }
    void TearDown() override
    {
        g_GameCreateParameters = m_SavedParameters;
        CTextTagWorldTest::TearDown();
    }

    CGameCreateParameters m_SavedParameters;
};

// A GUI balancing of the test's own for the time of one test.
class CScopedGUIBalancing
{
public:
    explicit CScopedGUIBalancing(const std::string& groups)
        : m_Container(std::make_unique<CPropertyDataContainer>(nullptr, false)), m_Saved(g_pGUIBalancing)
    {
        ReadGroups(*m_Container, "<GUIBalancing>" + groups + "</GUIBalancing>");
        g_pGUIBalancing = m_Container->GetGUIBalancing();
    }
    ~CScopedGUIBalancing() { g_pGUIBalancing = m_Saved; }
    CScopedGUIBalancing(const CScopedGUIBalancing&) = delete;
    CScopedGUIBalancing& operator=(const CScopedGUIBalancing&) = delete;

private:
    std::unique_ptr<CPropertyDataContainer> m_Container;
    CPropertyDataGUIBalancing* m_Saved;
};
} // namespace

// A preset game names the preset record it was set up from (its variation
// + 3: "Easy" at -3 up to "Custom" at 6); other games and indices outside
// the list name nothing.
TEST_F(TextTagGameStateTest, PlayerTagsTheSelectedPresetOfAPresetGame)
{
    ASSERT_NE(g_pBalancing, nullptr);
    auto& texts = m_GUI.m_Texts.m_Texts;
    for (int32 record = 0; record < 10; ++record) {
        const int32 name = g_pBalancing->GetEndlessGamePreset(record)->m_Name;
        if (name > 0)
            texts[static_cast<uint32>(name)] = "preset record " + std::to_string(record);
    }
    struct SCase {
        int32 m_GameType;
        int32 m_Variation;
        int32 m_Record; // -1: nothing
    };
    const SCase cases[] = {
        {5, 0, 3}, {5, 3, 6}, {5, 5, 8}, {5, -3, 0}, {5, 6, 9}, // the list's ends
        {5, 7, -1}, {5, -4, -1},                                // outside it
        {0, 2, -1}, {4, 2, -1}, {6, 0, -1},                     // not a preset game
    };
    for (const SCase& c : cases) {
        g_GameCreateParameters.m_GameType = c.m_GameType;
        g_GameCreateParameters.m_GameTypeVariation = c.m_Variation;
        std::string expected;
        if (c.m_Record >= 0) {
            ASSERT_GT(g_pBalancing->GetEndlessGamePreset(c.m_Record)->m_Name, 0) << c.m_Record;
            expected = "preset record " + std::to_string(c.m_Record);
        }
        EXPECT_EQ(Expand(u"[SELECTED_PRESET]"), expected) << c.m_GameType << " " << c.m_Variation;
    }
}

// An object of a deposit group's GUID is named by the resource that the snap
// record of its deposit keeps; without a record, or without an icon for the
// kind, it keeps its own name. Other objects and a GUID given as a number
// never look at a record.
TEST_F(TextTagGameStateTest, PlayerTagsGUIDNAMEOfADepositGroupNamesItsResource)
{
    const CScopedGUIBalancing gui("<ResourceIconGUID><Stone>700</Stone><Coal>703</Coal></ResourceIconGUID>");
    ASSERT_NE(g_pGUIBalancing, nullptr);
    ASSERT_EQ(g_pGUIBalancing->GetResourceIconGUID(3), 703);
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[600] = "Deposit";
    texts[609] = "Mountain deposit";
    texts[700] = "Stone";
    texts[703] = "Coal";
    texts[static_cast<uint32>(kHouse)] = "House";
    CHandle* object = MakeNear(kHouse, 0, Warehouse(1, 0), -6, -6);
    ASSERT_NE(object, nullptr);
    World()->SelectByHID(object->m_ID);
    EXPECT_EQ(Expand(u"[GUIDNAME]"), "House");
    const int32 own = object->m_GUID;
    ASSERT_EQ(World()->GetIntValues(object->m_ID), nullptr);
    object->m_GUID = 600;
    EXPECT_EQ(Expand(u"[GUIDNAME]"), "Deposit") << "no record at all";
    object->m_GUID = own;

    CGOPManager::IntValueTable& record = World()->GetOrCreateIntValues(object->m_ID);
    record.clear();
    record.Set(0, 3);
    EXPECT_EQ(Expand(u"[GUIDNAME]"), "House") << "only the deposit groups";

    struct SCase {
        int32 m_GUID;
        bool m_HasKind;
        int32 m_Kind;
        const char* m_Name;
    };
    const SCase cases[] = {
        {600, true, 3, "Coal"},
        {609, true, 3, "Coal"},
        {600, false, 0, "Stone"},           // a record without its kind: kind 0
        {600, true, 1, "Deposit"},          // no icon for that kind
        {609, true, 9, "Mountain deposit"}, // a kind outside the table
        {609, true, -1, "Mountain deposit"},
    };
    for (const SCase& c : cases) {
        object->m_GUID = c.m_GUID;
        CGOPManager::IntValueTable& values = World()->GetOrCreateIntValues(object->m_ID);
        values.clear();
        values.Set(1, 5000);
        if (c.m_HasKind)
            values.Set(0, c.m_Kind);
        EXPECT_EQ(Expand(u"[GUIDNAME]"), c.m_Name) << c.m_GUID << " " << c.m_Kind;
    }
    // A number or the context GUID is a GUID without an object.
    World()->GetOrCreateIntValues(object->m_ID).Set(0, 3);
    object->m_GUID = 600;
    EXPECT_EQ(Expand(u"[GUIDNAME]"), "Coal");
    // The object under the info-layer tooltip is named the same way.
    ASSERT_EQ(g_GameEngine, m_Engine.get());
    m_Engine->m_HoverHID = object->m_ID;
    EXPECT_EQ(Expand(u"[GUIDNAME infolayertooltip]"), "Coal");
    m_Engine->m_HoverHID = Warehouse(1, 0);
    texts[static_cast<uint32>(Object(Warehouse(1, 0))->m_GUID)] = "Warehouse";
    EXPECT_EQ(Expand(u"[GUIDNAME infolayertooltip]"), "Warehouse");
    m_Engine->m_HoverHID = -1;
    EXPECT_EQ(Expand(u"[GUIDNAME 600]"), "Deposit");
    CTextFormat format;
    TagContext::SetGUID(format, 600);
    EXPECT_EQ(Expand(u"[GUIDNAME]", format), "Deposit");
    object->m_GUID = own;
    World()->ClearSelection();
    EXPECT_EQ(Expand(u"[GUIDNAME]"), "");
}

// The winner is the player whose victory the game end carried out; a
// defeat names none, and a victory refused to a player that has lost keeps
// the earlier winner. A victory without a quest names no reason: nothing, but handled.
TEST_F(TextTagGameStateTest, QuestTagsTheWinnerOfTheGameEnd)
{
    EXPECT_EQ(m_Engine->GetWinner(), -1);
    EXPECT_EQ(Expand(u"[VICTORYPLAYERNAME]"), "");
    m_Engine->SetGameEnd(2, CGameEngine::GAMEEND_LOST, 0);
    EXPECT_EQ(Expand(u"[VICTORYPLAYERNAME]"), "") << "a defeat";

    m_Engine->SetGameEnd(1, CGameEngine::GAMEEND_WON, 0);
    EXPECT_EQ(m_Engine->GetWinner(), 1);
    EXPECT_EQ(Expand(u"[VICTORYPLAYERNAME]"), "Bob");
    ASSERT_EQ(Player(0)->m_GameEndStatus, CGameEngine::GAMEEND_LOST) << "the winner's rival lost";
    m_Engine->SetGameEnd(0, CGameEngine::GAMEEND_WON, 0);
    EXPECT_EQ(Expand(u"[VICTORYPLAYERNAME]"), "Bob") << "a refused victory";
    EXPECT_EQ(Expand(u"won by [VICTORYPLAYERNAME]!"), "won by Bob!");

    EXPECT_EQ(Expand(u"[VICTORYREASON]"), "");
    CZQStringW plain;
    EXPECT_TRUE(m_GUI.m_Texts.ExpandTags(u"[VICTORYREASON]", CTextFormat(), plain));
    EXPECT_EQ(Narrow(plain), "") << "handled: the tag text does not stay";
}
