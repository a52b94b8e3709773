#pragma once
// The order definitions of the world: for each order type the objects it
// applies to and may target, the position conditions and the mouse pointers
// the tool bar shows while the order is chosen. The tool bar resolves what
// lies under the mouse through them.

#include "Components2/GOP/ObjectFilter.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <memory>
#include <vector>

class CBaseObject;
class CWorldManager;

struct COrderDefinition
{
    int32 m_OrderType = -1;
    // The objects that take the order and the objects it may target; none:
    // every object takes it and no object is a target.
    std::shared_ptr<const CMatchInfo> m_ObjectFilter;
    // When set, the objects it may target instead (an attack or a trade
    // aims at another player's objects, not at those that take it).
    std::shared_ptr<const CMatchInfo> m_TargetFilter;
    // The pointer over a matching object.
    int32 m_ObjectPointer = 0;
    // A position target when this condition holds at the mouse (0: the order
    // never targets a position), with the pointer over such a position.
    int32 m_PositionCondition = 0;
    int32 m_PositionPointer = 0;
    // The target mode's pointer choice: a first condition (0: not tested)
    // with its pointer, a second with its pointer, the default pointer.
    int32 m_FirstCondition = 0;
    int32 m_FirstPointer = 0;
    int32 m_SecondCondition = 0;
    int32 m_SecondPointer = 0;
    int32 m_DefaultPointer = 1;
    // An exclusive order is given only through its target mode (a menu's
    // button), never by a right click on what lies under the mouse.
    bool m_Exclusive = false;
    // Cleared for a definition read without a target group: its right click
    // aims at the position even over an object of its own group (a move
    // over an own ship sails there, where the object's target would do
    // nothing); its target mode still aims at that group's objects.
    bool m_HoverAimsAtObjects = true;
};

// What an order definition finds under the mouse: hit kind 77 and the HID
// for an object, 78 for a position (bits 2, 3 and 6: the pointer replaces
// the world window's, a right click supplies the position and issues the
// order at once).
struct SOrderHit
{
    int32 m_HitKind = 0;
    int32 m_TargetHID = 0;
    int32 m_OrderType = -1;
    int32 m_Pointer = 0;
    const COrderDefinition* m_Definition = nullptr;
};

class COrderDefinitions
{
public:
    static constexpr int32 kObjectHit = 77;
    static constexpr int32 kPositionHit = 78;

    // The game's order definitions file: one "Order" element per
    // definition in their order, each with "OrderType", the property group
    // "Group" that the objects of the order have (taken only from the given
    // player, the local one), the pointers and the conditions by the names
    // of COrderDefinition's members without the prefix; "TargetGroup", when
    // given, the property group of the objects of other players it targets;
    // "ModeExclusive" 1 keeps the order out of the right click.
    // The list is emptied first; false when the file does not open.
    static constexpr const char* kFile = "data/config/game/Orders.xml";
    bool Load(const char* path, int32 player);
    // A second definition of a type replaces the first.
    void Register(const COrderDefinition& definition);
    void Clear() { m_Definitions.clear(); }
    // Null when the type has none.
    const COrderDefinition* Find(int32 orderType) const;
    bool IsEmpty() const { return m_Definitions.empty(); }

    // The first definition in registration order, exclusive ones left out,
    // that one of the selected objects takes (its filter) and that fits the
    // hovered object (its target filter matches) or else the mouse position
    // (its position condition holds); false when none fits or nothing is
    // selected.
    bool Resolve(CWorldManager& world, int32 hoveredHID, const CFixedVector3& mouse, SOrderHit& hit) const;

private:
    std::vector<COrderDefinition> m_Definitions;
};

// True when the object passes the definition's filter (always without one).
bool OrderDefinitionTakes(const COrderDefinition& definition, const CBaseObject* object);
// The filter of the objects the order aims at: the target filter, else the
// filter of the objects that take it; null when neither is set.
const CMatchInfo* OrderDefinitionTargets(const COrderDefinition& definition);
