#pragma once
// The native interface of the scripts: a native function id is
// (group << 20) + the low 20 bits of its name's hash; the group says who
// serves the call. A third of the groups is served by the game properties of
// an object: the call goes to CGameObjectProperty::CallFunction of the
// object's property of the group's type.
//
// TODO: least form (issue "AI control engine, AI modules, module engines and
// the native dispatcher with its first families"): only the property branch
// of the dispatcher is built. The parameter-count check against the
// interface description, the implementation table (CKIAPI's own families,
// the balancing part and the computer player), the script lists, the
// merchant fleet flags and the savegame come with that issue.

#include "platform/PlatformTypes.h"

#include <vector>

class CKIModule;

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

class CKIAPI {
public:
    static constexpr int32 kGroupCount = 34;

    // The group of a native function id (arithmetic shift by 20).
    static int32 GetFunctionGroup(int32 functionId) { return functionId >> 20; }
    // The property type id that serves the group; -1 for groups that no
    // game property serves.
    static int32 GetPropertyTypeForGroup(int32 group);

    // One native call: argumentCount values were pushed for the function
    // (the object's HID below them for an object call). Leaves exactly one
    // value, the result, in their place. Answers whether a property took it.
    // TODO: the count check and the groups of the implementations come with
    // the AI engine; here every group without a property type is unhandled.
    static bool Dispatch(CKIModule* module, int32 functionId, int32 argumentCount, bool objectCall,
                         CScriptStack& stack);
};
