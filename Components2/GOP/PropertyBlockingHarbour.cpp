#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/HarbourRecord.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/PropertyBlockingVariation.h"

namespace {

constexpr int32 kMoleMarks = 8;

// Bits of the docks a mole dummy belongs to: the digits 1-8 after "mole",
// up to the first '_' and at most eight characters.
uint8 MoleDockMask(const CZQString& name)
{
    uint8 mask = 0;
    const char* text = name.GetString();
    const int32 length = name.GetLength();
    for (int32 i = 4; i < length && i < 4 + kMoleMarks; ++i) {
        const char c = text[i];
        if (c == '_')
            break;
        if (c >= '1' && c <= '8')
            mask = static_cast<uint8>(mask | (1u << (c - '1')));
    }
    return mask;
}

} // namespace

void CPropertyBlocking::FillHarbourRecord(CHarbourRecord& target)
{
    if (!m_Owner)
        return;
    const int32 originX = static_cast<int32>(m_Shape.GetMinX() >> 12) - 1;
    const int32 originZ = static_cast<int32>(m_Shape.GetMinZ() >> 12) - 1;
    const int32 endZ = static_cast<int32>(m_Shape.GetMinZ() >> 12) + 5;
    target.SetMoleRect(originX, originZ, originX + CHarbourRecord::kMoleGridSize, endZ);
    for (int32 number = 1;; ++number) {
        CFixedVector3 position;
        int64 direction = 0;
        if (!m_Owner->GetDummyWorldPosition(NumberedDummyName("harbour", number), position, direction))
            break;
        CHarbourDock dock;
        dock.m_ptPosition = CFixedVector2(position.m_x, position.m_z);
        dock.m_Direction = direction;
        target.GetDocks().push_back(dock);
    }
    ReadMoleCells(target);
}

void CPropertyBlocking::ReadMoleCells(CHarbourRecord& target)
{
    std::vector<CZQString> names;
    m_Owner->CollectDummyNames(names);
    for (const CZQString& name : names) {
        if (name.GetLength() < 4 || name.Left(4) != CZQString("mole"))
            continue;
        CFixedVector3 position;
        int64 direction = 0;
        if (!m_Owner->GetDummyWorldPosition(name, position, direction))
            continue;
        CMoleCell cell;
        cell.m_DockMask = MoleDockMask(name);
        target.SetMoleCell(static_cast<int32>(position.m_x >> 12), static_cast<int32>(position.m_z >> 12), cell);
    }
}

// TODO: the mole models of a harbour (and of the placement ghost's temporary
// record) are drawn once the render layer takes pooled objects.
void CPropertyBlocking::RefreshVisuals() {}
