#pragma once
// Recording game properties and a pool manager that opens the gate for them:
// the tests of the game object install game properties of gated types this
// way, so that the object's own paths create, notify, move and release them.

#include "Game/GameMemPoolManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/GameProperties.h"

#include <set>
#include <string>
#include <vector>

namespace GamePropertyTest
{

struct SCall {
    int32 m_Type;
    std::string m_What;
    int32 m_Code;
    bool operator==(const SCall&) const = default;
};

inline std::vector<SCall>& Calls()
{
    static std::vector<SCall> s_Calls;
    return s_Calls;
}

// Per type: whether it needs updates and its update order (-1: its type id).
inline bool& NeedsUpdateOf(int32 type)
{
    static bool s_Needs[PROPERTYTYPE_SLOT_COUNT] = {};
    return s_Needs[type];
}
inline int32& UpdateOrderOf(int32 type)
{
    static int32 s_Order[PROPERTYTYPE_SLOT_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    return s_Order[type];
}

inline void Reset()
{
    Calls().clear();
    for (int32 type = 0; type < PROPERTYTYPE_SLOT_COUNT; ++type) {
        NeedsUpdateOf(type) = false;
        UpdateOrderOf(type) = -1;
    }
}

// The one script function each recording property serves: (group << 20) + 1
// of its type's group; it pops one argument and answers it doubled.
constexpr int32 kServedIndex = 1;

template <int32 Type>
class TRecordingProperty : public CGameObjectProperty {
public:
    int32 GetTypeID() const override { return Type; }
    bool NeedsUpdate() const override { return NeedsUpdateOf(Type); }
    int32 GetUpdateOrder() const override { return UpdateOrderOf(Type) >= 0 ? UpdateOrderOf(Type) : Type; }
    void Create(int32 mode) override { Calls().push_back({Type, "Create", mode}); }
    void Notify(int32 mode) override { Calls().push_back({Type, "Notify", mode}); }
    void Destroy(int32 reason) override { Calls().push_back({Type, "Destroy", reason}); }
    void OnRelease() override { Calls().push_back({Type, "OnRelease", 0}); }
    void Update() override { Calls().push_back({Type, "Update", 0}); }
    bool Serialize(CInOut& ar, bool savegame) override
    {
        Calls().push_back({Type, "Serialize", savegame ? 1 : 0});
        return CGameObjectProperty::Serialize(ar, savegame);
    }
    bool CallFunction(CKIModule*, int32 functionId, CScriptStack& stack, int32, int32* result) override
    {
        if ((functionId & 0xFFFFF) != kServedIndex)
            return false;
        Calls().push_back({Type, "CallFunction", functionId >> 20});
        *result = PopScriptValue(stack) * 2;
        return true;
    }
};

// The game pools with recording properties for the chosen types, whose gate
// is open; every other type stays gated.
class CTestGamePools : public CGameMemPoolManager {
public:
    explicit CTestGamePools(const std::set<int32>& types) : m_Open(types)
    {
        for (int32 type : types)
            RegisterRecording(type);
    }
    CObjectProperty* CreatePropertyForGroup(int32 groupId) override
    {
        const int32 type = GetPropertyTypeForGroup(groupId);
        if (m_Open.count(type))
            return CreatePropertyOfType(type);
        return CGameMemPoolManager::CreatePropertyForGroup(groupId);
    }

private:
    template <int32 Type>
    void Register()
    {
        RegisterPool(Type, new CPropertyPool<TRecordingProperty<Type>>(8));
    }
    void RegisterRecording(int32 type)
    {
        switch (type) {
        case PROPERTYTYPE_BUILDING: Register<PROPERTYTYPE_BUILDING>(); break;
        case PROPERTYTYPE_RESOURCE: Register<PROPERTYTYPE_RESOURCE>(); break;
        case PROPERTYTYPE_WALKING: Register<PROPERTYTYPE_WALKING>(); break;
        case PROPERTYTYPE_SELECTION: Register<PROPERTYTYPE_SELECTION>(); break;
        case PROPERTYTYPE_HITPOINTS: Register<PROPERTYTYPE_HITPOINTS>(); break;
        case PROPERTYTYPE_FARM: Register<PROPERTYTYPE_FARM>(); break;
        case PROPERTYTYPE_FACTORY: Register<PROPERTYTYPE_FACTORY>(); break;
        case PROPERTYTYPE_MAINTENANCECOST: Register<PROPERTYTYPE_MAINTENANCECOST>(); break;
        case PROPERTYTYPE_INFOLAYER: Register<PROPERTYTYPE_INFOLAYER>(); break;
        case PROPERTYTYPE_MILITARYCLAIMDEMAND: Register<PROPERTYTYPE_MILITARYCLAIMDEMAND>(); break;
        default: break; // the game's own class (the ship's least form)
        }
    }

    std::set<int32> m_Open;
};

} // namespace GamePropertyTest
