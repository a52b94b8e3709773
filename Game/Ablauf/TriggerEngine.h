#pragma once
// The trigger engine that runs campaign and scenario triggers, its telnet
// channel, and the state machines the main control steps once per frame.
//
// TODO: least forms for the main control, which owns them: no trigger file is
// read, no action runs and no state machine file is parsed.

#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"

#include <string>
#include <vector>

class CTriggerTelnet;

class CTriggerEngine
{
public:
    CTriggerEngine() { s_Instance = this; }
    ~CTriggerEngine()
    {
        if (s_Instance == this)
            s_Instance = nullptr;
    }
    CTriggerEngine(const CTriggerEngine&) = delete;
    CTriggerEngine& operator=(const CTriggerEngine&) = delete;
    // The running trigger engine (the main control's), or null.
    static CTriggerEngine* GetInstance() { return s_Instance; }
    // While set, no upgrade charge or downgrade advances on the islands.
    // TODO: the trigger actions set it with the issue "Trigger engine and
    // trigger file"; until then it stays off.
    bool m_upgradeblocked = false;
    // One trigger step at a sync point (nothing while paused).
    void Step() {}
    bool IsPaused() const { return m_Paused; }
    void SetPaused(bool paused) { m_Paused = paused; }
    // The engine keeps a pointer to its telnet channel.
    void SetTelnet(CTriggerTelnet* telnet) { m_Telnet = telnet; }
    // Reads the trigger file; false when it does not open.
    // TODO: the file's triggers are not read (issue "Trigger engine and
    // trigger file"); an existing file loads as an engine without triggers.
    bool LoadFromFile(const CZQStringW& file);
    // The savegame members (none are kept yet, issue "Trigger engine and
    // trigger file").
    bool Serialize(CInOut& /*ar*/) { return true; }
    CTriggerTelnet* GetTelnet() const { return m_Telnet; }
    // A named game value as the trigger conditions and actions read it: the
    // running game engine's store that the scripts write (0 without a game).
    int32 GetNamedValue(const std::string& name) const;

    // What the game notes for the triggers' conditions.
    // TODO: least form (issue "Trigger engine and trigger file"): the notes
    // are only kept in order; no trigger condition reads them yet.
    struct SNote {
        int32 m_Kind;
        int32 m_Player;
        int32 m_GUID;
        bool operator==(const SNote&) const = default;
    };
    enum : int32 { NOTE_REFUSED_WARE = 1, NOTE_DROPPED_ITEM = 2, NOTE_BUILT_GUID = 3 };
    // A trade of the ware that the player refused.
    void NoteRefusedWare(int32 player, int32 ware) { m_Notes.push_back({NOTE_REFUSED_WARE, player, ware}); }
    // The player dropped the item into the sea.
    void RegisterDroppedItem(int32 player, int32 item) { m_Notes.push_back({NOTE_DROPPED_ITEM, player, item}); }
    // The local player's yard built the GUID.
    void NoteBuiltGUID(int32 player, int32 guid) { m_Notes.push_back({NOTE_BUILT_GUID, player, guid}); }
    const std::vector<SNote>& GetNotes() const { return m_Notes; }

private:
    inline static CTriggerEngine* s_Instance = nullptr;
    CTriggerTelnet* m_Telnet = nullptr;
    bool m_Paused = false;
    std::vector<SNote> m_Notes;
};

class CTriggerTelnet
{
public:
    explicit CTriggerTelnet(CTriggerEngine* engine) : m_Engine(engine) {}
    CTriggerEngine* GetEngine() const { return m_Engine; }
    void SetEngine(CTriggerEngine* engine) { m_Engine = engine; }

private:
    CTriggerEngine* m_Engine;
};

class CStateMachine
{
public:
    explicit CStateMachine(const char* fileName) : m_FileName(fileName) {}
    void Step() {}
    const CZQString& GetFileName() const { return m_FileName; }

private:
    CZQString m_FileName;
};

// Owns its machines and steps each once per frame.
class CStateMachineContainer
{
public:
    CStateMachineContainer() = default;
    ~CStateMachineContainer()
    {
        for (CStateMachine* machine : m_Machines)
            delete machine;
    }
    CStateMachineContainer(const CStateMachineContainer&) = delete;
    CStateMachineContainer& operator=(const CStateMachineContainer&) = delete;

    // Reads a machine from the file and keeps it; null when it can not be made.
    CStateMachine* Load(const char* fileName)
    {
        CStateMachine* machine = new CStateMachine(fileName);
        m_Machines.push_back(machine);
        return machine;
    }
    void Step()
    {
        for (CStateMachine* machine : m_Machines)
            machine->Step();
    }
    size_t GetCount() const { return m_Machines.size(); }

private:
    std::vector<CStateMachine*> m_Machines;
};
