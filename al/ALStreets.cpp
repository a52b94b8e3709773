#include "al/ALStreets.h"

uint8 CALStreets::AddStreetType(const CZQString& diffuse, const CZQString& normal, const CZQString& trailBlend,
                                        const CZQString& trailNormal, uint32 colour, float width)
{
    m_Types.push_back(SStreetType {diffuse, normal, trailBlend, trailNormal, colour, width});
    return static_cast<uint8>(m_Types.size() - 1);
}

void CALStreets::SetStreetPiece(int32 id, const SALStreetPiece& piece)
{
    m_Pieces[id] = piece;
    ++m_SendCounts[id];
}

void CALStreets::RemoveStreetPieces(const std::vector<int32>& ids)
{
    for (int32 id : ids)
        m_Pieces.erase(id);
}

const SALStreetPiece* CALStreets::FindPiece(int32 id) const
{
    auto found = m_Pieces.find(id);
    return found != m_Pieces.end() ? &found->second : nullptr;
}

int32 CALStreets::GetSendCount(int32 id) const
{
    auto found = m_SendCounts.find(id);
    return found != m_SendCounts.end() ? found->second : 0;
}
