// The house menu's sub-demand wheel: the goods or public buildings of the
// open demand category as up to eight segments, their hover and the block
// of a ware demand.

#include "menus/objectmenus/ObjectMenu.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/Warehouse.h"
#include "data/BalancingRecords.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/FixedVector.h"
#include "gui/core/GUICore.h"
#include "gui/managers/GUIEvent.h"
#include "gui/managers/GUISequenceManager.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/ToolTipManager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32 kToolTipNumber = 400;
// The last ware with an entry in the product icon and demand colour tables.
constexpr int32 kLastWare = 67;
// Splits the entries of a demand list: up to 68 they are weighted as wares through the island,
// above that they are taken as GUIDs of public buildings.
constexpr int32 kLastWareEntry = 68;
// Public buildings measure their share of the wheel in percent, so 100 is the whole circle and
// also a full bar.
constexpr int32 kFullCircle = 100;
constexpr int32 kCentreRadius = 60;
// One below -180, the lowest wheel angle. SegmentOfAngle looks for an end greater than the angle,
// which -181 cannot be.
constexpr int32 kNeverHit = -181;
constexpr uint32 kToggleButtonFlag = 0x80;
constexpr int32 kWareFree = 10162515;
constexpr int32 kWareBlocked = 30162515;
constexpr int32 kPublicBuilding = 10162516;
constexpr const char* kScaleSequence = "data/config/gui/sequences/OnMouseEnter_ScaleBig.xml";

// Null when the GUID has no asset or the asset has no public building data; BuildingEfficiency
// turns that into 0.
const CPropertyDataPublicBuilding* PublicBuildingData(int32 guid)
{
    const CPropertyDataContainer* asset = GetAssetByGUID(guid);
    return asset ? asset->GetPublicBuilding() : nullptr;
}

int32 BuildingEfficiency(int32 guid, int32 level, const SFeatureList& features)
{
    const CPropertyDataPublicBuilding* data = PublicBuildingData(guid);
    return data ? data->GetBuildingDemandEfficiency(level, features) : 0;
}

// A number outside the ware range, or a missing balancing table, gives the number back unchanged.
int32 WareIcon(int32 ware)
{
    return ware >= 0 && ware <= kLastWare && g_pGUIBalancing ? g_pGUIBalancing->GetProductIconGUID(ware) : ware;
}

// The reverse of WareIcon by linear search, as a button keeps only its icon. If two wares had the
// same icon the lower one would win; -1 means that no ware has it.
int32 WareOfIcon(int32 icon)
{
    if (!g_pGUIBalancing)
        return -1;
    for (int32 ware = 0; ware <= kLastWare; ++ware)
        if (g_pGUIBalancing->GetProductIconGUID(ware) == icon)
            return ware;
    return -1;
}

POINT Centre(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// Gives (-1, -1) as long as there has been no mouse move event.
POINT MousePosition()
{
    CGUICore* core = CGUICore::GetInstance();
    const CGUIEvent* move = core ? core->GetLastMouseMoveEvent() : nullptr;
    return move ? POINT{move->GetX(), move->GetY()} : POINT{-1, -1};
}

void SetStateToolTips(CGUIWndButton* button, int32 text)
{
    for (int32 state = 0; state < 3; ++state)
        button->StoreStateToolTip(text, state, kToolTipNumber);
}

void ShowToolTipNow(CGUIWnd* window, int32 text)
{
    if (CToolTipManager* tips = CToolTipManager::GetInstance())
        tips->ShowWindowToolTip(window, text);
}
} // namespace

// --- Geometry ------------------------------------------------------------------------------

void CObjectMenuListener::SegmentAngles(int32 start, int32 end, int32 total, int32& a0, int32& a1)
{
    // A total of 0 or less would divide by zero below; it is replaced by 100.
    if (total <= 0)
        total = kFullCircle;
    // Maps a share of the total to wheel degrees from -180 to 180: start 25 and end 50 of 100 give
    // -90 and 0. The division drops fractions, but a segment's end and its neighbour's start come
    // from the same number, so no gap opens between them.
    a0 = start * 360 / total - 180;
    a1 = end * 360 / total - 180;
}

// Turns a direction in degrees into the wheel's own angle, a quarter turn further and wrapped to
// stay below 180: 0 becomes 90, 89 becomes 179, 90 becomes -180 and 180 becomes -90.
int32 CObjectMenuListener::WheelAngleOfDirection(int32 angle) { return angle >= 90 ? angle - 270 : angle + 90; }

int32 CObjectMenuListener::SegmentOfAngle(const std::vector<int32>& endAngles, int32 angle)
{
    // The first end beyond the angle wins, so the ends of the visible segments must ascend. With
    // ends -90, 0 and 180 an angle of 20 gives segment 2, and -90 itself already belongs to
    // segment 1. An angle past the last end gives -1, which happens where the segments do not fill
    // the circle.
    for (size_t k = 0; k < endAngles.size(); ++k)
        if (endAngles[k] > angle)
            return static_cast<int32>(k);
    return -1;
}

uint32 CObjectMenuListener::LightenColour(uint32 colour)
{
    const auto lighten = [](uint32 channel) {
        // Adds a quarter of the full range to the channel and caps it: 0 becomes 63, 128 becomes
        // 191 and 255 stays 255. The colour's own alpha is dropped for full opacity.
        const double c = std::min(static_cast<double>(channel) / 255.0 + 0.25, 1.0);
        return static_cast<uint32>(c * 255.0);
    };
    const uint32 r = lighten((colour >> 16) & 0xFF);
    const uint32 g = lighten((colour >> 8) & 0xFF);
    const uint32 b = lighten(colour & 0xFF);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

RECT CObjectMenuListener::IconLayoutRect(int32 a0, int32 a1, int32 width, int32 height, int32 layoutWidth,
                                         int32 layoutHeight)
{
    // Places the icon at the middle angle of the segment, a third of the height away from the
    // centre. Wheel angle -180 is at the bottom and the angles run clockwise. In an area of 300 by
    // 300 a segment from -180 to 0 has its middle at -90, which puts the icon 100 to the left of
    // the centre; half the layout's size is then taken off to get its corner.
    const float r = static_cast<float>(height / 3);
    const float t = static_cast<float>((a0 + a1) / 2 + 180) * 0.0174532924f;
    const float x = -std::sin(t) * r;
    const float y = std::cos(t) * r;
    const int32 left = static_cast<int32>(static_cast<float>(width / 2) + x - static_cast<float>(layoutWidth / 2));
    const int32 top = static_cast<int32>(static_cast<float>(height / 2) + y - static_cast<float>(layoutHeight / 2));
    return RECT{left, top, left + layoutWidth, top + layoutHeight};
}

// Gives a segment its arc, separator and icon position. The arc must be set even if nothing else
// changes, because the hit test reads the segment's end angle back from the bar.
void CObjectMenuListener::LayoutSubDemandSegment(int32 segment, int32 start, int32 end, int32 total)
{
    const size_t k = static_cast<size_t>(segment);
    int32 a0 = 0;
    int32 a1 = 0;
    SegmentAngles(start, end, total, a0, a1);
    if (CGUIWndCircularlyProgressBar* bar = m_HouseSubDemandFulfillmentBar[k])
        bar->SetAngles(a0, a0, a0, a1);
    // The separator stands on the start edge of the segment and wants radians counted from the
    // bottom: a start of -90 becomes 90 degrees, about 1.57.
    if (CGUIWndLabel* separator = m_HouseSubDemandQuotaSeparator[k])
        separator->SetRotationAngle(static_cast<float>(a0 + 180) * 0.0174532924f);
    CGUIWndLabel* label = m_HouseSubDemand1[k];
    CGUIWndBoxLayout* layout = m_HouseSubdemandIconLayout[k];
    if (!label || !layout)
        return;
    // Only the sizes of the two rectangles are used, not their positions.
    const RECT area = label->GetRect(false);
    const RECT extent = layout->GetRect(true);
    const RECT placed = IconLayoutRect(a0, a1, area.right - area.left, area.bottom - area.top,
                                       extent.right - extent.left, extent.bottom - extent.top);
    layout->SetRect(placed.left, placed.top, placed.right, placed.bottom);
}

void CObjectMenuListener::ColourSubDemandSegment(int32 segment, bool isBuilding, int32 id)
{
    // White remains for an id without data. Ware colours are made opaque here, while a building's
    // colour keeps its own alpha unless the hover tint replaces it.
    uint32 colour = 0xFFFFFFFFu;
    if (isBuilding) {
        if (const CPropertyDataPublicBuilding* data = PublicBuildingData(id))
            colour = static_cast<uint32>(data->GetBuildingDemandColor());
    } else if (g_pGUIBalancing && id >= 0 && id <= kLastWare) {
        colour = static_cast<uint32>(g_pGUIBalancing->GetDemandColor(id)) | 0xFF000000u;
    }
    // The tint depends on the hovered index at the moment of filling, so a refill keeps the
    // segment under the mouse lighter.
    if (segment == m_HoveredSubDemand)
        colour = LightenColour(colour);
    if (CGUIWndCircularlyProgressBar* bar = m_HouseSubDemandFulfillmentBar[static_cast<size_t>(segment)])
        bar->SetColor(colour);
}

// --- Filling -------------------------------------------------------------------------------

void CObjectMenuListener::UpdateWareWheel(const CWarehouse& warehouse, int32 level)
{
    // Fills the wheel in two passes: the first adds up the weights, the second gives each ware its
    // part of that total. Both must weigh a ware in the same way, or the arcs would not fit the
    // circle.
    const std::vector<int32> list = CWarehouse::GetSubDemandList(m_SelectedDemandCategory);
    CHandle* object = SelectedObject();
    CIsland* island = object ? object->GetGameIsland() : nullptr;
    const SFeatureList features = object ? object->GetUpgradeList() : SFeatureList{};
    const int32 local = LocalPlayer();
    // Weighs a ware for this level and the local player; 0 without an island and for building
    // entries.
    const auto gated = [&](int32 entry) {
        return island && entry <= kLastWareEntry ? island->GetRequirementGatedValue(level, entry, local) : 0;
    };
    int32 total = 0;
    // Building entries count towards the total but get no segment in the second pass, so their
    // part of the circle stays open. Wares of 60 and 20 with a building of 20 take 216 and 72
    // degrees and leave 72 free.
    for (const int32 entry : list)
        total += entry <= kLastWareEntry ? gated(entry) : BuildingEfficiency(entry, level, features);
    int32 running = 0;
    int32 k = 0;
    for (const int32 entry : list) {
        // Entries without weight are left out and k does not advance, so a segment's number is not
        // its place in the list. OnToggleBlockWareDemand therefore finds the ware by the button's
        // icon.
        const int32 weight = gated(entry);
        if (weight <= 0)
            continue;
        const size_t segment = static_cast<size_t>(k);
        if (CGUIWndLabel* label = m_HouseSubDemand1[segment])
            label->SetVisible(true);
        LayoutSubDemandSegment(k, running, running + weight, total);
        running += weight;
        const bool blocked = warehouse.GetLevelWareValue(level, entry) != 0;
        if (CGUIWndButton* button = m_HouseSubDemandButton[segment]) {
            // The buttons are shared with UpdatePublicWheel, which takes this flag off, so it has
            // to be set again for wares.
            button->AddButtonFlags(kToggleButtonFlag);
            button->SetIconGUID(WareIcon(entry), false);
            button->SetToggled(blocked, false);
            button->StoreStateToolTip(button->IsToggled() ? kWareBlocked : kWareFree, 0, kToolTipNumber);
        }
        // The alternative icons belong to the public building wheel and may still be showing from
        // it.
        if (CGUIWndLabel* alternative = m_HouseSubdemandIconAlternative1[segment])
            alternative->SetVisible(false);
        if (CGUIWndLabel* alternative = m_HouseSubdemandIconAlternative2[segment])
            alternative->SetVisible(false);
        if (CGUIWndCircularlyProgressBar* bar = m_HouseSubDemandFulfillmentBar[segment])
            bar->SetValue(warehouse.GetWareFulfilment(entry, level));
        ColourSubDemandSegment(k, false, entry);
        ++k;
    }
    // Hides the segments left over from a fuller wheel; a hidden label also takes its segment out
    // of the hit test.
    for (; k < kSegmentCount; ++k)
        if (CGUIWndLabel* label = m_HouseSubDemand1[static_cast<size_t>(k)])
            label->SetVisible(false);
}

// The tool tip of a missing public building: the plain text, unless the
// house has buildings of that type in range and none of them works for it.
int32 CObjectMenuListener::IdlePublicBuildingText(CPropertyBuilding* building, CWorldManager* world, int32 guid) const
{
    if (building == nullptr || world == nullptr)
        return kPublicBuilding;
    bool inRange = false;
    for (const int32 hid : building->GetInfluencingBuildings()) {
        // Neither -1 nor 0 refers to a building, so both are passed over before the lookup.
        if (hid == -1 || hid == 0)
            continue;
        const CHandle* other = GetHandleByHID(hid, world);
        if (other == nullptr || other->IsEngineObject() || other->m_GUID != guid)
            continue;
        // A single working building of the type settles it, whatever idle ones were found before
        // it.
        if (building->GetWorkerState(hid))
            return kPublicBuilding;
        inRange = true;
    }
    if (!inRange)
        return kPublicBuilding;
    switch (m_SelectedDemandCategory) {
    case 7: return 10162537;
    case 8: return 10162538;
    case 9: return 10162540;
    case 10: return 10162539;
    case 11: return 10162538;
    case 12: return 10162540;
    default: return kPublicBuilding;
    }
}

void CObjectMenuListener::UpdatePublicWheel(CPropertyBuilding* building, const CWarehouse& warehouse, int32 level)
{
    // Has two layouts: one covering building with a full share takes the whole wheel, otherwise
    // the entries line up by their efficiency until the circle is full.
    const std::vector<int32> list = CWarehouse::GetSubDemandList(m_SelectedDemandCategory);
    CHandle* object = SelectedObject();
    const SFeatureList features = object ? object->GetUpgradeList() : SFeatureList{};
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    const int32 local = LocalPlayer();
    struct SEntry
    {
        int32 m_GUID;
        int32 m_Efficiency;
        bool m_Covered;
    };
    std::vector<SEntry> entries;
    // Covered means that this house gets some effect from such a building. Without a building
    // property no entry is covered.
    for (const int32 guid : list)
        entries.push_back({guid, BuildingEfficiency(guid, level, features),
                           building && building->GetPublicBuildingEfficiency(guid, -1) > 0});
    // Sets up what the two layouts have in common. The button it returns may be null, so the
    // callers test it before adding tool tips.
    const auto showSegment = [&](int32 k, const SEntry& entry, int32 start, int32 end, int32 total) {
        const size_t segment = static_cast<size_t>(k);
        if (CGUIWndLabel* label = m_HouseSubDemand1[segment])
            label->SetVisible(true);
        LayoutSubDemandSegment(k, start, end, total);
        CGUIWndButton* button = m_HouseSubDemandButton[segment];
        if (button) {
            // The button may still be toggled from a blocked ware. It is switched off while it has
            // the toggle flag, then loses the flag, as public buildings cannot be blocked.
            button->AddButtonFlags(kToggleButtonFlag);
            button->SetToggled(false, false);
            button->RemoveButtonFlags(kToggleButtonFlag);
            button->SetIconGUID(entry.m_GUID, false);
        }
        return button;
    };
    // Works on its own copy of k, so the caller's count does not change.
    const auto hideFrom = [&](int32 k) {
        for (; k < kSegmentCount; ++k)
            if (CGUIWndLabel* label = m_HouseSubDemand1[static_cast<size_t>(k)])
                label->SetVisible(false);
    };
    const auto hideAlternatives = [&](size_t segment) {
        if (CGUIWndLabel* alternative = m_HouseSubdemandIconAlternative1[segment])
            alternative->SetVisible(false);
        if (CGUIWndLabel* alternative = m_HouseSubdemandIconAlternative2[segment])
            alternative->SetVisible(false);
    };
    // A covering building that serves the category fully stands alone.
    for (const SEntry& entry : entries) {
        // The first entry in list order with exactly 100 percent and cover is taken. Its segment
        // runs from 0 to 100 of 100, that is from -180 to 180 degrees, and the others are hidden.
        if (entry.m_Efficiency != kFullCircle || !entry.m_Covered)
            continue;
        if (CGUIWndButton* button = showSegment(0, entry, 0, kFullCircle, kFullCircle))
            SetStateToolTips(button, kPublicBuilding);
        hideAlternatives(0);
        if (CGUIWndCircularlyProgressBar* bar = m_HouseSubDemandFulfillmentBar[0])
            bar->SetValue(kFullCircle);
        ColourSubDemandSegment(0, true, entry.m_GUID);
        hideFrom(1);
        return;
    }
    std::vector<int32> alternatives;
    // Collects the buildings that could serve the category alone and that the local player can
    // build on this island. Segments without cover show up to two of them as suggestions.
    for (const SEntry& entry : entries)
        if (entry.m_Efficiency >= kFullCircle && world && world->CanPlayerBuild(entry.m_GUID, local, warehouse.GetIslandID()))
            alternatives.push_back(entry.m_GUID);
    int32 running = 0;
    int32 k = 0;
    for (const SEntry& entry : entries) {
        if (entry.m_Efficiency == 0)
            continue;
        // Once the shares reach 100 the circle is closed. With efficiencies of 50, 50 and 100 the
        // first two are drawn; the third gets no segment, but can appear as an alternative on
        // those without cover.
        if (running >= kFullCircle)
            break;
        const size_t segment = static_cast<size_t>(k);
        CGUIWndButton* button = showSegment(k, entry, running, running + entry.m_Efficiency, kFullCircle);
        running += entry.m_Efficiency;
        CGUIWndCircularlyProgressBar* bar = m_HouseSubDemandFulfillmentBar[segment];
        if (entry.m_Covered) {
            if (button)
                SetStateToolTips(button, kPublicBuilding);
            hideAlternatives(segment);
            if (bar)
                bar->SetValue(kFullCircle);
            ColourSubDemandSegment(k, true, entry.m_GUID);
        } else {
            std::vector<int32> others;
            // A building is not offered as an alternative to itself.
            for (const int32 guid : alternatives)
                if (guid != entry.m_GUID)
                    others.push_back(guid);
            CGUIWndLabel* first = m_HouseSubdemandIconAlternative1[segment];
            CGUIWndLabel* second = m_HouseSubdemandIconAlternative2[segment];
            if (first) {
                // The icon is set only when there is a building for it; otherwise the label is
                // hidden and keeps its old icon.
                first->SetVisible(others.size() > 0);
                if (others.size() > 0)
                    first->SetIconGUID(others[0]);
            }
            if (second) {
                second->SetVisible(others.size() > 1);
                if (others.size() > 1)
                    second->SetIconGUID(others[1]);
            }
            // A segment without cover has an empty bar, and its tool tip can tell a building that
            // is in range but idle from one that is missing.
            if (button)
                SetStateToolTips(button, IdlePublicBuildingText(building, world, entry.m_GUID));
            if (bar)
                bar->SetValue(0);
        }
        ++k;
    }
    hideFrom(k);
}

// --- Hit tests and events ------------------------------------------------------------------

int32 CObjectMenuListener::FindSubDemandUnderMouse()
{
    // Only the direction from the wheel's centre counts, not the distance, so the caller must
    // first rule out the centre itself where that matters.
    CGUIWndLabel* wheel = m_HouseSubDemandWheelBackground.Get();
    if (!wheel)
        return -1;
    const POINT centre = Centre(wheel->GetScreenRect(false));
    const POINT mouse = MousePosition();
    // Pixels are shifted by 12 bits into fixed point, and the angle is shifted back to whole
    // degrees.
    const CFixedVector2 from(int64{centre.x} << 12, int64{centre.y} << 12);
    const CFixedVector2 to(int64{mouse.x} << 12, int64{mouse.y} << 12);
    const int32 angle = WheelAngleOfDirection(static_cast<int32>(from.AngleTo(to) >> 12));
    // A hidden segment keeps the arc and icon of an older wheel: it is never hit.
    std::vector<int32> ends;
    // Each bar adds an end, hidden ones too, so that an index in this list is also the segment's
    // index.
    for (size_t k = 0; k < m_HouseSubDemandFulfillmentBar.GetCount(); ++k) {
        CGUIWndCircularlyProgressBar* bar = m_HouseSubDemandFulfillmentBar[k];
        CGUIWndLabel* label = m_HouseSubDemand1[k];
        ends.push_back(bar && label && label->IsVisible() ? bar->GetCircularSetting().m_B2 : kNeverHit);
    }
    return SegmentOfAngle(ends, angle);
}

bool CObjectMenuListener::IsMouseOnCategoryIndicator()
{
    CGUIWndLabel* indicator = m_HouseSubDemandsCategoryIndicator.Get();
    if (!indicator)
        return false;
    const POINT centre = Centre(indicator->GetScreenRect(false));
    const POINT mouse = MousePosition();
    const double dx = static_cast<double>(mouse.x - centre.x);
    const double dy = static_cast<double>(mouse.y - centre.y);
    // The distance is cut to whole pixels before the test: offsets of 30 and 40 give 50 and hit,
    // 36 and 48 give 60 and miss.
    return static_cast<int32>(std::sqrt(dx * dx + dy * dy)) < kCentreRadius;
}

int32 CObjectMenuListener::OnMouseOverSubDemand(const CGUIEventContext& context)
{
    const bool onCentre = IsMouseOnCategoryIndicator();
    // The centre is tested first because the direction of a point inside it would also match some
    // segment.
    const int32 k = onCentre ? -1 : FindSubDemandUnderMouse();
    // Mouse moves within the same segment end here, so the scaling and the tool tip do not start
    // over with each one.
    if (k == m_HoveredSubDemand)
        return 1;
    // Must come before the new index is stored: it scales back the button of the old index and
    // resets that index to -1.
    OnMouseExitSubDemand(context);
    if (k > -1) {
        CGUIWndButton* button = m_HouseSubDemandButton[static_cast<size_t>(k)];
        if (CGUICore* core = CGUICore::GetInstance(); core && button)
            core->GetSequenceManager().StartSequence(kScaleSequence, "OnMouseEnter", button->GetAccessID(), false);
        ShowToolTipNow(button, -1);
        m_HoveredSubDemand = k;
    } else if (onCentre) {
        ShowToolTipNow(m_HouseSubDemandsCategoryIndicator.Get(), -1);
    }
    return 1;
}

// Does nothing when no segment is hovered, so it can be called both as an event handler and from
// OnMouseOverSubDemand.
int32 CObjectMenuListener::OnMouseExitSubDemand(const CGUIEventContext&)
{
    if (m_HoveredSubDemand <= -1)
        return 1;
    CGUIWndButton* button = m_HouseSubDemandButton[static_cast<size_t>(m_HoveredSubDemand)];
    if (CGUICore* core = CGUICore::GetInstance(); core && button)
        core->GetSequenceManager().StartSequence(kScaleSequence, "OnMouseExit", button->GetAccessID(), false);
    if (CToolTipManager* tips = CToolTipManager::GetInstance())
        tips->RestartTimer();
    m_HoveredSubDemand = -1;
    return 1;
}

int32 CObjectMenuListener::OnToggleBlockWareDemand(const CGUIEventContext&)
{
    // The segment is worked out afresh from the mouse position instead of relying on the hovered
    // index.
    const int32 k = FindSubDemandUnderMouse();
    if (k == -1)
        return 1;
    CGUIWndButton* button = m_HouseSubDemandButton[static_cast<size_t>(k)];
    const int32 icon = button ? button->GetIconGUID() : -1;
    CHandle* object = HeadOfSelection();
    // Only the owner of the house may block its demands.
    if (!object || object->m_PlayerID != LocalPlayer())
        return 1;
    // An icon that belongs to no ware, such as that of a public building, ends the handler without
    // a command.
    const int32 ware = WareOfIcon(icon);
    if (ware < 0)
        return 1;
    const int32 level = object->GetBuildingLevel();
    // The command has not been carried out yet, so the tool tip shows the state it will lead to: a
    // ware blocked now gets the text for a free one, and the reverse.
    if (const CWarehouse* city = object->GetCity())
        ShowToolTipNow(button, city->GetLevelWareValue(level, ware) != 0 ? kWareFree : kWareBlocked);
    // Sends the icon, not the ware number found above. The button and the warehouse are not
    // changed here; the next fill of the wheel shows the warehouse's value.
    PostCommand({0x60000009, 4, object->GetIslandID(), object->m_PlayerID, level, icon});
    return 1;
}
