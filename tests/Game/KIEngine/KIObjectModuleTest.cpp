// An object's script modules: the asset's "KIModule" calls start when the
// object is made, their ids join the object's list, a second instance of a
// one-per-object script is refused, and a module that ends leaves the list.

#include "../PlayerTestSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "csl/CSLModule.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int32 kSecondPeasantHouse = 102002;

class KIObjectModuleTest : public CBundledGameTest {
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        World()->SetWorldSize(64, 64);
        m_AI = m_Engine->GetKIControlEngine();
        for (int32 player = 0; player < 30; ++player)
            ASSERT_TRUE(m_AI->StartKIControl(player));
    }
    CHandle* Make(int32 guid, int32 player, int32 x)
    {
        const CFixedVector3 at(4096 * x + 2048, 0, 4096 * 8 + 2048);
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", player, &at, 0, guid, 0, 0));
    }
    std::vector<std::string> Names(const CHandle* object) const
    {
        std::vector<std::string> names;
        for (int32 id : object->m_KIModules) {
            CKIModule* module = m_AI->FindModule(id);
            names.push_back(module && module->GetModule() ? module->GetModule()->GetModuleName().GetString() : "?");
        }
        return names;
    }
    CKIControlEngine* m_AI = nullptr;
};

TEST_F(KIObjectModuleTest, AnObjectsModulesStartWithItAndAreKeptInItsList)
{
    CHandle* house = Make(kSecondPeasantHouse, 0, 8);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(Names(house), (std::vector<std::string>{"Houseupkeep", "Housewatch"}));
    for (int32 id : house->m_KIModules) {
        CKIModule* module = m_AI->FindModule(id);
        EXPECT_EQ(module->m_HID, house->m_ID);
        EXPECT_EQ(module->GetPlayerID(), 0);
        // An object's module runs until it sleeps.
        EXPECT_EQ(module->m_TickMode, 0);
    }
    EXPECT_EQ(*m_AI->FindModule(house->m_KIModules.back())->GetStack(), (std::vector<int32>{1, 2}));

    // One instance per object; another object gets its own.
    EXPECT_EQ(m_AI->StartKIModuleFromString("HouseUpkeep()", 0, house->m_ID), -1);
    CHandle* other = Make(kSecondPeasantHouse, 0, 20);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->m_KIModules.size(), 2u);

    // A module that goes leaves its object's list.
    const int32 first = house->m_KIModules.front();
    m_AI->ReleaseModule(m_AI->FindModule(first));
    EXPECT_EQ(Names(house), (std::vector<std::string>{"Housewatch"}));
}

TEST_F(KIObjectModuleTest, ObjectModulesSleepAndATypeChangeInterruptSparesNone)
{
    CHandle* house = Make(kSecondPeasantHouse, 0, 8);
    ASSERT_NE(house, nullptr);
    m_AI->Tick();
    for (int32 id : house->m_KIModules)
        EXPECT_EQ(m_AI->FindModule(id)->m_RunState, CKIModule::RUN_ASLEEP);
    // Neither script is interruptable: the notice changes nothing.
    house->NotifyKIModules(CKIControlEngine::kInterruptGUIDChange);
    for (int32 id : house->m_KIModules)
        EXPECT_EQ(m_AI->FindModule(id)->m_RunState, CKIModule::RUN_ASLEEP);
    EXPECT_FALSE(m_AI->IsModuleInterruptable(house->m_KIModules.front()));
}

} // namespace

#include "Game/KIEngine/KIProfile.h"

namespace
{

TEST_F(KIObjectModuleTest, AProfileBindingTakesTheProfilesRelations)
{
    CKIProfile profile;
    EXPECT_FALSE(profile.SetProfile(3, 12345, false));
    EXPECT_EQ(profile.m_ProfileGUID, 12345);
    EXPECT_EQ(profile.m_ThirdPartyData, nullptr);
    ASSERT_TRUE(profile.SetProfile(1, 30002, false));
    EXPECT_EQ(profile.m_PlayerID, 1);
    EXPECT_NE(profile.m_ThirdPartyData, nullptr);
    for (const auto& [guid, kind] : profile.m_Relations) {
        EXPECT_GE(kind, 0);
        EXPECT_LE(kind, 5);
        EXPECT_EQ(profile.GetRelation(guid), kind);
    }
    EXPECT_EQ(profile.GetRelation(-77), 0);
    // A refresh binds again with what it holds.
    const auto relations = profile.m_Relations;
    profile.m_Relations.clear();
    profile.Refresh();
    EXPECT_EQ(profile.m_Relations, relations);
}

} // namespace

namespace
{

// What a stop leaves of an object's modules: removal, owner change and
// refresh end them (the last two start the asset's modules afresh), a type
// change keeps them for the interrupt that follows.
TEST_F(KIObjectModuleTest, ModulesStopWithTheirObjectExceptOnATypeChange)
{
    enum EAction { REMOVE, OWNER, REFRESH, TYPE };
    struct SCase {
        const char* m_Name;
        EAction m_Action;
        bool m_OldRun;
        size_t m_After;
    };
    const SCase cases[] = {
        {"removal", REMOVE, false, 0u},
        {"owner change", OWNER, false, 2u},
        {"refresh", REFRESH, false, 2u},
        {"type change", TYPE, true, 2u},
    };
    int32 x = 4;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CHandle* house = Make(kSecondPeasantHouse, 0, x);
        x += 12;
        ASSERT_NE(house, nullptr);
        const std::vector<int32> old(house->m_KIModules.begin(), house->m_KIModules.end());
        ASSERT_EQ(old.size(), 2u);
        // The modules sleep once ticked; modules started afresh run.
        m_AI->Tick();
        for (int32 id : old)
            ASSERT_EQ(m_AI->FindModule(id)->m_RunState, CKIModule::RUN_ASLEEP);
        const int32 before = m_AI->GetModuleCount();
        switch (c.m_Action) {
        case REMOVE:
            house->Remove();
            house = nullptr;
            break;
        case OWNER:
            house->ChangeOwner(1, 0);
            break;
        case REFRESH:
            house->RefreshAssetData();
            break;
        case TYPE:
            // Down to the first-level house, whose asset names no module.
            ASSERT_NE(house->ChangeGUID(false, 102001, false, false), 0);
            break;
        }
        EXPECT_EQ(m_AI->GetModuleCount(), before - 2 + static_cast<int32>(c.m_After));
        if (!house) {
            for (int32 id : old)
                EXPECT_EQ(m_AI->FindModule(id), nullptr);
            continue;
        }
        EXPECT_EQ(Names(house), (std::vector<std::string>{"Houseupkeep", "Housewatch"}));
        for (int32 id : house->m_KIModules) {
            const CKIModule* module = m_AI->FindModule(id);
            EXPECT_EQ(module->GetPlayerID(), house->m_PlayerID);
            EXPECT_EQ(module->m_HID, house->m_ID);
            EXPECT_EQ(module->m_RunState, c.m_OldRun ? CKIModule::RUN_ASLEEP : CKIModule::RUN_RUNNING);
        }
    }
}

} // namespace

namespace
{

// While a new game's level is set up, player objects' starts wait (one entry
// per object, however often asked, the last mode kept); after the hand-over
// every start is immediate again.
TEST_F(KIObjectModuleTest, HeldStartsWaitForTheLevelStartOncePerObject)
{
    m_AI->HoldObjectStarts();
    CHandle* house = Make(kSecondPeasantHouse, 0, 8);
    ASSERT_NE(house, nullptr);
    EXPECT_TRUE(house->m_KIModules.empty());
    EXPECT_TRUE(m_AI->HoldObjectStart(0, house->m_ID, 3));
    EXPECT_FALSE(m_AI->HoldObjectStart(30, house->m_ID, 3));

    const std::vector<std::pair<int32, int32>> held = m_AI->TakeHeldObjectStarts();
    EXPECT_EQ(held, (std::vector<std::pair<int32, int32>>{{house->m_ID, 3}}));
    EXPECT_TRUE(m_AI->TakeHeldObjectStarts().empty());
    EXPECT_FALSE(m_AI->HoldObjectStart(0, house->m_ID, 1));
    house->StartKIModules(held.front().second);
    EXPECT_EQ(Names(house), (std::vector<std::string>{"Houseupkeep", "Housewatch"}));
    CHandle* later = Make(kSecondPeasantHouse, 0, 16);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(Names(later), (std::vector<std::string>{"Houseupkeep", "Housewatch"}));
}

} // namespace

#include <fstream>

namespace
{

// The type-change queries by start text, with scripts of each tag beside
// the bundled ones.
class KIGUIDChangeTest : public CBundledGameTest {
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        std::ofstream("data/ai/Fresh.csl") << "[StartOnGUIDChangeIfNotRunning]\nmodule Fresh(n)\n{\n"
                                              "    _Sleep(100000)\n}\n";
        std::ofstream("data/ai/Plain.csl") << "module Plain()\n{\n    _Sleep(100000)\n}\n";
        World()->SetWorldSize(64, 64);
        m_AI = m_Engine->GetKIControlEngine();
        ASSERT_TRUE(m_AI->StartKIControl(0));
    }
    CHandle* Make(int32 guid, int32 x)
    {
        const CFixedVector3 at(4096 * x + 2048, 0, 4096 * 8 + 2048);
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", 0, &at, 0, guid, 0, 0));
    }
    CKIControlEngine* m_AI = nullptr;
};

TEST_F(KIGUIDChangeTest, TheQueriesFindTheScriptByItsStartTextAndItsTag)
{
    CHandle* house = Make(102001, 8);
    ASSERT_NE(house, nullptr);
    // The house's own start script, which asks for no start on a change.
    ASSERT_EQ(house->m_KIModules.size(), 1u);
    EXPECT_FALSE(m_AI->HasStartOnGUIDChange("Ambient_House()"));
    struct SCase {
        const char* m_Text;
        bool m_Has;
        bool m_Should;
    };
    const SCase cases[] = {
        {"HouseUpkeep()", true, false},  {"houseupkeep", true, false}, {"HOUSEWATCH(1, 2)", true, false},
        {"Fresh(3)", false, true},       {"fresh", false, true},       {"Plain()", false, false},
        {"Missing()", false, false},     {"(HouseUpkeep)", false, false}, {"", false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Text);
        EXPECT_EQ(m_AI->HasStartOnGUIDChange(c.m_Text), c.m_Has);
        EXPECT_EQ(m_AI->ShouldStartOnGUIDChange(house, c.m_Text), c.m_Should);
        EXPECT_FALSE(m_AI->ShouldStartOnGUIDChange(nullptr, c.m_Text));
    }
    // Not while a module of the script runs on the object; again once it is gone.
    const int32 fresh = m_AI->StartKIModuleFromString("Fresh(3)", 0, house->m_ID);
    ASSERT_GT(fresh, 0);
    m_AI->Tick();
    EXPECT_FALSE(m_AI->ShouldStartOnGUIDChange(house, "Fresh(3)"));
    EXPECT_TRUE(m_AI->ShouldStartOnGUIDChange(Make(102001, 20), "Fresh(3)"));
    m_AI->ReleaseModule(m_AI->FindModule(fresh));
    EXPECT_TRUE(m_AI->ShouldStartOnGUIDChange(house, "Fresh(3)"));
}

TEST_F(KIGUIDChangeTest, AnUpgradeStartsTheNewTypesScriptsThatAskForIt)
{
    CHandle* house = Make(102001, 8);
    ASSERT_NE(house, nullptr);
    ASSERT_NE(house->ChangeGUID(false, 102002, false, false), 0);
    std::vector<std::string> names;
    for (int32 id : house->m_KIModules) {
        CKIModule* module = m_AI->FindModule(id);
        ASSERT_NE(module, nullptr);
        names.push_back(module->GetModule()->GetModuleName().GetString());
        EXPECT_EQ(module->m_HID, house->m_ID);
    }
    // The first type's start script stays; the new type's two follow it.
    EXPECT_EQ(names, (std::vector<std::string>{"Ambient_house", "Houseupkeep", "Housewatch"}));
}

} // namespace
