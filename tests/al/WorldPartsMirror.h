#pragma once
// What the render side's street renderer and terrain would hold after the
// world parts' commands: the game-side tests hand over and apply a part (or
// run a frame) and read the commands it wrote back from the writer queue.

#include "al/ALImplementation.h"
#include "al/ALEnvironment.h"
#include "al/ALInfluence.h"
#include "al/ALStreets.h"
#include "al/ALTerrain.h"
#include "render/core/MessageQueue.h"
#include "tests/al/RenderQueueDecoder.h"

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace QuorTest
{
// The commands written into the queue from byte offset start on.
inline std::vector<SDecodedCommand> DecodeFrom(const CMessageQueue& queue, uint32 start)
{
    CMessageQueue tail;
    if (queue.GetCursor() > start)
        // The count is an upper bound; the written end stops the decoding.
        tail.AppendBytes(queue.GetBytes() + start, queue.GetCursor() - start, queue.GetCount());
    return DecodeQueue(tail);
}

class CWorldPartsMirror
{
public:
    struct SStreetType
    {
        CZQString m_Diffuse;
        CZQString m_Normal;
        CZQString m_TrailBlend;
        CZQString m_TrailNormal;
        uint32 m_Colour = 0;
        float m_Width = 0.0f;
    };

    // Hands the queued street calls over, applies them and reads what the
    // apply wrote.
    void SyncStreets(CALImplementation& layer)
    {
        CALStreets* streets = layer.GetStreets();
        CMessageQueue* queue = layer.GetWriterQueue();
        if (!streets || !queue)
            return;
        streets->SwapQueues();
        streets->ApplyQueuedCommands();
        ReadNew(*queue);
    }
    // The same for the terrain part.
    void SyncTerrain(CALImplementation& layer)
    {
        CALTerrain* terrain = layer.GetTerrain();
        CMessageQueue* queue = layer.GetWriterQueue();
        if (!terrain || !queue)
            return;
        terrain->SwapQueues();
        terrain->ApplyQueuedCommands();
        ReadNew(*queue);
    }
    // The same for the environment part.
    void SyncEnvironment(CALImplementation& layer)
    {
        CALEnvironment* environment = layer.GetEnvironment();
        CMessageQueue* queue = layer.GetWriterQueue();
        if (!environment || !queue)
            return;
        environment->SwapQueues();
        environment->ApplyQueuedCommands();
        ReadNew(*queue);
    }
    // The same for the influence part.
    void SyncInfluence(CALImplementation& layer)
    {
        CALInfluence* influence = layer.GetInfluence();
        CMessageQueue* queue = layer.GetWriterQueue();
        if (!influence || !queue)
            return;
        influence->SwapQueues();
        influence->ApplyQueuedCommands();
        ReadNew(*queue);
    }
    // What the last read decoded.
    const std::vector<SDecodedCommand>& GetLastCommands() const { return m_Last; }
    int32 CountLast(int32 opcode, int32 firstArgument) const
    {
        int32 count = 0;
        for (const SDecodedCommand& command : m_Last)
            count += command.m_Opcode == opcode && command.Int(0) == firstArgument ? 1 : 0;
        return count;
    }
    // The commands written into the queue since the last read; the caller
    // that empties the queue says so with QueueReset.
    void ReadNew(const CMessageQueue& queue)
    {
        if (queue.GetCursor() < m_ReadUpTo)
            m_ReadUpTo = 0;
        m_Last = DecodeFrom(queue, m_ReadUpTo);
        for (const SDecodedCommand& command : m_Last)
            Read(command);
        m_ReadUpTo = queue.GetCursor();
    }
    void QueueReset() { m_ReadUpTo = 0; }

    // The terrain's create block as sent.
    struct STerrainCreate
    {
        int32 m_Width = 0;
        int32 m_Height = 0;
        int32 m_Border = 0;
        float m_DefaultHeight = 0.0f;
        uint16 m_Texture = 0;
        uint8 m_Padding[2] = {0, 0};
        int32 m_MeshLevel = 0;
    };
    struct STerrainPatch
    {
        std::string m_File;
        int32 m_X = 0;
        int32 m_Z = 0;
        int32 m_Rotation = 0;
    };
    // The creates in order (the last one holds), the patches, the height
    // writes by rectangle and the weights painted per rectangle and layer.
    const std::vector<STerrainCreate>& GetTerrainCreates() const { return m_TerrainCreates; }
    const std::vector<STerrainPatch>& GetTerrainPatches() const { return m_TerrainPatches; }
    // The files the render side was asked to write its terrain data into.
    const std::vector<std::string>& GetTerrainDataFiles() const { return m_TerrainDataFiles; }
    const std::vector<std::pair<RECT, std::vector<float>>>& GetTerrainHeights() const { return m_TerrainHeights; }
    const std::vector<uint8>* FindPainting(const RECT& rect, uint16 layer) const
    {
        auto found = m_Paintings.find({rect.left, rect.top, rect.right, rect.bottom, layer});
        return found != m_Paintings.end() ? &found->second : nullptr;
    }
    int32 GetPaintCount() const { return m_PaintCount; }
    // -1 before any switch, else 1 (drawn) or 0.
    int32 GetTerrainSwitch() const { return m_TerrainSwitch; }
    int32 GetTerrainDestroyCount() const { return m_TerrainDestroys; }

    // An environment object the render side holds: its argument blocks
    // after the render id as sent by its last create or update.
    struct SEnvironmentObject
    {
        int32 m_Opcode = 0;
        std::vector<std::vector<uint8>> m_Blocks;
        int32 m_Updates = 0;
        // The points block read as floats.
        std::vector<float> Floats(size_t block) const
        {
            std::vector<float> values(block < m_Blocks.size() ? m_Blocks[block].size() / 4 : 0);
            if (!values.empty())
                std::memcpy(values.data(), m_Blocks[block].data(), values.size() * 4);
            return values;
        }
        template <class T>
        T Record(size_t block, size_t offset = 0) const
        {
            T value {};
            if (block < m_Blocks.size() && m_Blocks[block].size() >= offset + sizeof(T))
                std::memcpy(&value, m_Blocks[block].data() + offset, sizeof(T));
            return value;
        }
    };
    // By render id; a removal takes the object away.
    const std::map<int32, SEnvironmentObject>& GetEnvironmentObjects() const { return m_Environment; }
    const SEnvironmentObject* FindEnvironmentObject(int32 renderID) const
    {
        auto found = m_Environment.find(renderID);
        return found != m_Environment.end() ? &found->second : nullptr;
    }
    int32 CountEnvironmentObjects(int32 createOpcode) const
    {
        int32 count = 0;
        for (const auto& [id, object] : m_Environment)
            count += object.m_Opcode == createOpcode ? 1 : 0;
        return count;
    }
    // The revealed rectangles (left, top, width, height) since the last
    // reset, and whether the last reveal came with a reset.
    const std::vector<std::array<float, 4>>& GetRevealed() const { return m_Revealed; }
    bool GetRevealReset() const { return m_RevealReset; }
    void ClearRevealed()
    {
        m_Revealed.clear();
        m_RevealReset = false;
    }

    const std::vector<SStreetType>& GetStreetTypes() const { return m_Types; }
    const SALStreetPiece* FindPiece(int32 id) const
    {
        auto found = m_Pieces.find(id);
        return found != m_Pieces.end() ? &found->second : nullptr;
    }
    const std::vector<SALHighlightLine>& GetHighlightLines() const { return m_Lines; }
    int32 GetRebuildCount() const { return m_Rebuilds; }
    // How often a piece was sent, removals not counted.
    int32 GetSendCount(int32 id) const
    {
        auto found = m_SendCounts.find(id);
        return found != m_SendCounts.end() ? found->second : 0;
    }
    const std::map<int32, SALStreetPiece>& GetPieces() const { return m_Pieces; }

private:
    static CZQString Text(const SDecodedCommand& command, size_t index)
    {
        const std::vector<uint8>& bytes = command.m_Arguments[index];
        return CZQString(bytes.empty() ? "" : reinterpret_cast<const char*>(bytes.data()));
    }
    void Read(const SDecodedCommand& command)
    {
        switch (command.m_Opcode) {
        case RC_SET_STREET_TYPE: {
            const size_t index = static_cast<size_t>(command.Int(0));
            if (m_Types.size() <= index)
                m_Types.resize(index + 1);
            SStreetType& type = m_Types[index];
            type.m_Diffuse = Text(command, 1);
            type.m_Normal = Text(command, 2);
            type.m_TrailBlend = Text(command, 3);
            type.m_TrailNormal = Text(command, 4);
            type.m_Colour = static_cast<uint32>(command.Int(5));
            type.m_Width = command.Float(6);
            break;
        }
        case RC_CLEAR_STREET_TYPES: m_Types.clear(); break;
        case RC_SET_STREET_PIECE: {
            SALStreetPiece& piece = m_Pieces[command.Int(0)];
            std::memcpy(&piece, command.m_Arguments[1].data(), sizeof(piece));
            ++m_SendCounts[command.Int(0)];
            break;
        }
        case RC_REMOVE_STREET_PIECES: {
            const std::vector<uint8>& ids = command.m_Arguments[1];
            for (size_t i = 0; i + 4 <= ids.size(); i += 4) {
                int32 id = 0;
                std::memcpy(&id, ids.data() + i, 4);
                m_Pieces.erase(id);
            }
            break;
        }
        case RC_REQUEST_STREET_RESORT: ++m_Rebuilds; break;
        case RC_CREATE_TERRAIN: {
            STerrainCreate create;
            std::memcpy(&create, command.m_Arguments[0].data(), sizeof(create));
            m_TerrainCreates.push_back(create);
            break;
        }
        case RC_INSERT_TERRAIN_PATCH: {
            STerrainPatch patch;
            patch.m_File = Text(command, 0).GetString();
            std::memcpy(&patch.m_X, command.m_Arguments[1].data(), 4);
            std::memcpy(&patch.m_Z, command.m_Arguments[1].data() + 4, 4);
            patch.m_Rotation = command.Int(2);
            m_TerrainPatches.push_back(patch);
            break;
        }
        case RC_LOAD_TERRAIN_DATA: m_TerrainDataFiles.push_back(Text(command, 0).GetString()); break;
        case RC_SET_TERRAIN_HEIGHTS: {
            RECT rect {};
            std::memcpy(&rect, command.m_Arguments[0].data(), sizeof(rect));
            std::vector<float> heights(command.m_Arguments[1].size() / 4);
            if (!heights.empty())
                std::memcpy(heights.data(), command.m_Arguments[1].data(), heights.size() * 4);
            m_TerrainHeights.emplace_back(rect, std::move(heights));
            break;
        }
        case RC_PAINT_TERRAIN_TEXTURE: {
            RECT rect {};
            std::memcpy(&rect, command.m_Arguments[0].data(), sizeof(rect));
            uint16 layer = 0;
            std::memcpy(&layer, command.m_Arguments[1].data(), 2);
            m_Paintings[{rect.left, rect.top, rect.right, rect.bottom, layer}] = command.m_Arguments[2];
            ++m_PaintCount;
            break;
        }
        case RC_SET_RENDER_SWITCH:
        case RC_CLEAR_RENDER_SWITCH:
            if (command.Int(0) == 2 && command.Int(1) == 1)
                m_TerrainSwitch = command.m_Opcode == RC_SET_RENDER_SWITCH ? 1 : 0;
            break;
        case RC_DESTROY_TERRAIN:
            // The render side frees the terrain with its heights, patches
            // and paintings; only the creates stay as a record.
            ++m_TerrainDestroys;
            m_TerrainPatches.clear();
            m_TerrainHeights.clear();
            m_Paintings.clear();
            break;
        case RC_ADD_AMBIENT_AREA:
        case RC_ADD_LAKE:
        case RC_ADD_RIVER:
        case RC_ADD_COAST:
        case RC_ADD_SANDBANK:
        case RC_ADD_FOGBANK:
        case RC_SET_TERRAIN_OUTLINE: {
            SEnvironmentObject& object = m_Environment[command.Int(0)];
            object.m_Opcode = command.m_Opcode;
            object.m_Blocks.assign(command.m_Arguments.begin() + 1, command.m_Arguments.end());
            break;
        }
        case RC_UPDATE_AMBIENT_AREA:
        case RC_UPDATE_LAKE:
        case RC_UPDATE_RIVER:
        case RC_UPDATE_COAST: {
            auto found = m_Environment.find(command.Int(0));
            if (found == m_Environment.end())
                break;
            SEnvironmentObject& object = found->second;
            ++object.m_Updates;
            // A coast's update lacks its key; an ambient area's its kind and place.
            if (command.m_Opcode == RC_UPDATE_COAST)
                object.m_Blocks.resize(1);
            else
                object.m_Blocks.clear();
            if (command.m_Opcode == RC_UPDATE_AMBIENT_AREA)
                object.m_Blocks.push_back(command.m_Arguments[1]);
            else
                object.m_Blocks.insert(object.m_Blocks.end(), command.m_Arguments.begin() + 1, command.m_Arguments.end());
            break;
        }
        case RC_REMOVE_LAKE: {
            int32 id = 0;
            std::memcpy(&id, command.m_Arguments[0].data(), 4);
            m_Environment.erase(id);
            break;
        }
        case RC_REMOVE_AMBIENT_AREA:
        case RC_REMOVE_RIVER:
        case RC_REMOVE_COAST:
        case RC_REMOVE_SANDBANK:
        case RC_REMOVE_FOGBANK:
        case RC_RELEASE_TERRAIN_OUTLINE: m_Environment.erase(command.Int(0)); break;
        case RC_UPDATE_UNDISCOVERED: {
            if (command.Int(0) != 0)
                m_Revealed.clear();
            m_RevealReset = command.Int(0) != 0;
            const std::vector<uint8>& cells = command.m_Arguments[2];
            for (size_t i = 0; i + 16 <= cells.size(); i += 16) {
                std::array<float, 4> cell {};
                std::memcpy(cell.data(), cells.data() + i, 16);
                m_Revealed.push_back(cell);
            }
            break;
        }
        case RC_SET_STREET_HIGHLIGHT: {
            const std::vector<uint8>& bytes = command.m_Arguments[1];
            m_Lines.assign(bytes.size() / sizeof(SALHighlightLine), SALHighlightLine {});
            if (!m_Lines.empty())
                std::memcpy(m_Lines.data(), bytes.data(), m_Lines.size() * sizeof(SALHighlightLine));
            break;
        }
        default: break;
        }
    }

    std::vector<SStreetType> m_Types;
    std::map<int32, SALStreetPiece> m_Pieces;
    std::map<int32, int32> m_SendCounts;
    std::vector<SALHighlightLine> m_Lines;
    int32 m_Rebuilds = 0;
    std::vector<STerrainCreate> m_TerrainCreates;
    std::vector<STerrainPatch> m_TerrainPatches;
    std::vector<std::string> m_TerrainDataFiles;
    std::vector<std::pair<RECT, std::vector<float>>> m_TerrainHeights;
    std::map<std::tuple<LONG, LONG, LONG, LONG, uint16>, std::vector<uint8>> m_Paintings;
    int32 m_PaintCount = 0;
    int32 m_TerrainSwitch = -1;
    int32 m_TerrainDestroys = 0;
    uint32 m_ReadUpTo = 0;
    std::vector<SDecodedCommand> m_Last;
    std::map<int32, SEnvironmentObject> m_Environment;
    std::vector<std::array<float, 4>> m_Revealed;
    bool m_RevealReset = false;
};
} // namespace QuorTest
