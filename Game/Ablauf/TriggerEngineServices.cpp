// The trigger engine as a service point: records that game code feeds in for
// the conditions, and the look-ups the actions and conditions share.

#include "Game/Ablauf/TriggerEngine.h"

#include "Game/Ablauf/TriggerText.h"
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/GameEngine/GameEngine.h"
#include "app/Console.h"

#include <algorithm>

// --- Records of game code -----------------------------------------------------------------------------

bool CTriggerEngine::AddDemolitionTest(int32 hid)
{
    // The object stays on the watch list. Erasing the noted try reports it once: true if
    // NoteDemolitionTry recorded one since the previous call, and false on the next call unless a
    // new try came in between.
    m_demolitionTests.insert(hid);
    return m_demolitionTries.erase(hid) != 0;
}

// Drops tries on objects that AddDemolitionTest has not registered, so the first test of an object
// has to come before the try it is meant to see.
void CTriggerEngine::NoteDemolitionTry(int32 hid)
{
    if (m_demolitionTests.count(hid) != 0)
        m_demolitionTries.insert(hid);
}

void CTriggerEngine::AddBlockedPurchaseTry(int32 player, int32 ware) { m_blockedPurchaseTries[player].insert(ware); }

// As with the blocked purchases, a ware noted twice for one player is held once, and the player's
// set is created by the first entry.
void CTriggerEngine::AddNewFlotsam(int32 player, int32 ware) { m_newFlotsams[player].insert(ware); }

void CTriggerEngine::ReplaceUnitInContainers(int32 oldHID, int32 newHID)
{
    // Each group that held the old HID gets the new one in its place; groups without it stay
    // unchanged. A new HID of -1 only removes.
    for (auto& [name, units] : m_UnitContainer) {
        if (units.erase(oldHID) == 0)
            continue;
        if (newHID != -1)
            units.insert(newHID);
    }
}

bool CTriggerEngine::GetIgnoreProducingState(int32 key) const
{
    const auto found = m_IgnoreProducingState.find(key);
    return found != m_IgnoreProducingState.end() && found->second;
}

// Does nothing while any link of the chain to the console is null. The names stay in
// m_DisabledCommands, so a later call can still apply them.
void CTriggerEngine::ApplyDisabledCommands()
{
    IMainControlLink* link = m_GameEngine != nullptr ? m_GameEngine->GetMainControlLink() : nullptr;
    CConsole* console = link != nullptr ? link->GetConsole() : nullptr;
    if (console == nullptr)
        return;
    for (const CZQString& name : m_DisabledCommands)
        console->DisableCommand(name.GetString());
}

// Call it once per filled world: areas are appended, so a second call would list each shape twice,
// while the island ids go into sets and stay single.
void CTriggerEngine::CollectWorldContainers()
{
    CGOPManager* objects = CGOPManager::GetInstance();
    if (objects == nullptr)
        return;
    // Areas of the same name share one entry, which QueryArea and AreaContains then walk shape by
    // shape.
    for (const auto& area : objects->GetAreas())
        if (area)
            m_AreaContainer[area->m_Name].push_back(*area);
    for (const auto& [id, name] : objects->GetIslandNames())
        m_IslandContainer[name].insert(id);
}

bool CTriggerEngine::GetObjectPosition(const CZQString& objectName, float position[3])
{
    const CHandle* object = FindGameObjectByName(objectName);
    if (object == nullptr)
        return false;
    // Stored as x, z, height: the layer takes x, height, z.
    const CFixedVector3& at = object->m_Position;
    // Fixed point with 4096 as 1.0: a stored 6144 becomes 1.5. On false the caller's array is left
    // as it was.
    position[0] = static_cast<float>(at.m_x) / 4096.0f;
    position[1] = static_cast<float>(at.m_y) / 4096.0f;
    position[2] = static_cast<float>(at.m_z) / 4096.0f;
    return true;
}

// --- Shared look-ups ----------------------------------------------------------------------------------

int32 CTriggerEngine::FindIslandByName(const CZQString& name)
{
    CGOPManager* objects = CGOPManager::GetInstance();
    if (objects == nullptr)
        return -1;
    // The highest id is included, and ids without a record are skipped. If two islands share a
    // name, the lower id wins.
    for (int32 id = 0; id <= objects->GetMaxIslandID(); ++id) {
        const CIslandRecord* island = objects->GetIsland(id, false);
        if (island != nullptr && island->GetName().CompareNoCaseStr(name) == 0)
            return id;
    }
    return -1;
}

CHandle* CTriggerEngine::FindGameObjectByName(const CZQString& name)
{
    const CGOPManager* objects = CGOPManager::GetInstance();
    return objects != nullptr ? GetHandleByHID(objects->FindObjectByName(name)) : nullptr;
}

CBaseObject* CTriggerEngine::FindObjectByName(const CZQString& name)
{
    CGOPManager* objects = CGOPManager::GetInstance();
    if (objects == nullptr)
        return nullptr;
    const int32 hid = objects->FindObjectByName(name);
    // Both 0 and -1 count as "not found" and never reach FindObject.
    return hid != 0 && hid != -1 ? objects->FindObject(hid) : nullptr;
}

CZQString CTriggerEngine::TextAfterPrefix(const CZQString& text)
{
    // Cuts five characters without looking at what they are: "abcdeHafen" gives "Hafen", and a
    // text of five characters or fewer gives an empty string.
    return text.GetLength() > 5 ? text.Mid(5) : CZQString();
}

std::vector<int32> CTriggerEngine::ParseIntList(const CZQString& text)
{
    std::vector<int32> values;
    const char* p = text.GetString();
    // Each round reads one number and then skips to the next ',': "12,abc,,7" gives 12, 0, 7. A
    // ',' at the very start ends the loop at once, so the list is empty.
    while (*p != '\0' && *p != ',') {
        values.push_back(TriggerReadDecimal(p));
        while (*p != '\0' && *p != ',')
            ++p;
        // A run of ',' is one separator.
        while (*p == ',')
            ++p;
    }
    return values;
}

int32 CTriggerEngine::AggregateValues(int32 mode, const std::vector<int32>& values)
{
    // Guards the division by the size and the dereferences of the minimum and maximum below.
    if (values.empty())
        return -1;
    switch (mode) {
    case 0: {
        // The 64-bit sum cannot overflow on 32-bit values, and the signed cast of the size keeps a
        // negative sum negative. The mean is cut towards zero: -3 and -4 give -7 / 2 = -3.
        int64 sum = 0;
        for (const int32 value : values)
            sum += value;
        return static_cast<int32>(sum / static_cast<int64>(values.size()));
    }
    case 1:
        return *std::min_element(values.begin(), values.end());
    case 2:
        return *std::max_element(values.begin(), values.end());
    default:
        return -1;
    }
}

// The measured value stands on the left of the comparison although it is the last argument: code 0
// with reference 10 and measured 7 is true. An unknown code is false.
bool CTriggerEngine::CompareValues(int32 code, int32 reference, int32 measured)
{
    switch (code) {
    case 0:
        return measured < reference;
    case 1:
        return measured == reference;
    case 2:
        return measured > reference;
    default:
        return false;
    }
}
