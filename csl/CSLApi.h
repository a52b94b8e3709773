#pragma once
// One entry of the script interface description: a native function (Value
// is its parameter count) or a global variable (Value is its current value),
// found by numeric id in the script directory's tables.

#include "engine/base/Access.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

// Most arguments a native function may declare; entries above are refused.
constexpr int32 MAX_API_PARAMETERS = 64;

class API : public CAccess {
public:
    API() = default;
    API(const API&) = default;
    API& operator=(const API&) = default;
    ~API() override = default;

    // "Value", "pathID", "path", "id"; the name is never saved.
    bool Serialize(CInOut& archive) override;
    // Whether path begins with "/Properties": such a native also takes one
    // argument more, its set form.
    bool IsInPropertiesFolder() const;

    int32 Value = 0;
    CZQString name;
    // "/" + the interface folder the entry was declared in.
    CZQString path;
    // The folder's number: the native function group.
    int32 pathID = 0;
    int32 id = 0;
};
