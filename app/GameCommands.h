#pragma once
// Game commands: every change of the game state from outside the simulation.
// A record is one block of 32-bit ints: id, count, count arguments; the top
// hex digit of the id names the receiver (1 main control, 4 game engine,
// 5 the object whose HID is args[0], 6 the island whose id is args[0],
// 7 world manager; any other digit reaches no one).
//
// Commands from the network carry the slot that sent them. In a session of
// several humans a peer's object command counts only for an object its own
// player owns, and an island command only when the player it acts for is the
// sender's: otherwise any participant could act for anyone. Computer players
// run identically everywhere and call the router directly, so they are not
// checked.

#include "platform/PlatformTypes.h"

#include <vector>

class CGameEngine;
class CHandle;
class CIsland;
class CMainControl;
class CWorldManager;

// The sender of a command that did not come through the network (computer players).
constexpr int32 GAMECMD_SENDER_DIRECT = -2;

// Object commands that may name another player's object.
constexpr int32 GAMECMD_THIRD_PARTY_PURCHASE = 0x50000017;
constexpr int32 GAMECMD_SCHEDULE_REMOVAL = 0x5000001B;

// Main-control commands (0x1000xxxx) the router hands to HandleCommand.
constexpr int32 GAMECMD_PAUSE = 0x10000016;
constexpr int32 GAMECMD_START_NETWORK_GAME = 0x10000019;
constexpr int32 GAMECMD_PLAYER_DESCRIPTION = 0x1000001A;
constexpr int32 GAMECMD_TICK_CHECKSUM = 0x10000020;
constexpr int32 GAMECMD_OUT_OF_SYNC = 0x10000021;
// The game engine's save command that PostSaveCommand builds.
constexpr int32 GAMECMD_SAVE = 0x40000005;

// Receivers by the top hex digit of the id.
enum EGameCommandReceiver : int32 {
    GAMECMD_RECEIVER_NONE = 0,
    GAMECMD_RECEIVER_MAIN_CONTROL = 1,
    GAMECMD_RECEIVER_GAME_ENGINE = 4,
    GAMECMD_RECEIVER_OBJECT = 5,
    GAMECMD_RECEIVER_ISLAND = 6,
    GAMECMD_RECEIVER_WORLD_MANAGER = 7
};

// The receiver that the id's top four bits select; NONE for 0, 2, 3 and 8 to F.
EGameCommandReceiver GetGameCommandReceiver(int32 id);

// The index of the argument that names the player an island command acts
// for; -1 for ids that name none.
int32 GetIslandCommandPlayerIndex(int32 id);
// The same for world commands: a0 for the trade-route commands 0x70000021
// to 0x70000028, -1 for the others.
int32 GetWorldCommandPlayerIndex(int32 id);

// Where the router delivers; the default hands each record to the game's own
// handler. Tests put recording receivers in.
class IGameCommandReceivers
{
public:
    virtual ~IGameCommandReceivers() = default;
    virtual void ToMainControl(CMainControl* mainControl, const int32* record, int32 senderSlot) = 0;
    virtual void ToGameEngine(CGameEngine* engine, const int32* record, int32 senderSlot) = 0;
    // senderSlot is the stamped slot when the router's sender checks apply,
    // else GAMECMD_SENDER_DIRECT.
    virtual void ToObject(CHandle* object, const int32* record, int32 senderSlot) = 0;
    virtual void ToIsland(CIsland* island, const int32* record) = 0;
    virtual void ToWorldManager(CWorldManager* worldManager, const int32* record, int32 senderSlot) = 0;
};

// The game's own receivers.
class CGameCommandReceivers : public IGameCommandReceivers
{
public:
    static CGameCommandReceivers& GetInstance();

    void ToMainControl(CMainControl* mainControl, const int32* record, int32 senderSlot) override;
    void ToGameEngine(CGameEngine* engine, const int32* record, int32 senderSlot) override;
    // CHandle::HandleMessage.
    void ToObject(CHandle* object, const int32* record, int32 senderSlot) override;
    // CIsland::HandleMessage (island commands 0x60000002 to 0x60000013).
    void ToIsland(CIsland* island, const int32* record) override;
    // CWorldManager::HandleMessage (world commands 0x7000xxxx).
    void ToWorldManager(CWorldManager* worldManager, const int32* record, int32 senderSlot) override;
};
