#pragma once
// The render layer's street part: street types with their textures, one
// piece per street tile (named by the network's node id), the highlight
// lines on the ground and the rebuild that turns changed pieces into ground
// meshes. The game only queues; the layer's update writes the commands on
// the main thread, and nothing comes back but a type's index.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <cstddef>
#include <vector>

// One street tile as the street renderer reads it (tiles, floats), 48 bytes
// that go into the command stream unchanged: the padding is zero so that no
// uninitialised byte is ever sent.
struct SALStreetPiece
{
    float m_X = 0.0f;
    float m_Height = 0.0f;
    float m_Z = 0.0f;
    float m_Width = 0.5f;
    float m_Fifth = 0.3f;
    // Entries beyond the neighbour count are -1.
    int32 m_Neighbours[6] = {-1, -1, -1, -1, -1, -1};
    // 255 when unset.
    uint8 m_Type = 255;
    uint8 m_Padding[3] = {0, 0, 0};
};
static_assert(sizeof(SALStreetPiece) == 48, "the street renderer reads 48-byte pieces");
static_assert(offsetof(SALStreetPiece, m_Neighbours) == 20 && offsetof(SALStreetPiece, m_Type) == 44);

// A line on the ground: tiles, width, colour 0..1.
struct SALHighlightLine
{
    float m_X0 = 0.0f;
    float m_Z0 = 0.0f;
    float m_X1 = 0.0f;
    float m_Z1 = 0.0f;
    float m_Width = 0.0f;
    float m_Red = 0.0f;
    float m_Green = 0.0f;
    float m_Blue = 0.0f;
    float m_Alpha = 0.0f;
};
static_assert(sizeof(SALHighlightLine) == 36, "the street renderer reads 36-byte segments");

class CALImplementation;

// One queued call of the street part.
struct AL_STREET_COMMAND
{
    enum : int32 { ADD_TYPE, SET_PIECE, REMOVE_PIECES, REBUILD, CLEAR_TYPES, SET_HIGHLIGHT };
    int32 m_Kind = ADD_TYPE;
    CZQString m_Textures[4];
    std::vector<int32> m_IDs;
    std::vector<SALHighlightLine> m_Lines;
    SALStreetPiece m_Piece;
    int32 m_TypeIndex = 0;
    int32 m_TypeInteger = 0;
    float m_TypeFloat = 0.0f;
};

class CALStreets
{
public:
    explicit CALStreets(CALImplementation* layer) : m_Layer(layer) {}
    CALImplementation* GetLayer() const { return m_Layer; }
    // The hand-over after a game tick appends what was queued to what is
    // still to be applied; the update writes it all.
    void SwapQueues();
    void ApplyQueuedCommands();

    // A new street type (four texture names, the colour word, the width);
    // answers its index, counted from 0 in call order.
    uint8 AddStreetType(const CZQString& diffuse, const CZQString& normal, const CZQString& trailBlend,
                        const CZQString& trailNormal, uint32 colour, float width);
    // Every type goes; the next one added gets index 0 again at once.
    void ClearStreetTypes();
    void SetStreetPiece(int32 id, const SALStreetPiece& piece);
    // An empty list queues nothing.
    void RemoveStreetPieces(const std::vector<int32>& ids);
    void RebuildStreets();
    void SetHighlightLines(const std::vector<SALHighlightLine>& lines);

    // The queued records not handed over yet, in call order.
    const std::vector<AL_STREET_COMMAND>& GetWriteList() const { return m_WriteList; }

private:
    CALImplementation* m_Layer;
    int32 m_NextStreetType = 0;
    std::vector<AL_STREET_COMMAND> m_WriteList;
    std::vector<AL_STREET_COMMAND> m_ApplyList;
};
