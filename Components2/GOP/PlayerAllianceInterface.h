#pragma once

#include "platform/PlatformTypes.h"

// Who counts as an ally; the object manager's first base.
class CPlayerAllianceInterface {
public:
    virtual ~CPlayerAllianceInterface() = default;
    virtual bool IsAllied(int32 playerA, int32 playerB) { return (void)playerA, (void)playerB, false; }
};
