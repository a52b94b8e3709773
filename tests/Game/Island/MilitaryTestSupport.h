#pragma once
// A running game on the bundled map for the army and military-object tests,
// with the bundled barracks, its troop and the troop's camp, and a script
// harness (of the walking tests' support) that calls the properties'
// functions by id through the script-call entry.

#include "tests/Game/Island/WalkingTestSupport.h"

#include "Game/GameProperties.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyArmy.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Player.h"

namespace MilitaryTest
{

using namespace WalkingTest;

constexpr int32 kBarracks = 109300;
constexpr int32 kTroop = 109301;
constexpr int32 kCamp = 109302;
constexpr int32 kCampMarker = 109303;

inline CPropertyArmy* Army(CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyArmy*>(object->GetProperty(PROPERTYTYPE_ARMY)) : nullptr;
}

inline CPropertyMilitaryObject* Military(CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyMilitaryObject*>(object->GetProperty(PROPERTYTYPE_MILITARYOBJECT)) : nullptr;
}

inline CPropertyHitpoints* Hitpoints(CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyHitpoints*>(object->GetProperty(PROPERTYTYPE_HITPOINTS)) : nullptr;
}

class CMilitaryWorld : public CWalkingWorld
{
protected:
    void SetUp() override
    {
        m_OpenGates = {PROPERTYTYPE_ARMY, PROPERTYTYPE_MILITARYOBJECT};
        CWalkingWorld::SetUp();
        // Players 0 and 1 are at war, so that they may attack each other.
        for (const auto& [a, b] : {std::pair {0, 1}, std::pair {1, 0}})
            if (CPlayer* player = m_Engine->GetPlayer(a))
                player->SetTreatyStatus(b, TREATY_WAR);
    }
    // The world's claim of a player in use (20.12).
    int64 ClaimUsed(int32 player) const { return m_World->GetMilitaryClaimUsed(player); }
    // A script call by id that a property must take; what it left as result.
    int32 Call(CHandle* object, int32 id, const std::vector<int32>& arguments, CKIModule* module = nullptr)
    {
        int32 result = 0;
        EXPECT_TRUE(CScriptHarness::Call(object, id, arguments, result, module)) << std::hex << id;
        return result;
    }
};

} // namespace MilitaryTest
