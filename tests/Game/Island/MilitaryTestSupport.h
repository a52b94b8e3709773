#pragma once
// A running game on the bundled map for the army and military-object tests,
// with the bundled barracks, its troop and the troop's camp, and a script
// harness that plays the script modules' part: it calls the properties'
// functions by id through the script-call entry.

#include "tests/Game/Island/WalkingTestSupport.h"

#include "Game/GameProperties.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyArmy.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/KIEngine/KIAPI.h"
#include "Game/KIEngine/KIModule.h"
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
        EXPECT_EQ(stack.size(), 1u) << std::hex << id;
        result = stack.empty() ? -99 : stack.back();
        return taken;
    }
};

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
