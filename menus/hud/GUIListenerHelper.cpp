/*
 * Gives GUI listeners shared access to the selected and hovered objects and formats numbers and
 * times for display. The single instance remembers the last usable selection and the last hovered
 * object, so both can outlast the world's current state. A walk over the selection starts with
 * GetSelectedObject, which sets the iterator, and goes on with GetNextSelectedObject until that
 * returns null.
 */
#include "menus/hud/GUIListenerHelper.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GUITargets.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/GameObjectProperty.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"

namespace
{
// Without a GUI core or text engine the result is empty, so the formatters still print their
// digits, only without separators and units.
CZQStringW Text(uint32 guid)
{
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core ? core->GetTextEngine() : nullptr;
    return texts ? texts->GetText(guid) : CZQStringW();
}
} // namespace

CGUIListenerHelper& CGUIListenerHelper::GetInstance()
{
    static CGUIListenerHelper s_Helper;
    return s_Helper;
}

CIsland* CGUIListenerHelper::GetSelectedIsland()
{
    // Objects on no island (ships at sea) belong to the world's island 0,
    // which is no island of the map.
    SelectionIterator it;
    const CHandle* selected = GetSelectedObject(it);
    CIsland* island = selected != nullptr ? selected->GetGameIsland() : nullptr;
    return island != nullptr && island->GetIslandID() != 0 ? island : nullptr;
}

CPropertyResidenceBuilding* CGUIListenerHelper::GetSelectedResidence()
{
    SelectionIterator it;
    CHandle* selected = GetSelectedObject(it);
    return selected ? dynamic_cast<CPropertyResidenceBuilding*>(selected->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING))
                    : nullptr;
}

// Rebuilding the list invalidates iterators handed out earlier, so no other call of this method,
// not even through GetSelectedIsland or GetSelectedResidence, may fall inside a running walk.
// Without a world the iterator is not set at all.
CHandle* CGUIListenerHelper::GetSelectedObject(SelectionIterator& it)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    if (!world)
        return nullptr;
    const std::vector<int32>& selection = world->GetSelection();
    // An empty selection, or one whose first object is gone, leaves the remembered list in place.
    // The copy stops at the first HID without an object.
    if (!selection.empty() && GetHandleByHID(selection.front(), world)) {
        m_SelectionHIDs.clear();
        for (int32 hid : selection) {
            if (!GetHandleByHID(hid, world))
                break;
            m_SelectionHIDs.push_back(hid);
        }
    }
    it = m_SelectionHIDs.begin();
    // The remembered object may have vanished since, so the HID is looked up again and can give
    // null.
    return m_SelectionHIDs.empty() ? nullptr : GetHandleByHID(*it, world);
}

CHandle* CGUIListenerHelper::GetNextSelectedObject(SelectionIterator& it)
{
    if (it == m_SelectionHIDs.end() || ++it == m_SelectionHIDs.end())
        return nullptr;
    return GetHandleByHID(*it, CWorldManager::GetWorldManager());
}

int32 CGUIListenerHelper::GetHoveredObjectHID()
{
    const CGameEngine* engine = g_GameEngine;
    // A negative HID means nothing is hovered now, and the previous one is returned.
    if (engine && engine->m_HoverHID >= 0)
        m_LastHoveredHID = engine->m_HoverHID;
    return m_LastHoveredHID;
}

// Builds the groups from the right: 1234567 first yields 567, then 234 before it, and the
// remaining 1 is put in front without padding. Negative values skip the loop and are printed
// ungrouped.
CZQStringW CGUIListenerHelper::FormatNumber(int32 value)
{
    const CZQStringW separator = Text(kGroupSeparatorText);
    CZQStringW result;
    int32 q = value / 1000;
    while (q > 0) {
        CZQStringW grouped;
        grouped.Format(u"%s%03d%s", separator.GetString(), value - q * 1000, result.GetString());
        result = grouped;
        value = q;
        q = value / 1000;
    }
    CZQStringW text;
    text.Format(u"%d%s", value, result.GetString());
    return text;
}

CZQStringW CGUIListenerHelper::FormatMillions(int32 value)
{
    CZQStringW text;
    // The one decimal is cut off, not rounded: 12380000 gives 12 and 123 - 120 = 3.
    text.Format(u"%d%s%d %s", value / 1000000, Text(kDecimalMarkText).GetString(),
                value / 100000 - (value / 1000000) * 10, Text(kMillionsText).GetString());
    return text;
}

CZQStringW CGUIListenerHelper::FormatThousands(int32 value)
{
    CZQStringW text;
    text.Format(u"%d%s", value / 1000, Text(kThousandsText).GetString());
    return text;
}

// Hours appear only from 3600 seconds on: 75 gives 01:15, and 3725 gives 01:02:05, its minutes
// being 62 - 60.
CZQStringW CGUIListenerHelper::FormatDuration(int32 seconds)
{
    CZQStringW text;
    if (seconds < 60)
        text.Format(u"00:%02d", seconds);
    else if (seconds / 60 < 60)
        text.Format(u"%02d:%02d", seconds / 60, seconds % 60);
    else
        text.Format(u"%02d:%02d:%02d", seconds / 3600, seconds / 60 - (seconds / 3600) * 60, seconds % 60);
    return text;
}

CZQStringW CGUIListenerHelper::FormatDateTime(int64 time) const
{
    const std::u16string text = m_Locale.FormatDateTime(time);
    return CZQStringW(text.c_str());
}

CWarehouse* CGUIListenerHelper::GetShipTradePartnerWarehouse()
{
    CBaseObject* partner = GetListenerTargetFirstShip(*this, CWorldManager::GetWorldManager());
    // The cast to CHandle holds only for partners that are not engine objects, so that test must
    // come first.
    return partner && !partner->IsEngineObject() ? static_cast<CHandle*>(partner)->GetCity() : nullptr;
}
