#pragma once
// The running fires and plagues of a player. A cataclysm starts at one house
// and spreads over the houses around it, generation by generation, each house
// tried once; the player ticks its cataclysms once per game second and
// deletes one when its update reports the end. Each is saved inside an
// element "CataclysmObject" with its "ClassType" (1 fire, 2 plague) before
// its own members.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <set>
#include <vector>

class CGameEngine;
class CHandle;
class CInOut;
class CPlayer;
class CWorldManager;

// A draw of the game engine's random table as a 20.12 fraction, v x 4096 /
// 32767 (0 .. 4096); 0 without an engine.
int64 DrawFraction(CGameEngine* engine);
// min + ((max - min) x fraction >> 12).
inline int64 ScaleByFraction(int64 low, int64 high, int64 fraction) { return low + (((high - low) * fraction) >> 12); }

class CCataclysmObjects
{
public:
    enum EClassType : int32 { CLASS_FIRE = 1, CLASS_PLAGUE = 2 };
    // The number of houses the spreading of a plague infects before its
    // script starts.
    static constexpr int32 kPlagueScriptHouseCount = 5;

    // A house due to spread further at its time, with the chance of the
    // generation it passes on.
    struct SWaitingRecord {
        int32 hid = 0;
        int32 timestamp = 0;
        int32 infectionRate = 0;
        bool Serialize(CInOut& ar);
        bool operator==(const SWaitingRecord&) const = default;
    };

    virtual ~CCataclysmObjects() = default;
    // 0 while the cataclysm goes on, 1 when it has ended.
    virtual int32 Update();
    // The members in their saved order (the player writes the wrapping
    // element and the class type).
    virtual bool Serialize(CInOut& ar);
    // The five debug lines.
    virtual void Dump(std::vector<CZQString>& lines) const;
    virtual int32 GetType() const { return 0; }
    // A cataclysm of a known class type, else null.
    static CCataclysmObjects* Create(int32 classType);

    // The start at a house of the owner: the delay range, the radius and the
    // chance per generation; the start house waits with entry 1 of the list.
    void Start(CPlayer* owner, CHandle* house, int32 minTime, int32 maxTime, int64 radius,
               const std::vector<int64>& chances);
    // Not saved: the player sets it again after loading.
    void SetOwner(CPlayer* owner) { m_Owner = owner; }
    CPlayer* GetOwner() const { return m_Owner; }
    // Whether the house has been tried by the cataclysm (the start house included).
    bool HoldsObject(int32 hid) const { return m_VisitedBuildings.count(hid) != 0; }
    int32 GetIslandID() const { return m_IslandID; }
    // Behind every record whose time is not later than its own.
    void EnterWaiting(const SWaitingRecord& record);

    int64 m_InfectionRadius = 0;
    int32 m_InfectionMinTime = 0;
    int32 m_InfectionMaxTime = 0;
    std::vector<int64> m_RateChance;
    std::set<int32> m_VisitedBuildings;
    std::vector<SWaitingRecord> m_WaitingForInfection;
    int32 m_IslandID = -1;

protected:
    // Whether the owner still has this kind of cataclysm switched on.
    virtual bool IsEnabled(const CPlayer& owner) const = 0;
    // The house still burns (or is infected).
    virtual bool IsActive(CHandle& house) const = 0;
    virtual void Heal(CHandle& house) = 0;
    // Sets the house burning (or infects it).
    virtual void Infect(CHandle& house) = 0;
    // Steps of the start that belong to one kind.
    virtual void OnStart(CHandle& /*house*/) {}
    CGameEngine* Engine() const;
    CWorldManager* World() const;
    int32 Now() const;
    // min + ((max - min) x fraction >> 12) over one draw.
    int32 DrawDelay() const;

private:
    CPlayer* m_Owner = nullptr;
};

class CFireCataclysm : public CCataclysmObjects
{
public:
    int32 GetType() const override { return CLASS_FIRE; }

protected:
    bool IsEnabled(const CPlayer& owner) const override;
    bool IsActive(CHandle& house) const override;
    void Heal(CHandle& house) override;
    void Infect(CHandle& house) override;
};

class CPlagueCataclysm : public CCataclysmObjects
{
public:
    int32 GetType() const override { return CLASS_PLAGUE; }
    bool Serialize(CInOut& ar) override;

    // Houses infected by the spreading (the start house not counted).
    int32 m_InfectedBuildingCount = 0;
    int32 m_PlagueStartBuilding = 0;

protected:
    bool IsEnabled(const CPlayer& owner) const override;
    bool IsActive(CHandle& house) const override;
    void Heal(CHandle& house) override;
    void Infect(CHandle& house) override;
    void OnStart(CHandle& house) override;
};
