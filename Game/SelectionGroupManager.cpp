/*
 * Keeps ten named lists of ship HIDs and turns them back into a selection or a camera move. Every
 * addition goes through AddToGroup, which first takes the ship out of its old group, so a ship
 * added this way is in one group at most. m_LastGroup links the commands: assigning or recalling
 * sets it, adding clears it, and both renaming and the repeated recall depend on it. InitNames
 * must be called for the groups to have their default names, since the constructor leaves them
 * blank.
 */
#include "Game/SelectionGroupManager.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/SaveShapes.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/InOut.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "platform/Clock.h"

#include <algorithm>

bool CSelectionGroupManager::SGroup::Serialize(CInOut& ar)
{
    ar.SerializeMemberList("m_hidList", m_hidList, CInOut::OPTIONAL);
    ar.SerializeStringW("m_groupName", m_groupName, CInOut::OPTIONAL);
    return true;
}

CSelectionGroupManager::CSelectionGroupManager(CGameEngine* gameEngine) : m_GameEngine(gameEngine) {}

// Each missing link has its own fallback: no asset texts means GUID 0, no text engine means an
// empty text.
CZQStringW CSelectionGroupManager::FleetText() const
{
    const CPropertyDefinitions* table = GetAssetTable();
    const CPropertyDataTextGUIDs* texts = table ? table->GetTextGUIDs() : nullptr;
    const int32 guid = texts ? texts->GetFleet() : 0;
    CGUICore* gui = CGUICore::GetInstance();
    CTextEngine* engine = gui ? gui->GetTextEngine() : nullptr;
    return engine ? engine->GetText(static_cast<uint32>(guid)) : CZQStringW();
}

void CSelectionGroupManager::InitNames()
{
    for (int32 i = 0; i < kGroupCount; ++i)
        m_Groups[i].m_groupName = GetDefaultName(i);
}

CZQStringW CSelectionGroupManager::GetDefaultName(int32 group) const
{
    CZQStringW name;
    // With the fleet text "Fleet", group 3 becomes "Fleet 3"; the number is the index itself and
    // starts at 0.
    name.Format(u"%s %d", FleetText().GetString(), static_cast<int>(group));
    return name;
}

bool CSelectionGroupManager::IsDefaultName(const CZQStringW& name) const
{
    const CZQStringW fleet = FleetText();
    const int32 length = fleet.GetLength();
    // Two more characters are the least for a blank and one digit, and the length test comes first
    // so that GetAt stays inside the name.
    if (name.GetLength() < length + 2 || !(name.Left(length) == fleet) || name.GetAt(length) != u' ')
        return false;
    // An unsigned number below 10: digits only, leading zeros allowed.
    int32 value = 0;
    for (int32 i = length + 1; i < name.GetLength(); ++i) {
        const WCHAR c = name.GetAt(i);
        if (c < u'0' || c > u'9')
            return false;
        // The cap keeps a long row of digits from overflowing, and a capped value can't fall below
        // 10 again. "Fleet 07" gives 7 and passes, "Fleet 10" gives 10 and fails.
        value = std::min(value * 10 + (c - u'0'), 1000);
    }
    return value < kGroupCount;
}

int32 CSelectionGroupManager::FindGroupByName(const CZQStringW& name) const
{
    for (int32 i = 0; i < kGroupCount; ++i)
        if (m_Groups[i].m_groupName == name)
            return i;
    return -1;
}

const CZQStringW& CSelectionGroupManager::GetGroupName(int32 group) const
{
    // A static object is needed because the method returns a reference, which must outlive the
    // call for a bad group number too.
    static const CZQStringW s_Empty;
    return IsGroupNumber(group) ? m_Groups[group].m_groupName : s_Empty;
}

const std::vector<int32>& CSelectionGroupManager::GetGroup(int32 group) const
{
    static const std::vector<int32> s_Empty;
    return IsGroupNumber(group) ? m_Groups[group].m_hidList : s_Empty;
}

bool CSelectionGroupManager::RenameLastGroup(const CZQStringW& name)
{
    // The search includes the last group itself, so handing in its present name also returns
    // false.
    if (!IsGroupNumber(m_LastGroup) || FindGroupByName(name) != -1)
        return false;
    // A custom name may go back to the group's own default, never to another's.
    if (IsDefaultName(name) && !(name == GetDefaultName(m_LastGroup)))
        return false;
    m_Groups[m_LastGroup].m_groupName = name;
    return true;
}

void CSelectionGroupManager::RemoveFromAllGroups(int32 hid)
{
    for (SGroup& group : m_Groups) {
        auto found = std::find(group.m_hidList.begin(), group.m_hidList.end(), hid);
        if (found != group.m_hidList.end())
            group.m_hidList.erase(found);
    }
}

void CSelectionGroupManager::AddToGroup(int32 hid, int32 group)
{
    if (!IsGroupNumber(group))
        return;
    // Leaving comes before the size check, so a ship already in a full group goes from 30 to 29
    // and rejoins at the end. A newcomer to a full group loses its old group and gets no new one.
    RemoveFromAllGroups(hid);
    std::vector<int32>& list = m_Groups[group].m_hidList;
    if (static_cast<int32>(list.size()) < kMaxGroupSize)
        list.push_back(hid);
}

void CSelectionGroupManager::AddSelectedShips(int32 group)
{
    CWorldManager* world = m_GameEngine ? m_GameEngine->GetWorldManager() : nullptr;
    if (!world)
        return;
    // A copy: joining a group does not change the selection, but keep the
    // walk independent of it.
    const std::vector<int32> selection = world->GetSelection();
    for (int32 hid : selection) {
        CHandle* object = GetHandleByHID(hid, world);
        if (object && object->HasProperty(PROPERTYTYPE_SHIP))
            AddToGroup(hid, group);
    }
}

void CSelectionGroupManager::AddSelection(int32 group)
{
    if (!IsGroupNumber(group))
        return;
    AddSelectedShips(group);
    // With no last group, the next recall of any group selects it instead of counting as a repeat,
    // and renaming is refused.
    m_LastGroup = -1;
}

void CSelectionGroupManager::AssignSelection(int32 group)
{
    if (!IsGroupNumber(group))
        return;
    // Ships that were in this group but are not selected now end up in no group.
    m_Groups[group].m_hidList.clear();
    AddSelectedShips(group);
    m_LastGroup = group;
}

bool CSelectionGroupManager::RecallGroup(int32 group)
{
    if (!IsGroupNumber(group))
        return false;
    const int32 now = static_cast<int32>(Platform::GetTickCount());
    CWorldManager* world = m_GameEngine ? m_GameEngine->GetWorldManager() : nullptr;
    // A recall at 1000 selects the group; with an interval of 500, a second at 1200 moves the
    // camera and clears the time. A third at 1300 then merely records its time, and a fourth at
    // 1400 moves the camera again. After AssignSelection the group is already the last one, so
    // even its first recall takes this branch.
    if (group == m_LastGroup) {
        const int32 interval = g_pBalancing ? g_pBalancing->GetGroupSelectionInterval() : 0;
        if (m_LastRecallTime > 0 && now - m_LastRecallTime < interval) {
            CBaseObject* first = world ? world->GetFirstSelected() : nullptr;
            if (first && m_GameEngine)
                m_GameEngine->SetCameraTargetToObject(first->m_ID);
            m_LastRecallTime = -1;
            return true;
        }
        m_LastRecallTime = now;
        return false;
    }
    if (world) {
        world->ClearSelection();
        for (int32 hid : m_Groups[group].m_hidList)
            world->SelectByHID(hid);
        // If nothing could be selected, the selection stays cleared but the previous last group is
        // kept.
        if (world->GetSelectionCount() > 0)
            m_LastGroup = group;
    }
    m_LastRecallTime = now;
    return true;
}

bool CSelectionGroupManager::Serialize(CInOut& ar)
{
    if (!ar.IsReading()) {
        ar.BeginElement("m_Groups");
        for (SGroup& group : m_Groups)
            ar.SerializeNamedMember("i", group);
        ar.EndElement("m_Groups");
        return true;
    }
    // Data without the element counts as success and leaves the groups as they are.
    if (!ar.HasElement("m_Groups"))
        return true;
    ar.BeginElement("m_Groups");
    int32 read = 0;
    bool ok = true;
    SaveShapes::ForEachChild(ar, [&](const CZQString&) {
        // An eleventh child stops the walk before it can write past the array; the ten groups
        // already read are kept. With fewer than ten children, the remaining groups stay
        // unchanged.
        if (read == kGroupCount) {
            ok = false;
            return false;
        }
        m_Groups[read++].Serialize(ar);
        return true;
    });
    ar.EndElement("m_Groups");
    return ok;
}
