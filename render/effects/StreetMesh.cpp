// The street meshes of one grid cell: segment quads joined on mitre lines,
// blend strips, junction triangles, plazas, type overlays, dead-end caps and
// bend fans, then the finishing on the terrain and the cell's GPU buffers.

#include "engine/base/Noise.h"
#include "engine/services/Logger.h"
#include "render/core/RenderEngine.h"
#include "render/effects/StreetManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// U runs across the street: 0 at the left border edge, 0.5 over the core and 1 at the right border
// edge.
constexpr float kSolidU = 0.5f;
constexpr float kBaseBlend = 0.015625f;
constexpr float kOverlayBlend = 0.984375f;
constexpr float kFanBlend = 0.234375f;
// Edges no longer than this are not worth a strip, and a quad triangle is dropped when the product
// of its three edge lengths does not exceed it.
constexpr float kLeast = 1e-4f;

float Distance(const STREET_VERTEX& a, const STREET_VERTEX& b)
{
    const float d[3] = {b.Position[0] - a.Position[0], b.Position[1] - a.Position[1], b.Position[2] - a.Position[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

STREET_VERTEX MakeVertex(float x, float y, float z, float u, float v, uint32 colour)
{
    STREET_VERTEX vertex {};
    vertex.Position[0] = x;
    vertex.Position[1] = y;
    vertex.Position[2] = z;
    vertex.TexCoord0[0] = u;
    vertex.TexCoord0[1] = v;
    vertex.TexCoord1[0] = kBaseBlend;
    vertex.TexCoord1[1] = kBaseBlend;
    vertex.Colour = colour;
    return vertex;
}

// Works in the ground plane: direction holds X and Z, and the height stays as it is. An amount
// that was divided by a mitre sine still shifts the vertex sideways by the undivided width.
void Move(STREET_VERTEX& vertex, const float direction[2], float amount)
{
    vertex.Position[0] += direction[0] * amount;
    vertex.Position[2] += direction[1] * amount;
}

void SetBlend(STREET_VERTEX& vertex, float u, float v)
{
    vertex.TexCoord1[0] = u;
    vertex.TexCoord1[1] = v;
}

float Cross(const float a[2], const float b[2])
{
    return a[0] * b[1] - a[1] * b[0];
}

// Rounding can push a cosine slightly past 1 or -1, where acos gives NaN. The clamp turns
// 1.0000001 into an angle of 0.
float AcosClamped(float c)
{
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, c)));
}

// A zero vector is left at zero instead of being divided, so degenerate triangles add nothing to
// the sums built from it.
void Normalise3(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0.0f)
        for (int32 i = 0; i < 3; ++i)
            v[i] /= length;
}

void Cross3(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
} // namespace

// Working state of one street section from P to Q, filled by BuildSegment and then read by the Add
// methods. Left and right are as seen from P towards Q at both ends.
struct CStreetManager::SSegment
{
    int32 P = -1;
    int32 Q = -1;
    float p0[3] = {};
    float p1[3] = {};
    float dir[2] = {};
    float back[2] = {};
    int32 typeP = 0;
    int32 typeQ = 0;
    float cosP = 1.0f;
    float cosQ = 1.0f;
    int32 nextP = -1;
    int32 prevP = -1;
    int32 nextQ = -1;
    int32 prevQ = -1;
    // Mitre directions at the four corners, in the order LP, RP, RQ, LQ. The arrays s and q use
    // the same order, so index 0 is left at P, 1 right at P, 2 right at Q and 3 left at Q.
    float LP[2] = {};
    float RP[2] = {};
    float RQ[2] = {};
    float LQ[2] = {};
    // Sine of the angle between the section and each mitre direction. Dividing a width by it gives
    // the distance to go along the mitre: with a sine of 0.707, a width of 4 needs 5.66.
    float s[4] = {};
    bool encL = false;
    bool encR = false;
    bool enclosed = false;
    int32 seg = 0;
    uint32 colour = 0xFFFFFFFFu;
    uint32 q[4] = {};
    // Set when neither triangle of the quad was large enough to be added. AddJunctionFill then
    // chooses its index list differently.
    bool degenerate = false;
};

float CStreetManager::NoiseAmountOf(int32 type) const
{
    const STREET_TYPE* entry = TypeOf(type);
    return entry ? entry->NoiseAmount : 0.0f;
}

// A type without an entry becomes white. The alpha byte is forced to full, because AddDeadEndCap
// fades a street out by clearing it.
uint32 CStreetManager::ColourOf(int32 type) const
{
    const STREET_TYPE* entry = TypeOf(type);
    return (entry ? entry->Colour : 0x00FFFFFFu) | 0xFF000000u;
}

// The noise amount k says how much of the width may be lost. With k 0.4 and width 2, noise of 1
// gives 2, noise of 0 gives 1.6 and noise of -1 gives 1.2. The result depends only on type, width
// and the vertex's X and Z, so pieces of mesh that start from the same corner get the same border.
float CStreetManager::GetNoisyBorderWidth(int32 type, const STREET_VERTEX& vertex, float width) const
{
    const float k = NoiseAmountOf(type);
    const float n = FractalNoise3(vertex.Position[0], 0.0f, vertex.Position[2], 1);
    return width * (k * (n + 1.0f) * 0.5f + 1.0f - k);
}

// Must succeed before a group of Push calls, with the full number of vertices the group needs, so
// that a shape is built whole or not at all. After the first refusal every later request for this
// cell fails too, even a smaller one, and the message is logged once per build.
bool CStreetManager::Reserve(size_t count)
{
    if (m_VertexLimitReached)
        return false;
    if (m_ScratchVertices.size() + count > kMaxCellVertices) {
        m_VertexLimitReached = true;
        CLogger::GetInstance()->Printf("Render", "StreetManager", "BuildCellMesh",
                                       "cell geometry stops at %u vertices (16-bit indices)\n",
                                       uint32(m_ScratchVertices.size()));
        return false;
    }
    m_ScratchVertices.reserve(m_ScratchVertices.size() + count);
    return true;
}

// Creates the list on first use. Growing the outer vector can move the lists, so a returned
// reference must not be kept across a call with a higher type.
std::vector<uint16>& CStreetManager::List(int32 type)
{
    if (size_t(type) >= m_ScratchIndexLists.size())
        m_ScratchIndexLists.resize(size_t(type) + 1);
    return m_ScratchIndexLists[size_t(type)];
}

// The index fits 16 bits only because Reserve has capped the vertex count, so callers reserve
// first.
uint16 CStreetManager::Push(const STREET_VERTEX& vertex)
{
    m_ScratchVertices.push_back(vertex);
    return uint16(m_ScratchVertices.size() - 1);
}

void CStreetManager::Triangle(int32 list, uint32 a, uint32 b, uint32 c)
{
    std::vector<uint16>& indices = List(list);
    indices.push_back(uint16(a));
    indices.push_back(uint16(b));
    indices.push_back(uint16(c));
}

// Collects the geometry of all pieces in shared scratch vectors, one index list per street type,
// and turns them into buffers at the end. A section is built by one of its two ends only, even
// when the other end lies in a different cell.
void CStreetManager::BuildCellMesh(STREET_CELL* cell)
{
    if (!cell || cell->Pieces.empty())
        return;
    m_ScratchVertices.clear();
    for (std::vector<uint16>& list : m_ScratchIndexLists)
        list.clear();
    m_ScratchIndexLists.clear();
    m_VertexLimitReached = false;
    std::vector<int32> pieces;
    pieces.reserve(cell->Pieces.size());
    for (const STREET_PIECE_SLOT* slot : cell->Pieces)
        pieces.push_back(slot->Piece);
    for (int32 p : pieces) {
        if (!IsValidPiece(p))
            continue;
        // Neighbours that name nothing count as none.
        if (GetNeighbourCount(p) == 0)
            AddIsolatedPieceMesh(p);
        const STREET_PIECE& piece = m_Pieces[size_t(p)];
        for (int32 n : piece.Neighbours) {
            // The neighbour list ends at the first -1. Other invalid numbers are merely skipped.
            if (n == -1)
                break;
            if (!IsValidPiece(n))
                continue;
            const STREET_PIECE& other = m_Pieces[size_t(n)];
            // The end with the smaller X, or with the smaller Z when X is equal, builds the
            // section. Of pieces at (10, 5) and (10, 9) that name each other, only the first does.
            // Pieces at the same spot both pass this test, but BuildSegment rejects the zero
            // length.
            if (piece.X < other.X || (piece.X == other.X && piece.Z <= other.Z))
                BuildSegment(p, n);
        }
    }
    // The order matters. Normals are computed from positions, so the terrain heights must be in
    // place first. CreateCellBuffers calls Reset on the cell, so the bounds are written after it.
    ApplyTerrainHeights(m_ScratchVertices);
    const int32 indexCount = ComputeVertexNormals(m_ScratchVertices, m_ScratchIndexLists);
    CreateCellBuffers(cell, m_ScratchVertices, m_ScratchIndexLists, indexCount);
    UpdateCellBounds(m_ScratchVertices, cell);
}

// Works out the mitred corners first, pushes the core quad, and then hangs the end shapes,
// overlays and border strips on its four vertices. The checks that can reject the section come
// before the first Push, so a rejected one leaves no vertices behind.
void CStreetManager::BuildSegment(int32 p, int32 q)
{
    const STREET_PIECE& P = m_Pieces[size_t(p)];
    const STREET_PIECE& Q = m_Pieces[size_t(q)];
    SSegment s;
    s.P = p;
    s.Q = q;
    s.dir[0] = Q.X - P.X;
    s.dir[1] = Q.Z - P.Z;
    const float length = std::sqrt(s.dir[0] * s.dir[0] + s.dir[1] * s.dir[1]);
    // Written as a negated comparison so that a NaN length is rejected together with zero.
    if (!(length > 0.0f))
        return;
    s.dir[0] /= length;
    s.dir[1] /= length;
    s.back[0] = -s.dir[0];
    s.back[1] = -s.dir[1];
    const int32 countP = FindAdjacentNeighbours(q, p, s.nextP, s.prevP);
    s.typeP = ClassifyJunction(countP, p, &s.cosP);
    const int32 countQ = FindAdjacentNeighbours(p, q, s.nextQ, s.prevQ);
    s.typeQ = ClassifyJunction(countQ, q, &s.cosQ);
    GetSideDirections(s.nextP, s.typeP, p, s.prevP, s.dir, s.LP, s.RP);
    // Looking back from Q swaps the sides, so the outputs are passed as RQ, LQ where the call for
    // P passes LP, RP.
    GetSideDirections(s.nextQ, s.typeQ, q, s.prevQ, s.back, s.RQ, s.LQ);
    const float* sides[4] = {s.LP, s.RP, s.RQ, s.LQ};
    for (int32 i = 0; i < 4; ++i) {
        s.s[i] = std::fabs(Cross(s.dir, sides[i]));
        // A mitre direction parallel to the section never reaches its side line, and the divisions
        // by this sine below would fail.
        if (!(s.s[i] > 0.0f))
            return;
    }
    const int32 slotQ = FindNeighbourSlot(P.Neighbours, q);
    const int32 slotP = FindNeighbourSlot(Q.Neighbours, p);
    // Each neighbour slot has a bit in Flags for the side lying left when looking from that piece
    // to the neighbour. The right side of this section is the left side as seen from Q, hence the
    // bit is read from Q's flags.
    s.encL = slotQ >= 0 && ((P.Flags >> slotQ) & 1u) != 0;
    s.encR = slotP >= 0 && ((Q.Flags >> slotP) & 1u) != 0;
    s.enclosed = s.encL || s.encR;
    const int32 typeOfP = P.StreetType;
    const int32 typeOfQ = Q.StreetType;
    // The lower type number covers the whole section, and the end with the higher type is laid
    // over it as an overlay. For types 2 and 5 the quad goes into list 2 and the overlays into
    // list 5.
    s.seg = std::min(typeOfP, typeOfQ);
    s.colour = ColourOf(s.seg);

    s.p0[0] = P.X;
    s.p0[1] = P.Y;
    s.p0[2] = P.Z;
    s.p1[0] = Q.X;
    s.p1[1] = Q.Y;
    s.p1[2] = Q.Z;
    // At a bend the section starts later, to leave room for the fan. The setback is tan(angle / 2)
    // times the core half width: a right-angled bend with a half width of 3 moves the end by 3. An
    // enclosed section uses the full half width, as its core is wider.
    if (s.typeP == 3) {
        const float w = s.enclosed ? P.HalfWidth : P.HalfWidth - P.BorderWidth;
        const float t = std::tan(AcosClamped(s.cosP) * 0.5f) * w;
        s.p0[0] += s.dir[0] * t;
        s.p0[2] += s.dir[1] * t;
    }
    if (s.typeQ == 3) {
        const float w = s.enclosed ? Q.HalfWidth : Q.HalfWidth - Q.BorderWidth;
        const float t = std::tan(AcosClamped(s.cosQ) * 0.5f) * w;
        s.p1[0] += s.back[0] * t;
        s.p1[2] += s.back[1] * t;
    }
    if (!Reserve(4))
        return;
    List(s.seg);
    List(typeOfP);
    List(typeOfQ);
    // On an enclosed side the core itself reaches the full half width and no strip follows.
    // Otherwise it stops short by the border. With half width 4 and border 1 the core edge lies at
    // 4 or at 3.
    const float wl = s.encL ? P.HalfWidth : P.HalfWidth - P.BorderWidth;
    const float wl2 = s.encL ? Q.HalfWidth : Q.HalfWidth - Q.BorderWidth;
    const float wr = s.encR ? P.HalfWidth : P.HalfWidth - P.BorderWidth;
    const float wr2 = s.encR ? Q.HalfWidth : Q.HalfWidth - Q.BorderWidth;
    STREET_VERTEX v[4];
    v[0] = MakeVertex(s.p0[0] + s.LP[0] * wl / s.s[0], s.p0[1], s.p0[2] + s.LP[1] * wl / s.s[0], kSolidU, 0.0f,
                      s.colour);
    v[1] = MakeVertex(s.p0[0] + s.RP[0] * wr / s.s[1], s.p0[1], s.p0[2] + s.RP[1] * wr / s.s[1], kSolidU, 0.0f,
                      s.colour);
    v[2] = MakeVertex(s.p1[0] + s.RQ[0] * wr2 / s.s[2], s.p1[1], s.p1[2] + s.RQ[1] * wr2 / s.s[2], kSolidU, 0.0f,
                      s.colour);
    v[3] = MakeVertex(s.p1[0] + s.LQ[0] * wl2 / s.s[3], s.p1[1], s.p1[2] + s.LQ[1] * wl2 / s.s[3], kSolidU, 0.0f,
                      s.colour);
    // V grows with the length of each side edge in world units. It is measured before the terrain
    // heights are applied, so it follows the heights of the pieces.
    v[2].TexCoord0[1] = Distance(v[2], v[1]);
    v[3].TexCoord0[1] = Distance(v[3], v[0]);
    for (int32 i = 0; i < 4; ++i)
        s.q[i] = Push(v[i]);
    bool added = false;
    if (Distance(v[2], v[0]) * Distance(v[1], v[0]) * Distance(v[2], v[1]) > kLeast) {
        Triangle(s.seg, s.q[0], s.q[2], s.q[1]);
        added = true;
    }
    if (Distance(v[3], v[0]) * Distance(v[2], v[0]) * Distance(v[3], v[2]) > kLeast) {
        Triangle(s.seg, s.q[2], s.q[0], s.q[3]);
        added = true;
    }
    // The four vertices stay even when both triangles were dropped, because the end shapes and
    // strips refer to them by index.
    s.degenerate = !added;

    if (s.typeP == 4)
        AddJunctionFill(s, true);
    if (s.typeQ == 4)
        AddJunctionFill(s, false);
    if (s.typeP == 1)
        AddDeadEndCap(s, true);
    if (s.typeQ == 1)
        AddDeadEndCap(s, false);
    if (s.typeP == 3)
        AddBendFan(s, true);
    if (s.typeQ == 3)
        AddBendFan(s, false);
    // At most one of these two overlays is built, since the section's own type equals the type of
    // at least one end.
    if (s.seg < typeOfP)
        AddTypeOverlay(s, true, typeOfP);
    if (s.seg < typeOfQ)
        AddTypeOverlay(s, false, typeOfQ);

    // Left blend strip.
    if (Distance(m_ScratchVertices[s.q[3]], m_ScratchVertices[s.q[0]]) > kLeast && !s.encL && Reserve(2)) {
        // The strip shares the inner edge with the quad and adds only two outer vertices. These
        // are copies of the corners made after the fans were built, so they also take over a blend
        // value that AddBendFan has set there.
        STREET_VERTEX a = m_ScratchVertices[s.q[0]];
        STREET_VERTEX b = m_ScratchVertices[s.q[3]];
        Move(a, s.LP, GetNoisyBorderWidth(typeOfP, a, P.BorderWidth) / s.s[0]);
        Move(b, s.LQ, GetNoisyBorderWidth(typeOfQ, b, Q.BorderWidth) / s.s[3]);
        a.TexCoord0[0] = 0.0f;
        a.TexCoord0[1] = 0.0f;
        b.TexCoord0[0] = 0.0f;
        b.TexCoord0[1] = Distance(b, a);
        a.Colour = s.colour;
        b.Colour = s.colour;
        const uint32 ia = Push(a);
        const uint32 ib = Push(b);
        // Left and right strips list their corners in mirrored order, so that both face the same
        // way as the quad.
        Triangle(s.seg, ia, s.q[3], s.q[0]);
        Triangle(s.seg, ia, ib, s.q[3]);
        if (s.seg < typeOfP)
            AddBlendStripOverlay(s, true, true, typeOfP);
        if (s.seg < typeOfQ)
            AddBlendStripOverlay(s, true, false, typeOfQ);
    }
    // Right blend strip; its overlays come whether or not it was built.
    if (Distance(m_ScratchVertices[s.q[2]], m_ScratchVertices[s.q[1]]) > kLeast && !s.encR && Reserve(2)) {
        STREET_VERTEX c = m_ScratchVertices[s.q[1]];
        STREET_VERTEX d = m_ScratchVertices[s.q[2]];
        Move(c, s.RP, GetNoisyBorderWidth(typeOfP, c, P.BorderWidth) / s.s[1]);
        Move(d, s.RQ, GetNoisyBorderWidth(typeOfQ, d, Q.BorderWidth) / s.s[2]);
        c.TexCoord0[0] = 1.0f;
        c.TexCoord0[1] = 0.0f;
        d.TexCoord0[0] = 1.0f;
        d.TexCoord0[1] = Distance(d, c);
        c.Colour = s.colour;
        d.Colour = s.colour;
        const uint32 ic = Push(c);
        const uint32 id = Push(d);
        Triangle(s.seg, ic, s.q[1], s.q[2]);
        Triangle(s.seg, ic, s.q[2], id);
    }
    if (s.seg < typeOfP)
        AddBlendStripOverlay(s, false, true, typeOfP);
    if (s.seg < typeOfQ)
        AddBlendStripOverlay(s, false, false, typeOfQ);
}

// A piece without neighbours becomes a square along the world axes: four inner corners, then four
// outer ones forming a border ring. No noise is applied here.
void CStreetManager::AddIsolatedPieceMesh(int32 piece)
{
    if (!Reserve(8))
        return;
    const STREET_PIECE& P = m_Pieces[size_t(piece)];
    const float i = P.HalfWidth - P.BorderWidth;
    const float o = P.HalfWidth;
    const float bw = P.BorderWidth;
    const uint32 colour = ColourOf(P.StreetType);
    // V rises along two sides and falls along the other two, so the ring closes without a jump.
    // With half width 4 and border 1 the inner corners get 1, 7, 13, 7 and the outer ones 0, 6,
    // 12, 6.
    const float corners[8][4] = {
        {i, i, kSolidU, bw},    {i, -i, kSolidU, bw + 2 * i},    {-i, -i, kSolidU, bw + 4 * i},
        {-i, i, kSolidU, bw + 2 * i}, {o, o, 1.0f, 0.0f},        {o, -o, 1.0f, 1.5f * o},
        {-o, -o, 1.0f, 3.0f * o},  {-o, o, 1.0f, 1.5f * o},
    };
    const uint32 base = uint32(m_ScratchVertices.size());
    for (const auto& c : corners)
        Push(MakeVertex(P.X + c[0], P.Y, P.Z + c[1], c[2], c[3], colour));
    const int32 list = P.StreetType;
    Triangle(list, base + 0, base + 1, base + 2);
    Triangle(list, base + 2, base + 3, base + 0);
    for (uint32 k = 0; k < 3; ++k) {
        Triangle(list, base + k, base + k + 4, base + k + 5);
        Triangle(list, base + k + 5, base + k + 1, base + k);
    }
    // The fourth side is written out because it wraps round to corners 0 and 4, which the loop's
    // index arithmetic cannot reach.
    Triangle(list, base + 3, base + 7, base + 4);
    Triangle(list, base + 4, base + 0, base + 3);
}

// Closes the gap between the end of the section and the middle of the junction with one triangle.
// It normally goes into the list of the end's own type. If the quad has vanished, it goes into the
// section's type and a higher end type is laid over it as a second triangle.
void CStreetManager::AddJunctionFill(const SSegment& s, bool pEnd)
{
    const int32 endType = m_Pieces[size_t(pEnd ? s.P : s.Q)].StreetType;
    const int32 list = s.degenerate ? s.seg : endType;
    const float* point = pEnd ? s.p0 : s.p1;
    const float v = pEnd ? -0.5f : 1.5f;
    const bool extra = s.degenerate && endType > s.seg;
    if (!Reserve(extra ? 4 : 1))
        return;
    const uint32 c = Push(MakeVertex(point[0], point[1], point[2], kSolidU, v, s.colour));
    const uint32 a = pEnd ? s.q[0] : s.q[2];
    const uint32 b = pEnd ? s.q[1] : s.q[3];
    Triangle(list, c, a, b);
    if (!extra)
        return;
    // The overlay needs its own three vertices, because a vertex holds only one blend coordinate
    // and the shared corners still serve the base triangle.
    STREET_VERTEX d = MakeVertex(point[0], point[1], point[2], kSolidU, v, s.colour);
    SetBlend(d, 0.5f, 0.0f);
    STREET_VERTEX first = m_ScratchVertices[a];
    STREET_VERTEX second = m_ScratchVertices[b];
    SetBlend(first, 0.0f, kOverlayBlend);
    SetBlend(second, 1.0f, kOverlayBlend);
    const uint32 id = Push(d);
    const uint32 i1 = Push(first);
    const uint32 i2 = Push(second);
    Triangle(endType, id, i1, i2);
}

// Lays the higher type over the entire quad, with blend coordinates that change from its own end
// to the other end. The corners are copied so that the base quad keeps its blend values.
void CStreetManager::AddTypeOverlay(const SSegment& s, bool pEnd, int32 list)
{
    if (!Reserve(6))
        return;
    // Copies in order and which of them are the end's own vertices.
    static const int32 kP[6] = {2, 1, 0, 3, 2, 0};
    // This order splits the quad along corners 1 and 3, whereas the P order and the base quad
    // split it along 0 and 2. The facing is the same in both.
    static const int32 kQ[6] = {1, 3, 2, 1, 0, 3};
    const int32* order = pEnd ? kP : kQ;
    const uint32 base = uint32(m_ScratchVertices.size());
    for (int32 i = 0; i < 6; ++i) {
        STREET_VERTEX copy = m_ScratchVertices[s.q[order[i]]];
        const bool own = pEnd ? (order[i] == 0 || order[i] == 1) : (order[i] == 2 || order[i] == 3);
        if (own)
            SetBlend(copy, 0.0f, 0.5f);
        else
            SetBlend(copy, 0.5f, kOverlayBlend);
        Push(copy);
    }
    Triangle(list, base + 0, base + 1, base + 2);
    Triangle(list, base + 3, base + 4, base + 5);
}

// Repeats one border strip for the higher type, with blend V going from 0 at its own end to
// kOverlayBlend at the other. It computes the outer corners itself and so does not depend on the
// strip having been built.
void CStreetManager::AddBlendStripOverlay(const SSegment& s, bool left, bool pEnd, int32 list)
{
    if (!Reserve(4))
        return;
    const STREET_PIECE& P = m_Pieces[size_t(s.P)];
    const STREET_PIECE& Q = m_Pieces[size_t(s.Q)];
    const uint32 pSide = left ? s.q[0] : s.q[1];
    const uint32 qSide = left ? s.q[3] : s.q[2];
    const float* pDir = left ? s.LP : s.RP;
    const float pSine = left ? s.s[0] : s.s[1];
    const float* qDir = left ? s.LQ : s.RQ;
    const float qSine = left ? s.s[3] : s.s[2];
    STREET_VERTEX w[4] = {m_ScratchVertices[pSide], m_ScratchVertices[qSide], m_ScratchVertices[pSide],
                          m_ScratchVertices[qSide]};
    // Uses the same corner, type and width as the strip in BuildSegment, so both outer edges fall
    // on the same points. Other inputs here would pull the overlay away from the strip.
    Move(w[0], pDir, GetNoisyBorderWidth(P.StreetType, w[0], P.BorderWidth) / pSine);
    Move(w[1], qDir, GetNoisyBorderWidth(Q.StreetType, w[1], Q.BorderWidth) / qSine);
    w[0].TexCoord0[0] = 0.0f;
    w[0].TexCoord0[1] = 0.0f;
    w[1].TexCoord0[0] = 0.0f;
    w[1].TexCoord0[1] = Distance(w[3], w[2]);
    const float nearV = pEnd ? 0.0f : kOverlayBlend;
    const float farV = pEnd ? kOverlayBlend : 0.0f;
    SetBlend(w[0], 0.5f, nearV);
    SetBlend(w[2], 0.5f, nearV);
    SetBlend(w[1], 0.5f, farV);
    SetBlend(w[3], 0.5f, farV);
    const uint32 base = uint32(m_ScratchVertices.size());
    for (const STREET_VERTEX& vertex : w)
        Push(vertex);
    if (left) {
        Triangle(list, base + 0, base + 3, base + 2);
        Triangle(list, base + 0, base + 1, base + 3);
    } else {
        Triangle(list, base + 0, base + 2, base + 3);
        Triangle(list, base + 0, base + 3, base + 1);
    }
}

// Extends the street by one half width beyond its last piece and fades it to nothing there. The
// cap consists of a middle part and two border parts, joined to the end corners of the quad.
void CStreetManager::AddDeadEndCap(const SSegment& s, bool pEnd)
{
    if (!Reserve(6))
        return;
    const STREET_PIECE& end = m_Pieces[size_t(pEnd ? s.P : s.Q)];
    const int32 list = end.StreetType;
    const float* e = pEnd ? s.dir : s.back;
    // Taken from P towards Q at either end, to match the corner order. For a direction of (1, 0),
    // left is (0, 1) and right is (0, -1).
    const float left[2] = {-s.dir[1], s.dir[0]};
    const float right[2] = {s.dir[1], -s.dir[0]};
    const STREET_VERTEX r = m_ScratchVertices[pEnd ? s.q[1] : s.q[2]];
    const STREET_VERTEX l = m_ScratchVertices[pEnd ? s.q[0] : s.q[3]];
    const float hw = end.HalfWidth;
    const float bl = GetNoisyBorderWidth(list, l, end.BorderWidth);
    const float br = GetNoisyBorderWidth(list, r, end.BorderWidth);
    const float backward[2] = {-e[0], -e[1]};
    // Order of the copies: right and left core corner moved back, left border, left border moved
    // back, right border moved back, right border. The triangles below rely on it.
    STREET_VERTEX t[6] = {r, l, l, l, r, r};
    Move(t[0], backward, hw);
    Move(t[1], backward, hw);
    Move(t[2], left, bl);
    Move(t[3], backward, hw);
    Move(t[3], left, bl);
    Move(t[4], backward, hw);
    Move(t[4], right, br);
    Move(t[5], right, br);
    t[0].TexCoord0[1] = r.TexCoord0[1] + 1.0f;
    t[1].TexCoord0[1] = l.TexCoord0[1] + 1.0f;
    t[2].TexCoord0[0] = 0.0f;
    t[3].TexCoord0[0] = 0.0f;
    t[3].TexCoord0[1] = t[1].TexCoord0[1];
    t[4].TexCoord0[0] = 1.0f;
    t[4].TexCoord0[1] = t[0].TexCoord0[1];
    t[5].TexCoord0[0] = 1.0f;
    // Alpha is 0 on the four vertices at the far edge and full on the two beside the street, so
    // the fade runs along the cap.
    const uint32 faded = s.colour & 0x00FFFFFFu;
    t[0].Colour = faded;
    t[1].Colour = faded;
    t[3].Colour = faded;
    t[4].Colour = faded;
    t[2].Colour = s.colour;
    t[5].Colour = s.colour;
    const uint32 b = uint32(m_ScratchVertices.size());
    for (const STREET_VERTEX& vertex : t)
        Push(vertex);
    // At Q the cap points the other way, so the triangles are wound in reverse to keep facing up.
    if (!pEnd) {
        const uint32 q2 = s.q[2];
        const uint32 q3 = s.q[3];
        Triangle(list, q2, q3, b + 0);
        Triangle(list, q3, b + 1, b + 0);
        Triangle(list, q3, b + 2, b + 1);
        Triangle(list, b + 1, b + 2, b + 3);
        Triangle(list, q2, b + 0, b + 5);
        Triangle(list, b + 5, b + 0, b + 4);
    } else {
        const uint32 q0 = s.q[0];
        const uint32 q1 = s.q[1];
        Triangle(list, q0, q1, b + 0);
        Triangle(list, b + 1, q0, b + 0);
        Triangle(list, b + 2, q0, b + 1);
        Triangle(list, b + 1, b + 3, b + 2);
        Triangle(list, b + 0, q1, b + 5);
        Triangle(list, b + 5, b + 4, b + 0);
    }
}

// Fills the outside of a bend with wedges around the inner corner of the section. Spokes of two
// vertices, one at the core edge and one at the border edge, are turned step by step through the
// bend angle.
void CStreetManager::AddBendFan(const SSegment& s, bool pEnd)
{
    const int32 bendNumber = pEnd ? s.P : s.Q;
    const int32 next = pEnd ? s.nextP : s.nextQ;
    const int32 far = pEnd ? s.Q : s.P;
    STREET_PIECE& B = m_Pieces[size_t(bendNumber)];
    // Both sections that meet at the bend come here, but one fan is enough, so the first marks the
    // piece. The mark is set before the checks below, so a fan that fails them is not tried again
    // by the other section. The bit must be clear before the piece is meshed anew.
    if (B.Flags & 0x80u)
        return;
    B.Flags |= 0x80u;
    if (!IsValidPiece(next))
        return;
    const int32 type = B.StreetType;
    const STREET_TYPE* typeEntry = TypeOf(type);
    const bool rounded = typeEntry ? typeEntry->Rounded != 0 : true;
    const float angle = AcosClamped(pEnd ? s.cosP : s.cosQ);
    // The step count is rounded down and the step then stretched to cover the angle exactly. An
    // angle of 1.57 with a bend step of 0.35 gives 4 steps of about 0.39. A type that is not
    // rounded gets two steps, and so a single corner in the middle.
    int32 c = rounded ? int32(std::trunc(angle / m_BendStep)) : 2;
    c = std::max(c, 1);
    const float step = angle / float(c);
    const float* e = pEnd ? s.dir : s.back;
    const float* side = pEnd ? s.RP : s.RQ;
    float toNext[2] = {m_Pieces[size_t(next)].X - B.X, m_Pieces[size_t(next)].Z - B.Z};
    const float length = std::sqrt(toNext[0] * toNext[0] + toNext[1] * toNext[1]);
    if (length > 0.0f) {
        toNext[0] /= length;
        toNext[1] /= length;
    }
    float bis[2];
    GetBisector(e, toNext, true, bis);
    // Decides which corner is the pivot m. The vector o then points from that corner across the
    // street to the opposite edge, where the first spoke goes.
    const bool turn = e[0] * bis[0] + e[1] * bis[1] >= 0.0f;
    uint32 m = 0;
    float o[2];
    if (pEnd) {
        m = turn ? s.q[0] : s.q[1];
        o[0] = turn ? side[0] : -side[0];
        o[1] = turn ? side[1] : -side[1];
    } else {
        m = turn ? s.q[2] : s.q[3];
        o[0] = turn ? -side[0] : side[0];
        o[1] = turn ? -side[1] : side[1];
    }
    const float sign = turn ? 1.0f : -1.0f;
    // Two vertices for each of the c + 1 spokes, plus four for the spokes that may be doubled at
    // the end. Four steps need 14.
    if (!Reserve(size_t(2 * (c + 1) + 4)))
        return;
    // This changes the quad's own corner, not a copy, so the quad and strips sharing it are
    // affected as well.
    SetBlend(m_ScratchVertices[m], 0.5f, kFanBlend);
    const float k = NoiseAmountOf(type);
    const bool flip = pEnd ? turn : !turn;
    const uint32 first = uint32(m_ScratchVertices.size());
    for (int32 i = 0; i <= c; ++i) {
        const float a = float(i) * sign * step;
        // Turns o by the angle a in the ground plane. With o at (0, 1) and a at 90 degrees the
        // result is (1, 0); the sign reverses the turn for the other pivot.
        const float dir[2] = {std::cos(a) * o[0] + std::sin(a) * o[1], std::cos(a) * o[1] - std::sin(a) * o[0]};
        float f = 1.0f;
        // Lengthens the middle spoke so that the outline forms a sharp corner instead of an arc.
        // In a right-angled bend the factors are 1, 1.414, 1, which puts the middle point on the
        // corner of a square.
        if (!rounded)
            f = 1.0f / std::cos(step * float(2 * i <= c ? i : c - i));
        // The fan starts at the opposite core edge, so the radius is the width of the core. With
        // half width 4 and border 1 it is 6, or 7 when the section is enclosed.
        const float radius = (2.0f * (B.HalfWidth - B.BorderWidth) + (s.enclosed ? B.BorderWidth : 0.0f)) * f;
        STREET_VERTEX inner = m_ScratchVertices[m];
        Move(inner, dir, radius);
        const float n = FractalNoise3(inner.Position[0], 0.0f, inner.Position[2], 1);
        STREET_VERTEX outer = m_ScratchVertices[m];
        // Same formula as GetNoisyBorderWidth, sampled at the inner vertex and scaled by f so that
        // the border follows the sharp corner.
        Move(outer, dir, radius + (k * (n + 1.0f) * 0.5f + 1.0f - k) * B.BorderWidth * f);
        const float t = float(i) / float(c);
        // The outer U must match the side on which the fan lies: 1 when the pivot is a left
        // corner, 0 when it is a right one. V is reversed along with it.
        inner.TexCoord0[0] = 0.5f;
        inner.TexCoord0[1] = flip ? 1.0f - t : t;
        outer.TexCoord0[0] = flip ? 1.0f : 0.0f;
        outer.TexCoord0[1] = flip ? 1.0f - t : t;
        Push(inner);
        Push(outer);
    }
    // One wedge: a triangle from the pivot to the core edge and two for the border. h and h1 are
    // the inner and outer vertex of one spoke, h2 and h3 those of the next. The order depends on
    // the turn, so that both kinds of bend face the same way.
    const auto step3 = [&](int32 list, uint32 h, uint32 h1, uint32 h2, uint32 h3) {
        if (turn) {
            Triangle(list, m, h, h2);
            Triangle(list, h, h1, h2);
            Triangle(list, h2, h1, h3);
        } else {
            Triangle(list, m, h2, h);
            Triangle(list, h, h2, h1);
            Triangle(list, h2, h3, h1);
        }
    };
    for (int32 t = 0; t < c; ++t) {
        const uint32 h = first + uint32(2 * t);
        step3(type, h, h + 1, h + 2, h + 3);
    }
    if (!s.enclosed)
        return;
    // Next to a lower-typed sharp bend the spoke is doubled, so that the
    // lower type's fan blends into this one.
    const int32 ends[2] = {c, 0};
    const int32 others[2] = {next, far};
    for (int32 e2 = 0; e2 < 2; ++e2) {
        const int32 x = others[e2];
        if (!IsValidPiece(x) || m_Pieces[size_t(x)].StreetType >= type)
            continue;
        if (ClassifyJunction(GetNeighbourCount(x), x, nullptr) != 3)
            continue;
        const int32 i = ends[e2];
        const uint32 inner = first + uint32(2 * i);
        // The copies are taken before the originals get the overlay blend below, so they keep the
        // base blend. The wedge in the lower type's list therefore runs from one value to the
        // other.
        const uint32 di = Push(m_ScratchVertices[inner]);
        const uint32 dout = Push(m_ScratchVertices[inner + 1]);
        const int32 list = m_Pieces[size_t(x)].StreetType;
        if (i == c && c > 0)
            step3(list, inner - 2, inner - 1, di, dout);
        else if (i == 0 && c > 0)
            step3(list, di, dout, inner + 2, inner + 3);
        SetBlend(m_ScratchVertices[inner], 0.5f, kOverlayBlend);
        SetBlend(m_ScratchVertices[inner + 1], 0.5f, kOverlayBlend);
    }
}

// Vertices outside the terrain keep the height of their piece. The upper limits are exclusive, so
// a point exactly at sizeX is not looked up.
void CStreetManager::ApplyTerrainHeights(std::vector<STREET_VERTEX>& vertices) const
{
    const CTerrainManager* terrain = engine ? dynamic_cast<const CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN))
                                            : nullptr;
    if (!terrain || !terrain->HasTerrain())
        return;
    const CTerrainData* data = terrain->GetTerrainData();
    for (STREET_VERTEX& vertex : vertices) {
        const float x = vertex.Position[0];
        const float z = vertex.Position[2];
        if (x >= 0.0f && x < data->sizeX && z >= 0.0f && z < data->sizeZ)
            vertex.Position[1] = data->GetTerrainHeight(x, z);
    }
}

// Adds up the unit normals of the adjoining triangles, so that each counts the same whatever its
// size, and normalises the sum. Vertices used by no triangle end with a zero normal. Returns the
// number of indices in all lists.
int32 CStreetManager::ComputeVertexNormals(std::vector<STREET_VERTEX>& vertices,
                                           const std::vector<std::vector<uint16>>& lists) const
{
    for (STREET_VERTEX& vertex : vertices)
        vertex.Normal[0] = vertex.Normal[1] = vertex.Normal[2] = 0.0f;
    int32 total = 0;
    for (const std::vector<uint16>& list : lists) {
        total += int32(list.size());
        for (size_t t = 0; t + 2 < list.size(); t += 3) {
            STREET_VERTEX* v[3] = {&vertices[list[t]], &vertices[list[t + 1]], &vertices[list[t + 2]]};
            float e1[3];
            float e2[3];
            for (int32 i = 0; i < 3; ++i) {
                e1[i] = v[1]->Position[i] - v[0]->Position[i];
                e2[i] = v[2]->Position[i] - v[0]->Position[i];
            }
            float n[3];
            Cross3(e1, e2, n);
            Normalise3(n);
            for (STREET_VERTEX* vertex : v)
                for (int32 i = 0; i < 3; ++i)
                    vertex->Normal[i] += n[i];
        }
    }
    for (STREET_VERTEX& vertex : vertices)
        Normalise3(vertex.Normal);
    return total;
}

// The old buffers are released first, so each early return leaves the cell without buffers instead
// of with outdated ones.
void CStreetManager::CreateCellBuffers(STREET_CELL* cell, const std::vector<STREET_VERTEX>& vertices,
                                       const std::vector<std::vector<uint16>>& lists, int32 indexCount)
{
    ReleaseCellBuffers(cell);
    if (vertices.empty() || lists.empty() || indexCount <= 0)
        return;
    std::vector<uint16> packed;
    packed.reserve(size_t(indexCount));
    std::vector<STREET_DRAW_RANGE> ranges;
    for (size_t j = 0; j < lists.size(); ++j) {
        if (lists[j].size() <= 2)
            continue;
        // Type, first index and count. With 6 indices in list 0 and 12 in list 3 the ranges are
        // {0, 0, 6} and {3, 6, 12}. They are in ascending type order, so drawing them in turn puts
        // a higher type over the lower one it overlaps.
        ranges.push_back({int32(j), int32(packed.size()), int32(lists[j].size())});
        packed.insert(packed.end(), lists[j].begin(), lists[j].end());
    }
    // Every list empty: a 0-byte index buffer draws nothing, so the cell stays without buffers.
    if (packed.empty())
        return;
    CBufferManager* buffers = engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (!buffers)
        return;
    BUFFER_DESC vertexDesc;
    vertexDesc.Size = int32(vertices.size() * sizeof(STREET_VERTEX));
    vertexDesc.ElementSize = int32(sizeof(STREET_VERTEX));
    cell->VertexBuffer = buffers->CreateVertexBuffer(vertexDesc, vertices.data());
    BUFFER_DESC indexDesc;
    indexDesc.Size = int32(packed.size() * sizeof(uint16));
    indexDesc.ElementSize = int32(sizeof(uint16));
    cell->IndexBuffer = buffers->CreateIndexBuffer(indexDesc, packed.data());
    cell->DrawRanges = ranges;
    CreateTangentStream(vertices, cell, lists);
}

// Builds the tangents only when the street mode is not 0. There is one record per vertex in the
// same order, so the cell's index buffer fits both vertex streams.
void CStreetManager::CreateTangentStream(const std::vector<STREET_VERTEX>& vertices, STREET_CELL* cell,
                                         const std::vector<std::vector<uint16>>& lists)
{
    if (m_StreetMode == 0 || vertices.empty())
        return;
    CBufferManager* buffers = engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (!buffers)
        return;
    std::vector<STREET_TANGENT> tangents(vertices.size());
    ComputeTangentFrames(tangents, vertices, lists);
    BUFFER_DESC desc;
    desc.Size = int32(tangents.size() * sizeof(STREET_TANGENT));
    desc.ElementSize = int32(sizeof(STREET_TANGENT));
    cell->TangentBuffer = buffers->CreateVertexBuffer(desc, tangents.data());
}

// Derives for each triangle the directions in which U and V grow, adds them up at its vertices and
// normalises the sums.
void CStreetManager::ComputeTangentFrames(std::vector<STREET_TANGENT>& tangents,
                                          const std::vector<STREET_VERTEX>& vertices,
                                          const std::vector<std::vector<uint16>>& lists)
{
    for (STREET_TANGENT& record : tangents)
        record = STREET_TANGENT {};
    // Kept outside the loops, so that the last usable frame also carries over from one type's list
    // to the next.
    float previousT[3] = {0.0f, 0.0f, 0.0f};
    float previousB[3] = {0.0f, 0.0f, 0.0f};
    for (const std::vector<uint16>& list : lists) {
        for (size_t t = 0; t + 2 < list.size(); t += 3) {
            const uint16 index[3] = {list[t], list[t + 1], list[t + 2]};
            const STREET_VERTEX& v0 = vertices[index[0]];
            const STREET_VERTEX& v1 = vertices[index[1]];
            const STREET_VERTEX& v2 = vertices[index[2]];
            float e1[3];
            float e2[3];
            for (int32 i = 0; i < 3; ++i) {
                e1[i] = v1.Position[i] - v0.Position[i];
                e2[i] = v2.Position[i] - v0.Position[i];
            }
            const float du1 = v1.TexCoord0[0] - v0.TexCoord0[0];
            const float dv1 = v1.TexCoord0[1] - v0.TexCoord0[1];
            const float du2 = v2.TexCoord0[0] - v0.TexCoord0[0];
            const float dv2 = v2.TexCoord0[1] - v0.TexCoord0[1];
            const float det = du1 * dv2 - du2 * dv1;
            float T[3];
            float B[3];
            // With edges (2, 0, 0) and (0, 0, 2) and UV steps (1, 0) and (0, 1), det is 1 and the
            // normalised results are the X and Z axes.
            if (std::fabs(det) > 1e-6f) {
                for (int32 i = 0; i < 3; ++i) {
                    T[i] = (dv2 * e1[i] - dv1 * e2[i]) / det;
                    B[i] = (du1 * e2[i] - du2 * e1[i]) / det;
                }
                Normalise3(T);
                Normalise3(B);
                float N[3];
                Cross3(T, B, N);
                Normalise3(N);
                // Rebuilds B at right angles to T, as a skewed UV layout gives directions that are
                // not perpendicular.
                Cross3(N, T, B);
                for (int32 i = 0; i < 3; ++i) {
                    previousT[i] = T[i];
                    previousB[i] = B[i];
                }
            } else {
                // No direction can be solved when the UVs span no area. This is the case for the
                // core quad, whose corners all have U 0.5. Such triangles take the frame of the
                // previous usable one, or zero if there was none yet.
                for (int32 i = 0; i < 3; ++i) {
                    T[i] = previousT[i];
                    B[i] = previousB[i];
                }
            }
            for (uint16 v : index)
                for (int32 i = 0; i < 3; ++i) {
                    tangents[v].Tangent[i] += T[i];
                    tangents[v].Binormal[i] += B[i];
                }
        }
    }
    for (STREET_TANGENT& record : tangents) {
        Normalise3(record.Tangent);
        Normalise3(record.Binormal);
    }
}

// Only ever widens the box, so Min and Max must hold suitable starting values. Needs the final
// heights.
void CStreetManager::UpdateCellBounds(const std::vector<STREET_VERTEX>& vertices, STREET_CELL* cell)
{
    for (const STREET_VERTEX& vertex : vertices)
        for (int32 i = 0; i < 3; ++i) {
            cell->Min[i] = std::min(cell->Min[i], vertex.Position[i]);
            cell->Max[i] = std::max(cell->Max[i], vertex.Position[i]);
        }
}

void CStreetManager::ReleaseCellBuffers(STREET_CELL* cell)
{
    if (!cell)
        return;
    CBufferManager* buffers = engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (buffers) {
        if (cell->VertexBuffer)
            buffers->DestroyVertexBuffer(cell->VertexBuffer);
        // Tangents live in a buffer made by CreateVertexBuffer, so it is destroyed in the same
        // way.
        if (cell->TangentBuffer)
            buffers->DestroyVertexBuffer(cell->TangentBuffer);
        if (cell->IndexBuffer)
            buffers->DestroyIndexBuffer(cell->IndexBuffer);
    }
    // Runs even without a buffer manager, and only after the buffer pointers above have been read.
    cell->Reset();
}
