// The street network's topology: neighbour order by angle, junction types,
// the enclosure bits of small closed blocks and the side directions.
// Neighbour numbers come from command data: a number outside the piece table
// or of a piece never set is passed over everywhere here.

#include "render/effects/StreetManager.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr float kPi = 3.14159265358979323846f;

// A zero or NaN length returns false and leaves v untouched, so callers that ignore the result
// keep the old vector.
bool Normalise2(float v[2])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    if (!(length > 0.0f))
        return false;
    v[0] /= length;
    v[1] /= length;
    return true;
}

// Angle in the XZ plane of the direction from node to other: 0 along +Z, pi/2 along -X, pi along
// -Z, 3pi/2 along +X. Two pieces on the same spot leave d at (0, 0) and give acos(0) = pi/2.
float Angle(const STREET_PIECE& node, const STREET_PIECE& other)
{
    float d[2] = {other.X - node.X, other.Z - node.Z};
    Normalise2(d);
    // Rounding can push a unit component slightly past 1, where acos would return NaN.
    const float z = std::fmax(-1.0f, std::fmin(1.0f, d[1]));
    return d[0] <= 0.0f ? std::acos(z) : kPi + std::acos(-z);
}
} // namespace

// Insertion sort of the entries before the first -1: usable neighbours by rising angle, then the
// unusable ones in their old order. As many entries are written as were read, so the terminator
// stays put. The enclosure bits in Flags go by slot and do not move along, so they must be worked
// out after sorting.
void CStreetManager::SortNeighboursByAngle(int32 piece)
{
    if (piece < 0 || size_t(piece) >= m_Pieces.size())
        return;
    STREET_PIECE& node = m_Pieces[size_t(piece)];
    int32 valid[6];
    float angles[6];
    int32 invalid[6];
    int32 count = 0;
    int32 others = 0;
    for (int32 n : node.Neighbours) {
        if (n == -1)
            break;
        if (!IsValidPiece(n)) {
            invalid[others++] = n;
            continue;
        }
        const float angle = Angle(node, m_Pieces[size_t(n)]);
        // Before the first placed neighbour of a strictly greater angle.
        int32 at = count;
        for (int32 i = 0; i < count; ++i)
            if (angles[i] > angle) {
                at = i;
                break;
            }
        for (int32 i = count; i > at; --i) {
            valid[i] = valid[i - 1];
            angles[i] = angles[i - 1];
        }
        valid[at] = n;
        angles[at] = angle;
        ++count;
    }
    // A single neighbour keeps its place order; the usable ones come first.
    int32 slot = 0;
    for (int32 i = 0; i < count; ++i)
        node.Neighbours[slot++] = valid[i];
    for (int32 i = 0; i < others; ++i)
        node.Neighbours[slot++] = invalid[i];
}

void CStreetManager::SortAllNeighbours()
{
    for (int32 piece : m_PieceSet) {
        SortNeighboursByAngle(piece);
        int32 list[6];
        // Works on a copy, since the calls below rewrite neighbour lists in the table. Sorting a
        // piece again changes nothing.
        std::memcpy(list, m_Pieces[size_t(piece)].Neighbours, sizeof(list));
        for (int32 n : list) {
            if (n == -1)
                break;
            if (IsValidPiece(n))
                SortNeighboursByAngle(n);
        }
    }
}

int32 CStreetManager::FindNeighbourSlot(const int32 list[6], int32 piece)
{
    for (int32 i = 0; i < 6; ++i) {
        if (list[i] == -1)
            return -1;
        if (list[i] == piece)
            return i;
    }
    return -1;
}

// Takes the entries on either side of neighbour, treating the list as a ring. With four entries
// and neighbour in slot 0, next is slot 1 and previous is slot (0 + 4 - 1) % 4 = 3. With a single
// entry both are neighbour itself; on a return of 0 both are -1.
int32 CStreetManager::FindAdjacentNeighbours(int32 neighbour, int32 piece, int32& next, int32& previous) const
{
    next = -1;
    previous = -1;
    if (!IsValidPiece(piece))
        return 0;
    const int32 count = GetNeighbourCount(piece);
    const int32* list = m_Pieces[size_t(piece)].Neighbours;
    int32 slot = -1;
    for (int32 i = 0; i < count; ++i)
        if (list[i] == neighbour) {
            slot = i;
            break;
        }
    if (slot < 0)
        return 0;
    next = list[(slot + 1) % count];
    previous = list[(slot + count - 1) % count];
    return count;
}

// Only at exactly two neighbours does the geometry matter and bendCosine get written. The piece
// and its first two entries are then indexed directly, so the caller must pass usable ones.
int32 CStreetManager::ClassifyJunction(int32 count, int32 piece, float* bendCosine) const
{
    if (count <= 0)
        return 0;
    if (count == 1)
        return 1;
    if (count >= 3)
        return 4;
    const STREET_PIECE& node = m_Pieces[size_t(piece)];
    const STREET_PIECE& n0 = m_Pieces[size_t(node.Neighbours[0])];
    const STREET_PIECE& n1 = m_Pieces[size_t(node.Neighbours[1])];
    // a runs into the node and b out of it, so a straight street gives cosine 1 and a right angle
    // 0. If m_BendStep were 0.1, a cosine of 0.85 would lie below 0.9 and give type 3.
    float a[3] = {node.X - n0.X, node.Y - n0.Y, node.Z - n0.Z};
    float b[3] = {n1.X - node.X, n1.Y - node.Y, n1.Z - node.Z};
    const float la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const float lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    float cosine = 1.0f;
    if (la > 0.0f && lb > 0.0f)
        cosine = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
    if (bendCosine)
        *bendCosine = cosine;
    return cosine < 1.0f - m_BendStep ? 3 : 2;
}

// Follows four edges from start, leaving each piece by the entry just before the one that leads
// back, which is the next street round only if the lists are sorted by angle. On the square (0,0),
// (1,0), (1,1), (0,1) in X and Z, the first corner has d1 = (1,0) and d2 = (0,1), so turn is 1 and
// the walk goes on.
void CStreetManager::DetectEnclosedBlock(int32 start, int32 slot)
{
    if (!IsValidPiece(start) || slot < 0 || slot >= GetNeighbourCount(start))
        return;
    int32 walkPiece[4] = {start, 0, 0, 0};
    int32 walkSlot[4] = {slot, 0, 0, 0};
    int32 walk = 1;
    int32 a = start;
    int32 s = slot;
    for (;;) {
        const int32 b = m_Pieces[size_t(a)].Neighbours[s];
        if (!IsValidPiece(b))
            break;
        const int32 countB = GetNeighbourCount(b);
        int32 k = -1;
        for (int32 i = 0; i < countB; ++i)
            if (m_Pieces[size_t(b)].Neighbours[i] == a) {
                k = i;
                break;
            }
        if (k < 0 || countB < 2)
            break;
        const int32 k2 = (k + countB - 1) % countB;
        const int32 q = m_Pieces[size_t(b)].Neighbours[k2];
        const STREET_PIECE& pa = m_Pieces[size_t(a)];
        const STREET_PIECE& pb = m_Pieces[size_t(b)];
        const STREET_PIECE& pq = m_Pieces[size_t(q)];
        const float d1[3] = {pb.X - pa.X, pb.Y - pa.Y, pb.Z - pa.Z};
        const float d2[3] = {pq.X - pb.X, pq.Y - pb.Y, pq.Z - pb.Z};
        const float turn = d1[0] * d2[2] - d1[2] * d2[0] + d1[1] * d2[1];
        a = b;
        s = k2;
        if (turn <= 0.0f)
            break;
        walkPiece[walk] = b;
        walkSlot[walk] = k2;
        if (++walk == 4)
            break;
    }
    const bool enclosed = walk == 4 && m_Pieces[size_t(a)].Neighbours[s] == start;
    // A failed walk clears the bits of the edges it recorded, so marks of an earlier layout do not
    // linger there.
    for (int32 i = 0; i < walk; ++i) {
        uint8& flags = m_Pieces[size_t(walkPiece[i])].Flags;
        const uint8 bit = uint8(1u << walkSlot[i]);
        flags = enclosed ? uint8(flags | bit) : uint8(flags & ~bit);
    }
}

void CStreetManager::UpdateEnclosureFlags()
{
    for (int32 piece : m_PieceSet) {
        m_Pieces[size_t(piece)].Flags &= uint8(~0x80u);
        const int32 count = GetNeighbourCount(piece);
        for (int32 slot = 0; slot < count; ++slot)
            DetectEnclosedBlock(piece, slot);
    }
}

// Bisects direction and other, on the side p points to. direction has no part along p, so the sign
// of other along p is also the sign of the sum. For direction (1,0), other (0,-1) and left, p is
// (0,1) and the sum (1,-1) flips to (-1,1), about (-0.707, 0.707) at unit length.
void CStreetManager::GetBisector(const float direction[2], const float other[2], bool left, float out[2])
{
    const float p[2] = {left ? -direction[1] : direction[1], left ? direction[0] : -direction[0]};
    float sum[2] = {direction[0] + other[0], direction[1] + other[1]};
    if (other[0] * p[0] + other[1] * p[1] < 0.0f) {
        sum[0] = -sum[0];
        sum[1] = -sum[1];
    }
    const float length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1]);
    // Opposite directions, as on a straight street, cancel out, so the perpendicular stands in.
    if (length > 1e-6f) {
        out[0] = sum[0] / length;
        out[1] = sum[1] / length;
    } else {
        out[0] = p[0];
        out[1] = p[1];
    }
}

// next shapes the left side and previous the right, because the sorted angles grow from +Z towards
// -X, which is the left of +Z here. Other types keep the plain perpendiculars.
void CStreetManager::GetSideDirections(int32 next, int32 type, int32 piece, int32 previous,
                                       const float direction[2], float left[2], float right[2]) const
{
    left[0] = -direction[1];
    left[1] = direction[0];
    right[0] = direction[1];
    right[1] = -direction[0];
    if ((type != 2 && type != 4) || !IsValidPiece(piece) || !IsValidPiece(next) || !IsValidPiece(previous))
        return;
    const STREET_PIECE& node = m_Pieces[size_t(piece)];
    float e1[2] = {m_Pieces[size_t(next)].X - node.X, m_Pieces[size_t(next)].Z - node.Z};
    float e2[2] = {m_Pieces[size_t(previous)].X - node.X, m_Pieces[size_t(previous)].Z - node.Z};
    Normalise2(e1);
    Normalise2(e2);
    GetBisector(direction, e1, true, left);
    GetBisector(direction, e2, false, right);
}
