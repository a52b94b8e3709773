#pragma once
// The running fires and plagues of a player. Each is saved inside an element
// "CataclysmObject" with its "ClassType" (1 fire, 2 plague) before its own
// members.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <algorithm>
#include <vector>

class CInOut;

// TODO: least form for the player: the spreading over the island, the
// infection checks, the cataclysms' own members and debug lines come with the
// player's update; until then a cataclysm holds its owner only.
class CCataclysmObjects
{
public:
    enum EClassType : int32 { CLASS_FIRE = 1, CLASS_PLAGUE = 2 };

    virtual ~CCataclysmObjects() = default;
    virtual int32 GetClassType() const = 0;
    virtual bool Serialize(CInOut&) { return true; }
    virtual void WriteDebugInfo(std::vector<CZQString>&) const {}
    // A cataclysm of a known class type, else null.
    static CCataclysmObjects* Create(int32 classType);

    // Whether the object is one of the cataclysm's houses.
    // TODO: the spreading over the island (the player's update) adds the
    // houses; until then only those added here belong to it.
    bool HoldsObject(int32 hid) const { return std::find(m_Objects.begin(), m_Objects.end(), hid) != m_Objects.end(); }

    int32 m_OwnerPlayerID = -1;
    // Not saved yet (see above).
    std::vector<int32> m_Objects;
};

class CFireCataclysm : public CCataclysmObjects
{
public:
    int32 GetClassType() const override { return CLASS_FIRE; }
};

class CPlagueCataclysm : public CCataclysmObjects
{
public:
    int32 GetClassType() const override { return CLASS_PLAGUE; }
};

inline CCataclysmObjects* CCataclysmObjects::Create(int32 classType)
{
    if (classType == CLASS_FIRE)
        return new CFireCataclysm();
    if (classType == CLASS_PLAGUE)
        return new CPlagueCataclysm();
    return nullptr;
}
