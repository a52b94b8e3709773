#pragma once
// The render layer's street part: street types with their textures, one
// piece per street tile (named by the network's node id), the highlight
// lines on the ground and the rebuild that turns changed pieces into ground
// meshes. The game only sends; nothing comes back but a type's id.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <vector>

// One street tile as the layer draws it (tiles, floats).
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
};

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

// TODO: recording least form: every command is kept as the layer's state
// (the types in creation order, the pieces by id, the last line list, the
// number of rebuilds) so callers and tests read what was asked for. The
// ground meshes and their drawing come with the render issues.
class CALImplementation;

class CALStreets
{
public:
    explicit CALStreets(CALImplementation* layer) : m_Layer(layer) {}
    CALImplementation* GetLayer() const { return m_Layer; }
    // After a game tick and per screen frame.
    // TODO: the queued street commands come with the issue "The world parts
    // of the layer"; every command is kept at once, so nothing queues.
    void SwapQueues() {}
    void ApplyQueuedCommands() {}

    struct SStreetType
    {
        CZQString m_Diffuse;
        CZQString m_Normal;
        CZQString m_TrailBlend;
        CZQString m_TrailNormal;
        uint32 m_Colour = 0xFFFFFFFFu;
        float m_Width = 0.0f;
    };

    // A new street type; answers its byte id (0 and up, in creation order).
    uint8 AddStreetType(const CZQString& diffuse, const CZQString& normal, const CZQString& trailBlend,
                        const CZQString& trailNormal, uint32 colour, float width);
    // Every type goes; the next one added gets id 0 again.
    void ClearStreetTypes() { m_Types.clear(); }
    void SetStreetPiece(int32 id, const SALStreetPiece& piece);
    void RemoveStreetPieces(const std::vector<int32>& ids);
    void Rebuild() { ++m_RebuildCount; }
    void SetHighlightLines(const std::vector<SALHighlightLine>& lines) { m_HighlightLines = lines; }

    const std::vector<SStreetType>& GetStreetTypes() const { return m_Types; }
    const std::map<int32, SALStreetPiece>& GetPieces() const { return m_Pieces; }
    const SALStreetPiece* FindPiece(int32 id) const;
    const std::vector<SALHighlightLine>& GetHighlightLines() const { return m_HighlightLines; }
    int32 GetRebuildCount() const { return m_RebuildCount; }
    // How often each id was sent, removals not counted.
    int32 GetSendCount(int32 id) const;

private:
    CALImplementation* m_Layer;
    std::vector<SStreetType> m_Types;
    std::map<int32, SALStreetPiece> m_Pieces;
    std::map<int32, int32> m_SendCounts;
    std::vector<SALHighlightLine> m_HighlightLines;
    int32 m_RebuildCount = 0;
};
