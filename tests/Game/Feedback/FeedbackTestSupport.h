#pragma once
// The bundled map as a running game for the ambient population's tests:
// island 1's grid, ambient walkers made on passable land, the balancing's
// event data set per test (and put back afterwards), and the stored form of
// a grid.

#include "tests/Game/Island/BuildingTestSupport.h"

#include "Game/EventManager.h"
#include "Game/Feedback/FeedbackServices.h"
#include "Game/FeedbackGridManager.h"
#include "Game/Island/PropertyFeedbackUnit.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"

#include <functional>
#include <map>

namespace FeedbackTest
{
using namespace BuildingTest;

constexpr int32 kCitizen = 105010;
constexpr int32 kWoman = 105011;
constexpr int32 kBoy = 105012;
constexpr int32 kBeggar = 105013;
constexpr int32 kChurch = 0;
constexpr int32 kTalk = 1;
constexpr int32 kGreet = 2;
constexpr int32 kMarketplace = 5;
constexpr int32 kFire = 16;
// The satisfaction states as bits of a resident filter.
constexpr uint32 kAllMoods = 0x3F;
constexpr int32 kPeasantLevel = 7;

inline CPropertyFeedbackUnit* FeedbackUnit(CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyFeedbackUnit*>(object->GetProperty(PROPERTYTYPE_FEEDBACKUNIT)) : nullptr;
}

class CFeedbackWorld : public BuildingWorld
{
protected:
    void TearDown() override
    {
        for (auto& saved : m_SavedData)
            *Entry(saved.first) = saved.second;
        m_SavedData.clear();
        BuildingWorld::TearDown();
    }
    CIsland* Island() { return m_World->GetIsland(1); }
    CFeedbackGrid& Grid() { return *Island()->GetFeedbackGrid(); }
    CFeedbackGridManager& Manager() { return *m_World->GetFeedbackGridManager(); }
    // The balancing entry of a type, changed for this test only.
    FeedbackEventDataEntry* Entry(int32 type)
    {
        return const_cast<FeedbackEventDataEntry*>(g_pFeedbackBalancing->GetFeedbackEventData(type));
    }
    FeedbackEventDataEntry& Data(int32 type)
    {
        if (!m_SavedData.count(type))
            m_SavedData[type] = *Entry(type);
        return *Entry(type);
    }
    // A type that takes every peasant at once: the priority, radius and
    // chances given, all moods allowed.
    FeedbackEventDataEntry& OpenType(int32 type, int32 priority, int32 radius = 0, int32 levelChance = 100,
                                     int32 moodChance = 100)
    {
        FeedbackEventDataEntry& data = Data(type);
        data = FeedbackEventDataEntry {};
        data.m_Priority = priority;
        data.m_Radius = radius;
        for (ResidentFeedbackFilter& filter : data.m_ResidentFilter)
            filter = ResidentFeedbackFilter {kAllMoods, levelChance};
        data.m_ResidentProbability.fill(moodChance);
        return data;
    }
    // The n-th passable land cell that lies in the grid cell (column, row)
    // of island 1, or the first passable cell when there is none.
    CFixedVector2 LandIn(int32 column, int32 row, int32 n = 0)
    {
        for (int32 i = 0; i < 4000; ++i) {
            const CFixedVector2 p = LandCell(i);
            if (Grid().GetCellX(p) == column && Grid().GetCellY(p) == row && n-- == 0)
                return p;
        }
        ADD_FAILURE() << "no land in cell " << column << ", " << row;
        return LandCell(0);
    }
    // The first passable land cell whose grid cell lies more than distance
    // cells away from (column, row) on either axis (0: any other cell).
    CFixedVector2 LandAway(int32 column, int32 row, int32 distance = 0)
    {
        for (int32 i = 0; i < 4000; ++i) {
            const CFixedVector2 p = LandCell(i);
            if (std::abs(Grid().GetCellX(p) - column) > distance || std::abs(Grid().GetCellY(p) - row) > distance)
                return p;
        }
        ADD_FAILURE() << "no land away from " << column << ", " << row;
        return LandCell(0);
    }
    // The cell of the first passable land cell and one more to its right.
    std::pair<int32, int32> LandCellOfGrid(int32 n = 0)
    {
        const CFixedVector2 p = LandCell(n);
        return {Grid().GetCellX(p), Grid().GetCellY(p)};
    }
    // A walker of the asset at the point, registered in the grid (peasant, very happy by default).
    CHandle* Unit(int32 guid, const CFixedVector2& at, int32 level = kPeasantLevel, int32 moral = 5)
    {
        CHandle* unit = Make(guid, at);
        EXPECT_NE(unit, nullptr);
        if (unit)
            Grid().AddUnit(unit->m_ID, unit->m_Position, level, moral);
        return unit;
    }
    // An object that owns events: a walker outside the grid.
    CHandle* Emitter(const CFixedVector2& at) { return Make(kWalker, at); }
    CFeedbackUnit* Record(CHandle* unit) { return Grid().FindUnit(unit->m_ID); }
    int32 RandomIndex() { return m_Engine->GetRandomIndex(); }
    // The last message the AI engine took: {1, 2, module, HID} wakes a
    // module for an ambient event that ended.
    std::vector<int32> LastAIMessage() const { return m_AI->GetLastMessage(); }
    // The feedback link a script's enable registers, for the event on island 1.
    void Link(int32 eventID) { m_Engine->GetEventManager()->AddFeedbackEvent(eventID, 1); }

    std::map<int32, FeedbackEventDataEntry> m_SavedData;
};

// The grid's stored form inside "m_FeedBackGrid", as the island writes it.
inline std::string SaveGrid(CFeedbackGrid& grid)
{
    CTestMemoryFile file;
    {
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement("m_FeedBackGrid");
        grid.Serialize(archive);
        archive.EndElement("m_FeedBackGrid");
    }
    return file.Text();
}

inline bool LoadGrid(const std::string& text, CFeedbackGrid& grid, CIsland* island)
{
    CTestMemoryFile file(text);
    CInOut archive;
    if (!archive.Open(&file, true, true, false) || !archive.BeginElement("m_FeedBackGrid"))
        return false;
    const bool ok = grid.Serialize(archive);
    archive.EndElement("m_FeedBackGrid");
    grid.RebuildCells(island);
    return ok;
}

} // namespace FeedbackTest
