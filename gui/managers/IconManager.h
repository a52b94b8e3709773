#pragma once
// The icons of the GUI by GUID.

#include "platform/PlatformTypes.h"

// TODO: least form (issue "GUI graphics, text layout and animation
// services"): the icon files and their table are not read yet, so no GUID
// has an icon; callers that fall back to a second icon for a GUID without
// one always do.
class CIconManager {
public:
    static CIconManager& GetInstance()
    {
        static CIconManager manager;
        return manager;
    }
    bool HasIconForGUID(int32 /*guid*/) const { return false; }
};
