#pragma once
// The module engine of one computer player (0..29) or of the effect engine
// (-1): starts modules by name, keeps its running root modules in tick order,
// ticks them once per game tick and owns the player's native interface.

#include "engine/base/Access.h"
#include "platform/PlatformTypes.h"

#include <list>
#include <string>
#include <vector>

class CKIAPI;
class CKIControlEngine;
class CKIModule;

class CKIModuleEngine : public CAccess {
public:
    // For loading.
    CKIModuleEngine();
    CKIModuleEngine(int32 playerId, CKIControlEngine* controlEngine, bool debugMode);
    ~CKIModuleEngine() override;
    CKIModuleEngine(const CKIModuleEngine&) = delete;
    CKIModuleEngine& operator=(const CKIModuleEngine&) = delete;

    // "m_RunningModules", "m_DebugMode", "m_PlayerID", then the API's members.
    bool Serialize(CInOut& archive) override;

    // The new module's id, or -1. On success the parameter vector (from the
    // script memory pool) belongs to the module; on failure to the caller.
    int32 StartNewModule(const char* name, std::vector<int32>* parameters, CKIModule* parent, int32 hid);
    // One game tick of the root modules present at entry.
    void RunModules();
    // The computer player's lines for the developer page "ai".
    void GetDebugLines(std::vector<std::string>& lines) const;
    void SetControlEngine(CKIControlEngine* controlEngine);

    int32 GetPlayerID() const { return m_PlayerID; }
    CKIControlEngine* GetControlEngine() const { return m_ControlEngine; }
    CKIAPI* GetAPI() const { return m_API; }
    bool GetDebugMode() const { return m_DebugMode; }
    std::list<int32>& RunningModules() { return m_RunningModules; }
    const std::list<int32>& GetRunningModules() const { return m_RunningModules; }
    void RemoveRunning(int32 moduleId);

private:
    std::list<int32> m_RunningModules;
    int32 m_PlayerID = -1;
    CKIControlEngine* m_ControlEngine = nullptr;
    bool m_DebugMode = false;
    CKIAPI* m_API = nullptr;
};
