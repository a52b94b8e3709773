#pragma once
// The street manager, manager 17 of the render engine: the street types, the
// street pieces (nodes with up to six neighbours) and a grid of square cells
// whose meshes are built on the CPU. Changes only mark cells; the rebuild
// pass asked for by the street commands rebuilds every marked cell at once.
// The street renderer draws the built cells and the highlight lines.

#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <array>
#include <memory>
#include <set>
#include <vector>

class CIndexBuffer;
class CShader;
class CTexture;
class CVertexBuffer;

// One piece as the street commands carry it.
struct STREET_PIECE_DESC
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    float HalfWidth = 0.5f;
    float BorderWidth = 0.3f;
    int32 Neighbours[6] = {-1, -1, -1, -1, -1, -1};
    uint8 StreetType = 0;
    uint8 Unused[3] = {0, 0, 0};
};
static_assert(sizeof(STREET_PIECE_DESC) == 48, "a piece description is 48 bytes on the wire");

// One highlight line as command 199 carries it.
struct STREET_HIGHLIGHT_DESC
{
    float X0, Z0, X1, Z1, Width, Red, Green, Blue, Alpha;
};
static_assert(sizeof(STREET_HIGHLIGHT_DESC) == 36, "a highlight description is nine floats");

// The volume-line primitive of a highlight line.
struct STREET_HIGHLIGHT
{
    float Start[3] = {0.0f, 0.0f, 0.0f};
    float Unused = 0.0f;
    float End[3] = {0.0f, 0.0f, 0.0f};
    float Width = 0.0f;
    float Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
static_assert(sizeof(STREET_HIGHLIGHT) == 48, "a highlight line is one 48-byte volume-line record");

struct STREET_VERTEX
{
    float Position[3];
    float Normal[3];
    float TexCoord0[2];
    float TexCoord1[2];
    uint32 Colour;
};
static_assert(sizeof(STREET_VERTEX) == 44, "the street vertex stream has a 44-byte stride");

struct STREET_TANGENT
{
    float Tangent[3];
    float Binormal[3];
};
static_assert(sizeof(STREET_TANGENT) == 24, "the tangent stream has a 24-byte stride");

struct STREET_DRAW_RANGE
{
    int32 StreetType = 0;
    int32 FirstIndex = 0;
    int32 IndexCount = 0;
};
static_assert(sizeof(STREET_DRAW_RANGE) == 12, "a draw range is three int32");

struct STREET_TYPE
{
    CTexture* DiffuseTexture = nullptr;
    CTexture* NormalTexture = nullptr;
    CTexture* TrailBlendTexture = nullptr;
    CTexture* TrailNormalTexture = nullptr;
    uint32 Colour = 0xFFFFFFFFu;
    float NoiseAmount = 0.0f;
    uint8 Rounded = 1;
};

// An entry of a cell's piece list; it knows its place so that a removal can
// move the last entry into it.
struct STREET_PIECE_SLOT
{
    int32 Piece = -1;
    int32 Index = -1;
};

struct STREET_PIECE
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    float HalfWidth = 0.5f;
    float BorderWidth = 0.3f;
    int32 Neighbours[6] = {-1, -1, -1, -1, -1, -1};
    uint8 StreetType = 0;
    STREET_PIECE_SLOT* CellSlot = nullptr;
    // Bits 0 to 5: the enclosure bit of neighbour slot 0 to 5; bit 7: the bend marker.
    uint8 Flags = 0;
    // Whether a description was ever stored (the piece set, for quick tests).
    bool Set = false;
};

enum EStreetCellState : uint32
{
    STREET_CELL_CHANGED = 0,
    STREET_CELL_EMPTIED = 1,
    STREET_CELL_NEW = 2,
    STREET_CELL_FREE = 3,
    STREET_CELL_BUILT = 4,
};

struct STREET_CELL
{
    STREET_CELL() { Clear(); }
    STREET_CELL(const STREET_CELL&) = delete;
    STREET_CELL& operator=(const STREET_CELL&) = delete;

    // Drops the buffer pointers (without destroying them), the draw ranges and the box.
    void Reset();
    // Reset, state 3 and an empty piece list.
    void Clear();
    STREET_PIECE_SLOT* AddPiece(int32 piece);
    void RemovePiece(STREET_PIECE_SLOT* slot);

    CVertexBuffer* VertexBuffer = nullptr;
    CVertexBuffer* TangentBuffer = nullptr;
    CIndexBuffer* IndexBuffer = nullptr;
    std::vector<STREET_DRAW_RANGE> DrawRanges;
    std::vector<STREET_PIECE_SLOT*> Pieces;
    uint32 State = STREET_CELL_FREE;
    float Min[3];
    float Max[3];
    // The place in the cell pool's used list.
    int32 UsedIndex = -1;

private:
    std::vector<std::unique_ptr<STREET_PIECE_SLOT[]>> m_SlotBlocks;
    std::vector<STREET_PIECE_SLOT*> m_FreeSlots;
};

class CStreetManager : public CManager
{
public:
    static constexpr const char* kStreetShader = "data\\system\\shaders\\fx\\street.fx";
    static constexpr const char* kHighlightShader = "data\\system\\shaders\\fx\\street_highlight.fx";
    static constexpr const char* kBlendTexture = "data\\graphics\\effects\\street\\streetblend.dds";
    // Without terrain data, the grid's bound on either axis.
    static constexpr int32 kMaxCellsWithoutTerrain = 4096;
    static constexpr uint32 kMaxCellVertices = 65535;

    CStreetManager();
    ~CStreetManager() override;

    int32 Init() override;

    // The street commands 193 to 199.
    void SetStreetType(int32 type, const char* diffuse, const char* normal, const char* trailBlend,
                       const char* trailNormal, uint32 colour, float noiseAmount, uint8 rounded);
    void ClearStreetTypes();
    void SetStreetPiece(int32 piece, const STREET_PIECE_DESC& desc);
    // The 48 wire bytes.
    void SetStreetPiece(int32 piece, const uint8* description);
    void RemoveStreetPiece(int32 piece);
    STREET_CELL* GetCell(int32 row, int32 col);
    void SetHighlightLines(const STREET_HIGHLIGHT_DESC* descs, int32 count);
    void SetHighlightLines(const uint8* descs, int32 count);
    void RebuildStreets();
    void ClearCells();
    void SetCellSize(float size);

    // The network's topology.
    void SortNeighboursByAngle(int32 piece);
    void SortAllNeighbours();
    // Count, next and previous of a neighbour in a piece's list; 0, -1, -1 when absent.
    int32 FindAdjacentNeighbours(int32 neighbour, int32 piece, int32& next, int32& previous) const;
    static int32 FindNeighbourSlot(const int32 list[6], int32 piece);
    int32 ClassifyJunction(int32 count, int32 piece, float* bendCosine) const;
    void DetectEnclosedBlock(int32 piece, int32 slot);
    void UpdateEnclosureFlags();
    void GetSideDirections(int32 next, int32 type, int32 piece, int32 previous, const float direction[2],
                           float left[2], float right[2]) const;
    static void GetBisector(const float direction[2], const float other[2], bool left, float out[2]);
    // Whether a neighbour number names a piece that was set.
    bool IsValidPiece(int32 piece) const;
    // The usable neighbours: numbers of set pieces up to the first -1.
    int32 GetNeighbourCount(int32 piece) const;

    // The meshes.
    void BuildCellMesh(STREET_CELL* cell);
    float GetNoisyBorderWidth(int32 type, const STREET_VERTEX& vertex, float width) const;

    // Finishing.
    void ApplyTerrainHeights(std::vector<STREET_VERTEX>& vertices) const;
    int32 ComputeVertexNormals(std::vector<STREET_VERTEX>& vertices,
                               const std::vector<std::vector<uint16>>& lists) const;
    void CreateCellBuffers(STREET_CELL* cell, const std::vector<STREET_VERTEX>& vertices,
                           const std::vector<std::vector<uint16>>& lists, int32 indexCount);
    void CreateTangentStream(const std::vector<STREET_VERTEX>& vertices, STREET_CELL* cell,
                             const std::vector<std::vector<uint16>>& lists);
    static void ComputeTangentFrames(std::vector<STREET_TANGENT>& tangents, const std::vector<STREET_VERTEX>& vertices,
                                     const std::vector<std::vector<uint16>>& lists);
    static void UpdateCellBounds(const std::vector<STREET_VERTEX>& vertices, STREET_CELL* cell);
    void ReleaseCellBuffers(STREET_CELL* cell);

    // What the rebuild pass and the tests read.
    const std::vector<STREET_TYPE>& GetStreetTypes() const { return m_StreetTypes; }
    const std::vector<STREET_PIECE>& GetPieces() const { return m_Pieces; }
    const std::set<int32>& GetPieceSet() const { return m_PieceSet; }
    std::set<STREET_CELL*>& GetDirtySet() { return m_DirtySet; }
    const std::vector<STREET_HIGHLIGHT>& GetHighlightLines() const { return m_HighlightLines; }
    const std::vector<STREET_VERTEX>& GetScratchVertices() const { return m_ScratchVertices; }
    const std::vector<std::vector<uint16>>& GetScratchIndexLists() const { return m_ScratchIndexLists; }
    const std::vector<STREET_CELL*>& GetUsedCells() const { return m_UsedCells; }
    int32 GetRowCount() const { return m_RowCount; }
    int32 GetColumnCount() const { return m_ColumnCount; }
    float GetCellSize() const { return m_CellSize; }
    // The cell at a grid place without growing the grid; null when none.
    STREET_CELL* FindCell(int32 row, int32 col) const;

    float m_CellSize = 16.0f;
    // Non-zero: every cell builds the tangent stream; the renderer draws
    // mode 0 and 1 only.
    int32 m_StreetMode = 1;
    CShader* m_pStreetShader = nullptr;
    CShader* m_pHighlightShader = nullptr;
    CTexture* m_pBlendTexture = nullptr;

    // The street renderer's names.
    int32& m_TechniqueSelector = m_StreetMode;
    CShader*& m_pLineShader = m_pHighlightShader;
    // The four textures of every street type, in type order.
    std::vector<std::array<CTexture*, 4>> m_Materials;
    // The highlight lines' 48-byte records.
    std::vector<uint8> m_HighlightVertices;

private:
    STREET_CELL* AllocateCell();
    // Marks the cell of a piece's stored position (not the given one) from 4 to 0.
    void MarkNeighbourCell(int32 neighbour, const STREET_CELL* except);
    void SyncMaterials();
    bool CellOf(float x, float z, int32& row, int32& col) const;
    const STREET_TYPE* TypeOf(int32 type) const;

    // The mesh build's pieces.
    struct SSegment;
    void BuildSegment(int32 p, int32 q);
    bool Reserve(size_t count);
    std::vector<uint16>& List(int32 type);
    uint16 Push(const STREET_VERTEX& vertex);
    void Triangle(int32 list, uint32 a, uint32 b, uint32 c);
    void AddIsolatedPieceMesh(int32 piece);
    void AddJunctionFill(const SSegment& s, bool pEnd);
    void AddDeadEndCap(const SSegment& s, bool pEnd);
    void AddBendFan(const SSegment& s, bool pEnd);
    void AddTypeOverlay(const SSegment& s, bool pEnd, int32 list);
    void AddBlendStripOverlay(const SSegment& s, bool left, bool pEnd, int32 list);
    float NoiseAmountOf(int32 type) const;
    uint32 ColourOf(int32 type) const;

    std::vector<STREET_TYPE> m_StreetTypes;
    std::vector<STREET_PIECE> m_Pieces;
    std::set<int32> m_PieceSet;
    std::vector<std::unique_ptr<STREET_CELL[]>> m_CellBlocks;
    std::vector<STREET_CELL*> m_FreeCells;
    std::vector<STREET_CELL*> m_UsedCells;
    std::vector<std::vector<STREET_CELL*>> m_Grid;
    std::set<STREET_CELL*> m_DirtySet;
    int32 m_RowCount = 0;
    int32 m_ColumnCount = 0;
    float m_BendStep = 0.4f;
    std::vector<STREET_VERTEX> m_ScratchVertices;
    std::vector<std::vector<uint16>> m_ScratchIndexLists;
    std::vector<STREET_HIGHLIGHT> m_HighlightLines;
    bool m_VertexLimitReached = false;
};
