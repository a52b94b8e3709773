#pragma once
// A running game on the bundled map for the walking property's tests, with
// walkers made where the path planner's land layer is passable.

#include "tests/Game/GameEngineTestSupport.h"
#include "tests/Game/UnloadedDefinitions.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameMemPoolManager.h"
#include "al/ALImplementation.h"
#include "tests/al/LayerWithParts.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/KIEngine/KIAPI.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "data/AssetDefinitions.h"
#include "engine/base/InOut.h"
#include "pathplanner/PathplannerEngine.h"
#include "pathplanner/PathplannerUnit.h"
#include "tests/engine/base/InOutTestStream.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace WalkingTest
{

constexpr int32 kSwordsman = 105001;
constexpr int32 kWalker = 105002;
constexpr int32 kCart = 105003;
constexpr int32 kTrailer = 105004;
constexpr int32 kScout = 105005;
constexpr int32 kWaypost = 105006;
constexpr int32 kChicken = 105007;
constexpr int32 kShip = 104001;
constexpr int32 kWarehouse = 101001;
constexpr int32 kWheatFarm = 103001;
constexpr int64 kTile = 4096;
constexpr int32 kLandLayer = 0;
constexpr int32 kShipLayer = 1;

// The AI engine's wake-ups, by object.
class CRecordingAI : public CKIControlEngine
{
public:
    explicit CRecordingAI(CGameEngine* engine) : CKIControlEngine(engine, nullptr) {}
    void WakeWaitingScripts(int32 hid) override { m_Woken.push_back(hid); }
    // Module starts by text, and by name with their parameters.
    struct SStart {
        int32 m_Player;
        std::string m_Text;
        std::vector<int32> m_Parameters;
        int32 m_HID;
        bool operator==(const SStart&) const = default;
    };
    bool StartKIModuleFromString(int32 player, const char* text, int32 hid) override
    {
        m_Starts.push_back({player, text, {}, hid});
        return true;
    }
    bool StartKIModule(int32 player, const char* name, const std::vector<int32>& parameters, int32 hid) override
    {
        m_Starts.push_back({player, name, parameters, hid});
        return true;
    }
    // The computer players' script arrays by (player, array id).
    std::vector<int32>* GetScriptArray(int32 player, int32 arrayId) override
    {
        const auto found = m_Arrays.find({player, arrayId});
        return found != m_Arrays.end() ? &found->second : nullptr;
    }
    std::map<std::pair<int32, int32>, std::vector<int32>> m_Arrays;
    std::vector<int32> m_Woken;
    std::vector<SStart> m_Starts;
};

// The game pools with the gates of the chosen types open for the game's own
// classes (least forms included), so that the map's objects carry them.
class COpenGatePools : public CGameMemPoolManager
{
public:
    explicit COpenGatePools(std::vector<int32> types) : m_Open(std::move(types)) {}
    CObjectProperty* CreatePropertyForGroup(int32 groupId) override
    {
        const int32 type = GetPropertyTypeForGroup(groupId);
        for (int32 open : m_Open)
            if (open == type)
                return CreatePropertyOfType(type);
        return CGameMemPoolManager::CreatePropertyForGroup(groupId);
    }

private:
    std::vector<int32> m_Open;
};

inline CPropertyWalking* Walking(CBaseObject* object)
{
    return object ? static_cast<CPropertyWalking*>(object->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
}

inline std::string SaveWalking(CPropertyWalking& walking)
{
    CTestMemoryFile file;
    {
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement("Walking");
        walking.Serialize(archive, true);
        archive.EndElement("Walking");
    }
    return file.Text();
}

inline bool LoadWalking(const std::string& text, CPropertyWalking& walking)
{
    CTestMemoryFile file(text);
    CInOut archive;
    if (!archive.Open(&file, true, true, false) || !archive.BeginElement("Walking"))
        return false;
    const bool ok = walking.Serialize(archive, true);
    archive.EndElement("Walking");
    return ok;
}

class CWalkingWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        StartMap(m_OpenGates);
    }
    void TearDown() override
    {
        m_Engine.reset();
        // Tests of this world may load the profiles or the features.
        QuorTest::UnloadProfilesAndFeatures();
        std::filesystem::current_path(m_OldFolder);
    }
    // A new game of the map (or a world file), with the gates of the types open.
    void StartMap(const std::vector<int32>& openGates = {}, const WCHAR* file = u"data/maps/FirstIsles.www")
    {
        m_Engine.reset();
        m_Engine = std::make_unique<CGameEngine>(&m_Root, &m_Layer, &m_MainControl);
        m_AI = new CRecordingAI(m_Engine.get());
        m_Engine->ReplaceKIControlEngine(m_AI);
        m_World = m_Engine->GetWorldManager();
        if (!openGates.empty())
            m_World->SetPoolManager(new COpenGatePools(openGates));
        ASSERT_TRUE(m_World->LoadWorldFile(file));
    }
    CPathplannerEngine& Planner() { return m_World->GetPathplanner(); }
    // The centre of the n-th passable land cell of island 1 in scan order.
    CFixedVector2 LandCell(int32 n)
    {
        for (int32 y = 2 * 20; y < 2 * 44; ++y)
            for (int32 x = 2 * 20; x < 2 * 60; ++x)
                if (Planner().IsPassableCell(kLandLayer, x, y) &&
                    !CPathplannerEngine::IsImpassableCost(Planner().GetCost(kLandLayer, x, y)) && n-- == 0)
                    return CFixedVector2(x * 2048 + 1024, y * 2048 + 1024);
        ADD_FAILURE() << "no land cell";
        return CFixedVector2();
    }
    // A point of open water: the centre of the n-th ship cell in scan order
    // whose disc of the radius is free.
    CFixedVector2 Sea(int32 n, int64 radius = 8 * kTile)
    {
        for (int32 y = 2; y < 2 * m_World->GetHeight(); y += 4)
            for (int32 x = 2; x < 2 * m_World->GetWidth(); x += 4) {
                const CFixedVector2 p(x * 2048 + 1024, y * 2048 + 1024);
                if (Planner().IsDiscFree(p, radius, kShipLayer) && n-- == 0)
                    return p;
            }
        ADD_FAILURE() << "no open water";
        return CFixedVector2();
    }
    // A land cell connected to the point, at least the distance away.
    CFixedVector2 ConnectedCell(const CFixedVector2& from, int64 distance)
    {
        for (int32 y = 2 * 20; y < 2 * 44; ++y)
            for (int32 x = 2 * 20; x < 2 * 60; ++x) {
                const CFixedVector2 p(x * 2048 + 1024, y * 2048 + 1024);
                if (CFixedVector2::Distance(p, from) >= distance && Planner().AreConnected(from, p, kLandLayer, 0xFFFFFFFFu))
                    return p;
            }
        ADD_FAILURE() << "no connected cell";
        return from;
    }
    CHandle* Make(int32 guid, const CFixedVector2& at, int32 player = 0, int64 direction = 0)
    {
        const CFixedVector3 position(at.m_x, 0, at.m_z);
        const int32 hid = m_World->CreateObjectHID("", 0, "", player, &position, direction, guid, 0, 0);
        return GetHandleByHID(hid, m_World);
    }
    // Reads a stored object into a fresh object, as the loader does: reading
    // into a live object would drop its properties without releasing them.
    CHandle* ReadStored(const std::string& text)
    {
        CTestMemoryFile file(text);
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, true, true, false));
        EXPECT_TRUE(archive.BeginElement("Object"));
        auto* object = static_cast<CHandle*>(m_World->GetPoolManager()->AllocateObject(1));
        EXPECT_TRUE(object->Serialize(archive, true, nullptr));
        archive.EndElement("Object");
        return object;
    }
    CHandle* FindObject(int32 guid, int32 player)
    {
        std::vector<CBaseObject*> objects;
        m_World->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, m_World->GetWidth(), m_World->GetHeight()},
                                  objects);
        for (CBaseObject* object : objects)
            if (object->m_GUID == guid && object->m_PlayerID == player)
                return GetHandleByHID(object->m_ID, m_World);
        return nullptr;
    }
    // The player's warehouse on the island.
    CHandle* Kontor(int32 player, int32 islandId)
    {
        CIsland* island = m_World->GetIsland(islandId);
        return island ? GetHandleByHID(island->GetWarehouseHID(player), m_World) : nullptr;
    }
    // The Kontor's city storage with room for 200 t of every ware.
    static void MakeRoom(CHandle& kontor)
    {
        if (CWarehouse* city = kontor.GetCity(); city && city->GetCapacity() < 200000)
            city->AddStorageBuilding(9000 + kontor.m_PlayerID, 200000);
    }
    // An object command: its id, then the words after the word count.
    void Command(CHandle* object, std::vector<int32> words)
    {
        words.insert(words.begin() + 1, static_cast<int32>(words.size() - 1));
        object->HandleMessage(words.data(), 0);
    }
    void Tick(int32 count = 1)
    {
        for (int32 i = 0; i < count; ++i)
            m_Engine->SimulateTick();
    }
    // Ticks until the condition holds; false after the limit.
    template <class TCondition>
    bool TickUntil(TCondition condition, int32 limit)
    {
        for (int32 tick = 0; tick < limit; ++tick) {
            if (condition())
                return true;
            Tick();
        }
        return condition();
    }
    // Removes, as player 0, the street on the centre of an island's local
    // tile; the number of street pieces removed.
    size_t CutStreet(int32 islandId, int32 x, int32 z)
    {
        CIslandRecord* island = m_World->GetIsland(islandId, false);
        if (!island)
            return 0;
        const CFixedVector2 cut = island->LocalToWorld(CFixedVector2(x * kTile + 2048, z * kTile + 2048));
        std::vector<int32> removed;
        std::vector<int32> blocked;
        int32 perKind[16] = {};
        m_World->GetStreetBuilder()->RemoveStreetsInRect(CFixedVector2(cut.m_x - 100, cut.m_z - 100),
                                                         CFixedVector2(cut.m_x + 100, cut.m_z + 100), 0, removed,
                                                         blocked, perKind);
        return removed.size();
    }

    std::filesystem::path m_OldFolder;
    CTestRootDispatcher m_Root;
    QuorTest::CLayerWithParts m_Layer;
    CRecordingMainControl m_MainControl;
    std::unique_ptr<CGameEngine> m_Engine;
    // The gates a fixture opens in every game it starts.
    std::vector<int32> m_OpenGates;
    CRecordingAI* m_AI = nullptr;
    CWorldManager* m_World = nullptr;
};

// The script modules' stand-in: one object call by id, the HID below the
// arguments in script order, as a module's native call leaves them.
class CScriptHarness
{
public:
    // Answers whether a property took the call; result is what the call left.
    static bool Call(CHandle* object, int32 id, const std::vector<int32>& arguments, int32& result,
                     CKIModule* module = nullptr)
    {
        CKIModule own;
        CKIModule& context = module ? *module : own;
        context.m_HID = object ? object->m_ID : 0;
        CScriptStack stack {context.m_HID};
        stack.insert(stack.end(), arguments.begin(), arguments.end());
        const bool taken = CKIAPI::Dispatch(&context, id, static_cast<int32>(arguments.size()), true, stack);
        // Exactly the arguments were taken: only the result is left.
        EXPECT_EQ(stack.size(), 1u) << std::hex << id;
        result = stack.empty() ? -99 : stack.back();
        return taken;
    }
};

// A script function of a property's group and the arguments it takes.
struct SScriptFunction {
    int32 m_ID;
    int32 m_ArgumentCount;
};

// The property serves exactly the table of its group: each function is taken
// through the script-call entry (its first argument, where it has one, is
// firstArgument; the others 0), and each of the other ids of the group is
// not, neither there (the result -1) nor by the property itself (the
// caller's result and the stack as they were). The other ids are called
// with the one argument given.
inline void ExpectServesOnly(CHandle* object, CGameObjectProperty* property, const std::vector<SScriptFunction>& served,
                             const std::vector<int32>& others, int32 otherArgument, int32 firstArgument = 0)
{
    ASSERT_NE(property, nullptr);
    for (const SScriptFunction& function : served) {
        std::vector<int32> arguments(function.m_ArgumentCount, 0);
        if (!arguments.empty())
            arguments[0] = firstArgument;
        int32 result = 0;
        EXPECT_TRUE(CScriptHarness::Call(object, function.m_ID, arguments, result)) << std::hex << function.m_ID;
    }
    for (const int32 id : others) {
        int32 result = 0;
        EXPECT_FALSE(CScriptHarness::Call(object, id, {otherArgument}, result)) << std::hex << id;
        EXPECT_EQ(result, -1) << std::hex << id;
        CScriptStack stack {5};
        int32 direct = 9;
        EXPECT_FALSE(property->CallFunction(nullptr, id, stack, 1, &direct)) << std::hex << id;
        EXPECT_EQ(direct, 9) << std::hex << id;
        EXPECT_EQ(stack.size(), 1u) << std::hex << id;
    }
}

} // namespace WalkingTest
