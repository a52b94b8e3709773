#pragma once
// The bundled map as a running level for the player's disasters: the fire
// and plague balancing blocks and the game's disaster switches set per test
// (and given back afterwards), and draws of the game engine's fixed random
// table steered by choosing the index at which the next draws are read.

#include "tests/Game/Island/BuildingTestSupport.h"

#include "Game/Cataclysm.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameMessageQueue.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/SharedRecords.h"

#include <functional>

namespace PlayerDisasterTest
{
using namespace BuildingTest;

// A fraction as the game takes it from a table value.
inline int64 FractionOf(uint32 value) { return static_cast<int64>(value) * 4096 / 32767; }

inline CPropertyResidenceBuilding* Residence(CBaseObject* object)
{
    return object ? static_cast<CPropertyResidenceBuilding*>(object->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING))
                  : nullptr;
}

inline CPropertyHitpoints* Hitpoints(CHandle* object) { return object ? object->GetHitpointsProperty() : nullptr; }

class CDisasterWorld : public BuildingWorld
{
protected:
    using Draw = std::function<bool(uint32)>;

    void SetUp() override
    {
        BuildingWorld::SetUp();
        m_SavedFire = Fire();
        m_SavedPlague = Plague();
        g_GameCreateParameters.SetDisasters(3);
    }
    void TearDown() override
    {
        Fire() = m_SavedFire;
        Plague() = m_SavedPlague;
        g_GameCreateParameters.SetDisasters(0);
        BuildingWorld::TearDown();
    }
    static SBalancingFire& Fire() { return *const_cast<SBalancingFire*>(g_pBalancing->GetFireSettings()); }
    static SBalancingPlague& Plague() { return *const_cast<SBalancingPlague*>(g_pBalancing->GetPlague()); }
    CPlayer* Player(int32 id) { return m_Engine->GetPlayer(id); }
    void At(int32 ms) { m_World->SetGameTickCounter(ms); }

    // The next draws of the game's table pass the tests, in order.
    void NextDraws(const std::vector<Draw>& draws)
    {
        for (int32 start = 0; start < CGameEngine::kRandomTableSize; ++start) {
            uint32 n = static_cast<uint32>(start);
            bool all = true;
            for (const Draw& draw : draws)
                all = all && draw(RandomTableAt(++n));
            if (all) {
                m_Engine->SetRandomIndex(start);
                m_DrawStart = start;
                return;
            }
        }
        FAIL() << "no such run of draws in the table";
    }
    // Draws since the last NextDraws (or MarkDraws).
    int32 Draws() const
    {
        return (m_Engine->GetRandomIndex() - m_DrawStart + CGameEngine::kRandomTableSize) % CGameEngine::kRandomTableSize;
    }
    void MarkDraws() { m_DrawStart = m_Engine->GetRandomIndex(); }
    static Draw FractionBelow(int64 bound)
    {
        return [bound](uint32 v) { return FractionOf(v) < bound; };
    }
    static Draw FractionAtLeast(int64 bound)
    {
        return [bound](uint32 v) { return FractionOf(v) >= bound; };
    }
    static Draw Any()
    {
        return [](uint32) { return true; };
    }
    // Draws that every chance below certainty passes (the table's full
    // value 32767 is the one fraction that no chance passes).
    static std::vector<Draw> BelowFull(size_t count) { return std::vector<Draw>(count, FractionBelow(4096)); }

    // The text ids in the local player's message queue, newest first.
    std::vector<int32> QueuedMessages() const
    {
        std::vector<int32> ids;
        CGameMessageQueue* queue = m_Engine->GetMessageQueue();
        for (int32 i = 0; queue && i < queue->GetMessageCount(); ++i) {
            CGameMessage message;
            if (queue->GetMessage(i, message))
                ids.push_back(message.m_MsgId);
        }
        return ids;
    }
    CHandle* HouseNear(int32 guid, int64 dx, int64 dz, int32 player = 0)
    {
        const CFixedVector3& at = Houses().front()->m_Position;
        return Make(guid, CFixedVector2(at.m_x + dx, at.m_z + dz), player);
    }

    SBalancingFire m_SavedFire;
    SBalancingPlague m_SavedPlague;
    int32 m_DrawStart = 0;
};

} // namespace PlayerDisasterTest
