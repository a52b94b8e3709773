// The native families of the scripts that reach the game: output, sound,
// named values and world queries, the game objects and the balancing data.
// The interface description against the code's tables, the functions from
// tables of cases on the bundled map (a world that acts: objects with
// dummies, walkers, islands), and the bundled "Autorun" through the level
// start.

#include "KIEngineTestSupport.h"

#include "Game/KIEngine/Herd.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/Ablauf/TriggerEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyThirdPartyObject.h"
#include "Game/Island/PropertyWalking.h"
#include "Components2/GOP/HarbourRecord.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "Game/KIEngine/KIBalancingAPI.h"
#include "Game/Player.h"
#include "csl/CSLDir.h"
#include "csl/CSLModule.h"
#include "data/PropertyData.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/FixedPoint.h"
#include "engine/base/InOut.h"
#include "engine/services/Logger.h"
#include "platform/Window.h"
#include "tests/data/PropertyDataTestSupport.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{

// GUIDs of assets in the bundled data that the cases below create or look up. They must exist
// there, and kTwoVariations must have exactly two variations, since the expected draw is taken
// modulo 2.
constexpr int32 kWheatFarm = 103001;
constexpr int32 kWalker = 105002;
constexpr int32 kTwoVariations = 110300;
// World units per tile. Shifting a position right by 12 gives its tile, so 3 * kTile = 12288 lies
// in tile 3. It is 64 bits wide like the distances it is compared with, hence the casts to int32
// wherever a sum becomes a script argument.
constexpr int64 kTile = 4096;

// Joins the four tables into a fresh vector on each call, so callers may loop over the returned
// temporary directly. A function missing from these tables is neither checked against the
// description nor callable through IdOf.
std::vector<CKIAPIFunctionInfo> AllNewFunctions()
{
    std::vector<CKIAPIFunctionInfo> all = GetKIAPIWorldFunctionTable();
    const auto& balancing = GetKIBalancingFunctionTable();
    all.insert(all.end(), balancing.begin(), balancing.end());
    const auto& goods = GetKIAPIGoodsFunctionTable();
    all.insert(all.end(), goods.begin(), goods.end());
    const auto& ambient = GetKIAPIFeedbackFunctionTable();
    all.insert(all.end(), ambient.begin(), ambient.end());
    return all;
}

// Takes the name as the tables spell it, without the leading underscore that scripts use. An
// unknown name marks the test as failed but does not stop it, and the caller goes on with id 0.
int32 IdOf(const char* name)
{
    for (const CKIAPIFunctionInfo& info : AllNewFunctions())
        if (std::string(info.m_Name) == name)
            return info.m_Id;
    ADD_FAILURE() << "no function " << name;
    return 0;
}

// Works in both directions: first every table entry is looked up in the description, then every
// name the description lists under the same groups is looked up in the set built on the way.
TEST(KINativeTableTest, TheInterfaceDescriptionListsEveryIdOfTheGroupsExactly)
{
    const std::string folder = std::string(QUOR_GAME_DIR) + "/data/ai";
    CCSLDir dir(folder.c_str(), (folder + "/cslapi.xml").c_str(), true);
    std::set<std::string> names;
    std::set<int32> ids;
    for (const CKIAPIFunctionInfo& info : AllNewFunctions()) {
        // The description and the scripts write the names with a leading underscore, the tables
        // without it.
        const std::string name = std::string("_") + info.m_Name;
        SCOPED_TRACE(name);
        // insert answers false in second when the value is already there, so a name or id used
        // twice across the four tables fails here.
        EXPECT_TRUE(names.insert(name).second);
        EXPECT_TRUE(ids.insert(info.m_Id).second);
        // An id carries its group from bit 20 up and the function number in the low 20 bits. For
        // example (11 << 20) | 0x123 = 11534627 splits into group 11 and number 291.
        const int32 group = info.m_Id >> 20;
        EXPECT_TRUE(group == 4 || group == 5 || group == 7 || group == 8 || group == 11 || group == 14 ||
                    group == 18 || group == 20);
        const int32 low = info.m_Id & 0xFFFFF;
        // The description knows only the low number. The group comes back separately, as the
        // pathID of the record.
        EXPECT_EQ(dir.GetAPIFunctionId(CZQString(name.c_str())), low);
        API record;
        // Stops the test on failure, because the comparisons below would otherwise read a record
        // that was never filled.
        ASSERT_TRUE(dir.GetAPIFunction(low, record));
        EXPECT_EQ(record.pathID, group);
        EXPECT_EQ(record.Value, info.m_ParameterCount);
    }
    // Every function the description lists under these groups is in a table.
    std::ifstream file(folder + "/cslapi.xml");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // [\s\S] also matches line breaks, which a plain dot does not, and the lazy *? ends each match
    // at the first closing tag, so that two neighbouring folders are not taken as one block.
    const std::regex folderPattern("<folder>[\\s\\S]*?</folder>");
    const std::regex pathPattern("<pathID>(\\d+)</pathID>");
    const std::regex namePattern("<APIFunction><name>([^<]+)</name>");
    size_t listed = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), folderPattern); it != std::sregex_iterator(); ++it) {
        const std::string block = it->str();
        std::smatch path;
        // The first numeric pathID in a block counts as the group of the whole block. A folder
        // without one is skipped.
        if (!std::regex_search(block, path, pathPattern))
            continue;
        const int32 group = std::stoi(path[1]);
        // These must stay the same eight groups as in the check above. A group added in one place
        // only makes the final count differ or goes unchecked.
        if (group != 4 && group != 5 && group != 7 && group != 8 && group != 11 && group != 14 && group != 18 &&
            group != 20)
            continue;
        // The iterators point into block, so block has to be a named string that lives as long as
        // the loop.
        for (auto name = std::sregex_iterator(block.begin(), block.end(), namePattern); name != std::sregex_iterator();
             ++name, ++listed)
            EXPECT_TRUE(names.count((*name)[1].str())) << (*name)[1].str();
    }
    // Together with the name check above this also catches a function listed twice in the
    // description: it would raise the count while the set of names stays the same size.
    EXPECT_EQ(listed, names.size());
}

// Every id is served by its family and pops exactly its arguments; an id of
// the same group that no table lists pops nothing.
TEST(KINativeTableTest, EveryFunctionPopsItsArgumentsAndLeavesOneResult)
{
    CKIAPI api(3);
    for (const CKIAPIFunctionInfo& info : AllNewFunctions()) {
        SCOPED_TRACE(info.m_Name);
        // The -77 at the bottom is a marker that no function may touch. With three parameters the
        // stack grows to four entries, the call takes three off and puts one result on, which
        // leaves two. Popping too few or too many changes the size.
        CScriptStack stack{-77};
        for (int32 i = 0; i < info.m_ParameterCount; ++i)
            stack.push_back(0);
        EXPECT_TRUE(CKIAPI::Dispatch(&api, nullptr, info.m_Id, info.m_ParameterCount, false, stack));
        // Must hold before front() is read, since front() on an empty stack is undefined.
        ASSERT_EQ(stack.size(), 2u);
        EXPECT_EQ(stack.front(), -77);
    }
    for (int32 group : {4, 5, 7, 8, 11, 14, 18, 20}) {
        // The extra 1 stands for an argument, so that a family which pops before it knows the id
        // gives itself away.
        CScriptStack stack{-77, 1};
        int32 result = -1;
        // Group 11 is served by the balancing object that the API owns access to, the other groups
        // by the API itself. The cast gives both branches the same base pointer type.
        CKIAPIImplementation* family = group == 11 ? static_cast<CKIAPIImplementation*>(api.GetBalancing()) : &api;
        EXPECT_FALSE(family->CallFunction(nullptr, (group << 20) | 0x123, stack, 1, &result)) << group;
        EXPECT_EQ(stack, (CScriptStack{-77, 1})) << group;
    }
}

// Scripts that keep what the natives answer in their list 1.
class KINamedValueTest : public KIEngineFixture {
};

TEST_F(KINamedValueTest, ANameNeverSetReadsZeroAndTheTriggerEngineReadsTheScriptsValue)
{
    // Storing 0 under "gold" is deliberate: reading the value cannot tell a stored zero from a
    // missing name, only _HasNamedValue can. The answers go to the first list the script creates,
    // and the closing sleep keeps the module from running to its end.
    Begin({{"Named", "module Named()\n{\n    var l\n    l = _CreateList()\n"
                     "    _ListPushBack(l, _GetNamedValue(\"gold\"))\n"
                     "    _ListPushBack(l, _HasNamedValue(\"gold\"))\n"
                     "    _SetNamedValue(\"gold\", 0)\n"
                     "    _ListPushBack(l, _HasNamedValue(\"gold\"))\n"
                     "    _SetNamedValue(\"silver\", 42)\n"
                     "    _ListPushBack(l, _GetNamedValue(\"silver\"))\n"
                     "    _RemoveNamedValue(\"gold\")\n"
                     "    _ListPushBack(l, _HasNamedValue(\"gold\"))\n"
                     "    _DebugPrintTwoValues(\"values\", 7, 8)\n"
                     "    _Sleep(100000)\n}\n"}});
    // The listener is a local object and the logger is given its address, so it has to be taken
    // out again before the test returns.
    CLogLines log;
    CLogger::GetInstance()->AddListener(&log);
    ASSERT_TRUE(m_AI->StartKIControl(2));
    ASSERT_NE(m_AI->StartKIModuleFromString("Named()", 2, -1), -1);
    for (int32 tick = 0; tick < 60; ++tick)
        Tick(tick * 100);
    CLogger::GetInstance()->RemoveListener(&log);
    // In script order: "gold" unset reads 0, has 0, after storing 0 has 1, "silver" reads 42, and
    // after the removal "gold" has 0 again.
    EXPECT_EQ(List(2, 1), (std::vector<int32>{0, 0, 1, 42, 0}));
    EXPECT_EQ(m_Engine->GetNamedValue("silver"), 42);
    // A newly made trigger engine was never given a value itself, so the 42 shows that it reads
    // the same store the scripts write to.
    CTriggerEngine triggers;
    EXPECT_EQ(triggers.GetNamedValue("silver"), 42);
    EXPECT_EQ(triggers.GetNamedValue("gold"), 0);
    EXPECT_TRUE(log.Has("player 2 module Named: values 7 8"));
}

// A main control that keeps sound slots.
class CSlotLink : public CRecordingMainControl {
public:
    // Hands out the map itself and not a copy, so what the sound functions store can be read from
    // m_Slots afterwards.
    std::map<int32, int32>* GetSoundSlots() override { return &m_Slots; }
    std::map<int32, int32> m_Slots;
};

// The bundled map with a sleeping module of player 2 that the cases call
// through, and its variables for the reference arguments.
class KIObjectNativeTest : public CBundledMapFixture {
protected:
    void SetUp() override
    {
        CBundledMapFixture::SetUp();
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the map start below. x, y and z serve as targets for functions that write
        // through references, and the endless loop keeps the module alive for the whole test.
        std::ofstream("data/ai/Probe.csl") << "module Probe()\n{\n    var x\n    var y\n    var z\n    while (1)\n    {\n        _Sleep(100000)\n    }\n}\n";
        CGameEngine* engine = StartBundledMap(m_Link);
        // A fatal failure inside SetUp makes googletest skip the test body, so the cases may use
        // the pointers set here without checking them again.
        ASSERT_NE(engine, nullptr);
        m_World = engine->GetWorldManager();
        m_AI = engine->GetKIControlEngine();
        // Starting a module answers its id, and FindModule turns the id into the pointer. The -1
        // means that the module works for no object, so cases that need one set it themselves or
        // use ProbeFor.
        m_Module = m_AI->FindModule(m_AI->StartKIModuleFromString("Probe()", 2, -1));
        ASSERT_NE(m_Module, nullptr);
    }
    int32 Call(const char* name, std::vector<int32> args) { return CallIn(m_Module, name, std::move(args)); }
    // Runs one native the way a script call does: arguments go on the stack in written order, the
    // last one on top, and the single result is read from the top. The count passed on is that of
    // the given arguments, not the one in the table.
    int32 CallIn(CKIModule* module, const char* name, std::vector<int32> args)
    {
        // The marker below the arguments makes a wrong number of pops visible: afterwards exactly
        // the marker and the result must be left.
        CScriptStack stack{-77};
        stack.insert(stack.end(), args.begin(), args.end());
        CKIAPI::Dispatch(module, IdOf(name), static_cast<int32>(args.size()), false, stack);
        EXPECT_EQ(stack.size(), 2u) << name;
        return stack.back();
    }
    // A sleeping probe module of the player working for the object.
    CKIModule* ProbeFor(int32 player, int32 hid)
    {
        // An hid of -1 starts the module without an object. The check does not stop the test, so
        // callers assert the pointer themselves before they use it.
        CKIModule* module = m_AI->FindModule(m_AI->StartKIModuleFromString("Probe()", player, hid));
        EXPECT_NE(module, nullptr) << player;
        return module;
    }
    // Script arguments are plain int32 values, so an out parameter is passed as a reference number
    // that the native resolves back to the variable. The name is first turned into the variable's
    // id, then into that number.
    int32 Ref(const char* name) { return m_Module->GetVariableReference(m_Module->GetModule()->GetVariableId(CZQString(name), -1)); }
    int32 Var(const char* name)
    {
        int32 value = 0;
        EXPECT_TRUE(m_Module->ReadVariable(Ref(name), value));
        return value;
    }
    // Walks the object ids upwards from 1 to the next free one, so it finds the object with the
    // lowest id of that GUID, or null if the map has none. Ids without a handle are passed over.
    CHandle* FirstOf(int32 guid)
    {
        for (int32 hid = 1; hid < m_World->PeekNextObjectID(); ++hid)
            if (CHandle* object = GetHandleByHID(hid, m_World); object && object->m_GUID == guid)
                return object;
        return nullptr;
    }
    void TickGame(int32 ticks)
    {
        for (int32 i = 0; i < ticks; ++i)
            m_Engine->SimulateTick();
    }

    CSlotLink m_Link;
    CWorldManager* m_World = nullptr;
    CKIControlEngine* m_AI = nullptr;
    CKIModule* m_Module = nullptr;
};

TEST_F(KIObjectNativeTest, CreationUsesTheScriptsVariationOrOneDrawAndTheObjectIsInTheWorld)
{
    CHandle* farm = FirstOf(kWheatFarm);
    ASSERT_NE(farm, nullptr);
    // m_Draws is the number of steps the game's random index is expected to move, which tells a
    // variation drawn at random from one that is fixed.
    struct Case {
        const char* m_What;
        int32 m_GUID;
        int32 m_Variation;
        int32 m_Draws;
    };
    const Case cases[] = {
        {"one variation, none asked", kWalker, -1, 0},
        {"one variation, out of range", kWalker, 5, 0},
        {"two variations, in range", kTwoVariations, 1, 0},
        {"two variations, out of range", kTwoVariations, 9, 1},
    };
    // Three tiles from the farm along x, used as open ground for the objects placed below. Script
    // arguments are 32 bits wide, hence the cast.
    const int32 x = static_cast<int32>(farm->m_Position.m_x + 3 * kTile);
    const int32 z = static_cast<int32>(farm->m_Position.m_z);
    // A new building scares the map's herd, whose flight draws too.
    m_Engine->GetHerdManager()->Clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_What);
        // Must be read directly before the creation, because both the expected draw and the count
        // of steps start from it.
        const int32 before = m_Engine->GetRandomIndex();
        // A draw moves the index on first and then reads the table, hence before + 1, and modulo 2
        // picks one of two variations. Without a draw a valid request is kept and anything else
        // becomes 0: for the walker with one variation, 5 is clamped to 0, differs from 5 and
        // gives 0, while -1 passes the comparison and is lifted to 0 by max.
        const int32 expected =
            c.m_Draws ? static_cast<int32>(RandomTableAt(static_cast<uint32>(before + 1)) % 2u) : std::max(0, std::min(c.m_Variation, GetVariationCount(c.m_GUID) - 1) == c.m_Variation ? c.m_Variation : 0);
        const int32 hid = Call("CreateInactiveVariationAtDummy", {15, c.m_GUID, c.m_Variation, farm->m_ID, 0, -1, -1});
        // The index wraps at 1000. Going from 999 to 0 gives (0 - 999 + 1000) % 1000 = 1, still a
        // single step.
        EXPECT_EQ((m_Engine->GetRandomIndex() - before + 1000) % 1000, c.m_Draws);
        CHandle* object = GetHandleByHID(hid, m_World);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->m_Variation, expected);
        EXPECT_EQ(object->m_GUID, c.m_GUID);
        EXPECT_EQ(object->GetStatus(), CHandle::STATUS_HIDDEN) << "made inactive";
        EXPECT_EQ(m_World->FindObject(hid), object);
        EXPECT_EQ(object->m_Position.m_x, farm->m_Position.m_x) << "an empty text names no dummy: the anchor's place";
    }
    // On the ground, in the world's registries, on the farm's island.
    const int32 hid = Call("CreateObjectOnGround", {15, kWalker, x, z, 0});
    CHandle* walker = GetHandleByHID(hid, m_World);
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->GetStatus(), CHandle::STATUS_NORMAL);
    EXPECT_EQ(walker->GetIslandID(), farm->GetIslandID());
    // The call passes only x and z, so the height has to come from the terrain.
    EXPECT_EQ(walker->m_Position.m_y, m_World->GetTerrainHeight(walker->m_Position, false, true));
    // Refused calls answer 0 or -1 depending on the function. The argument order differs too:
    // CreateObject takes the GUID before the player, CreateObjectOnGround the player before the
    // GUID. 98765 is used as an id that no object has.
    const struct {
        const char* m_Name;
        std::vector<int32> m_Args;
        int32 m_Result;
    } failures[] = {
        {"CreateObject", {999999, 15, x, 0, z, 0}, 0},
        {"CreateObject", {kWalker, 30, x, 0, z, 0}, 0},
        {"CreateObjectOnGround", {-1, kWalker, x, z, 0}, 0},
        {"CreateObjectAtDummy", {15, kWalker, 98765, 0, -1, -1}, 0},
        {"GetObjectGUID", {98765}, -1},
        {"GetObjectPlayer", {0}, -1},
        {"GetObjectBirthTime", {-1}, 0},
        {"ObjectExists", {98765}, 0},
        {"ChangeObjectHitpointsShare", {98765, 1, 1}, 0},
        {"GetDistanceBetweenObjects", {hid, 98765}, -1},
        {"GetRelativeAngle", {hid, hid}, 0},
        {"MoveObjectTo", {98765, x, z, 1}, 0},
    };
    for (const auto& c : failures)
        EXPECT_EQ(Call(c.m_Name, c.m_Args), c.m_Result) << c.m_Name;
    EXPECT_EQ(m_Module->m_bWaiting, false) << "a refused walk sends nobody to sleep";
}

TEST_F(KIObjectNativeTest, StateAppearanceDataAndAnglesFollowTheirTable)
{
    CHandle* farm = FirstOf(kWheatFarm);
    ASSERT_NE(farm, nullptr);
    const int32 x = static_cast<int32>(farm->m_Position.m_x + 3 * kTile);
    const int32 z = static_cast<int32>(farm->m_Position.m_z);
    const int32 viewer = Call("CreateObjectOnGround", {15, kWalker, x, z, 0});
    // Two tiles from the viewer towards smaller x, which leaves it one tile from the farm.
    const int32 behind = Call("CreateObjectOnGround", {15, kWalker, x - static_cast<int32>(2 * kTile), z, 0});
    CHandle* object = GetHandleByHID(viewer, m_World);
    ASSERT_NE(object, nullptr);
    // Fixes the direction so that the expected angle is known: seen from direction 0, the walker
    // at smaller x lies straight behind. Angles come in degrees times 4096, so 180 degrees is
    // 737280.
    object->m_Direction = 0;
    // The rows run from top to bottom on the same objects, so their order matters: the walker is
    // switched off and then on again, and the status check after the loop relies on the second
    // call. The distance row is a 3-4-5 triangle, giving 5 * 4096 = 20480. Functions without an
    // answer of their own give -1.
    const struct {
        const char* m_Name;
        std::vector<int32> m_Args;
        int32 m_Result;
    } cases[] = {
        {"GetObjectGUID", {viewer}, kWalker},
        {"GetObjectPlayer", {viewer}, 15},
        {"GetObjectVariation", {viewer}, 0},
        {"ObjectExists", {viewer}, 1},
        {"GetRelativeAngle", {behind, viewer}, 180 * 4096},
        {"GetDistanceBetweenObjects", {viewer, behind}, static_cast<int32>(2 * kTile)},
        {"GetDistance", {0, 0, 3 * 4096, 4 * 4096}, 5 * 4096},
        {"AssetHasGroup", {kWalker, PROPERTYGROUP_WALKING}, 1},
        {"ObjectHasGroup", {farm->m_ID, PROPERTYGROUP_WALKING}, 0},
        {"GetObjectIslandID", {viewer}, farm->GetIslandID()},
        {"GetBuildingLevel", {viewer}, -1},
        {"SetObjectActive", {viewer, 0}, -1},
        {"SetObjectActive", {viewer, 1}, -1},
        {"SetObjectFlag", {viewer, 2, 1}, -1},
        {"SetObjectFlag", {viewer, 9, 1}, -1},
        {"HasAttachedModules", {viewer}, 0},
        {"IsObjectAlive", {farm->m_ID}, 1},
        {"SetNamedValue", {0, 1}, -1},
        {"ReturnZero", {}, 0},
        {"IsCampaign", {}, 0},
        {"GetGameTime", {}, m_Engine->GetGameTime()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call(c.m_Name, c.m_Args), c.m_Result) << c.m_Name;
    EXPECT_EQ(object->GetStatus(), CHandle::STATUS_NORMAL);
    EXPECT_EQ(object->m_HandleFlags, 4) << "bit 2 set, bit 9 names no flag";
    // Positions into the module's variables; a missing object writes zeros.
    Call("GetObjectPosition3D", {viewer, Ref("x"), Ref("y"), Ref("z")});
    EXPECT_EQ(Var("x"), x);
    EXPECT_EQ(Var("z"), z);
    EXPECT_EQ(Var("y"), static_cast<int32>(object->m_Position.m_y));
    // x and z still hold the walker's place from the call before, so zeros here prove that the
    // function writes for a missing object too instead of leaving the variables alone.
    Call("GetObjectPosition", {98765, Ref("x"), Ref("z")});
    EXPECT_EQ(Var("x"), 0);
    EXPECT_EQ(Var("z"), 0);
    // Damage goes to the hit points.
    CPropertyHitpoints* hitpoints = farm->GetHitpointsProperty();
    // Skipped when the farm has no hit points property, as there is nothing to damage then.
    if (hitpoints) {
        const int32 before = farm->GetHitpoints();
        EXPECT_EQ(Call("ChangeObjectHitpoints", {farm->m_ID, -10, 0}), 1);
        // Only the direction of the change is checked, not the exact amount.
        EXPECT_LT(farm->GetHitpoints(), before);
    }
}

TEST_F(KIObjectNativeTest, TriggerFlagsReadTheTriggerEnginesFlagTable)
{
    // No trigger engine: no flag is set.
    CTriggerEngine* before = m_Engine->GetTriggerEngine();
    m_Engine->SetTriggerEngine(nullptr);
    EXPECT_EQ(Call("GetTriggerFlag", {3}), 0);
    // A local engine that the game engine points to only until the end of this test.
    CTriggerEngine triggers;
    triggers.m_IgnoreProducingState = {{3, true}, {4, false}, {-7, true}};
    m_Engine->SetTriggerEngine(&triggers);
    const struct {
        int32 m_Key;
        int32 m_Result;
    } cases[] = {
        {3, 1},  // set
        {4, 0},  // stored but zero
        {5, 0},  // never stored
        {-7, 1}, // any key, negative ones too
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call("GetTriggerFlag", {c.m_Key}), c.m_Result) << c.m_Key;
    // Has to happen before the test returns: the local trigger engine is destroyed then, while the
    // game engine goes on to the fixture's teardown.
    m_Engine->SetTriggerEngine(before);
}

TEST_F(KIObjectNativeTest, AreaSearchesAppendInTheQueryOrder)
{
    CHandle* farm = FirstOf(kWheatFarm);
    ASSERT_NE(farm, nullptr);
    const int32 x = static_cast<int32>(farm->m_Position.m_x + 3 * kTile);
    const int32 z = static_cast<int32>(farm->m_Position.m_z);
    std::vector<int32> made;
    // The walkers stand at x, x + 2048 and x + 4096, all well inside the search radius of two
    // tiles, 8192 units.
    for (int32 i = 0; i < 3; ++i)
        made.push_back(Call("CreateObjectOnGround", {15, kWalker, x + i * 2048, z, 0}));
    Call("CreateObjectOnGround", {3, kWalker, x, z + 2048, 0});
    CKIAPI* api = m_Module->GetEngine()->GetAPI();
    const int32 list = api->CreateList(false);
    // A marker entry that must survive, since the searches append to whatever the list already
    // holds.
    api->GetList(list)->push_back(-5);
    Call("FindObjectsOfType", {x, z, static_cast<int32>(2 * kTile), kWalker, 15, list});
    std::vector<int32> once = *api->GetList(list);
    // One marker and the three walkers of player 15. The fourth walker belongs to player 3 and is
    // filtered out.
    ASSERT_EQ(once.size(), 4u);
    EXPECT_EQ(once[0], -5) << "the list is not cleared";
    std::vector<int32> sorted(once.begin() + 1, once.end());
    // The order of the query need not be the order of creation, so the ids are sorted for the
    // comparison. The created ids are already ascending because new ids are counted upwards.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, made) << "player 15's walkers only";
    Call("FindObjectsOfType", {x, z, static_cast<int32>(2 * kTile), kWalker, 15, list});
    std::vector<int32> twice = *api->GetList(list);
    ASSERT_EQ(twice.size(), 7u);
    // Entries 1 to 3 come from the first search and entries 4 to 6 from the second. Equal runs
    // show that the order of the query is repeatable, which scripts walking such a list depend on.
    EXPECT_TRUE(std::equal(once.begin() + 1, once.end(), twice.begin() + 4)) << "the same order again";
    // Any owner with -1; the walking group names the same walkers.
    const int32 all = api->CreateList(false);
    Call("FindObjectsWithGroup", {x, z, static_cast<int32>(2 * kTile), PROPERTYGROUP_WALKING, -1, all});
    // Three walkers of player 15 and the one of player 3.
    EXPECT_EQ(api->GetList(all)->size(), 4u);
    // Anything with a mesh in the other registry, within the radius.
    const int32 near = api->CreateList(false);
    Call("FindObjectsNear", {x, z, static_cast<int32>(40 * kTile), near});
    // Checks whatever was found and asks for no minimum, so an empty result passes as well.
    for (int32 hid : *api->GetList(near)) {
        CBaseObject* object = m_World->FindObject(hid);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->HasProperty(PROPERTYTYPE_MESH));
        EXPECT_LE(object->GetDistanceTo(CFixedVector3(x, 0, z)), 40 * kTile);
    }
    // An unknown list changes nothing.
    EXPECT_EQ(Call("FindObjectsOfType", {x, z, static_cast<int32>(2 * kTile), kWalker, 15, 9999}), -1);
}

TEST_F(KIObjectNativeTest, AWalkThroughTheWalkingPropertyWakesTheWaitingModule)
{
    CHandle* farm = FirstOf(kWheatFarm);
    ASSERT_NE(farm, nullptr);
    m_AI->Tick();
    // The numbered dummy of the text: "exitwaypoint02", where a walker can stand.
    const int32 exit = static_cast<int32>(m_AI->RegisterNameHash(CZQString("exitwaypoint")));
    // The name is passed as a hash and the number separately, where 1 stands for the text "02".
    // The creation must therefore place the walker exactly on the dummy looked up by its full name
    // below.
    const int32 hid = Call("CreateObjectAtDummy", {15, kWalker, farm->m_ID, exit, 1, -1});
    CHandle* walker = GetHandleByHID(hid, m_World);
    ASSERT_NE(walker, nullptr);
    CFixedVector3 dummy;
    int64 angle = 0;
    ASSERT_TRUE(farm->GetDummyWorldPosition("exitwaypoint02", dummy, angle));
    EXPECT_EQ(walker->m_Position.m_x, dummy.m_x);
    EXPECT_EQ(walker->m_Position.m_z, dummy.m_z);
    ASSERT_NE(walker, nullptr);
    m_AI->AttachModuleToObject(hid, m_Module->m_ModuleID);
    const CFixedVector3 start = walker->m_Position;
    const int32 tx = static_cast<int32>(start.m_x + 3 * kTile);
    const int32 tz = static_cast<int32>(start.m_z);
    // 1 means that the walk was accepted. Only then is the calling module put to sleep, as the
    // next two checks show.
    ASSERT_EQ(Call("MoveObjectTo", {hid, tx, tz, 1}), 1);
    EXPECT_TRUE(m_Module->m_bWaiting);
    EXPECT_EQ(m_Module->m_RunState, CKIModule::RUN_ASLEEP);
    EXPECT_EQ(Call("IsObjectMoving", {hid}), 1);
    int32 ticks = 0;
    // The limit of 600 ticks turns a module that is never woken into a failed check instead of an
    // endless loop.
    while (m_Module->m_bWaiting && ticks < 600) {
        m_Engine->SimulateTick();
        ++ticks;
    }
    EXPECT_LT(ticks, 600);
    EXPECT_GT(ticks, 1) << "the walk takes ticks";
    // Compares in the plane only, leaving out the height, and accepts any stop less than one tile
    // from the target.
    EXPECT_LT(CFixedVector2::Distance(CFixedVector2(walker->m_Position.m_x, walker->m_Position.m_z),
                                      CFixedVector2(tx, tz)),
              kTile);
    EXPECT_EQ(Call("IsObjectMoving", {hid}), 0);
}

// The balancing functions read the bundled balancing data.
TEST_F(KIObjectNativeTest, BalancingFunctionsReadTheBundledDataAndTheRaidTiming)
{
    ASSERT_NE(g_pBalancing, nullptr);
    const SBalancingBeggars& beggars = *g_pBalancing->GetBeggars();
    // The expected numbers are those of the bundled balancing data, so changing that data means
    // changing these rows. Arguments outside a function's range have answers of their own, 0 for
    // some functions and -1 for others.
    const struct {
        const char* m_Name;
        std::vector<int32> m_Args;
        int32 m_Result;
    } cases[] = {
        {"GetBeggarRespawnInterval", {}, 120000},
        {"GetRaidCampCount", {0}, 1},
        {"GetRaidCampCount", {35}, 3},
        {"GetRaidCampCount", {1000}, 4},
        {"GetProductionWarningTime", {1}, 120},
        {"GetProductionWarningTime", {2}, 300},
        {"GetProductionWarningTime", {3}, -1},
        {"GetInventionProbability", {50}, 35},
        {"GetInventionProbability", {500}, 60},
        {"GetEpiphanyProbability", {0}, 0},
        {"GetEpiphanyProbability", {300000}, 27},
        {"GetTwisterValue", {2}, 40},
        {"GetTwisterValue", {3}, 0},
        {"GetThunderstormValue", {9}, 10},
        {"GetSandstormValue", {5}, 16},
        {"GetDisasterDelay", {0, 0}, 1200000},
        {"GetDisasterDelay", {1, 1}, 1800000},
        {"IsCartGUID", {105003}, 1},
        {"IsCartGUID", {kWalker}, 0},
        {"GetCategoryEfficiency", {1, 7}, 100},
        {"GetCategoryEfficiency", {13, 7}, -1},
        {"GetTournamentRoundCount", {}, 3},
        {"GetSoundGateOpen", {}, 7110},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call(c.m_Name, c.m_Args), c.m_Result) << c.m_Name << " " << (c.m_Args.empty() ? 0 : c.m_Args[0]);

    // The raid timing: the first call with the variable at 0 only schedules.
    TickGame(5);
    // No tick runs from here to the end of the test, so this time stays valid for every sum below.
    const int32 now = m_Engine->GetGameTime();
    EXPECT_EQ(Call("GetRaidProbability", {5, Ref("x")}), -1);
    // The random part is read from the table at a fixed place, half the interval, and not at the
    // running index. It can therefore be worked out here in advance.
    const int32 scheduled = now + beggars.m_RaidCheckInterval +
                            static_cast<int32>(RandomTableAt(static_cast<uint32>(beggars.m_RaidCheckInterval / 2)));
    EXPECT_EQ(Var("x"), scheduled);
    // Before the check time nothing happens; after it the probability.
    EXPECT_EQ(Call("GetRaidProbability", {5, Ref("x")}), -1);
    // A time of 1 is long past, so the check is due. A 0 would mean "not scheduled yet" and would
    // only set a new time.
    m_Module->WriteVariable(Ref("x"), 1);
    EXPECT_EQ(Call("GetRaidProbability", {5, Ref("x")}), 10) << "5 + 1 x 5 whole units";
    // A raid holds the next one off for its cool-down and counts on the
    // player's "OutlawAttacks" counter.
    const int32 attacksBefore = m_Engine->GetPlayer(m_Module->GetEngine()->GetAPI()->GetBalancing()->m_PlayerID)->GetPlayerCounter(12);
    const int32 duration = Call("StartRaid", {0});
    EXPECT_EQ(m_Engine->GetPlayer(m_Module->GetEngine()->GetAPI()->GetBalancing()->m_PlayerID)->GetPlayerCounter(12), attacksBefore + 1);
    // Twice the basic duration plus a table value, again read at a fixed place, half the duration,
    // so the result is exact.
    EXPECT_EQ(duration, 2 * beggars.m_RaidDuration +
                            static_cast<int32>(RandomTableAt(static_cast<uint32>(beggars.m_RaidDuration / 2))));
    // The cool-down starts counting after the raid itself: the time now, plus the raid's duration,
    // plus the configured pause.
    EXPECT_EQ(m_Module->GetEngine()->GetAPI()->GetBalancing()->m_NextRaidCooldown,
              now + beggars.m_RaidCooldown + duration);
    // Makes the check due once more, so that the -1 below can only come from the cool-down and not
    // from a check time that still lies ahead.
    m_Module->WriteVariable(Ref("x"), 1);
    EXPECT_EQ(Call("GetRaidProbability", {5, Ref("x")}), -1) << "cooling down";
    // The AI draws count on the AI index, not the game's.
    const int32 aiBefore = m_Engine->GetAIRandomIndex();
    const int32 gameBefore = m_Engine->GetRandomIndex();
    const int32 units = Call("GetFireFleeingFeedbackUnits", {});
    EXPECT_GE(units, 2);
    EXPECT_LE(units, 6);
    // One step on the AI's index, wrapping at 1000, while the game's index must stay where it was.
    EXPECT_EQ(m_Engine->GetAIRandomIndex(), (aiBefore + 1) % 1000);
    EXPECT_EQ(m_Engine->GetRandomIndex(), gameBefore);
    // In contrast to the units above, this interval draws on the game's index. Moving a draw from
    // one index to the other would shift every later draw of both.
    const int32 interval = Call("GetInventionCheckInterval", {});
    EXPECT_GE(interval, 300000);
    EXPECT_LT(interval, 600000);
    EXPECT_EQ(m_Engine->GetRandomIndex(), (gameBefore + 1) % 1000);
}

TEST_F(KIObjectNativeTest, CategoryQuotesInterpolateBetweenTheTwoCitySizesAndBrokenDataOnlyLogs)
{
    CHandle* farm = FirstOf(kWheatFarm);
    ASSERT_NE(farm, nullptr);
    // The function finds its city through the module's island and the player of the API. Neither
    // fits the farm by default, because the probe runs for player 2 and without an object.
    m_Module->m_IslandID = farm->GetIslandID();
    m_Module->GetEngine()->GetAPI()->SetPlayerID(farm->m_PlayerID);
    CIsland* island = m_World->GetIsland(farm->GetIslandID());
    ASSERT_NE(island, nullptr);
    // Peasants (level 7), food (category 1) and drink (2, broken: its
    // minimum lies below its downgrade quote); sizes at 100 and 300.
    auto quotes = [](int32 d, int32 m, int32 u) {
        // The tags of one quote block in the order downgrade, minimum, upgrade, the same order in
        // which the function fills x, y and z.
        return "<DowngradeQuote>" + std::to_string(d) + "</DowngradeQuote><MinQuote>" + std::to_string(m) +
               "</MinQuote><UpgradeQuote>" + std::to_string(u) + "</UpgradeQuote>";
    };
    CPropertyDataContainer data(nullptr, false);
    {
        const std::string text =
            "<Balancing><CategoryQuotes><Peasant><Category><Food><Citysize><Small>" + quotes(40, 70, 80) +
            "</Small><ExtraLarge>" + quotes(60, 90, 100) + "</ExtraLarge></Citysize></Food><Drink><Citysize><Small>" +
            quotes(50, 40, 30) + "</Small><ExtraLarge>" + quotes(50, 40, 30) +
            "</ExtraLarge></Citysize></Drink></Category></Peasant></CategoryQuotes>"
            "<Citysize><Peasant><Small>100</Small><ExtraLarge>300</ExtraLarge></Peasant></Citysize></Balancing>";
        CTestMemoryFile file(text);
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, true, true, false));
        data.Serialize(archive);
    }
    ASSERT_NE(data.GetBalancing(), nullptr);
    CPropertyDataBalancing* bundled = g_pBalancing;
    // Every reader of the global now sees the small test data, so data must outlive all calls up
    // to the point where the bundled pointer is put back.
    g_pBalancing = data.GetBalancing();
    struct Case {
        int32 m_Category;
        int32 m_Residents;
        std::vector<int32> m_Quotes;
    };
    // At 200 residents the share is (200 - 100) / (300 - 100) = 1/2, so 40 and 60 give 50, 70 and
    // 90 give 80, and 80 and 100 give 90. Outside the two sizes the nearer set is used without
    // extrapolating.
    const Case cases[] = {
        {1, 200, {50, 80, 90}},  // halfway between the two sizes
        {1, 300, {60, 90, 100}}, // at the size-1 count: the large quotes unchanged
        {1, 500, {60, 90, 100}},
        {1, 50, {40, 70, 80}},   // below the size-0 count: the small quotes
        {2, 200, {50, 40, 30}},  // broken: logged, used as written
    };
    CLogLines log;
    CLogger::GetInstance()->AddListener(&log);
    // No notice window opens in a test run.
    Platform::SetHeadlessForced(true);
    const int32 player = farm->m_PlayerID;
    for (const Case& c : cases) {
        // ChangeResidents takes a difference, not a target, so the present count is subtracted.
        // Going from 500 to 50 passes -450.
        island->ChangeResidents(player, 7, c.m_Residents - island->GetResidents(player, 7), 0);
        ASSERT_EQ(island->GetResidents(player, 7), c.m_Residents);
        EXPECT_EQ(Call("GetCategoryQuotes", {c.m_Category, 7, Ref("x"), Ref("y"), Ref("z")}), -1);
        EXPECT_EQ((std::vector<int32>{Var("x"), Var("y"), Var("z")}), c.m_Quotes) << c.m_Category << " " << c.m_Residents;
    }
    CLogger::GetInstance()->RemoveListener(&log);
    Platform::SetHeadlessForced(false);
    // Put back before data is destroyed at the end of the test, and before the teardown can read
    // the balancing.
    g_pBalancing = bundled;
    // Each pair is checked separately, so the one broken set gives two messages: minimum 40 below
    // downgrade 50, and upgrade 30 below minimum 40. The text has to match word for word.
    EXPECT_TRUE(log.Has("Fehler in Balancingdaten: PropertyBalancing:CategoryQuotes:Peasant:Drink:Small-ExtraLarge "
                        "MinQuote 40 ist kleiner als DownQuote 50"));
    EXPECT_TRUE(log.Has("UpQuote 30 ist kleiner als MinQuote 40"));
    // Out of range: nothing written.
    m_Module->WriteVariable(Ref("x"), -9);
    // Category 13 lies outside the range, and the -9 written before must still be there.
    Call("GetCategoryQuotes", {13, 7, Ref("x"), Ref("y"), Ref("z")});
    EXPECT_EQ(Var("x"), -9);
}

TEST_F(KIObjectNativeTest, SoundSlotsWorldEntriesAndDisasterPositionsFollowTheirTable)
{
    // The rows build on each other: slot 4 is empty, is set to 77 and then reads 77. World entry 9
    // is stored first and taken out again by the later row with -1, so that only entry 10 is left.
    const struct {
        const char* m_Name;
        std::vector<int32> m_Args;
        int32 m_Result;
    } cases[] = {
        {"GetSoundSlot", {4}, 0},
        {"SetSoundSlot", {4, 77}, -1},
        {"GetSoundSlot", {4}, 77},
        {"SetMusicHandle", {55}, -1},
        {"GetMusicHandle", {}, 55},
        {"PlaySoundAtObject", {1, 7030, 2}, -1},
        {"GetSoundState", {123456}, -1},
        {"SetWorldEntry", {9, 3, 5}, -1},
        {"SetWorldEntry", {10, 4, 6}, -1},
        {"SetWorldEntry", {9, -1, 5}, -1},
        {"IsDisasterEnabled", {kWalker}, 0},
        {"FindDisasterPosition", {kWalker, 0, 0}, 0},
        {"NoOperation", {}, -1},
        {"GetBanditPlayer", {}, m_Engine->GetBanditPlayer()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call(c.m_Name, c.m_Args), c.m_Result) << c.m_Name;
    // The music handle shares the map with the sound slots, under key 0. A script that sets slot 0
    // would therefore replace it.
    EXPECT_EQ(m_Link.m_Slots, (std::map<int32, int32>{{0, 55}, {4, 77}}));
    EXPECT_EQ(m_World->GetWorldEntries(), (std::map<int32, std::pair<int32, int32>>{{10, {4, 6}}}));
    // A twister lies on one of the two diagonals: x + z is W/2 or 3W/2 tiles.
    const int32 size = m_World->GetWidth();
    // The place is drawn at random, so several rounds are run to give both diagonals a chance to
    // come up.
    for (int32 round = 0; round < 5; ++round) {
        const int32 before = m_Engine->GetAIRandomIndex();
        ASSERT_EQ(Call("FindDisasterPosition", {109802, Ref("x"), Ref("z")}), 1);
        // One draw picks the diagonal and a second the place along it. The second one falls away
        // when a quarter of the width is 0, as no range is left to draw from.
        EXPECT_EQ((m_Engine->GetAIRandomIndex() - before + 1000) % 1000, size / 4 > 0 ? 2 : 1);
        // Shifting by 12 turns world units into tiles. On a map 240 tiles wide the sum has to be
        // 120 or 360.
        const int32 sum = (Var("x") + Var("z")) >> 12;
        EXPECT_TRUE(sum == size / 2 || sum == size / 2 + size) << sum << " of " << size;
    }
    // A storm lies on a coast tile of an island.
    if (Call("FindDisasterPosition", {109803, Ref("x"), Ref("z")}) == 1) {
        // Only checked when a place was found, since an answer of 0 leaves nothing to look at.
        EXPECT_NE(m_World->GetIslandIDAtPosition(CFixedVector3(Var("x"), 0, Var("z"))), -1);
    }
}

TEST_F(KIObjectNativeTest, TheMusicListIsTheBalancingsFirstMusicValueAndBecomesTheCurrentList)
{
    ASSERT_NE(g_pBalancing, nullptr);
    ASSERT_FALSE(CAssetDefinitions::GetInstance()->GetGroupAssetList(PROPERTYGROUP_FARM).empty());
    const int32 first = g_pBalancing->GetMusicLists()->m_CombatLandMusic;
    // The list must be unset at the start, otherwise the check after the call could not show that
    // the call set it.
    ASSERT_EQ(m_Engine->GetCurrentMusicList(), -1);
    EXPECT_EQ(Call("GetMusicList", {}), first);
    EXPECT_EQ(m_Engine->GetCurrentMusicList(), first);
    // Without balancing data the list is unknown and the current one stays.
    CPropertyDataBalancing* bundled = g_pBalancing;
    g_pBalancing = nullptr;
    EXPECT_EQ(Call("GetMusicList", {}), -1);
    g_pBalancing = bundled;
    EXPECT_EQ(m_Engine->GetCurrentMusicList(), first);
    // The mood and its music are unknown, never a made-up value.
    EXPECT_EQ(Call("GetMusicMood", {}), -1);
    EXPECT_EQ(Call("GetSituationMusic", {}), -1);
}

TEST_F(KIObjectNativeTest, AFollowUpObjectIsNeverMadeSinceNoAssetNamesOne)
{
    CHandle* farm = FirstOf(kWheatFarm);
    ASSERT_NE(farm, nullptr);
    // The id counter is compared as well as the answer, because it would also betray an object
    // that was created and taken away again at once.
    const int32 next = m_World->PeekNextObjectID();
    for (const int32 hid : {farm->m_ID, 98765, -1})
        EXPECT_EQ(Call("SpawnFollowUpObject", {hid, 7}), 0) << hid;
    EXPECT_EQ(m_World->PeekNextObjectID(), next);
}

TEST_F(KIObjectNativeTest, MessagesForTheLocalPlayerGoToTheGamesMessageQueue)
{
    CHandle* farm = FirstOf(kWheatFarm);
    ASSERT_NE(farm, nullptr);
    CGameMessageQueue* queue = m_Engine->GetMessageQueue();
    ASSERT_NE(queue, nullptr);
    // The message is queued only if its player is the local one. The module's player, island and
    // object are set too, because arguments of -1 are filled in from them.
    m_Engine->m_CurPlayerID = farm->m_PlayerID;
    m_Module->GetEngine()->GetAPI()->SetPlayerID(farm->m_PlayerID);
    m_Module->m_IslandID = farm->GetIslandID();
    m_Module->SetHID(farm->m_ID);
    const int32 before = queue->GetMessageCount();
    // Another player's message is dropped without trace.
    EXPECT_EQ(Call("ShowPlayerMessage", {12001, 3, -1, farm->m_PlayerID + 1, -1}), -1);
    EXPECT_EQ(queue->GetMessageCount(), before);
    EXPECT_EQ(Call("ShowPlayerMessage", {12001, 3, -1, -1, -1}), -1);
    ASSERT_EQ(queue->GetMessageCount(), before + 1);
    CGameMessage message;
    // Index 0 is the newest message, which is why the need message below is read from the same
    // index.
    ASSERT_TRUE(queue->GetMessage(0, message));
    EXPECT_EQ(message.m_MsgId, 12001);
    EXPECT_EQ(message.m_type, 3);
    EXPECT_EQ(message.m_GUID, kWheatFarm) << "-1 takes the module object's GUID";
    EXPECT_EQ(message.m_playerID, farm->m_PlayerID);
    EXPECT_EQ(message.m_islandID, farm->GetIslandID());
    EXPECT_EQ(message.m_EventPosition.m_x, farm->m_Position.m_x);
    // A need message of the local player, with its text from the GUI balancing.
    EXPECT_EQ(Call("ShowNeedMessage", {1, 1}), -1);
    ASSERT_EQ(queue->GetMessageCount(), before + 2);
    ASSERT_TRUE(queue->GetMessage(0, message));
    EXPECT_EQ(message.m_MsgId, g_pGUIBalancing->GetCategoryMessage(1));
    EXPECT_EQ(message.m_type, 2);
}

TEST_F(KIObjectNativeTest, RemovingAnObjectRequestsItsRemovalAndDropsItsEvents)
{
    CHandle* farm = FirstOf(kWheatFarm);
    ASSERT_NE(farm, nullptr);
    const int32 x = static_cast<int32>(farm->m_Position.m_x + 3 * kTile);
    const int32 z = static_cast<int32>(farm->m_Position.m_z);
    const int32 hid = Call("CreateObjectOnGround", {15, kWalker, x, z, 0});
    const int32 other = Call("CreateObjectOnGround", {15, kWalker, x + 2048, z, 0});
    CEventManager* events = m_Engine->GetEventManager();
    // The same message is used for all three events. What decides whether an event goes or stays
    // is the object it is meant for.
    const int32 message[] = {254, 3, 1, 1, m_Module->m_ModuleID};
    CGenericEventTarget target;
    target.m_HID = hid;
    target.m_EventType = 1;
    events->AddGenericEvent(target, message);
    events->AddWorkerEvent(message, hid);
    target.m_HID = other;
    events->AddGenericEvent(target, message);
    // Counts are taken as a starting point and only compared by difference, since the running map
    // may have events of its own.
    const size_t generic = events->GetGenericEventCount();
    const size_t workers = events->GetWorkerEventCount();
    EXPECT_EQ(Call("RemoveObject", {hid, 1}), -1);
    // Removal has two stages. The object can still be found by its id, yet ObjectExists already
    // answers 0; it leaves the world only in the ticks that follow. Code that holds the pointer
    // must not keep it across those ticks.
    EXPECT_EQ(GetHandleByHID(hid, m_World)->GetStatus(), CHandle::STATUS_REMOVAL_PENDING);
    EXPECT_EQ(Call("ObjectExists", {hid}), 0);
    EXPECT_EQ(events->GetGenericEventCount(), generic - 1) << "the other object's event stays";
    EXPECT_EQ(events->GetWorkerEventCount(), workers - 1);
    TickGame(2);
    EXPECT_EQ(m_World->FindObject(hid), nullptr);
    EXPECT_EQ(Call("ObjectExists", {other}), 1);
}

TEST_F(KIObjectNativeTest, FarmFieldsAndProjectilesComeFromTheirProperties)
{
    CHandle* farm = FirstOf(kWheatFarm);
    ASSERT_NE(farm, nullptr);
    // The cast gives null both when the property is missing and when it has another type, so the
    // one check below covers both.
    auto* property = dynamic_cast<CPropertyFarm*>(farm->GetProperty(PROPERTYTYPE_FARM));
    ASSERT_NE(property, nullptr);
    // Two fields of the farm (the newest comes first).
    const int32 fx = static_cast<int32>(farm->m_Position.m_x + 4 * kTile);
    const int32 fz = static_cast<int32>(farm->m_Position.m_z);
    // The farm keeps its fields as mere object ids, so walkers can stand in for real fields here.
    for (int32 i = 0; i < 2; ++i)
        property->AddFarmfield(Call("CreateObjectOnGround", {farm->m_PlayerID, kWalker, fx + i * 4096, fz, 0}));
    const std::vector<int32> fields = property->GetFarmfieldHIDs();
    // At least two and not exactly two, as the farm on the bundled map may have fields already.
    ASSERT_GE(fields.size(), 2u);
    const int32 count = static_cast<int32>(fields.size());
    EXPECT_EQ(Call("GetFarmfield", {farm->m_ID, count - 1}), fields.back());
    EXPECT_EQ(Call("GetFarmfield", {farm->m_ID, count}), 0) << "past the end";
    EXPECT_EQ(Call("GetFarmfield", {farm->m_ID, -1}), 0);
    // An inactive field stands for the first one.
    CHandle* last = GetHandleByHID(fields.back(), m_World);
    ASSERT_NE(last, nullptr);
    // Hiding the last field makes its index point to an unusable one, and the call below has to
    // fall back to the front of the list.
    last->SetStatus(CHandle::STATUS_HIDDEN);
    EXPECT_EQ(Call("GetFarmfield", {farm->m_ID, count - 1}), fields.front());
    // A projectile flies hidden from its start; an object without the
    // ballistic property is taken away again.
    const int32 x = static_cast<int32>(farm->m_Position.m_x);
    const int32 z = static_cast<int32>(farm->m_Position.m_z);
    // After the GUID and the player come the start, one tile up at the farm, and a target on the
    // ground eight tiles further along x.
    const int32 arrow = Call("LaunchBallisticObject", {109201, 15, x, 4096, z, 0, x + 8 * 4096, 0, z, 1000, 8192, 0});
    ASSERT_GT(arrow, 0);
    CBaseObject* projectile = m_World->FindObject(arrow);
    ASSERT_NE(projectile, nullptr);
    EXPECT_NE(projectile->GetProperty(PROPERTYTYPE_BALLISTICOBJECT), nullptr);
    EXPECT_EQ(Call("LaunchBallisticObject", {kWalker, 15, x, 4096, z, 0, x + 8 * 4096, 0, z, 1000, 8192, 0}), -1);
    // A player number out of range is refused just like an asset without the ballistic property.
    EXPECT_EQ(Call("LaunchBallisticObject", {109201, 99, x, 4096, z, 0, x + 8 * 4096, 0, z, 1000, 8192, 0}), -1);
}

} // namespace

TEST_F(KIObjectNativeTest, TheDoctorsUpgradesOfThePlayerOnTheModulesIslandChangeTheHealingTimes)
{
    CHandle* farm = FirstOf(kWheatFarm);
    ASSERT_NE(farm, nullptr);
    ASSERT_NE(m_Engine->GetPlayer(farm->m_PlayerID), nullptr);
    // This module belongs to the farm's owner and works for the farm, so it has an island whose
    // upgrades count. m_Module has no object and serves as the counterpart that must not be
    // affected.
    CKIModule* local = ProbeFor(farm->m_PlayerID, farm->m_ID);
    ASSERT_NE(local, nullptr);
    CIsland* island = m_World->GetIsland(farm->GetIslandID());
    ASSERT_NE(island, nullptr);
    // Two doctors' upgrades: 1000 ms more, then half again.
    const struct {
        int32 m_GUID;
        bool m_Percental;
        int32 m_Value;
    } upgrades[] = {{29101, false, 1000}, {29102, true, 50}};
    for (const auto& u : upgrades) {
        // release() gives up the smart pointer's hold on the feature, so the definitions are
        // handed a bare pointer that this test must not delete.
        CFeatureDefinitions::GetInstance()->StoreAsset(
            MakeFeature("<Standard><GUID>" + std::to_string(u.m_GUID) + "</GUID></Standard><DoctorUpgrade>" +
                        Modifier("DoctorHealingTime", u.m_Percental, u.m_Value) + "</DoctorUpgrade>")
                .release(),
            u.m_GUID, SDefinitionCursor{});
    }
    for (const char* name : {"GetDoctorHealingTime", "GetDoctorPlagueCataclysmHealingTime"}) {
        SCOPED_TRACE(name);
        // Takes out the upgrades that the round before has added, so that the plain time is
        // measured without them.
        island->GetPlayerUpgrades(farm->m_PlayerID)->Clear();
        // The time contains a random part. Setting the index to 100 before every call gives each
        // of them the same draw, so that only the upgrades can make a difference.
        m_Engine->SetAIRandomIndex(100);
        const int32 plain = CallIn(local, name, {});
        EXPECT_EQ(m_Engine->GetAIRandomIndex(), 101) << "one AI draw";
        for (const auto& u : upgrades) {
            CObjectEffect effect;
            effect.m_UpgradeGUID = u.m_GUID;
            ASSERT_TRUE(island->GetPlayerUpgrades(farm->m_PlayerID)->Add(effect));
        }
        m_Engine->SetAIRandomIndex(100);
        // The fixed amount is added first and the percentage taken from the sum. A plain time of
        // 20000 gives 21000 + 10500 = 31500; the other order would give 31000.
        EXPECT_EQ(CallIn(local, name, {}), plain + 1000 + (plain + 1000) / 2);
        // Another player's upgrades, or a module without an island, change nothing.
        m_Engine->SetAIRandomIndex(100);
        EXPECT_EQ(Call(name, {}), plain);
    }
    island->GetPlayerUpgrades(farm->m_PlayerID)->Clear();
}

TEST_F(KIObjectNativeTest, APilgrimageStartedByAPlaceOfPilgrimagesModuleIsItsCooldown)
{
    CHandle* farm = FirstOf(kWheatFarm);
    ASSERT_NE(farm, nullptr);
    const int32 x = static_cast<int32>(farm->m_Position.m_x + 4 * kTile);
    const int32 z = static_cast<int32>(farm->m_Position.m_z);
    CHandle* place = GetHandleByHID(Call("CreateObjectOnGround", {1, 101901, x, z, 0}), m_World);
    ASSERT_NE(place, nullptr);
    // The static cast does not check the type. It relies on the property stored under this key
    // being of that class, and the check below only catches a missing one.
    auto* property = static_cast<CPropertyThirdPartyObject*>(place->GetProperty(PROPERTYTYPE_THIRDPARTYOBJECT));
    ASSERT_NE(property, nullptr);
    CKIModule* pilgrims = ProbeFor(1, place->m_ID);
    ASSERT_NE(pilgrims, nullptr);
    const SBalancingPilgrimage& pilgrimage = *g_pBalancing->GetPilgrimage();
    // The difference is the divisor of the modulo below, so it has to be greater than zero.
    ASSERT_GT(pilgrimage.m_PilgrimageMaxTime, pilgrimage.m_PilgrimageMinTime);
    const int32 before = m_Engine->GetRandomIndex();
    const int32 now = m_Engine->GetGameTime();
    const int32 duration = CallIn(pilgrims, "StartPilgrimage", {});
    // The draw modulo the difference is added to the minimum, so the maximum itself is never
    // reached: 10 and 30 would give 10 to 29.
    EXPECT_EQ(duration, pilgrimage.m_PilgrimageMinTime +
                            static_cast<int32>(RandomTableAt(static_cast<uint32>(before + 1)) %
                                               static_cast<uint32>(pilgrimage.m_PilgrimageMaxTime -
                                                                   pilgrimage.m_PilgrimageMinTime)));
    EXPECT_EQ(m_Engine->GetRandomIndex(), (before + 1) % 1000) << "one game draw";
    // No tick has run since the time was read, so the end of the cool-down is exact.
    EXPECT_EQ(property->m_cooldownTime, now + duration);
    EXPECT_EQ(property->m_cooldownLength, duration);
    // A module without such an object only draws and answers the duration.
    const int32 length = property->m_cooldownLength;
    // Only the lower bound is checked here. What matters is that the place's cool-down, compared
    // next, stays as it was.
    EXPECT_GE(Call("StartPilgrimage", {}), pilgrimage.m_PilgrimageMinTime);
    EXPECT_EQ(property->m_cooldownLength, length);
}

TEST_F(KIObjectNativeTest, TilesAreFlaggedForTheModulesPlayerWhereItHasDiscoveredThem)
{
    CHandle* farm = FirstOf(kWheatFarm);
    ASSERT_NE(farm, nullptr);
    const int32 x = static_cast<int32>(farm->m_Position.m_x);
    const int32 z = static_cast<int32>(farm->m_Position.m_z);
    const int32 player = m_Module->GetEngine()->GetPlayerID();
    // Players from 8 on count every tile as discovered, so the test needs a lower number for the
    // undiscovered case to exist.
    ASSERT_LT(player, 8);
    const POINT tile{x >> 12, z >> 12};
    ASSERT_FALSE(m_World->IsDiscovered(player, tile.x, tile.y)) << "the fixture needs an undiscovered tile";
    EXPECT_EQ(Call("IsTileFlaggedForPlayer", {x, z}), 0);
    EXPECT_EQ(Call("IsTileFlaggedForPlayer", {-8 * 4096, z}), 1) << "outside the grid";
    EXPECT_EQ(Call("IsTileFlaggedForPlayer", {x, (m_World->GetHeight() + 3) * 4096}), 1) << "outside the grid";
    m_World->ExploreAround(player, tile, 2, false, false);
    EXPECT_EQ(Call("IsTileFlaggedForPlayer", {x, z}), 1);
    // Six tiles away the tile may or may not be discovered already, so the world is asked for the
    // expected answer instead of assuming one.
    EXPECT_EQ(Call("IsTileFlaggedForPlayer", {x + 6 * 4096, z}), m_World->IsDiscovered(player, tile.x + 6, tile.y) ? 1 : 0);
    // Players from 8 on see every tile.
    CKIModule* neutral = ProbeFor(15, -1);
    ASSERT_NE(neutral, nullptr);
    EXPECT_EQ(CallIn(neutral, "IsTileFlaggedForPlayer", {x + 20 * 4096, z + 20 * 4096}), 1);
}

TEST_F(KIObjectNativeTest, TheReservedHarbourIsTheWalksTargetElseTheOwnersReservedPier)
{
    CHandle* farm = FirstOf(kWheatFarm);
    ASSERT_NE(farm, nullptr);
    const int32 owner = farm->m_PlayerID;
    const int32 x = static_cast<int32>(farm->m_Position.m_x + 3 * kTile);
    const int32 z = static_cast<int32>(farm->m_Position.m_z);
    const int32 walker = Call("CreateObjectOnGround", {owner, kWalker, x, z, 0});
    ASSERT_NE(GetHandleByHID(walker, m_World), nullptr);
    // Two piers of the owner on the island, the second reserved by the walker.
    CIsland* island = m_World->GetIsland(farm->GetIslandID());
    ASSERT_NE(island, nullptr);
    std::vector<CHarbourRecord*> records;
    std::vector<int32> piers;
    // The piers stand four and six tiles from the walker along x and two tiles along z. records
    // and piers are filled in step, so the same index means the same pier in both.
    for (int32 i = 0; i < 2; ++i) {
        CHandle* pier = GetHandleByHID(Call("CreateObjectOnGround", {owner, 101005, x + (i + 2) * 8192, z + 8192, 0}), m_World);
        ASSERT_NE(pier, nullptr);
        auto* blocking = static_cast<CPropertyBlocking*>(pier->GetProperty(PROPERTYTYPE_BLOCKING));
        ASSERT_NE(blocking, nullptr);
        ASSERT_NE(blocking->GetHarbour(), nullptr);
        records.push_back(blocking->GetHarbour());
        // The search goes through the piers registered on the island, so each is entered by hand.
        // The order of these calls decides which one is found first.
        island->RegisterObject(19, owner, pier->m_ID);
        piers.push_back(pier->m_ID);
    }
    EXPECT_EQ(Call("GetReservedHarbour", {walker}), 0) << "nothing reserved";
    records[1]->SetReservedShip(walker);
    // Another ship's reservation on the first pier shows that the ids are compared, and that a
    // pier is not taken merely because it is reserved.
    records[0]->SetReservedShip(walker + 1000);
    EXPECT_EQ(Call("GetReservedHarbour", {walker}), piers[1]);
    // Now both piers are reserved for the same walker, so the answer depends on the order alone.
    records[0]->SetReservedShip(walker);
    EXPECT_EQ(Call("GetReservedHarbour", {walker}), piers[0]) << "the first in the island's order";
    EXPECT_EQ(Call("GetReservedHarbour", {98765}), 0);
    // Clears both reservations again, with 0 standing for no ship.
    for (CHarbourRecord* record : records)
        record->SetReservedShip(0);
}
