/*
 * Holds the street pieces, types and highlight lines, and turns edits to pieces into a set of
 * cells that need a new mesh. Setting or removing a piece finds its cell from its position,
 * updates the cell's slot list, and puts that cell and its neighbours' cells into m_DirtySet with
 * a state saying what is due. RebuildStreets walks that set and builds or empties cells by their
 * state. Cells and slots come from block pools, so raw pointers to them survive growth of the grid
 * and lists. A piece with a slot must keep the position it was filed under, because its old cell
 * is looked up from it.
 */
#include "render/effects/StreetManager.h"

#include "engine/services/Logger.h"
#include "render/core/RenderEngine.h"
#include "render/resources/BufferManager.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int32 kCellBlock = 128;
constexpr int32 kSlotBlock = 32;

// Gives null without an engine and also when the number belongs to a manager of another type, so
// callers test the result.
template <typename T>
T* EngineManager(CRenderEngine* engine, int32 number)
{
    return engine ? dynamic_cast<T*>(engine->GetManager(number)) : nullptr;
}

void LogRefused(const char* what, int32 piece)
{
    CLogger::GetInstance()->Printf("Render", "StreetManager", "SetStreetPiece", "piece %d ignored: %s\n", piece, what);
}
} // namespace

// Buffers must be released before this call, or the last pointers to them are lost.
void STREET_CELL::Reset()
{
    VertexBuffer = nullptr;
    TangentBuffer = nullptr;
    IndexBuffer = nullptr;
    DrawRanges.clear();
    // An inverted box: the first point folded in with min and max sets both corners.
    for (int32 i = 0; i < 3; ++i) {
        Min[i] = 3.4028235e38f;
        Max[i] = -3.4028235e38f;
    }
}

// The slots return to this cell's own free list, so a piece that still points at one must drop its
// CellSlot. UsedIndex is left alone; ClearCells resets it.
void STREET_CELL::Clear()
{
    Reset();
    State = STREET_CELL_FREE;
    for (STREET_PIECE_SLOT* slot : Pieces) {
        slot->Piece = -1;
        slot->Index = -1;
        m_FreeSlots.push_back(slot);
    }
    Pieces.clear();
}

// The returned pointer stays valid as the piece's CellSlot, because slot blocks are never resized.
// Slot Index always equals the slot's place in Pieces, which RemovePiece relies on.
STREET_PIECE_SLOT* STREET_CELL::AddPiece(int32 piece)
{
    if (m_FreeSlots.empty()) {
        m_SlotBlocks.push_back(std::make_unique<STREET_PIECE_SLOT[]>(kSlotBlock));
        STREET_PIECE_SLOT* block = m_SlotBlocks.back().get();
        // Pushed backwards so that pop_back hands out block[0] first, then block[1].
        for (int32 i = kSlotBlock - 1; i >= 0; --i)
            m_FreeSlots.push_back(block + i);
    }
    STREET_PIECE_SLOT* slot = m_FreeSlots.back();
    m_FreeSlots.pop_back();
    slot->Piece = piece;
    slot->Index = int32(Pieces.size());
    Pieces.push_back(slot);
    return slot;
}

// Removes in constant time without keeping order: from A, B, C, removing A leaves C, B, and C gets
// index 0.
void STREET_CELL::RemovePiece(STREET_PIECE_SLOT* slot)
{
    // Refuses null, a slot already freed, and a slot that belongs to another cell.
    if (!slot || slot->Index < 0 || size_t(slot->Index) >= Pieces.size() || Pieces[size_t(slot->Index)] != slot)
        return;
    STREET_PIECE_SLOT* last = Pieces.back();
    Pieces[size_t(slot->Index)] = last;
    last->Index = slot->Index;
    Pieces.pop_back();
    // Cleared only after the last entry took over the index: when the slot is itself the last
    // entry, an earlier reset would be copied back and then lost.
    slot->Piece = -1;
    slot->Index = -1;
    m_FreeSlots.push_back(slot);
}

CStreetManager::CStreetManager() = default;

// An engine that is set must still be alive here, since textures are given back through its
// texture manager.
CStreetManager::~CStreetManager()
{
    ClearCells();
    ClearStreetTypes();
}

// Returns 1 even when a manager is absent; the shader or texture pointers then stay null.
int32 CStreetManager::Init()
{
    if (CShaderManager* shaders = EngineManager<CShaderManager>(engine, MANAGER_SHADER)) {
        m_pStreetShader = shaders->LoadShader(kStreetShader, nullptr, true);
        m_pHighlightShader = shaders->LoadShader(kHighlightShader, nullptr, true);
    }
    if (CTextureManager* textures = EngineManager<CTextureManager>(engine, MANAGER_TEXTURE))
        m_pBlendTexture = textures->LoadTexture(kBlendTexture);
    return 1;
}

// The pointer goes stale when SetStreetType grows the table or ClearStreetTypes empties it.
const STREET_TYPE* CStreetManager::TypeOf(int32 type) const
{
    return type >= 0 && size_t(type) < m_StreetTypes.size() ? &m_StreetTypes[size_t(type)] : nullptr;
}

// Copies the texture pointers without owning them, so it has to run after every change to the
// types; otherwise m_Materials would keep released textures.
void CStreetManager::SyncMaterials()
{
    m_Materials.resize(m_StreetTypes.size());
    for (size_t i = 0; i < m_StreetTypes.size(); ++i) {
        const STREET_TYPE& type = m_StreetTypes[i];
        m_Materials[i] = {type.DiffuseTexture, type.NormalTexture, type.TrailBlendTexture, type.TrailNormalTexture};
    }
}

void CStreetManager::SetStreetType(int32 type, const char* diffuse, const char* normal, const char* trailBlend,
                                   const char* trailNormal, uint32 colour, float noiseAmount, uint8 rounded)
{
    if (type < 0)
        return;
    // Setting type 5 in an empty table creates entries 0 to 5, with 0 to 4 left at their defaults.
    if (size_t(type) >= m_StreetTypes.size())
        m_StreetTypes.resize(size_t(type) + 1);
    STREET_TYPE& entry = m_StreetTypes[size_t(type)];
    CTextureManager* textures = EngineManager<CTextureManager>(engine, MANAGER_TEXTURE);
    CTexture** slots[4] = {&entry.DiffuseTexture, &entry.NormalTexture, &entry.TrailBlendTexture,
                           &entry.TrailNormalTexture};
    const char* names[4] = {diffuse, normal, trailBlend, trailNormal};
    for (int32 i = 0; i < 4; ++i) {
        if (*slots[i] && textures)
            textures->ReleaseTexture(*slots[i]);
        *slots[i] = textures && names[i] ? textures->LoadTexture(names[i]) : nullptr;
    }
    entry.Colour = colour;
    // NaN counts as none.
    entry.NoiseAmount = noiseAmount > 1.0f ? 1.0f : (noiseAmount > 0.0f ? noiseAmount : 0.0f);
    entry.Rounded = rounded;
    SyncMaterials();
}

void CStreetManager::ClearStreetTypes()
{
    CTextureManager* textures = EngineManager<CTextureManager>(engine, MANAGER_TEXTURE);
    for (STREET_TYPE& type : m_StreetTypes)
        for (CTexture* texture : {type.DiffuseTexture, type.NormalTexture, type.TrailBlendTexture,
                                  type.TrailNormalTexture})
            if (texture && textures)
                textures->ReleaseTexture(texture);
    m_StreetTypes.clear();
    SyncMaterials();
}

bool CStreetManager::IsValidPiece(int32 piece) const
{
    return piece >= 0 && size_t(piece) < m_Pieces.size() && m_Pieces[size_t(piece)].Set;
}

// With neighbours 4, 9, -1, 7 and piece 9 never set, the result is 1: 9 is skipped and 7 lies
// behind the end mark.
int32 CStreetManager::GetNeighbourCount(int32 piece) const
{
    if (piece < 0 || size_t(piece) >= m_Pieces.size())
        return 0;
    int32 count = 0;
    for (int32 n : m_Pieces[size_t(piece)].Neighbours) {
        if (n == -1)
            break;
        if (IsValidPiece(n))
            ++count;
    }
    return count;
}

// Row comes from x and column from z. The range is tested on doubles before the casts, so a huge
// coordinate never reaches an int32 conversion that cannot hold it.
bool CStreetManager::CellOf(float x, float z, int32& row, int32& col) const
{
    if (!std::isfinite(x) || !std::isfinite(z))
        return false;
    // Truncation goes towards zero: with cell size 16, x = 40 gives row 2 and x = -5 gives row 0.
    const double r = std::trunc(double(x) / double(m_CellSize));
    const double c = std::trunc(double(z) / double(m_CellSize));
    double limitRows = kMaxCellsWithoutTerrain - 1;
    double limitCols = kMaxCellsWithoutTerrain - 1;
    const CTerrainManager* terrain = EngineManager<CTerrainManager>(engine, MANAGER_TERRAIN);
    if (terrain && terrain->HasTerrain()) {
        // The cell containing the terrain's far edge is still allowed: size 1000 with cells of 16
        // gives a last row of 62.
        limitRows = std::trunc(double(terrain->GetTerrainData()->sizeX) / double(m_CellSize));
        limitCols = std::trunc(double(terrain->GetTerrainData()->sizeZ) / double(m_CellSize));
    }
    // A result of -1 passes here, for example x = -20 with cells of 16; GetCell then answers it
    // with null.
    if (r > limitRows || c > limitCols || r < -1.0 || c < -1.0)
        return false;
    row = int32(r);
    col = int32(c);
    return true;
}

// The cell arrives cleared, in state FREE; GetCell moves it on to NEW.
STREET_CELL* CStreetManager::AllocateCell()
{
    if (m_FreeCells.empty()) {
        m_CellBlocks.push_back(std::make_unique<STREET_CELL[]>(kCellBlock));
        STREET_CELL* block = m_CellBlocks.back().get();
        for (int32 i = kCellBlock - 1; i >= 0; --i)
            m_FreeCells.push_back(block + i);
    }
    STREET_CELL* cell = m_FreeCells.back();
    m_FreeCells.pop_back();
    cell->UsedIndex = int32(m_UsedCells.size());
    m_UsedCells.push_back(cell);
    return cell;
}

STREET_CELL* CStreetManager::FindCell(int32 row, int32 col) const
{
    if (row < 0 || col < 0 || row >= m_RowCount || col >= m_ColumnCount)
        return nullptr;
    return m_Grid[size_t(row)][size_t(col)];
}

// Creates what it does not find, unlike FindCell. The grid stays rectangular, each row holding
// m_ColumnCount entries, which is what FindCell's bounds test relies on.
STREET_CELL* CStreetManager::GetCell(int32 row, int32 col)
{
    if (row < 0 || col < 0)
        return nullptr;
    if (col + 1 > m_ColumnCount) {
        m_ColumnCount = col + 1;
        for (auto& r : m_Grid)
            r.resize(size_t(m_ColumnCount), nullptr);
    }
    if (row + 1 > m_RowCount) {
        m_RowCount = row + 1;
        m_Grid.resize(size_t(m_RowCount), std::vector<STREET_CELL*>(size_t(m_ColumnCount), nullptr));
    }
    STREET_CELL*& entry = m_Grid[size_t(row)][size_t(col)];
    if (!entry)
        entry = AllocateCell();
    // A cell emptied by a rebuild keeps its grid place and is taken up again here as new.
    if (entry->State == STREET_CELL_FREE)
        entry->State = STREET_CELL_NEW;
    return entry;
}

// A change to one piece also alters how streets join at its neighbours, which may lie in other
// cells.
void CStreetManager::MarkNeighbourCell(int32 neighbour, const STREET_CELL* except)
{
    if (!IsValidPiece(neighbour))
        return;
    const STREET_PIECE& other = m_Pieces[size_t(neighbour)];
    int32 row = 0;
    int32 col = 0;
    if (!CellOf(other.X, other.Z, row, col))
        return;
    STREET_CELL* cell = GetCell(row, col);
    if (!cell || cell == except)
        return;
    m_DirtySet.insert(cell);
    // Other states stay as they are: NEW and CHANGED are built anyway, and EMPTIED must still lead
    // to a release.
    if (cell->State == STREET_CELL_BUILT)
        cell->State = STREET_CELL_CHANGED;
}

void CStreetManager::SetStreetPiece(int32 piece, const uint8* description)
{
    STREET_PIECE_DESC desc;
    // Copied because a byte pointer need not be aligned for floats; 48 bytes must be readable.
    std::memcpy(&desc, description, sizeof(desc));
    SetStreetPiece(piece, desc);
}

void CStreetManager::SetStreetPiece(int32 piece, const STREET_PIECE_DESC& desc)
{
    if (piece < 0)
        return;
    // Bounded before the table grows: a far or NaN position would otherwise
    // grow the grid to millions of rows.
    int32 row = 0;
    int32 col = 0;
    if (!CellOf(desc.X, desc.Z, row, col)) {
        LogRefused("its position lies outside the street grid", piece);
        return;
    }
    if (size_t(piece) >= m_Pieces.size())
        m_Pieces.resize(size_t(piece) + 1);
    STREET_CELL* target = GetCell(row, col);
    if (!target) {
        LogRefused("negative cell", piece);
        return;
    }
    STREET_PIECE* p = &m_Pieces[size_t(piece)];
    STREET_CELL* old = nullptr;
    // A piece that already has a slot is moved only if its cell differs. With cells of 16, going
    // from X = 10 to X = 12 keeps the slot, while X = 20 moves it from row 0 to row 1.
    if (p->CellSlot) {
        int32 oldRow = 0;
        int32 oldCol = 0;
        if (!CellOf(p->X, p->Z, oldRow, oldCol))
            return;
        if (oldRow != row || oldCol != col) {
            old = GetCell(oldRow, oldCol);
            if (!old)
                return;
            old->RemovePiece(p->CellSlot);
            p->CellSlot = target->AddPiece(piece);
        }
    } else {
        p->CellSlot = target->AddPiece(piece);
    }
    m_DirtySet.insert(target);
    // EMPTIED has to be lifted too, or the rebuild would clear the cell together with its new
    // piece.
    if (target->State == STREET_CELL_BUILT || target->State == STREET_CELL_EMPTIED)
        target->State = STREET_CELL_CHANGED;
    if (old) {
        m_DirtySet.insert(old);
        old->State = old->Pieces.empty() ? STREET_CELL_EMPTIED : STREET_CELL_CHANGED;
    }
    // Both lists are walked before the new one is stored, so that pieces losing the link are
    // rebuilt as well as those gaining it.
    const int32* lists[2] = {p->Neighbours, desc.Neighbours};
    for (const int32* list : lists) {
        int32 stored[6];
        std::memcpy(stored, list, sizeof(stored));
        for (int32 n : stored) {
            if (n == -1)
                break;
            MarkNeighbourCell(n, target);
        }
    }
    p = &m_Pieces[size_t(piece)];
    p->X = desc.X;
    p->Y = desc.Y;
    p->Z = desc.Z;
    p->HalfWidth = desc.HalfWidth;
    // The border never exceeds the half width: a border of 3 on a half width of 2 is stored as 2.
    p->BorderWidth = desc.BorderWidth > desc.HalfWidth ? desc.HalfWidth : desc.BorderWidth;
    std::memcpy(p->Neighbours, desc.Neighbours, sizeof(p->Neighbours));
    p->StreetType = desc.StreetType;
    p->Set = true;
    m_PieceSet.insert(piece);
}

void CStreetManager::RemoveStreetPiece(int32 piece)
{
    // A number beyond the table names nothing.
    if (piece < 0 || size_t(piece) >= m_Pieces.size())
        return;
    STREET_PIECE& p = m_Pieces[size_t(piece)];
    if (p.CellSlot) {
        int32 row = 0;
        int32 col = 0;
        STREET_CELL* cell = CellOf(p.X, p.Z, row, col) ? GetCell(row, col) : nullptr;
        if (cell) {
            cell->RemovePiece(p.CellSlot);
            m_DirtySet.insert(cell);
            cell->State = cell->Pieces.empty() ? STREET_CELL_EMPTIED : STREET_CELL_CHANGED;
            for (int32 n : p.Neighbours) {
                if (n == -1)
                    break;
                MarkNeighbourCell(n, cell);
            }
        }
    }
    // One -1 in front ends the list for the walks that stop there. It is written only after the
    // loop above has read the old neighbours.
    p.Neighbours[0] = -1;
    p.CellSlot = nullptr;
}

// A negative count is treated as zero, which clears the lines if there is a terrain.
void CStreetManager::SetHighlightLines(const uint8* descs, int32 count)
{
    std::vector<STREET_HIGHLIGHT_DESC> records(size_t(std::max(count, 0)));
    if (!records.empty())
        std::memcpy(records.data(), descs, records.size() * sizeof(STREET_HIGHLIGHT_DESC));
    SetHighlightLines(records.data(), int32(records.size()));
}

void CStreetManager::SetHighlightLines(const STREET_HIGHLIGHT_DESC* descs, int32 count)
{
    const CTerrainManager* terrain = EngineManager<CTerrainManager>(engine, MANAGER_TERRAIN);
    // Without a terrain there are no heights to take, so the previous lines stay unchanged.
    if (!terrain || !terrain->HasTerrain())
        return;
    const CTerrainData* data = terrain->GetTerrainData();
    m_HighlightLines.resize(size_t(std::max(count, 0)));
    for (size_t i = 0; i < m_HighlightLines.size(); ++i) {
        const STREET_HIGHLIGHT_DESC& d = descs[i];
        STREET_HIGHLIGHT& line = m_HighlightLines[i];
        line.Start[0] = d.X0;
        // Only the two ends are set to the terrain height; the ground between them is not sampled.
        line.Start[1] = data->GetTerrainHeight(d.X0, d.Z0);
        line.Start[2] = d.Z0;
        line.End[0] = d.X1;
        line.End[1] = data->GetTerrainHeight(d.X1, d.Z1);
        line.End[2] = d.Z1;
        line.Width = d.Width;
        line.Colour[0] = d.Red;
        line.Colour[1] = d.Green;
        line.Colour[2] = d.Blue;
        line.Colour[3] = d.Alpha;
    }
    // Holds the same records as raw bytes, so three lines give 144 bytes.
    m_HighlightVertices.resize(m_HighlightLines.size() * sizeof(STREET_HIGHLIGHT));
    if (!m_HighlightLines.empty())
        std::memcpy(m_HighlightVertices.data(), m_HighlightLines.data(), m_HighlightVertices.size());
}

void CStreetManager::RebuildStreets()
{
    // Sorting comes before the enclosure flags, because their bits are numbered by neighbour slot
    // and would point at the wrong neighbours after a reorder.
    SortAllNeighbours();
    UpdateEnclosureFlags();
    for (STREET_CELL* cell : m_DirtySet) {
        if (cell->State == STREET_CELL_CHANGED || cell->State == STREET_CELL_NEW) {
            BuildCellMesh(cell);
            cell->State = STREET_CELL_BUILT;
        } else if (cell->State == STREET_CELL_EMPTIED) {
            // Released first, since Clear only forgets the buffer pointers.
            ReleaseCellBuffers(cell);
            cell->Clear();
        }
    }
}

// The pieces keep their descriptions but lose their slots, so each has to be set again before it
// is filed in a cell.
void CStreetManager::ClearCells()
{
    for (STREET_CELL* cell : m_UsedCells) {
        ReleaseCellBuffers(cell);
        cell->Clear();
        cell->UsedIndex = -1;
    }
    for (STREET_PIECE& piece : m_Pieces)
        piece.CellSlot = nullptr;
    m_DirtySet.clear();
    m_Grid.clear();
    m_RowCount = 0;
    m_ColumnCount = 0;
    // Returned in reverse, so that the cell used first is also handed out first again.
    for (auto it = m_UsedCells.rbegin(); it != m_UsedCells.rend(); ++it)
        m_FreeCells.push_back(*it);
    m_UsedCells.clear();
}

// Cells are emptied along with the size change because the old slots were filed by the old size,
// and looking them up with the new one would find the wrong cells.
void CStreetManager::SetCellSize(float size)
{
    ClearCells();
    m_CellSize = size;
}
