#pragma once
// A test harness that stands in for the object's production script and the
// AI engine's carriers: it runs the production cycle only through the
// script-call entry, by function id, with game time advancing between the
// steps, and moves raw goods in the order of the carrier protocol. The game
// itself has no production loop; this is the test's stand-in for the script.

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyFactory.h"
#include "Game/KIEngine/KIAPI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

class CProductionCycleTestHarness
{
public:
    CProductionCycleTestHarness(CWorldManager* world, CHandle* object) : m_World(world), m_Object(object) {}

    // One script call on the object: the HID below the arguments.
    int32 Call(int32 functionId, std::vector<int32> args = {})
    {
        CScriptStack stack {m_Object->m_ID};
        stack.insert(stack.end(), args.begin(), args.end());
        const bool taken = CKIAPI::Dispatch(nullptr, functionId, static_cast<int32>(args.size()), true, stack);
        EXPECT_TRUE(taken) << functionId;
        EXPECT_EQ(stack.size(), 1u);
        return stack.empty() ? -1 : stack.back();
    }

    // One cycle as the script runs it: test, consume, produce for the
    // production time with one sample per second, then the step; an idle
    // cycle samples "not producing" for one second.
    bool RunCycle()
    {
        if (Call(CPropertyFactory::FN_CAN_PRODUCE) != 1) {
            Call(CPropertyProduction::FN_SET_PRODUCING, {0});
            Advance(1000);
            Call(CPropertyFactory::FN_RECORD_SAMPLE);
            return false;
        }
        Call(CPropertyProduction::FN_SET_PRODUCING, {1});
        Call(CPropertyFactory::FN_CONSUME_RAW_GOODS);
        const int32 time = Call(CPropertyProduction::FN_PRODUCTION_TIME);
        for (int32 elapsed = 0; elapsed < time; elapsed += 1000) {
            Advance(1000);
            Call(CPropertyFactory::FN_RECORD_SAMPLE);
        }
        Call(CPropertyProduction::FN_PRODUCE);
        return true;
    }

    // A carrier with a load of at most capacity kg of the ware from a
    // source stock: reservation, pickup (re-reserving what it loaded),
    // delivery releasing that reservation.
    int32 CarryRawGoods(int32 ware, int32& source, int32 capacity)
    {
        CPropertyFactory* factory = Factory();
        int32 amount = std::min({factory->GetFreeRawCapacity(ware), capacity, source});
        if (amount <= 0)
            return 0;
        factory->ReserveRawCapacity(ware, amount);
        Advance(2000);
        factory->ReserveRawCapacity(ware, -amount);
        amount = std::min({factory->GetFreeRawCapacity(ware), capacity, source});
        if (amount <= 0)
            return 0;
        source -= amount;
        factory->ReserveRawCapacity(ware, amount);
        Advance(2000);
        factory->DeliverRawGoods(ware, amount, amount);
        return amount;
    }

    // A carrier taking finished goods to a destination stock.
    int32 CarryProduct(int32& destination, int32 capacity)
    {
        CPropertyFactory* factory = Factory();
        int32 amount = std::min(factory->GetGoods(true), capacity);
        if (amount <= 0)
            return 0;
        factory->m_ReservedGoods += amount;
        Advance(1000);
        factory->m_ReservedGoods -= amount;
        factory->TakeGoods(amount);
        destination += amount;
        return amount;
    }

    CPropertyFactory* Factory() const
    {
        return dynamic_cast<CPropertyFactory*>(m_Object->GetProperty(PROPERTYTYPE_FACTORY));
    }

    // Game time moves by whole simulated ticks (100 ms each).
    void Advance(int32 ms)
    {
        for (int32 t = 0; t < ms; t += 100)
            m_World->GetGameEngine()->SimulateTick();
    }

private:
    CWorldManager* m_World;
    CHandle* m_Object;
};
