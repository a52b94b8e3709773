// The ambient population's native family on the bundled map: island 1's
// real grid with three units (one a child) and two event owners, every
// function from a table of cases per family, the wait with and without a
// unit, the weighted pick, the feedback animation, the point near objects,
// the purchase order, and the bundled emitter scripts through the level
// start and the game's ticks.

#include "KIEngineTestSupport.h"

#include "Game/EventManager.h"
#include "Game/FeedbackGridManager.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/KIEngine/KIModuleEngine.h"
#include "csl/CSLModule.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "engine/base/FixedPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{

// Object types, one event kind and the size of a tile as the bundled map and its balancing data
// have them. The tests place things in fractions and multiples of kTile, for instance 2048 for
// half a tile; a change in the bundled data means that these numbers and the expected results
// below have to follow.
constexpr int32 kMarketplace = 107001;
constexpr int32 kChapel = 107002;
constexpr int32 kHouse = 102001;
constexpr int32 kCitizen = 105010;
constexpr int32 kWoman = 105011;
constexpr int32 kBoy = 105012;
constexpr int32 kWalker = 105002;
constexpr int32 kTalk = 1;
constexpr int64 kTile = 4096;

// Looks in the feedback table first, then in the world table, because the tests also call world
// functions such as CreateObjectOnGround. An unknown name marks the test as failed but does not
// stop it; the caller goes on with id 0.
int32 IdOf(const char* name)
{
    for (const auto* table : {&GetKIAPIFeedbackFunctionTable(), &GetKIAPIWorldFunctionTable()})
        for (const CKIAPIFunctionInfo& info : *table)
            if (std::string(info.m_Name) == name)
                return info.m_Id;
    ADD_FAILURE() << "no function " << name;
    return 0;
}

// Compares without regard to case. The length is checked first, as the comparison runs over the
// whole prefix and would read past the end of a shorter name. A null module simply does not match.
bool NameStarts(CKIModule* module, const char* prefix)
{
    if (!module || !module->GetModule())
        return false;
    const std::string name = module->GetModule()->GetModuleName().GetString();
    const std::string wanted = prefix;
    return name.size() >= wanted.size() &&
           std::equal(wanted.begin(), wanted.end(), name.begin(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

// The bundled map with its ambient scripts stopped, a probe module of
// player 0 on the market place, and three units near the first house.
class KIFeedbackNativeTest : public CBundledMapFixture {
protected:
    // The order matters: the scripts are written before the map starts, the ambient scripts are
    // stopped before any unit is made so that they can not claim one, and the probe module exists
    // before the first Call, which runs in its name.
    void SetUp() override
    {
        CBundledMapFixture::SetUp();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement. Probe supplies three variables that natives can write through references, and
        // its endless sleep keeps the module in place for the whole test.
        std::ofstream("data/ai/Probe.csl")
            << "module Probe()\n{\n    var x\n    var y\n    var z\n    while (1)\n    {\n        _Sleep(100000)\n    }\n}\n";
        // Pushes the event's id before it waits and the wait's result afterwards. A list of one
        // entry therefore means that the script is still waiting, a list of two that it has gone
        // on.
        std::ofstream("data/ai/Waiter.csl")
            << "module Waiter(emitter, kind, timeout)\n{\n    var l\n    var id\n    l = _CreateList()\n"
               "    id = _CreateAmbientEvent(emitter, kind)\n    _ListPushBack(l, id)\n"
               "    _ListPushBack(l, _StartAmbientEventAndWaitTimeout(emitter, id, timeout))\n"
               "    _Sleep(1000000)\n}\n";
        CGameEngine* engine = StartBundledMap(m_Link);
        ASSERT_NE(engine, nullptr);
        m_World = engine->GetWorldManager();
        m_AI = engine->GetKIControlEngine();
        StopAmbientScripts();
        m_Market = FirstOf(kMarketplace);
        m_Chapel = FirstOf(kChapel);
        m_House = FirstOf(kHouse);
        ASSERT_NE(m_Market, nullptr);
        ASSERT_NE(m_Chapel, nullptr);
        ASSERT_NE(m_House, nullptr);
        // The module stands on the market place, so natives that work on the calling module's
        // object or island find the market and island 1.
        m_Module = m_AI->FindModule(m_AI->StartKIModuleFromString("Probe()", 0, m_Market->m_ID));
        ASSERT_NE(m_Module, nullptr);
        ASSERT_NE(Grid(), nullptr);
        // Three units within a tile of the market place; the boy is the child.
        const int32 x = static_cast<int32>(m_Market->m_Position.m_x);
        const int32 z = static_cast<int32>(m_Market->m_Position.m_z + 3 * kTile);
        for (const int32 guid : {kCitizen, kWoman, kBoy}) {
            // The number of units made so far serves as the step: offsets 0, 2048 and 4096, so the
            // three stand half a tile apart.
            const int32 hid = Call("CreateObjectOnGround", {0, guid, x + static_cast<int32>(m_Units.size()) * 2048, z, 0});
            CHandle* unit = GetHandleByHID(hid, m_World);
            ASSERT_NE(unit, nullptr);
            // A peasant, very happy, whatever its creation gave it.
            EXPECT_EQ(Call("RemoveAmbientUnit", {hid, 0, 0}), -1);
            EXPECT_EQ(Call("AddAmbientUnit", {hid, 7, 5}), -1);
            ASSERT_NE(Grid()->FindUnit(hid), nullptr);
            m_Units.push_back(unit);
        }
        // The second owner: a plain walker far west of the units.
        m_Far = GetHandleByHID(Call("CreateObjectOnGround", {15, kWalker, static_cast<int32>(20 * kTile),
                                                             static_cast<int32>(34 * kTile), 0}),
                               m_World);
        ASSERT_NE(m_Far, nullptr);
    }
    // The balancing data is shared and was changed in place, so each touched entry gets its saved
    // copy back; otherwise one test's weights or radii would leak into the next. This happens
    // before the base class takes its setup down.
    void TearDown() override
    {
        for (auto& saved : m_SavedData)
            *const_cast<FeedbackEventDataEntry*>(g_pFeedbackBalancing->GetFeedbackEventData(saved.first)) = saved.second;
        CBundledMapFixture::TearDown();
    }
    void StopAmbientScripts()
    {
        // Collected first and released afterwards: releasing a module removes it from the table
        // this loop walks through, which would invalidate the loop's position.
        std::vector<CKIModule*> stop;
        for (const auto& [id, module] : m_AI->GetStartedModules())
            if (NameStarts(module, "Ambient_") || NameStarts(module, "Emitter_") || NameStarts(module, "Resident_"))
                stop.push_back(module);
        for (CKIModule* module : stop)
            m_AI->ReleaseModule(module);
    }
    CFeedbackGrid* Grid() const { return m_World->GetIsland(1)->GetFeedbackGrid(); }
    // Gives write access to a balancing entry and keeps a copy from the first access. Later calls
    // for the same kind leave that copy alone, since by then the entry may already hold the test's
    // own values. The kind must exist in the table, as the entry is read without a check.
    FeedbackEventDataEntry& Data(int32 kind)
    {
        auto* entry = const_cast<FeedbackEventDataEntry*>(g_pFeedbackBalancing->GetFeedbackEventData(kind));
        if (!m_SavedData.count(kind))
            m_SavedData[kind] = *entry;
        return *entry;
    }
    // Runs a native as a script would: arguments on the stack, one result in their place. The -77
    // at the bottom exposes a native that takes too much or too little. For CreateAmbientEvent the
    // stack goes from {-77, market, 1} to {-77, id}; any other size or bottom value fails the
    // test. Without a module given, the probe module is the caller.
    int32 Call(const char* name, std::vector<int32> args, CKIModule* module = nullptr)
    {
        CScriptStack stack{-77};
        stack.insert(stack.end(), args.begin(), args.end());
        EXPECT_TRUE(CKIAPI::Dispatch(module ? module : m_Module, IdOf(name), static_cast<int32>(args.size()), false,
                                     stack))
            << name;
        EXPECT_EQ(stack.size(), 2u) << name;
        EXPECT_EQ(stack.front(), -77) << name;
        return stack.back();
    }
    // Natives with several results write them through variable references passed as plain
    // integers. Ref makes such a reference for the probe module; Var and SetVar read and preset
    // the variable behind it.
    int32 Ref(const char* name) { return VariableReference(m_Module, name); }
    int32 Var(const char* name) { return VariableValue(m_Module, name); }
    void SetVar(const char* name, int32 value) { m_Module->WriteVariable(Ref(name), value); }
    // Walks the object ids upwards from 1 and skips those without an object, so the answer is the
    // match with the lowest id, or null.
    CHandle* FirstOf(int32 guid)
    {
        for (int32 hid = 1; hid < m_World->PeekNextObjectID(); ++hid)
            if (CHandle* object = GetHandleByHID(hid, m_World); object && object->m_GUID == guid)
                return object;
        return nullptr;
    }
    // The index before a draw whose value modulo n is r.
    int32 IndexDrawing(uint32 n, uint32 r) const
    {
        for (int32 i = 0; i < 1000; ++i)
            if (RandomTableAt(static_cast<uint32>(i + 1)) % n == r)
                return i;
        ADD_FAILURE() << "no draw " << r << " mod " << n;
        return 0;
    }
    void TickGame(int32 ticks)
    {
        for (int32 i = 0; i < ticks; ++i)
            m_Engine->SimulateTick();
    }
    // Returns a copy, so a list taken before some ticks does not change with them. A missing list
    // gives {-999}, which can not be confused with an empty one.
    std::vector<int32> ListOf(int32 player, int32 listId) const
    {
        CKIAPI* api = m_AI->GetModuleEngine(player)->GetAPI();
        std::vector<int32>* list = api ? api->GetList(listId) : nullptr;
        return list ? *list : std::vector<int32>{-999};
    }
    // The id the player's next list gets: other scripts (the city's economy)
    // make lists of their own meanwhile.
    int32 NextListID(int32 player) const
    {
        CKIAPI* api = m_AI->GetModuleEngine(player)->GetAPI();
        int32 id = 1;
        while (api && api->GetList(id))
            ++id;
        return id;
    }

    CRecordingMainControl m_Link;
    CWorldManager* m_World = nullptr;
    CKIControlEngine* m_AI = nullptr;
    CKIModule* m_Module = nullptr;
    CHandle* m_Market = nullptr;
    CHandle* m_Chapel = nullptr;
    CHandle* m_House = nullptr;
    CHandle* m_Far = nullptr;
    std::vector<CHandle*> m_Units;
    // Event kind to the entry as it was before the test's first change; TearDown writes these
    // back.
    std::map<int32, FeedbackEventDataEntry> m_SavedData;
};

// One call with its expected result. Many tables mix setters and getters, so their rows work on
// shared state and must stay in order.
struct SCase {
    const char* m_Name;
    std::vector<int32> m_Args;
    int32 m_Result;
};

TEST_F(KIFeedbackNativeTest, EventsAreMadeInTheIslandsGridAndEndedThere)
{
    const int32 market = m_Market->m_ID;
    struct Made {
        const char* m_Name;
        std::vector<int32> m_Args;
        bool m_Static;
        int32 m_Modificator;
    };
    // The variants differ in what they preset: the flagged one and a nonzero value make the event
    // static, and the last one passes its third argument on as the priority modificator.
    const Made made[] = {
        {"CreateAmbientEvent", {market, kTalk}, false, 0},
        {"CreateAmbientEventHere", {market, kTalk}, false, 0},
        {"CreateAmbientEventFlagged", {market, kTalk}, true, 0},
        {"CreateAmbientEventValue", {market, kTalk, 1}, true, 0},
        {"CreateAmbientEventValue", {market, kTalk, 0}, false, 0},
        {"CreateAmbientEventValues", {market, kTalk, 7}, false, 7},
    };
    int32 last = 0;
    for (const Made& c : made) {
        SCOPED_TRACE(c.m_Name);
        const int32 id = Call(c.m_Name, c.m_Args);
        // Starting from 0, this also rules out 0, the value a failed creation returns.
        ASSERT_GT(id, last) << "ids keep increasing";
        last = id;
        CFeedbackEvent* event = Grid()->FindEvent(id);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->m_EventType, kTalk);
        EXPECT_EQ(event->m_IsStatic, c.m_Static);
        EXPECT_EQ(event->m_PriorityModificator, c.m_Modificator);
        EXPECT_EQ(event->m_OwnerHID, market);
        EXPECT_EQ(event->m_Position.m_x, m_Market->m_Position.m_x);
    }
    const size_t events = Grid()->m_GameEvents.size();
    // Kinds outside the table, objects that do not exist, an unknown island and an unknown event
    // id all answer 0, whether the call would have made or ended an event.
    const SCase failures[] = {
        {"CreateAmbientEvent", {market, 36}, 0},       {"CreateAmbientEvent", {market, -1}, 0},
        {"CreateAmbientEventHere", {98765, kTalk}, 0}, {"CreateAmbientEventFlagged", {0, kTalk}, 0},
        {"CreateAmbientEventValue", {market, 40, 1}, 0}, {"CreateAmbientEventValues", {-1, kTalk, 1}, 0},
        {"EndAmbientEvent", {99, last}, 0},            {"EndAmbientEvent", {1, last + 100}, 0},
    };
    for (const SCase& c : failures)
        EXPECT_EQ(Call(c.m_Name, c.m_Args), c.m_Result) << c.m_Name;
    EXPECT_EQ(Grid()->m_GameEvents.size(), events) << "a failure changes nothing";
    EXPECT_EQ(Call("EndAmbientEvent", {1, last}), 1);
    EXPECT_FALSE(Grid()->HasEvent(last));
    // The second end of the same event finds nothing, so a script that ends an event twice does no
    // harm to others.
    EXPECT_EQ(Call("EndAmbientEvent", {1, last}), 0);
}

TEST_F(KIFeedbackNativeTest, UnitValuesAreTheGridsOwnAndFlagsAreTheEventsBlocks)
{
    const int32 a = m_Units[0]->m_ID;
    // Written into the grid's unit directly, as no call in this test sets it; the getter for the
    // second value must then read 12.
    Grid()->FindUnit(a)->m_LastPriority = 12;
    const int32 event = Call("CreateAmbientEvent", {m_Market->m_ID, kTalk});
    // Read the rows as a sequence: state 5 is set and read, then 9; group 4 is set, after which
    // the action for group 4 finds the unit and group 3 finds nobody. The meaning of -1 depends on
    // the function: for setters without a result it is normal, for lookups it means nothing was
    // found.
    const SCase cases[] = {
        {"SetAmbientUnitState", {a, 5}, 1},
        {"GetAmbientUnitValue", {a}, 5},
        {"GetAmbientUnitValue2", {a}, 12},
        {"SetAmbientUnitState", {a, 9}, 1},
        {"GetAmbientUnitValue", {a}, 9},
        {"SetAmbientUnitGroup", {a, 4}, -1},
        {"GetAmbientUnitGroup", {a}, 4},
        {"AmbientUnitAction", {kTalk, 4}, a},
        {"AmbientUnitAction", {kTalk, 3}, -1},
        {"AmbientUnitAction", {36, 4}, -1},
        {"GetAmbientUnitFlag", {event}, 0},
        {"SetAmbientUnitFlag", {event}, -1},
        {"GetAmbientUnitFlag", {event}, 1},
        {"ClearAmbientUnitFlag", {event}, -1},
        {"GetAmbientUnitFlag", {event}, 0},
        {"GetAmbientUnitFlag", {event + 50}, 0},
        // An object on the island that is no unit, and objects that are none.
        {"GetAmbientUnitValue", {m_Market->m_ID}, -1},
        {"GetAmbientUnitValue", {98765}, 0},
        {"GetAmbientUnitGroup", {98765}, -1},
        {"SetAmbientUnitState", {m_Market->m_ID, 3}, 0},
        {"SetAmbientUnitState", {98765, 3}, 0},
        {"GetAmbientCellValue", {98765}, 3},
        {"GetUnitLinkValue", {a}, -1},
        {"SetUnitLinkValue", {a, 12}, -1},
        {"GetUnitLinkValue", {a}, 12},
        {"GetUnitLinkValue", {m_Market->m_ID}, -1},
        {"GetHomeDailyRoutineTimer", {m_Market->m_ID}, 0},
        {"GetHomeDailyRoutineTimer", {98765}, 0},
        {"PickIndividualFeedback", {98765, kTalk}, -1},
        {"PickIndividualFeedback", {a, 36}, -1},
        {"FindObjectInSteps", {0, 0, 4096, 30}, 0},
        {"FindNearestObjectOfPlayer", {0, 0, 4096, -1}, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Call(c.m_Name, c.m_Args), c.m_Result) << c.m_Name << " " << c.m_Args.front();
    // The state set through the native is the unit's priority in the grid itself, with no second
    // copy that could drift away from it.
    EXPECT_EQ(Grid()->FindUnit(a)->m_Priority, 9);
    // The flag of a module without object (or island) reads 0, sets nothing.
    CKIModule* loose = m_AI->FindModule(m_AI->StartKIModuleFromString("Probe()", 0, -1));
    ASSERT_NE(loose, nullptr);
    // The setter gives its usual -1 here too, so the result does not show that nothing was set;
    // the grid is asked directly below.
    EXPECT_EQ(Call("SetAmbientUnitFlag", {event}, loose), -1);
    EXPECT_EQ(Call("GetAmbientUnitFlag", {event}, loose), 0);
    EXPECT_FALSE(Grid()->IsEventBlocked(event));
    EXPECT_EQ(Call("AmbientUnitAction", {kTalk, 4}, loose), -1);
    // The cell around the chapel counts a public building: index 2 first.
    EXPECT_EQ(Call("GetAmbientCellValue", {m_Chapel->m_ID}), 2);
    EXPECT_EQ(Call("GetIslandGridValue", {static_cast<int32>(m_Chapel->m_Position.m_x),
                                          static_cast<int32>(m_Chapel->m_Position.m_z), 2}),
              1);
    // A resident walks from its house: the house's level's routine timer.
    EXPECT_EQ(Call("FindObjectInSteps", {static_cast<int32>(m_House->m_Position.m_x),
                                         static_cast<int32>(m_House->m_Position.m_z), 4096, 0}),
              m_House->m_ID)
        << "a residence (category 3) in the last pass";
    // The search starts at the walker's own position, so a radius of a quarter tile is enough.
    // Player 15 owns the walker; the row with player -1 above found nothing.
    EXPECT_EQ(Call("FindNearestObjectOfPlayer", {static_cast<int32>(m_Far->m_Position.m_x),
                                                 static_cast<int32>(m_Far->m_Position.m_z), 1024, 15}),
              m_Far->m_ID);
}

TEST_F(KIFeedbackNativeTest, TheBalancingDataIsReadByKindLevelAndSatisfaction)
{
    const int32 x = Ref("x");
    const int32 y = Ref("y");
    // An item of -1 asks for the kind's own duration, 8000, while items 0 and 1 have 3000 and
    // 2000. The bad rows sit right at the edges, such as kind 36 and item 2, and also far outside,
    // such as INT32_MIN, so that a check of one bound alone would be noticed.
    const SCase cases[] = {
        {"GetEventIntervalMax", {kTalk}, 40000},
        {"GetEventIntervalMin", {kTalk}, 20000},
        {"GetEventSearchTimeLimit", {kTalk}, 20000},
        {"GetEventUnitCount", {kTalk}, 1},
        {"GetEventUnitCount", {0}, 4},
        {"GetEventFeedbackDuration", {kTalk, -1}, 8000},
        {"GetEventFeedbackDuration", {kTalk, 0}, 3000},
        {"GetEventFeedbackDuration", {kTalk, 1}, 2000},
        {"PickIndividualFeedbackSequence", {kTalk, 0}, 601},
        {"PickFeedbackSequence", {0}, 601},
        {"PickFeedbackSequence", {2}, 603},
        {"GetMaxSpawnDivisorPerBuilding", {7}, 2},
        {"GetMaxSpawnDivisorPerBuilding", {0}, 1},
        {"GetSpawnInterval", {7}, 30000},
        {"GetGenderDistribution", {10}, 50},
        {"GetChildSpawnLimit", {5}, 3},
        {"GetChildSpawnLimit", {2}, 1},
        {"FindUnitGUID", {kHouse, 2}, kWoman},
        {"FindUnitGUID", {kHouse, 1}, kCitizen},
        {"FindUnitGUID", {kHouse, 3}, 0},
        {"FindUnitGUID", {999999, 1}, 0},
        // Out of range: the failure value, no table read.
        {"GetEventIntervalMax", {36}, 0},
        {"GetEventIntervalMin", {-1}, 0},
        {"GetEventSearchTimeLimit", {1000000}, 0},
        {"GetEventUnitCount", {INT32_MIN}, 0},
        {"GetEventFeedbackDuration", {kTalk, 2}, 0},
        {"GetEventFeedbackDuration", {36, -1}, 0},
        {"PickIndividualFeedbackSequence", {kTalk, 2}, 0},
        {"PickIndividualFeedbackSequence", {-5, 0}, 0},
        {"PickFeedbackSequence", {10}, 0},
        {"PickFeedbackSequence", {-1}, 0},
        {"GetMaxSpawnDivisorPerBuilding", {11}, 0},
        {"GetSpawnInterval", {-1}, 0},
        {"GetGenderDistribution", {100}, 0},
        {"GetChildSpawnLimit", {6}, 0},
        {"GetChildSpawnLimit", {-1}, 0},
        {"PlayIndividualFeedback", {36, 0, x, y}, 0},
        {"PlayIndividualFeedback", {kTalk, 5, x, y}, 0},
        {"GetEventFeedbackRadius", {36, 0, x, y}, 0},
    };
    // Marks set before the loop: the rows with a bad kind or item carry references to x and y, and
    // the marks must survive them.
    SetVar("x", 111);
    SetVar("y", 222);
    for (const SCase& c : cases)
        EXPECT_EQ(Call(c.m_Name, c.m_Args), c.m_Result) << c.m_Name << " " << c.m_Args.front();
    EXPECT_EQ(Var("x"), 111) << "a bad kind or item writes nothing";
    EXPECT_EQ(Var("y"), 222);
    // The radius of an item, else of the kind.
    EXPECT_EQ(Call("GetEventFeedbackRadius", {kTalk, 1, x, y}), 1);
    EXPECT_EQ(std::make_pair(Var("x"), Var("y")), std::make_pair(1, 3));
    Data(kTalk).m_FeedbackRadius = {5, 9};
    EXPECT_EQ(Call("GetEventFeedbackRadius", {kTalk, 7, x, y}), 1);
    EXPECT_EQ(std::make_pair(Var("x"), Var("y")), std::make_pair(5, 9));
    // Two sequences: one draw of the game's table picks one.
    m_Engine->SetRandomIndex(IndexDrawing(2, 1));
    const int32 before = m_Engine->GetRandomIndex();
    EXPECT_EQ(Call("PickFeedbackSequence", {1}), 612);
    EXPECT_EQ(m_Engine->GetRandomIndex(), before + 1);
    EXPECT_EQ(Call("PickFeedbackSequence", {0}), 601);
    // The random index is shared by the game's draws, so an unneeded draw would shift the result
    // of every later one.
    EXPECT_EQ(m_Engine->GetRandomIndex(), before + 1) << "a single sequence draws nothing";
}

TEST_F(KIFeedbackNativeTest, IslandValuesActOnTheModuleIslandsGridAndPlayersUpToTwentyNine)
{
    CKIModule* loose = m_AI->FindModule(m_AI->StartKIModuleFromString("Probe()", 0, -1));
    ASSERT_NE(loose, nullptr);
    CFeedbackGrid* grid = Grid();
    // Taken before any change, because the running map may already have counted some; the
    // expectations are relative to it.
    const int32 animals = grid->m_AnimalCount;
    // The two player functions order their arguments differently: adding takes player, island and
    // value, reading takes island and player, so {2, 1, 5} is read back with {1, 2}. In the child
    // rows 136533 is 100 * 4096 / 3, one child of three as a percentage in fixed point. Its 33 is
    // above the limit of 3 for level 5. An unknown level counts as not reached, an unknown island
    // as reached.
    const SCase cases[] = {
        {"GetIslandAmbientCounter", {}, animals},
        {"AddIslandAmbientCounter", {3}, -1},
        {"GetIslandAmbientCounter", {}, animals + 3},
        {"GetIslandAmbientCounter2", {}, grid->m_GenderDistribution},
        {"AddIslandPlayerAmbientValue", {2, 1, 5}, -1},
        {"GetIslandPlayerAmbientValue", {1, 2}, 5},
        {"AddIslandPlayerAmbientValue", {30, 1, 5}, -1},
        {"GetIslandPlayerAmbientValue", {1, 30}, 0},
        {"AddIslandPlayerAmbientValue", {-1, 1, 5}, -1},
        {"AddIslandPlayerAmbientValue", {2, 99, 5}, -1},
        {"GetIslandPlayerAmbientValue", {99, 2}, 0},
        // One child of three: 136533 >> 12 = 33, at least every limit.
        {"IsChildSpawnLimitReached", {1, 5}, 1},
        {"IsChildSpawnLimitReached", {1, 6}, 0},
        {"IsChildSpawnLimitReached", {1, -1}, 0},
        {"IsChildSpawnLimitReached", {99, 3}, 1},
        {"GetCityFreeCapacity", {1}, -1},
        {"GetCityUsedCapacity", {}, -1},
        {"HasCityEntry", {1, 0}, 0},
        {"GetIslandGridValue", {0, 0, 2}, 0},
        {"GetIslandGridValue", {static_cast<int32>(m_Chapel->m_Position.m_x),
                                static_cast<int32>(m_Chapel->m_Position.m_z), 4}, 0},
        {"NotifyAmbientManager", {5}, -1},
        {"StreetWalkTargets", {m_Units[0]->m_ID, 1, 2, 3, 4}, -1},
        {"SpawnHarbourCrates", {m_Market->m_ID}, -1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Call(c.m_Name, c.m_Args), c.m_Result) << c.m_Name;
    // Read straight from the grid: still the 5 from the one valid call, although several rows
    // tried other players and islands.
    EXPECT_EQ(grid->GetDemonstrationGroupCount(2), 5) << "unknown players and islands changed nothing";
    EXPECT_EQ(grid->m_ChildCount, 1);
    // A module without an object has no island, so the counter reads 0 and adding to it is
    // ignored. The result -1 of the addition looks the same as on success, hence the look at the
    // grid's own count.
    EXPECT_EQ(Call("GetIslandAmbientCounter", {}, loose), 0);
    EXPECT_EQ(Call("AddIslandAmbientCounter", {9}, loose), -1);
    EXPECT_EQ(grid->m_AnimalCount, animals + 3);
    EXPECT_EQ(Call("GetIslandAmbientCounter2", {}, loose), -1) << "without island";

    // Units: added with level and satisfaction, moved with the object, removed.
    const int32 far = m_Far->m_ID;
    // Called from the module without an island, yet it works: the unit's own object decides which
    // grid it joins, not the caller.
    EXPECT_EQ(Call("AddAmbientUnit", {far, 7, 3}, loose), -1);
    ASSERT_NE(grid->FindUnit(far), nullptr);
    EXPECT_EQ(grid->FindUnit(far)->m_Level, 7);
    EXPECT_EQ(grid->FindUnit(far)->m_Moral, 3);
    // Moving the object alone does not tell the grid; the unit's place there follows with
    // UpdateAmbientUnit.
    m_Far->m_Position.m_x += 8 * kTile;
    EXPECT_EQ(Call("UpdateAmbientUnit", {far, 0, 0}), -1);
    EXPECT_EQ(grid->FindUnit(far)->m_Position.m_x, m_Far->m_Position.m_x);
    EXPECT_EQ(Call("RemoveAmbientUnit", {far, 0, 0}), -1);
    EXPECT_EQ(grid->FindUnit(far), nullptr);
    EXPECT_EQ(Call("AddAmbientUnit", {98765, 7, 3}), -1);
    // The far walker was removed again and the unknown object added nothing, which leaves the
    // three units of SetUp.
    EXPECT_EQ(grid->m_Units.size(), 3u);
}

TEST_F(KIFeedbackNativeTest, ScriptsStartForTheirObjectsWithTheirParameters)
{
    // The script is handed the market's object id where the call passed 0, and it runs on that
    // object. The values 1 and -1, tried further down, lead to no object and start nothing.
    const int32 emitter = Call("StartEmitterScript", {0, kTalk, 3000, 0});
    CKIModule* gather = m_AI->FindModule(emitter);
    ASSERT_NE(gather, nullptr);
    EXPECT_TRUE(NameStarts(gather, "Emitter_Gather"));
    EXPECT_EQ(gather->m_HID, m_Market->m_ID);
    EXPECT_EQ(gather->GetPlayerID(), 0);
    EXPECT_EQ(*gather->GetStack(), (std::vector<int32>{m_Market->m_ID, kTalk, 3000, 0}));
    const int32 unit = m_Units[0]->m_ID;
    // The walking unit travels as the first parameter, while the new module itself is tied to the
    // object of the module that made the call.
    const int32 walker = Call("StartFeedbackUnitScript", {unit, 5});
    CKIModule* walk = m_AI->FindModule(walker);
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(NameStarts(walk, "Resident_Walk"));
    EXPECT_EQ(walk->m_HID, m_Market->m_ID) << "the calling module's object";
    EXPECT_EQ(*walk->GetStack(), (std::vector<int32>{unit, 5}));
    // This native answers -1 whether it started something or not, so the start is seen in the
    // number of modules. The newest one has the highest id and is therefore the last entry.
    const size_t before = m_AI->GetStartedModules().size();
    EXPECT_EQ(Call("StartSpawnerScript", {m_House->m_ID, m_House->m_ID}), -1);
    ASSERT_EQ(m_AI->GetStartedModules().size(), before + 1);
    CKIModule* spawn = m_AI->GetStartedModules().rbegin()->second;
    EXPECT_TRUE(NameStarts(spawn, "Resident_Spawn"));
    EXPECT_EQ(spawn->m_HID, m_House->m_ID);
    EXPECT_EQ(*spawn->GetStack(), (std::vector<int32>{m_House->m_ID, m_House->m_ID}));
    // Objects without the groups start nothing.
    const SCase none[] = {
        {"StartEmitterScript", {1, kTalk, 0, 0}, 0},  {"StartEmitterScript", {-1, kTalk, 0, 0}, 0},
        {"StartFeedbackUnitScript", {m_Market->m_ID, 1}, 0}, {"StartFeedbackUnitScript", {98765, 1}, 0},
        {"StartSpawnerScript", {m_Market->m_ID, 1}, -1},
    };
    const size_t all = m_AI->GetStartedModules().size();
    for (const SCase& c : none)
        EXPECT_EQ(Call(c.m_Name, c.m_Args), c.m_Result) << c.m_Name;
    EXPECT_EQ(m_AI->GetStartedModules().size(), all);
}

TEST_F(KIFeedbackNativeTest, AWaitingScriptResumesWithTheUnitThatCameOrWithZeroAfterItsTimeOut)
{
    CEventManager* events = m_Engine->GetEventManager();
    // A unit in the event's cells: handed over at once, the script resumes
    // with its HID (the start's own result is never seen).
    CKIModule* waiter = m_AI->FindModule(m_AI->StartKIModuleFromString(
        ("Waiter(" + std::to_string(m_Market->m_ID) + ", 1, 3000)").c_str(), 0, m_Market->m_ID));
    ASSERT_NE(waiter, nullptr);
    // The hand-over wakes the module at once; it goes on in the next tick.
    TickGame(2);
    std::vector<int32> list = ListOf(0, 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(Grid()->HasEvent(list[0])) << "the event ended with the hand-over";
    const int32 came = list[1];
    // Any of the three units may be taken; which one is not fixed here, just that it is one of
    // them.
    EXPECT_TRUE(came == m_Units[0]->m_ID || came == m_Units[1]->m_ID || came == m_Units[2]->m_ID) << came;
    // The unit keeps the kind of the event it was given, so the assignment lasts beyond the end of
    // the event itself.
    EXPECT_EQ(Grid()->FindUnit(came)->m_AssignedEvent, kTalk);
    EXPECT_EQ(events->GetFeedbackEventCount(), 0u);
    m_AI->ReleaseModule(waiter);

    // Far from every unit: the module sleeps on the awaited entry, the
    // time-out of 3000 wakes it with 0 and the event is gone.
    waiter = m_AI->FindModule(m_AI->StartKIModuleFromString(
        ("Waiter(" + std::to_string(m_Far->m_ID) + ", 1, 3000)").c_str(), 0, m_Far->m_ID));
    ASSERT_NE(waiter, nullptr);
    // One tick carries the script through creating its event and into the wait, so the list holds
    // the event's id and no result yet.
    TickGame(1);
    list = ListOf(0, 2);
    ASSERT_EQ(list.size(), 1u) << "asleep in the wait";
    const int32 id = list[0];
    EXPECT_TRUE(Grid()->HasEvent(id));
    EXPECT_EQ(waiter->m_RunState, CKIModule::RUN_ASLEEP);
    // The low byte of a sleep event id tells which kind of entry in the event manager the module
    // waits for; here it must be the feedback entry and not a plain timer.
    EXPECT_EQ(waiter->m_SleepEventID & 0xFF, CEventManager::KIND_FEEDBACK);
    EXPECT_EQ(events->GetFeedbackEventCount(), 1u);
    const int32 start = m_Engine->GetGameTime();
    int32 ticks = 0;
    // A tick is 100 ms of game time, so the wait should end after about 30 ticks. The limit of 100
    // keeps a wait that does not end from hanging the test.
    while (ListOf(0, 2).size() < 2 && ticks < 100) {
        TickGame(1);
        ++ticks;
    }
    ASSERT_EQ(ListOf(0, 2).size(), 2u);
    EXPECT_EQ(ListOf(0, 2)[1], 0);
    EXPECT_GE(m_Engine->GetGameTime() - start, 3000);
    // Two ticks of slack above the time-out, since the end can be noticed just at a tick's border.
    EXPECT_LE(m_Engine->GetGameTime() - start, 3200);
    EXPECT_FALSE(Grid()->HasEvent(id));
    EXPECT_EQ(events->GetFeedbackEventCount(), 0u);
    m_AI->ReleaseModule(waiter);

    // Without units in the grid nobody sleeps: the script goes on with 0.
    for (CHandle* unit : m_Units)
        Grid()->RemoveUnit(unit->m_ID);
    // Other scripts may have made lists during the ticks above, so the number is asked for now
    // instead of being assumed to be 3.
    const int32 third = NextListID(0);
    waiter = m_AI->FindModule(m_AI->StartKIModuleFromString(
        ("Waiter(" + std::to_string(m_Market->m_ID) + ", 1, 3000)").c_str(), 0, m_Market->m_ID));
    TickGame(1);
    list = ListOf(0, third);
    // Both entries are there after a single tick: the wait returned its 0 without a sleep in
    // between.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], 0);
    EXPECT_EQ(events->GetFeedbackEventCount(), 0u) << "nothing registered";
}

TEST_F(KIFeedbackNativeTest, TheWeightedPickDrawsOnceAndPicksByTheRunningTotal)
{
    // Taken through Data so that the weights written below are undone in TearDown.
    FeedbackEventDataEntry& data = Data(kTalk);
    data.m_IndividualFeedback.assign(3, IndividualFeedbackEntry {});
    // An item keeps one probability for each satisfaction, so the weights have to be written at
    // the unit's own value. It must not be negative, as it is used as an index.
    const int32 satisfaction = Grid()->FindUnit(m_Units[0]->m_ID)->m_Moral;
    ASSERT_GE(satisfaction, 0);
    const int32 probabilities[] = {10, 0, 30};
    for (int32 i = 0; i < 3; ++i)
        data.m_IndividualFeedback[static_cast<size_t>(i)].m_OccurrenceProbability[static_cast<size_t>(satisfaction)] =
            probabilities[i];
    const struct {
        uint32 m_Draw;
        int32 m_Item;
    } picks[] = {{5, 0}, {10, 2}, {9, 0}, {39, 2}};
    // The weights 10, 0 and 30 add up to 40, and the draw is taken modulo that sum. Draws 0 to 9
    // fall to item 0 and 10 to 39 to item 2; item 1 with its zero weight is passed over. The rows
    // 9 and 10 check both sides of the border.
    for (const auto& pick : picks) {
        m_Engine->SetRandomIndex(IndexDrawing(40, pick.m_Draw));
        const int32 before = m_Engine->GetRandomIndex();
        EXPECT_EQ(Call("PickIndividualFeedback", {m_Units[0]->m_ID, kTalk}), pick.m_Item) << pick.m_Draw;
        EXPECT_EQ(m_Engine->GetRandomIndex(), before + 1);
    }
    for (IndividualFeedbackEntry& item : data.m_IndividualFeedback)
        item.m_OccurrenceProbability.fill(0);
    // With a sum of 0 there is nothing to take a remainder by, so the call has to give up before
    // it draws.
    const int32 before = m_Engine->GetRandomIndex();
    EXPECT_EQ(Call("PickIndividualFeedback", {m_Units[0]->m_ID, kTalk}), -1);
    EXPECT_EQ(m_Engine->GetRandomIndex(), before) << "a zero sum draws nothing";
    EXPECT_EQ(Call("PickIndividualFeedback", {m_Market->m_ID, kTalk}), -1) << "no unit";
}

TEST_F(KIFeedbackNativeTest, AnIndividualFeedbackPlaysItsSequenceAndFillsBothReferences)
{
    FeedbackEventDataEntry& data = Data(kTalk);
    // Exactly two items, so that item 2 in the last call lies one past the end.
    data.m_IndividualFeedback.resize(2);
    data.m_IndividualFeedback[0].m_IndividualFeedback = 0; // Greet: 601, no blend
    data.m_IndividualFeedback[1].m_IndividualFeedback = 2; // Dance: 603 with a blend sequence
    const int32 x = Ref("x");
    const int32 y = Ref("y");
    // Nonzero marks: without them the zeros written by the first call could not be told from
    // variables that were left alone.
    SetVar("x", 5);
    SetVar("y", 6);
    EXPECT_EQ(Call("PlayIndividualFeedback", {kTalk, 0, x, y}), 1);
    // The first item has no blend sequence, and both references are still written, so a script
    // does not go on with values from an earlier call.
    EXPECT_EQ(std::make_pair(Var("x"), Var("y")), std::make_pair(0, 0));
    EXPECT_EQ(Call("PlayIndividualFeedback", {kTalk, 1, x, y}), 1);
    // The first reference gets the value the market's object gives for the sequence that was
    // played, the second one the blend sequence.
    EXPECT_EQ(Var("x"), m_Market->GetSequenceValue(603));
    EXPECT_EQ(Var("y"), 605);
    SetVar("x", 5);
    SetVar("y", 6);
    EXPECT_EQ(Call("PlayIndividualFeedback", {kTalk, 2, x, y}), 0);
    EXPECT_EQ(std::make_pair(Var("x"), Var("y")), std::make_pair(5, 6)) << "past the list: untouched";
}

TEST_F(KIFeedbackNativeTest, APointNearObjectsMovesAwayAndTakesAnObjectOrTwoOffsets)
{
    const int32 x = Ref("x");
    const int32 z = Ref("z");
    // Open land west of the village: no residence within two units.
    const int32 ox = static_cast<int32>(m_Far->m_Position.m_x);
    const int32 oz = static_cast<int32>(m_Far->m_Position.m_z);
    // Two tiles, 8192, serve both as the distance to move and as the spacing of the points to move
    // away from.
    const int32 d = static_cast<int32>(2 * kTile);
    struct Case {
        const char* m_What;
        int32 m_AwayX;
        int32 m_AwayZ;
        int32 m_MovedX;
        int32 m_MovedZ;
    };
    // The move goes straight away from the given point and covers d, however far that point is: in
    // the second row it lies 5 * d off, yet the result shifts by one d. Where both points coincide
    // there is no direction, so the point stays.
    const Case cases[] = {
        {"away along x", ox - d, oz, ox + d, oz},
        {"away along z", ox, oz + 5 * d, ox, oz - d},
        {"the points coincide: no move", ox, oz, ox, oz},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_What);
        const int32 before = m_Engine->GetRandomIndex();
        // The two draws are worked out beforehand from the table, the first for x and the second
        // for z. The offset is 16384 minus a value from 0 to 32767, so it runs from 16384 down to
        // -16383; this is why the lower bound below is exclusive and the upper one inclusive.
        const uint32 r1 = RandomTableAt(static_cast<uint32>(before + 1)) % 32768u;
        const uint32 r2 = RandomTableAt(static_cast<uint32>(before + 2)) % 32768u;
        EXPECT_EQ(Call("PickPointNearObjects", {ox, oz, c.m_AwayX, c.m_AwayZ, d, x, z}), -1);
        EXPECT_EQ(m_Engine->GetRandomIndex(), before + 2);
        EXPECT_EQ(Var("x"), c.m_MovedX + 16384 - static_cast<int32>(r1));
        EXPECT_EQ(Var("z"), c.m_MovedZ + 16384 - static_cast<int32>(r2));
        EXPECT_GT(Var("x") - c.m_MovedX, -16384);
        EXPECT_LE(Var("x") - c.m_MovedX, 16384);
    }
    // One residence within the distance of the point: its position, one draw.
    const int32 hx = static_cast<int32>(m_House->m_Position.m_x);
    const int32 hz = static_cast<int32>(m_House->m_Position.m_z);
    const int32 before = m_Engine->GetRandomIndex();
    // The point to avoid is the house itself, so nothing moves and the house lies within the half
    // tile. The single draw goes into choosing among the objects found, and no random offset is
    // added to the position.
    EXPECT_EQ(Call("PickPointNearObjects", {hx, hz, hx, hz, 2048, x, z}), -1);
    EXPECT_EQ(m_Engine->GetRandomIndex(), before + 1);
    EXPECT_EQ(std::make_pair(Var("x"), Var("z")), std::make_pair(hx, hz));
}

TEST_F(KIFeedbackNativeTest, APurchaseOrderSortsTheWalkersAndStartsOnlyThoseThatMoved)
{
    CKIAPI* api = m_AI->GetModuleEngine(0)->GetAPI();
    const int32 listId = api->CreateList(false);
    // A reference into the API's own list: assigning to it is how the test gives the native its
    // input, here and again further down.
    std::vector<int32>& list = *api->GetList(listId);
    // Remaining walking times: the first walks long, the other two stand.
    CHandle* a = m_Units[0];
    CHandle* b = m_Units[1];
    CHandle* c = m_Units[2];
    auto* walking = static_cast<CPropertyWalking*>(a->GetProperty(PROPERTYTYPE_WALKING));
    ASSERT_NE(walking, nullptr);
    ASSERT_TRUE(walking->MoveTo(a->m_Position.m_x + 12 * kTile, a->m_Position.m_z));
    // Makes sure that the walk is really under way and long enough to put the first unit clearly
    // behind the two that stand still.
    ASSERT_GT(walking->GetRemainingTime(), 2 * 2800);
    list = {a->m_ID, b->m_ID, c->m_ID};
    const size_t modules = m_AI->GetStartedModules().size();
    EXPECT_EQ(Call("OrderResidentPurchases", {listId, 7, 8, 9}), -1);
    // The standing units tie and keep their order, b before c, while the one with the long walk
    // goes to the end.
    EXPECT_EQ(*api->GetList(listId), (std::vector<int32>{b->m_ID, c->m_ID, a->m_ID}));
    // Every position changed: three purchases with their places.
    ASSERT_EQ(m_AI->GetStartedModules().size(), modules + 3);
    std::vector<std::vector<int32>> started;
    for (const auto& [id, module] : m_AI->GetStartedModules())
        if (NameStarts(module, "Resident_Buy")) {
            // The parameters are the walker, the three values passed through from the call, and
            // last the walker's new place in the queue.
            started.push_back(*module->GetStack());
            EXPECT_EQ(module->m_HID, module->GetStack()->front());
        }
    // Sorted by place, so the comparison does not depend on the order in which the scripts were
    // started.
    std::sort(started.begin(), started.end(), [](const auto& l, const auto& r) { return l.back() < r.back(); });
    EXPECT_EQ(started, (std::vector<std::vector<int32>>{
                           {b->m_ID, 7, 8, 9, 0}, {c->m_ID, 7, 8, 9, 1}, {a->m_ID, 7, 8, 9, 2}}));
    // In order already: nothing starts.
    EXPECT_EQ(Call("OrderResidentPurchases", {listId, 7, 8, 9}), -1);
    EXPECT_EQ(m_AI->GetStartedModules().size(), modules + 3);
    // A non-walker in the list, or no list: nothing changes, nothing starts.
    list = {a->m_ID, m_Market->m_ID, b->m_ID};
    // Sorting would have moved a, the long walker, behind b. The order stays as it was, so the
    // list is checked as a whole before anything is rearranged.
    EXPECT_EQ(Call("OrderResidentPurchases", {listId, 7, 8, 9}), -1);
    EXPECT_EQ(*api->GetList(listId), (std::vector<int32>{a->m_ID, m_Market->m_ID, b->m_ID}));
    EXPECT_EQ(Call("OrderResidentPurchases", {listId + 1000, 7, 8, 9}), -1);
    EXPECT_EQ(m_AI->GetStartedModules().size(), modules + 3);
}

// The bundled map as it runs, with its market place and chapel: their
// emitter scripts wait for residents, a resident walking into an event's cells is
// handed over and the script goes on with its HID; two runs hand over the
// same residents in the same ticks.
class KIFeedbackBundledTest : public CBundledMapFixture {
protected:
    // One finished wait of an emitter script. Ticks are counted from the start of the run and not
    // taken from the game's clock, so waits from two runs can be compared directly.
    struct SWait {
        int32 m_Module;
        int32 m_From;  // the tick the module fell asleep on its awaited entry
        int32 m_Until; // the tick it woke
        int32 m_Value; // its wake-up value
        bool operator==(const SWait& other) const
        {
            return m_Module == other.m_Module && m_From == other.m_From && m_Until == other.m_Until &&
                   m_Value == other.m_Value;
        }
    };
    // With residentsAway no house sends residents out; a plain walker far
    // west of the village is the grid's only unit, so the waits still sleep.
    std::vector<SWait> Run(int32 ticks, bool residentsAway)
    {
        // The numbers are the far walker of the other fixture: type 105002 for player 15 at 81920
        // and 139264, which is 20 and 34 tiles. The file is written for both kinds of run but
        // started just for the one without residents.
        std::ofstream("data/ai/FarUnit.csl")
            << "module FarUnit()\n{\n    _AddAmbientUnit(_CreateObjectOnGround(15, 105002, 81920, 139264, 0), 7, 5)\n}\n";
        CGameEngine* engine = StartBundledMap(m_Link);
        CKIControlEngine* ai = engine->GetKIControlEngine();
        if (residentsAway) {
            // Gathered before the release, because releasing changes the table being walked
            // through.
            std::vector<CKIModule*> spawners;
            for (const auto& [id, module] : ai->GetStartedModules())
                if (NameStarts(module, "Resident_Spawn") || NameStarts(module, "Ambient_House"))
                    spawners.push_back(module);
            EXPECT_FALSE(spawners.empty());
            for (CKIModule* module : spawners)
                ai->ReleaseModule(module);
            EXPECT_NE(ai->StartKIModuleFromString("FarUnit()", 0, -1), -1);
        }
        std::vector<SWait> waits;
        // Holds the waits that are open at the moment; an entry moves to the result when its
        // module wakes.
        std::map<int32, int32> asleep; // module -> tick
        for (int32 tick = 0; tick < ticks; ++tick) {
            engine->SimulateTick();
            for (const auto& [id, module] : ai->GetStartedModules()) {
                if (!NameStarts(module, "Emitter_Gather"))
                    continue;
                // An emitter also sleeps on plain timers between its events. The kind in the low
                // byte of the event id keeps those sleeps out of the record.
                const bool waiting = module->m_RunState == CKIModule::RUN_ASLEEP &&
                                     (module->m_SleepEventID & 0xFF) == CEventManager::KIND_FEEDBACK;
                if (waiting && !asleep.count(id))
                    asleep[id] = tick;
                if (!waiting && asleep.count(id)) {
                    // The wake-up value is read in the tick in which the change is seen, before a
                    // later sleep of the module can replace it.
                    waits.push_back({id, asleep[id], tick, module->m_WakeUpWith});
                    asleep.erase(id);
                }
            }
        }
        if (residentsAway) {
            const CFeedbackGrid* grid = engine->GetWorldManager()->GetIsland(1)->GetFeedbackGrid();
            // Confirms the premise of such a run: a resident that still got out could end a wait
            // early, and an empty grid would let the scripts go on without sleeping.
            EXPECT_EQ(grid->m_Units.size(), 1u) << "no resident, the far walker only";
        }
        return waits;
    }

    CRecordingMainControl m_Link;
};

TEST_F(KIFeedbackBundledTest, TheEmittersWaitAndAResidentWalkingInIsHandedOverAlikeInTwoRuns)
{
    // At 100 ms a tick this is two minutes of game time, long enough for at least one resident to
    // walk into an event's cells.
    const std::vector<SWait> first = Run(1200, false);
    std::vector<SWait> handOvers;
    // A positive value is the id of the unit that was handed over; waits that ran out carry 0.
    for (const SWait& wait : first)
        if (wait.m_Value > 0)
            handOvers.push_back(wait);
    ASSERT_FALSE(handOvers.empty());
    // The resident has to be looked up before the second run below, which starts the map again and
    // with it a new set of objects.
    CHandle* resident = GetHandleByHID(handOvers.front().m_Value, m_Engine->GetWorldManager());
    ASSERT_NE(resident, nullptr);
    EXPECT_TRUE(resident->m_GUID == kCitizen || resident->m_GUID == kWoman) << resident->m_GUID;
    EXPECT_LE(handOvers.front().m_Until - handOvers.front().m_From, 30) << "within the time-out";
    // Compares every wait, those that timed out included, with its module, both ticks and value,
    // so a difference in timing alone is enough to fail.
    EXPECT_EQ(Run(1200, false), first) << "two runs hand over alike";
}

TEST_F(KIFeedbackBundledTest, WithoutResidentsEachWaitEndsWithZeroAfterThirtyTicks)
{
    // At 30 ticks a wait, 400 ticks leave room for several; the check for at least two keeps the
    // loop below from passing on an empty result.
    const std::vector<SWait> waits = Run(400, true);
    ASSERT_GE(waits.size(), 2u);
    for (const SWait& wait : waits) {
        EXPECT_EQ(wait.m_Value, 0);
        EXPECT_EQ(wait.m_Until - wait.m_From, 30) << "3000 ms of game time";
    }
}

} // namespace
