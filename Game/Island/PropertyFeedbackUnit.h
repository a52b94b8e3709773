#pragma once
// The ambient unit (type 22): a walking figure's own record as a member of
// its island's ambient population: its home house, its activity flag, its
// visits per feedback action, its daily cycle, where home is and the home's
// resident level. It registers the unit with its home and with the island's
// feedback grid and keeps the grid's record in step with the figure's moves.

#include "Game/GameObjectProperty.h"
#include "engine/base/FixedVector.h"

#include <array>

class CFeedbackGrid;
class CHandle;
class CPropertyResidenceBuilding;

class CPropertyFeedbackUnit : public CGameObjectProperty {
public:
    static constexpr int32 kActionCount = 36;
    static constexpr int32 kFlagCount = 43;
    // The flag a hand-over leaves the unit in while it waits for its script.
    static constexpr int32 FLAG_UNASSIGNED = 23;
    static constexpr int32 kDefaultHomeLevel = 7;
    // The flight from blocking ground starts this long after the block.
    static constexpr int32 kFleeDelay = 200;

    int32 GetTypeID() const override { return PROPERTYTYPE_FEEDBACKUNIT; }
    bool NeedsUpdate() const override { return false; }
    // Modes 0 and 1 reset the record; mode 1 (from the map) marks the editor's unit.
    void Create(int32 mode) override;
    // Leaves the home and the grid, except while the game shuts down.
    void Destroy(int32 reason) override;
    void GetDebugText(std::string& text) const override;
    // The three debug texts over the unit while the feedback overlay is on.
    void RefreshVisuals() override;
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetSize() const override { return static_cast<int32>(sizeof(*this)); }
    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;
    // The object's position was set: the grid's record follows.
    virtual void OnOwnerMoved(const CFixedVector3& position);

    void Reset();
    void SetHomeHID(int32 hid);
    void AddToGrid();
    void RemoveFromGrid();
    // The home's tax morale; 5 without a home residence.
    int32 GetHomeTaxMorale() const;
    // The level the grid recorded when the unit joined (-1 without record).
    int32 GetGridLevel() const;
    // The type of the event the grid last handed the unit to (-1 without record).
    int32 GetGridAssignment() const;
    void FleeFromBlocking();
    void ScheduleFleeFromBlocking();

    bool IsInGrid() const { return m_IsInGrid; }
    int32 GetVisits(int32 action) const { return action >= 0 && action < kActionCount ? m_Visits[action] : 0; }
    void SetVisits(int32 action, int32 count)
    {
        if (action >= 0 && action < kActionCount)
            m_Visits[action] = count;
    }
    int32 GetUnitFlag() const { return m_UnitFlag; }
    void SetUnitFlag(int32 flag) { m_UnitFlag = flag; }
    int32 GetHomeHID() const { return m_HomeHID; }
    int32 GetCycleStartTime() const { return m_CycleStartTime; }
    void SetCycleStartTime(int32 time) { m_CycleStartTime = time; }
    const CFixedVector2& GetHomePosition() const { return m_HomePosition; }
    void SetHomePosition(const CFixedVector2& position) { m_HomePosition = position; }
    bool GetDestroyAfterDailyRoutine() const { return m_DestroyAfterDailyRoutine; }
    void ClearDestroyAfterDailyRoutine() { m_DestroyAfterDailyRoutine = false; }
    bool IsCreatedByIslandEditor() const { return m_CreatedByIslandEditor; }
    int32 GetHomeLevel() const { return m_HomeLevel; }
    void SetHomeLevel(int32 level) { m_HomeLevel = level; }

private:
    CFeedbackGrid* Grid() const;
    // The home object while it is a live game object, and its residence.
    CHandle* Home() const;
    CPropertyResidenceBuilding* HomeResidence() const;
    bool IsShuttingDown() const;

    bool m_IsInGrid = false;
    std::array<int32, kActionCount> m_Visits {};
    int32 m_UnitFlag = 0;
    int32 m_HomeHID = 0;
    int32 m_CycleStartTime = 0;
    CFixedVector2 m_HomePosition;
    bool m_DestroyAfterDailyRoutine = true;
    bool m_CreatedByIslandEditor = false;
    int32 m_HomeLevel = kDefaultHomeLevel;
};
