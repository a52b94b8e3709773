/*
 * Reads the order definitions from XML and decides which order a right click means for the current
 * selection. Load turns each usable element into a definition with shared match filters; Resolve
 * walks the list in order and returns the first definition that a selected object takes and that
 * fits the hovered object or the mouse position. The world manager's methods at the end pass its
 * own list, selection and mouse position into this. List order is therefore priority, and the
 * pointers handed out by Find and Resolve point into the list.
 */
#include "Game/GameEngine/OrderDefinitions.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"

#include "data/PropertyData.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"

#include <algorithm>

namespace
{
constexpr uint32 kReadFlags = 0x8003;
constexpr int32 kOptional = CInOut::OPTIONAL;
} // namespace

// A null object is refused even by a definition without a filter, so a selected HID that no longer
// resolves cannot take an order.
bool OrderDefinitionTakes(const COrderDefinition& definition, const CBaseObject* object)
{
    if (!object)
        return false;
    return !definition.m_ObjectFilter || object->Matches(*definition.m_ObjectFilter);
}

const CMatchInfo* OrderDefinitionTargets(const COrderDefinition& definition)
{
    return definition.m_TargetFilter ? definition.m_TargetFilter.get() : definition.m_ObjectFilter.get();
}

namespace
{
// The objects of a property group that the player owns or does not own.
std::shared_ptr<const CMatchInfo> GroupFilter(int32 groupID, uint32 ownership, int32 player)
{
    // The player number is stored in the filter when it is built. Filters made for one local
    // player stay tied to that player, and another one needs a new Load.
    auto filter = std::make_shared<CMatchInfo>();
    filter->m_MatchFlags = MATCH_HAS_GROUP | ownership;
    filter->m_MatchGroupID = groupID;
    filter->m_MatchIslandID = player;
    return filter;
}
} // namespace

bool COrderDefinitions::Load(const char* path, int32 player)
{
    // Emptied before the path is checked, so a failed load leaves no definitions, not the previous
    // ones.
    m_Definitions.clear();
    CEngineFile file;
    if (path == nullptr || !file.OpenA(path, kReadFlags))
        return false;
    CInOut archive;
    if (!archive.Open(&file, true, true, false) || !archive.BeginElement("Orders"))
        return false;
    // Elements that are skipped return true just like stored ones, so one unusable definition does
    // not cost the others. Load reports success once the root element is found, even if the list
    // ends up empty.
    archive.ForEachChild([&](const CZQString& child) {
        if (child != "Order")
            return true;
        COrderDefinition definition;
        CZQString group;
        CZQString targetGroup;
        archive.SerializeInt("OrderType", definition.m_OrderType, kOptional);
        archive.SerializeString("Group", group, kOptional);
        archive.SerializeString("TargetGroup", targetGroup, kOptional);
        archive.SerializeInt("ObjectPointer", definition.m_ObjectPointer, kOptional);
        archive.SerializeInt("PositionCondition", definition.m_PositionCondition, kOptional);
        archive.SerializeInt("PositionPointer", definition.m_PositionPointer, kOptional);
        archive.SerializeInt("FirstCondition", definition.m_FirstCondition, kOptional);
        archive.SerializeInt("FirstPointer", definition.m_FirstPointer, kOptional);
        archive.SerializeInt("SecondCondition", definition.m_SecondCondition, kOptional);
        archive.SerializeInt("SecondPointer", definition.m_SecondPointer, kOptional);
        archive.SerializeInt("DefaultPointer", definition.m_DefaultPointer, kOptional);
        int32 exclusive = 0;
        archive.SerializeInt("ModeExclusive", exclusive, kOptional);
        definition.m_Exclusive = exclusive != 0;
        const int32 groupID = PropertyGroupFromName(group.GetString());
        // A definition for no objects would give every object the order.
        if (definition.m_OrderType < 0 || groupID < 0)
            return true;
        definition.m_ObjectFilter = GroupFilter(groupID, MATCH_OWNER, player);
        if (!targetGroup.IsEmpty()) {
            const int32 targetID = PropertyGroupFromName(targetGroup.GetString());
            // An unknown target group would make the order target nothing.
            if (targetID < 0)
                return true;
            definition.m_TargetFilter = GroupFilter(targetID, MATCH_NOT_OWNER, player);
        } else {
            definition.m_HoverAimsAtObjects = false;
        }
        // Appended without looking for an earlier definition of the same type, unlike Register.
        // With two elements of one type, Find returns the first and Resolve tries both in turn.
        m_Definitions.push_back(definition);
        return true;
    });
    archive.EndElement("Orders");
    return true;
}

void COrderDefinitions::Register(const COrderDefinition& definition)
{
    // Replacing in place keeps the old position in the list, and with it the priority in Resolve;
    // a new type goes to the end.
    const auto same = std::find_if(m_Definitions.begin(), m_Definitions.end(),
                                   [&](const COrderDefinition& d) { return d.m_OrderType == definition.m_OrderType; });
    if (same != m_Definitions.end())
        *same = definition;
    else
        m_Definitions.push_back(definition);
}

// The result points into the vector, so it must not be kept across Load, Register or Clear.
const COrderDefinition* COrderDefinitions::Find(int32 orderType) const
{
    for (const COrderDefinition& definition : m_Definitions)
        if (definition.m_OrderType == orderType)
            return &definition;
    return nullptr;
}

bool COrderDefinitions::Resolve(CWorldManager& world, int32 hoveredHID, const CFixedVector3& mouse,
                                SOrderHit& hit) const
{
    const std::vector<int32>& selection = world.GetSelection();
    CHandle* hovered = GetHandleByHID(hoveredHID, &world);
    for (const COrderDefinition& definition : m_Definitions) {
        if (definition.m_Exclusive)
            continue;
        // One taker is enough: with a ship and a building selected, an order for ships alone is
        // still considered. An empty selection makes this false for each definition.
        const bool taken = std::any_of(selection.begin(), selection.end(), [&](int32 hid) {
            return OrderDefinitionTakes(definition, GetHandleByHID(hid, &world));
        });
        if (!taken)
            continue;
        // Null targets switch the object test off, and the definition can then match by position
        // only.
        const CMatchInfo* targets = definition.m_HoverAimsAtObjects ? OrderDefinitionTargets(definition) : nullptr;
        if (hovered && targets && hovered->Matches(*targets)) {
            hit = {kObjectHit, hovered->m_ID, definition.m_OrderType, definition.m_ObjectPointer, &definition};
            return true;
        }
        // Reached also when an object is hovered but does not match, so the ground beneath a
        // foreign object can still be the target. The hit then carries HID 0.
        if (definition.m_PositionCondition != 0 && world.TestPositionCondition(mouse, definition.m_PositionCondition)) {
            hit = {kPositionHit, 0, definition.m_OrderType, definition.m_PositionPointer, &definition};
            return true;
        }
    }
    return false;
}

// --- The world manager's side --------------------------------------------------------------

bool CWorldManager::GetOrderDefinition(int32 orderType, const COrderDefinition*& definition) const
{
    definition = m_OrderDefinitions.Find(orderType);
    return definition != nullptr;
}

bool CWorldManager::ResolveHoverAction(int32 hoveredHID, SOrderHit& hit)
{
    return m_OrderDefinitions.Resolve(*this, hoveredHID, m_MouseWorldPosition, hit);
}

bool CWorldManager::TestPositionCondition(const CFixedVector3& position, int32 condition) const
{
    (void)position;
    // TODO: (searched "position conditions", GetOrderDefinition, TestPositionCondition and the
    // target checks "PositionCheck", "Land", "Water", "RelocationPossible", "Wall", "TradeNearby":
    // only the names of conditions 1 to 6 are given) what each tests is named nowhere, so they are
    // not known to hold.
    return condition < 1 || condition > 6;
}
