// The native dispatcher and the families of groups 1 (lists), 2 (module
// control) and 3 (arithmetic): pop counts, results and failure values from
// tables of cases, the count check against the interface description, and
// the bundled description against the code's table.

#include "KIEngineTestSupport.h"

#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyDisaster.h"
#include "Game/Island/PropertyFactory.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "csl/CSLDir.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <climits>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

namespace
{

// Looks the id up by walking the dispatcher's own table, so no test repeats an id by hand. An
// unknown name records a failure and yields 0; the test runs on with that id instead of stopping.
int32 IdOf(const char* name)
{
    for (const CKIAPIFunctionInfo& info : GetKIAPIFunctionTable())
        if (std::string(info.m_Name) == name)
            return info.m_Id;
    ADD_FAILURE() << "no function " << name;
    return 0;
}

// One table row: the arguments in push order, the first one deepest on the stack, and the single
// value the call must leave in their place.
struct CCall {
    const char* m_Name;
    std::vector<int32> m_Args;
    int32 m_Result;
};

// One call with a marker below the arguments: exactly one value replaces them.
int32 Call(CKIAPI* api, CKIModule* module, const CCall& c)
{
    // The marker shows popping too many values as well as too few: with two arguments the stack
    // goes from {-77, a, b} to {-77, result}. A dispatcher that took one value too many would
    // consume the marker.
    CScriptStack stack{-77};
    stack.insert(stack.end(), c.m_Args.begin(), c.m_Args.end());
    CKIAPI::Dispatch(api, module, IdOf(c.m_Name), static_cast<int32>(c.m_Args.size()), false, stack);
    // EXPECT is used because the ASSERT macros need a function returning void, and this one
    // returns the result.
    EXPECT_EQ(stack.size(), 2u) << c.m_Name;
    EXPECT_EQ(stack.front(), -77) << c.m_Name;
    return stack.back();
}

// The rows are one continuous script, so their order matters. List 1 grows to {4, 9, 5} and is
// popped down to {9}. Setting index 3 of the empty list 2 fills the gap, giving {-1, -1, -1, 8};
// removing index 0, then one value -1, leaves {-1, 8}, which is why the size row expects 2.
// Inserting at index 3 of the three-element list 1 is refused: an insert, unlike a set, does not
// extend the list.
TEST(KIAPITest, ListFunctionsFollowTheirTable)
{
    CKIAPI api(3);
    const CCall calls[] = {
        {"CreateList", {}, 1},
        {"CreateList", {}, 2},
        {"CreateNegativeList", {}, -3},
        {"ListPushBack", {1, 5}, 0},
        {"ListPushFront", {1, 4}, 0},
        {"ListInsertAt", {1, 1, 9}, 0},
        {"ListInsertAt", {1, 3, 7}, -1},
        {"ListInsertAt", {1, -1, 7}, -1},
        {"ListSetAt", {2, 3, 8}, 0},
        {"ListSetAt", {2, -1, 8}, -1},
        {"ListGetAt", {1, 1}, 9},
        {"ListGetAt", {1, 3}, -1},
        {"ListGetAt", {1, -1}, -1},
        {"ListPopBack", {1}, 5},
        {"ListPopFront", {1}, 4},
        {"ListPopBack", {-3}, -1},
        {"ListPopFront", {-3}, -1},
        {"ListRemoveAt", {2, 0}, 1},
        {"ListRemoveAt", {-3, 0}, -1},
        {"ListRemoveValue", {2, -1}, 0},
        {"ListSize", {2}, 2},
        {"ListContains", {2, 8}, 1},
        {"ListContains", {2, 5}, 0},
        {"ListCountValue", {2, -1}, 1},
        {"ListPushBack", {2, 3}, 0},
        {"ListSort", {2}, -1},
        {"ListAppend", {2, 2}, 0},
        {"ListClear", {1}, 0},
        {"ListSize", {1}, 0},
        {"DeleteList", {1}, 0},
        {"DeleteList", {1}, -1},
        // A list id that names nothing.
        {"ListPushBack", {77, 1}, -1},
        {"ListPushFront", {77, 1}, -1},
        {"ListInsertAt", {77, 0, 1}, -1},
        {"ListSetAt", {77, 0, 1}, -1},
        {"ListGetAt", {77, 0}, -1},
        {"ListPopBack", {77}, -1},
        {"ListRemoveAt", {77, 0}, -1},
        {"ListRemoveValue", {77, 0}, 0},
        {"ListClear", {77}, 0},
        {"ListSize", {77}, -1},
        {"ListContains", {77, 0}, 0},
        {"ListCountValue", {77, 0}, 0},
        {"ListSort", {77}, -1},
        {"ListAppend", {77, 2}, -1},
        {"ListAppend", {2, 77}, -1},
    };
    // No module is passed: the list functions work on the interface object alone.
    for (const CCall& c : calls)
        EXPECT_EQ(Call(&api, nullptr, c), c.m_Result) << c.m_Name;
    // ListSort answers -1 for an existing list as well as for an unknown id, so its result proves
    // nothing; only the contents checked below show that it sorted.
    ASSERT_NE(api.GetList(2), nullptr);
    // Sorted, then appended to itself once.
    EXPECT_EQ(*api.GetList(2), (std::vector<int32>{-1, 3, 8, -1, 3, 8}));
    EXPECT_EQ(api.GetList(1), nullptr);
    // The count is not the number of living lists: three were created and one deleted, yet it
    // stays 4. It acts as the next id to give out, so a deleted id is not handed out again at
    // once.
    EXPECT_EQ(api.GetListCount(), 4);
}

// Positive and negative lists draw their ids from one counter, so after 1 and 2 the negative list
// becomes -3, not -1. The saved form has to carry that counter along with the lists, or a loaded
// game could give out an id that a script still holds.
TEST(KIAPITest, ListIdsSkipIdsInUseAndSurviveASaveAndLoad)
{
    CKIAPI api(2);
    EXPECT_EQ(api.CreateList(false), 1);
    EXPECT_EQ(api.CreateList(false), 2);
    EXPECT_EQ(api.CreateList(true), -3);
    api.GetList(2)->assign({5, -6, 7});

    CTestMemoryFile file;
    {
        CInOut out;
        // The first flag after the stream chooses the direction: false writes here, true reads
        // below.
        ASSERT_TRUE(out.Open(&file, false, true, false));
        out.BeginElement("API");
        ASSERT_TRUE(api.Serialize(out));
        out.EndElement("API");
    }
    CTestMemoryFile stored(file.Text());
    // Built without a player, so the player id 2 expected further down can only have come from the
    // stream.
    CKIAPI loaded;
    CInOut in;
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement("API"));
    ASSERT_TRUE(loaded.Serialize(in)) << file.Text();
    in.EndElement("API");
    EXPECT_EQ(loaded.GetPlayerID(), 2);
    // The counter itself must return as 4, since the ids created below continue from it.
    EXPECT_EQ(loaded.GetListCount(), 4);
    ASSERT_NE(loaded.GetList(2), nullptr);
    EXPECT_EQ(*loaded.GetList(2), (std::vector<int32>{5, -6, 7}));
    ASSERT_NE(loaded.GetList(-3), nullptr);
    // An empty list must come back as an existing empty list. If saving dropped it, GetList would
    // give null and id -3 would be lost.
    EXPECT_TRUE(loaded.GetList(-3)->empty());
    EXPECT_EQ(loaded.CreateList(false), 4);
    // 5 is free, but -5 would not be once 5 is taken: ids stay unique either way.
    EXPECT_EQ(loaded.CreateList(true), -5);
    // The negative list took the number 5, so the next positive list skips to 6.
    EXPECT_EQ(loaded.CreateList(false), 6);
}

// Fixed-point values hold 4096 for 1.0, while angles are whole degrees. FixedMul of 8192 and 6144
// is 2.0 times 1.5, so 12288 or 3.0; the root of 16384 (4.0) is 8192 (2.0). The edge rows fix the
// failure values: division by zero gives -1, the root of a negative number gives 0, Random with a
// limit of zero or less gives 0, and Abs of INT_MIN stays INT_MIN because 32 bits have no positive
// counterpart.
TEST(KIAPITest, ArithmeticFollowsItsTable)
{
    CKIAPI api(1);
    const CCall calls[] = {
        {"Cos", {0}, 4096},
        {"Sin", {90}, 4096},
        {"Cos", {180}, -4096},
        {"Sin", {-90}, -4096},
        {"FixedMul", {8192, 6144}, 12288},
        {"FixedMul", {-4096, 4096}, -4096},
        {"FixedDivide", {4096, 8192}, 2048},
        {"FixedDivide", {-8192, 4096}, -8192},
        {"FixedDivide", {1, 0}, -1},
        {"FixedSqrt", {16384}, 8192},
        {"FixedSqrt", {-5}, 0},
        {"Abs", {-7}, 7},
        {"Abs", {7}, 7},
        {"Abs", {INT_MIN}, INT_MIN},
        {"Random", {0}, 0},
        {"Random", {-5}, 0},
        {"Noise", {4096, 8192, 12288, 0}, 0},
    };
    for (const CCall& c : calls)
        EXPECT_EQ(Call(&api, nullptr, c), c.m_Result) << c.m_Name << " " << (c.m_Args.empty() ? 0 : c.m_Args[0]);
}

TEST(KIAPITest, TheBundledInterfaceDescriptionAgreesWithTheCodesTable)
{
    const std::string folder = std::string(QUOR_GAME_DIR) + "/data/ai";
    CCSLDir dir(folder.c_str(), (folder + "/cslapi.xml").c_str(), true);
    std::set<std::string> names;
    for (const CKIAPIFunctionInfo& info : GetKIAPIFunctionTable()) {
        // The description writes each function with a leading underscore that the code's table
        // leaves out.
        const std::string name = std::string("_") + info.m_Name;
        names.insert(name);
        // An id packs two numbers: the low 20 bits name the function, the bits above them its
        // group. The description stores them apart, the group as pathID.
        const int32 low = info.m_Id & 0xFFFFF;
        EXPECT_EQ(dir.GetAPIFunctionId(CZQString(name.c_str())), low) << name;
        API record;
        ASSERT_TRUE(dir.GetAPIFunction(low, record)) << name;
        EXPECT_EQ(record.pathID, info.m_Id >> 20) << name;
        EXPECT_EQ(record.Value, info.m_ParameterCount) << name;
    }
    // A set drops repeated names, so this also fails if two table entries share a name.
    EXPECT_EQ(names.size(), 41u);
    // Every function the description lists in groups 1 to 3 is in the table.
    std::ifstream file(folder + "/cslapi.xml");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The dot does not match a line break in this regex grammar, hence the [\s\S] class. The lazy
    // quantifier ends the match at the first closing tag instead of running on to the last folder
    // of the file.
    const std::regex folderPattern("<folder>[\\s\\S]*?</folder>");
    const std::regex pathPattern("<pathID>(\\d+)</pathID>");
    const std::regex namePattern("<APIFunction><name>([^<]+)</name>");
    int32 listed = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), folderPattern); it != std::sregex_iterator(); ++it) {
        // The copy has to be a named string, because the path match and the name iterators below
        // point into it.
        const std::string block = it->str();
        std::smatch path;
        // The order of the conditions matters: path[1] holds digits only after the search
        // succeeded, so std::stoi must come after it.
        if (!std::regex_search(block, path, pathPattern) || std::stoi(path[1]) < 1 || std::stoi(path[1]) > 3)
            continue;
        for (auto name = std::sregex_iterator(block.begin(), block.end(), namePattern); name != std::sregex_iterator();
             ++name, ++listed)
            EXPECT_TRUE(names.count((*name)[1].str())) << (*name)[1].str();
    }
    // This guards against a pattern that matches nothing, in which case the loop would pass
    // without a single check.
    EXPECT_EQ(listed, 41);
}

// The object scripts' property functions: the description's names stand
// for the ids and counts the properties serve.
TEST(KIAPITest, TheBundledProductionFunctionsNameThePropertiesIds)
{
    const std::string folder = std::string(QUOR_GAME_DIR) + "/data/ai";
    CCSLDir dir(folder.c_str(), (folder + "/cslapi.xml").c_str(), true);
    struct SCase {
        const char* m_Name;
        int32 m_Id;
        int32 m_Count;
    };
    const SCase cases[] = {
        {"_SetProducing", CPropertyProduction::FN_SET_PRODUCING, 1},
        {"_GetProductionTime", CPropertyProduction::FN_PRODUCTION_TIME, 0},
        {"_Produce", CPropertyProduction::FN_PRODUCE, 0},
        {"_GetProductionValue", CPropertyProduction::FN_PRODUCTION_VALUE, 0},
        {"_IsProductionStopped", CPropertyProduction::FN_IS_STOPPED, 0},
        {"_GetProductivity", CPropertyProduction::FN_STATUS_ICON, 0},
        {"_GetGoods", CPropertyProduction::FN_GOODS, 0},
        {"_ConsumeRawGoods", CPropertyFactory::FN_CONSUME_RAW_GOODS, 0},
        {"_CanProduce", CPropertyFactory::FN_CAN_PRODUCE, 0},
        {"_RecordProductionSample", CPropertyFactory::FN_RECORD_SAMPLE, 0},
        {"_GetReadyFieldCount", CPropertyFarm::FN_READY_FIELD_COUNT, 0},
        {"_GetTransporterGUID", CPropertyFactory::FN_TRANSPORTER_GUID, 0},
        {"_GetWorkerGUID", CPropertyFactory::FN_WORKER_GUID, 0},
        {"_GetSentWorkers", CPropertyBuilding::FN_GET_SENT_WORKERS, 0},
        {"_SpawnUnitToTarget", CPropertyBuilding::FN_SPAWN_UNIT_TO_TARGET, 2},
        {"_ReturnWorkers", CPropertyBuilding::FN_RETURN_WORKERS, 1},
        // The walking property's prepared walk and its preparing between two objects.
        {"_ExecutePreparedWalk", 0xF31F56, 0},
        {"_PrepareWalkBetween", 0xFBA92B, 3},
        // The disaster property's steering, which the twister's script uses.
        {"_SetDisasterDensity", CPropertyDisaster::FN_SET_DENSITY, 1},
        {"_SetTwisterParameter", CPropertyDisaster::FN_TWISTER_PARAMETER, 4},
        {"_MoveDisaster", CPropertyDisaster::FN_MOVE, 3},
        {"_SetDisasterRadius", CPropertyDisaster::FN_SET_RADIUS, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // For example 0xF31F56 splits into function 0x31F56 and group 0xF, which is 15.
        const int32 low = c.m_Id & 0xFFFFF;
        EXPECT_EQ(dir.GetAPIFunctionId(CZQString(c.m_Name)), low);
        API record;
        // ASSERT, because the lines below read the record that this call fills.
        ASSERT_TRUE(dir.GetAPIFunction(low, record));
        EXPECT_EQ(record.pathID, c.m_Id >> 20);
        EXPECT_EQ(record.Value, c.m_Count);
    }
}

// Calls the dispatcher with a real running module. Both scripts do nothing but sleep for a long
// time, so the module is still there while a test works on it.
class KIDispatchTest : public KIEngineFixture {
protected:
    void SetUp() override
    {
        Begin({{"Probe", "module Probe()\n{\n    _Sleep(100000)\n}\n"},
               {"Shine", "framemodule Shine()\n{\n    _Sleep(100000)\n}\n"}});
        ASSERT_TRUE(m_AI->StartKIControl(2));
        // Started for player 2 and with object -1, meaning no object; the tests rely on both
        // values.
        m_Module = Module(m_AI->StartKIModuleFromString("Probe()", 2, -1));
        ASSERT_NE(m_Module, nullptr);
    }
    // A call through the module's own interface; the stack after it.
    CScriptStack Dispatch(int32 id, std::vector<int32> pushed, int32 argumentCount, bool objectCall,
                          CKIModule* module = nullptr)
    {
        CScriptStack stack{-77};
        stack.insert(stack.end(), pushed.begin(), pushed.end());
        module = module ? module : m_Module;
        // The interface comes from the module's own engine, so a module of another engine is
        // served by the matching one.
        CKIAPI::Dispatch(module->GetEngine()->GetAPI(), module, id, argumentCount, objectCall, stack);
        return stack;
    }
    CKIModule* m_Module = nullptr;
};

// Two failure values are told apart: a wrong argument count leaves 0, a call nobody can serve
// leaves -1. In both cases the pushed values are gone. For an object call the HID lies on the
// stack without being counted, so those rows push one value with a count of 0. The negative group
// comes from the sign bit: 0xFFF00123 shifted right by 20 is -1.
TEST_F(KIDispatchTest, GroupsWithoutAServerAndWrongCountsLeaveTheirFailureValue)
{
    struct Case {
        const char* m_What;
        int32 m_Id;
        std::vector<int32> m_Pushed;
        int32 m_ArgumentCount;
        bool m_ObjectCall;
        int32 m_Result;
    };
    const Case cases[] = {
        {"one argument too many", IdOf("Abs"), {1, 2}, 2, false, 0},
        {"one argument too few", IdOf("FixedMul"), {1}, 1, false, 0},
        {"group 0", 0x000123, {}, 0, false, -1},
        {"group 34", (34 << 20) | 0x123, {}, 0, false, -1},
        {"negative group", static_cast<int32>(0xFFF00123u), {}, 0, false, -1},
        {"balancing group", (11 << 20) | 0x123, {}, 0, false, -1},
        {"computer player group 22", (22 << 20) | 0x123, {}, 0, false, -1},
        {"computer player group 26", (26 << 20) | 0x123, {}, 0, false, -1},
        {"own family, unknown id", (4 << 20) | 0x123, {}, 0, false, -1},
        {"property group, unknown HID", (13 << 20) | 0x123, {98765}, 0, true, -1},
        {"property group, HID 0", (13 << 20) | 0x123, {0}, 0, true, -1},
        {"property group, module without object", (13 << 20) | 0x123, {}, 0, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dispatch(c.m_Id, c.m_Pushed, c.m_ArgumentCount, c.m_ObjectCall), (CScriptStack{-77, c.m_Result}))
            << c.m_What;
}

// The rows run in order on one module, and the setters for the object and the tick mode answer the
// previous value: setScriptHID gives -1 first, then 4444 when the object is reset to -1.
TEST_F(KIDispatchTest, ModuleControlReadsAndSetsTheCallingModule)
{
    struct Case {
        const char* m_Name;
        std::vector<int32> m_Args;
        int32 m_Result;
    };
    const Case cases[] = {
        {"GetModuleID", {}, m_Module->m_ModuleID},
        {"GetPlayerID", {}, 2},
        {"GetModuleObject", {}, -1},
        {"setScriptHID", {4444}, -1},
        {"GetModuleObject", {}, 4444},
        {"setScriptHID", {-1}, 4444},
        {"SetModuleIsland", {6}, -1},
        {"GetModuleIsland", {}, 6},
        {"tick", {3}, 1},
        {"SetParentModuleObject", {12}, -1},
        {"AttachToObject", {98765}, -1},
        {"DetachFromObject", {98765}, -1},
        {"FireEvent", {-1, 9, -1, 5}, -1},
        {"FireEventFromModule", {-1, 9, 0}, -1},
    };
    for (const Case& c : cases) {
        const CScriptStack stack = Dispatch(IdOf(c.m_Name), c.m_Args, static_cast<int32>(c.m_Args.size()), false);
        EXPECT_EQ(stack, (CScriptStack{-77, c.m_Result})) << c.m_Name;
    }
    EXPECT_EQ(m_Module->m_TickMode, 3);
    // The reset row put -1 back, and attaching to or detaching from the unknown object 98765 must
    // not have changed it.
    EXPECT_EQ(m_Module->m_HID, -1);
}

TEST_F(KIDispatchTest, RandomDrawsFromTheGamesTableWithTheAIIndexOnEveryEngine)
{
    // Player -1 puts this module on a different engine from the player's module, and both must
    // draw from the same game index.
    const int32 effectId = m_AI->StartKIModuleFromString("Shine()", -1, -1);
    ASSERT_NE(Module(effectId), nullptr);
    for (CKIModule* module : {m_Module, Module(effectId)}) {
        const int32 before = m_Engine->GetAIRandomIndex();
        const CScriptStack stack = Dispatch(IdOf("Random"), {9}, 1, false, module);
        const int32 after = m_Engine->GetAIRandomIndex();
        // The index moves on before the table is read, so the drawn value lies at the new index.
        // It wraps after 999 to 0.
        EXPECT_EQ(after, (before + 1) % 1000);
        ASSERT_EQ(stack.size(), 2u);
        // The limit is inclusive: an argument of 9 takes the remainder by 10 and gives 0 to 9.
        EXPECT_EQ(stack[1], static_cast<int32>(RandomTableAt(static_cast<uint32>(after)) % 10u));
    }
}

TEST_F(KIDispatchTest, SleepGivesTheEventIdAndPutsTheModuleToSleep)
{
    // The module already sleeps in Probe; a second sleep replaces its event.
    m_AI->Tick();
    // Taken after the tick, when Probe's own sleep has set an event, so the comparison below shows
    // that the new sleep made another one.
    const int32 before = m_Module->m_SleepEventID;
    const CScriptStack stack = Dispatch(IdOf("Sleep"), {250}, 1, false);
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[1], m_Module->m_SleepEventID);
    EXPECT_NE(stack[1], before);
    EXPECT_EQ(m_Module->m_RunState, CKIModule::RUN_ASLEEP);
}

} // namespace
