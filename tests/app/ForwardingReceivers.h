#pragma once
// A command receiver for tests that watch the routed commands: it hands every
// command on to the game's own receivers; a test overrides what it notes and
// calls the forwarding part.

#include "app/GameCommands.h"

class CForwardingReceivers : public IGameCommandReceivers
{
public:
    void ToMainControl(CMainControl* mainControl, const int32* record, int32 senderSlot) override
    {
        CGameCommandReceivers::GetInstance().ToMainControl(mainControl, record, senderSlot);
    }
    void ToGameEngine(CGameEngine* engine, const int32* record, int32 senderSlot) override
    {
        CGameCommandReceivers::GetInstance().ToGameEngine(engine, record, senderSlot);
    }
    void ToObject(CHandle* object, const int32* record, int32 senderSlot) override
    {
        CGameCommandReceivers::GetInstance().ToObject(object, record, senderSlot);
    }
    void ToIsland(CIsland* island, const int32* record) override
    {
        CGameCommandReceivers::GetInstance().ToIsland(island, record);
    }
    void ToWorldManager(CWorldManager* worldManager, const int32* record, int32 senderSlot) override
    {
        CGameCommandReceivers::GetInstance().ToWorldManager(worldManager, record, senderSlot);
    }
};
