#pragma once
// The native interface of the scripts: a native function id is
// (group << 20) + the low 20 bits of its name's hash; the group says who
// serves the call: the player's CKIAPI itself, its balancing part, its
// computer player, or the game property of the group's type on an object.
// One CKIAPI per module engine; the effect engine's is separate from every
// player's.

#include "Game/KIEngine/MerchantFleetManager.h"
#include "engine/base/Access.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <memory>
#include <vector>

class CAIComputer;
class CKIBalancingAPI;
class CKIModule;
class CWarehouse;

// The script's value stack; its end is the top.
using CScriptStack = std::vector<int32>;

// Removes and answers the top value; 0 on an empty stack (nothing removed).
int32 PopScriptValue(CScriptStack& stack);

// Whatever serves a family of native functions.
class CKIAPIImplementation {
public:
    virtual ~CKIAPIImplementation() = default;
    // When the id is known: pops exactly its arguments (top first), may set
    // the result (-1 on entry) and answers true; otherwise pops nothing and
    // answers false.
    virtual bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                              int32* result) = 0;
};

// One native function of CKIAPI's own families: id, script name (without the
// leading "_" of the interface description) and parameter count. The one
// table the implementation and the interface description are checked against.
struct CKIAPIFunctionInfo {
    int32 m_Id;
    const char* m_Name;
    int32 m_ParameterCount;
};
// The functions of groups 1 (lists), 2 (module control) and 3 (arithmetic).
const std::vector<CKIAPIFunctionInfo>& GetKIAPIFunctionTable();
// The functions of groups 4 (output and messages), 5 (sound), 7 (named values
// and world queries) and 8 (game objects).
const std::vector<CKIAPIFunctionInfo>& GetKIAPIWorldFunctionTable();
// The functions of groups 14 (goods transfers) and 20 (named dummies).
const std::vector<CKIAPIFunctionInfo>& GetKIAPIGoodsFunctionTable();
// The functions of group 18 (the ambient population).
const std::vector<CKIAPIFunctionInfo>& GetKIAPIFeedbackFunctionTable();
// The functions of group 10 (islands, cities and world rasters).
const std::vector<CKIAPIFunctionInfo>& GetKIAPIIslandsFunctionTable();
// The functions of groups 25 (players) and 30 (third party traders).
const std::vector<CKIAPIFunctionInfo>& GetKIAPIPlayersFunctionTable();

class CKIAPI : public CAccess, public CKIAPIImplementation {
public:
    static constexpr int32 kGroupCount = 34;

    // For loading: the player is left unset.
    CKIAPI();
    explicit CKIAPI(int32 playerId);
    ~CKIAPI() override;
    CKIAPI(const CKIAPI&) = delete;
    CKIAPI& operator=(const CKIAPI&) = delete;

    // "API.m_PlayerID", "API.m_listCount", "API.m_lists", "m_AIComputer",
    // "m_NextRaidCooldown", "m_MerchantFleetStarted%s".
    bool Serialize(CInOut& archive) override;

    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;

    // The group of a native function id (arithmetic shift by 20).
    static int32 GetFunctionGroup(int32 functionId) { return functionId >> 20; }
    // The property type id that serves the group; -1 for groups that no
    // game property serves.
    static int32 GetPropertyTypeForGroup(int32 group);

    // One native call: argumentCount values were pushed for the function
    // (the object's HID below them for an object call). With a module whose
    // script directory is known, a count that differs from the interface
    // description's drops the values and leaves 0. Leaves exactly one value,
    // the result, in their place. Answers whether an implementation or a
    // property took the call.
    static bool Dispatch(CKIAPI* api, CKIModule* module, int32 functionId, int32 argumentCount, bool objectCall,
                         CScriptStack& stack);
    // The same through the module's own engine's interface (none without one).
    static bool Dispatch(CKIModule* module, int32 functionId, int32 argumentCount, bool objectCall,
                         CScriptStack& stack);

    // The script list of that id; null when none has it.
    std::vector<int32>* GetList(int32 listId);
    int32 CreateList(bool negative);
    int32 GetListCount() const { return m_listCount; }
    const std::map<int32, std::unique_ptr<std::vector<int32>>>& GetLists() const { return m_lists; }

    // The city record (the warehouse) of the engine's player on the module's
    // island; null without island or for a player outside 0..29.
    CWarehouse* GetModuleCity(CKIModule* module) const;

    int32 GetPlayerID() const { return m_PlayerID; }
    void SetPlayerID(int32 playerId);
    CAIComputer* GetAIComputer() const { return m_AIComputer; }
    CKIBalancingAPI* GetBalancing() const { return m_Balancing.get(); }

    static constexpr int32 kMerchantNationCount = CMerchantFleetManager::kNationCount;
    static constexpr int32 kMerchantPlayerCount = CMerchantFleetManager::kFlagPlayerCount;
    CMerchantFleetManager::StartedFlags m_MerchantFleetStarted = {};
    CMerchantFleetManager& GetMerchantFleetManager() { return m_MerchantFleets; }

private:
    void FillTables();
    bool CallListFunction(int32 functionId, CScriptStack& stack, int32& result);
    bool CallModuleFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& result);
    bool CallMathFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& result);
    bool CallOutputFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& result);
    bool CallSoundFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& result);
    bool CallWorldFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& result);
    bool CallObjectFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& result);
    bool CallObjectQueryFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& result);
    bool CallGoodsFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& result);
    bool CallDummyFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& result);
    bool CallFeedbackFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& result);
    bool CallIslandFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& result);
    bool CallPlayerFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& result);
    bool CallTraderFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& result);
    void OfferBeggarDeal(CKIModule* module, int32 value, int32 amount);

    int32 m_PlayerID = -1;
    CKIAPI* m_Self = this;
    CAIComputer* m_AIComputer = nullptr;
    std::unique_ptr<CKIBalancingAPI> m_Balancing;
    std::map<int32, std::unique_ptr<std::vector<int32>>> m_lists;
    int32 m_listCount = 1;
    CKIAPIImplementation* m_Implementations[kGroupCount] = {};
    std::map<int32, int32> m_PropertyTypes;
    CMerchantFleetManager m_MerchantFleets;
};
