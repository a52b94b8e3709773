#include "Game/GameEngine/OrderDefinitions.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"

#include <algorithm>

bool OrderDefinitionTakes(const COrderDefinition& definition, const CBaseObject* object)
{
    if (!object)
        return false;
    return !definition.m_ObjectFilter || object->Matches(*definition.m_ObjectFilter);
}

void COrderDefinitions::Register(const COrderDefinition& definition)
{
    const auto same = std::find_if(m_Definitions.begin(), m_Definitions.end(),
                                   [&](const COrderDefinition& d) { return d.m_OrderType == definition.m_OrderType; });
    if (same != m_Definitions.end())
        *same = definition;
    else
        m_Definitions.push_back(definition);
}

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
        const bool taken = std::any_of(selection.begin(), selection.end(), [&](int32 hid) {
            return OrderDefinitionTakes(definition, GetHandleByHID(hid, &world));
        });
        if (!taken)
            continue;
        if (hovered && definition.m_ObjectFilter && hovered->Matches(*definition.m_ObjectFilter)) {
            hit = {kObjectHit, hovered->m_ID, definition.m_OrderType, definition.m_ObjectPointer, &definition};
            return true;
        }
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
    // TODO: what position conditions 1 to 6 test is named nowhere (nor the
    // area step of condition 5), so they are not known to hold.
    return condition < 1 || condition > 6;
}
