#include "Game/KIEngine/KIAPI.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameObjectProperty.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "Game/KIEngine/KIModule.h"

namespace
{

// Group -> property type; -1 where a property serves nothing.
constexpr int32 kPropertyTypeOfGroup[CKIAPI::kGroupCount] = {
    -1, -1, -1, -1, -1, -1,
    PROPERTYTYPE_BUILDING,          // 6
    -1, -1,
    PROPERTYTYPE_RESIDENCEBUILDING, // 9
    -1, -1,
    PROPERTYTYPE_HITPOINTS,         // 12
    PROPERTYTYPE_FARM,              // 13
    -1,
    PROPERTYTYPE_WALKING,           // 15
    PROPERTYTYPE_FARM,              // 16
    PROPERTYTYPE_DYING,             // 17
    -1,
    PROPERTYTYPE_FEEDBACKUNIT,      // 19
    -1,
    PROPERTYTYPE_FACTORY,           // 21
    -1,
    PROPERTYTYPE_ARMY,              // 23
    PROPERTYTYPE_TRANSPORT,         // 24
    -1, -1,
    PROPERTYTYPE_THIRDPARTYOBJECT,  // 27
    PROPERTYTYPE_SHIP,              // 28
    PROPERTYTYPE_SHIPPRODUCTION,    // 29
    -1,
    PROPERTYTYPE_DISASTER,          // 31
    PROPERTYTYPE_MILITARYOBJECT,    // 32
    PROPERTYTYPE_INFOLAYER,         // 33
};

void DropValues(CScriptStack& stack, int32 count)
{
    for (int32 i = 0; i < count; ++i)
        PopScriptValue(stack);
}

} // namespace

int32 PopScriptValue(CScriptStack& stack)
{
    if (stack.empty())
        return 0;
    const int32 value = stack.back();
    stack.pop_back();
    return value;
}

int32 CKIAPI::GetPropertyTypeForGroup(int32 group)
{
    return group >= 0 && group < kGroupCount ? kPropertyTypeOfGroup[group] : -1;
}

bool CKIAPI::Dispatch(CKIModule* module, int32 functionId, int32 argumentCount, bool objectCall, CScriptStack& stack)
{
    int32 result = -1;
    const int32 type = GetPropertyTypeForGroup(GetFunctionGroup(functionId));
    if (type < PROPERTYTYPE_ENGINE_COUNT) {
        DropValues(stack, argumentCount + (objectCall ? 1 : 0));
        stack.push_back(result);
        return false;
    }
    int32 hid = module ? module->m_HID : 0;
    if (objectCall) {
        // The HID lies below the arguments; it leaves the stack at once.
        const size_t below = stack.size() >= static_cast<size_t>(argumentCount) + 1
                                 ? stack.size() - static_cast<size_t>(argumentCount) - 1
                                 : stack.size();
        if (below < stack.size()) {
            hid = stack[below];
            stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(below));
        } else {
            hid = 0;
        }
    }
    CHandle* object = GetHandleByHID(hid);
    CObjectProperty* property = object ? object->GetProperty(type) : nullptr;
    // Farm and factory share the production interface.
    if (!property && object && type == PROPERTYTYPE_FARM)
        property = object->GetProperty(PROPERTYTYPE_FACTORY);
    auto* gameProperty = dynamic_cast<CGameObjectProperty*>(property);
    if (gameProperty && gameProperty->CallFunction(module, functionId, stack, argumentCount, &result)) {
        stack.push_back(result);
        return true;
    }
    DropValues(stack, argumentCount);
    stack.push_back(result);
    return false;
}
