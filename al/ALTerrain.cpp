/*
 * Queues terrain calls as records and writes them to the render stream in call order. SwapQueues
 * hands the write list to the apply side, and ApplyQueuedCommands writes it out and empties it.
 * Heights, ground textures and weights share one path, QueueSamples, which checks the rectangle
 * and copies the samples, so the caller's buffer is free once the call returns. m_Created records
 * that a create or load was written, which decides whether a patch needs a terrain made for it
 * first.
 */
#include "al/ALTerrain.h"

#include "al/ALCommandWriters.h"
#include "al/ALImplementation.h"
#include "engine/services/Logger.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"

#include <algorithm>
#include <cstring>

namespace
{
// Larger sample blocks would not fit the command stream's 32-bit lengths.
constexpr uint64 kMaxSamples = uint64 {1} << 24;
// Heights go with 16 samples per tile.
constexpr int32 kHeightResolutionShift = 4;
// The terrain renderer's switch: bit 0x1 of flag word 2.
constexpr int32 kTerrainSwitchWord = 2;
constexpr int32 kTerrainSwitchBit = 1;

// The create block as the render side reads it; the padding is zero.
struct STerrainCreateBlock
{
    int32 m_Width;
    int32 m_Height;
    int32 m_Border;
    float m_DefaultHeight;
    uint16 m_Texture;
    // Fills the gap after the 16-bit texture at offset 16, so the mesh level lands on 20 and the
    // block on 24 bytes.
    uint8 m_Padding[2];
    int32 m_MeshLevel;
};
static_assert(sizeof(STerrainCreateBlock) == 24, "the terrain create block is 24 bytes");
static_assert(offsetof(STerrainCreateBlock, m_Texture) == 16 && offsetof(STerrainCreateBlock, m_MeshLevel) == 20);

void Rectangle(CMessageQueue* queue, const RECT& rect)
{
    // Copied into 32-bit words, so the block is 16 bytes whatever type RECT uses for its members.
    const int32 words[4] = {rect.left, rect.top, rect.right, rect.bottom};
    ALCommands::Block(queue, sizeof(words), words);
}
} // namespace

// The destroy command goes straight to the stream, past both lists, and records still waiting in
// them are dropped. The layer has to be alive here.
CALTerrain::~CALTerrain()
{
    if (m_Layer)
        WriteRenderOpcode(m_Layer->GetWriterQueue(), RC_DESTROY_TERRAIN);
}

// The edges are inclusive: (0, 0, 3, 1) holds 4 * 2 = 8 samples, and equal edges still give one
// column or row. A result of 0 means the rectangle is refused, being inverted or above the limit.
uint32 CALTerrain::SampleCount(const RECT& rect)
{
    if (rect.right < rect.left || rect.bottom < rect.top)
        return 0;
    // Widened before subtracting, since the distance between two 32-bit edges can exceed 32 bits.
    // If both sides have the full 2^32 points, the product wraps to 0, which is refused as well.
    const uint64 columns = static_cast<uint64>(static_cast<int64>(rect.right) - rect.left) + 1;
    const uint64 rows = static_cast<uint64>(static_cast<int64>(rect.bottom) - rect.top) + 1;
    const uint64 count = columns * rows;
    return count <= kMaxSamples ? static_cast<uint32>(count) : 0;
}

void CALTerrain::CreateTerrain(int32 width, int32 height, float defaultHeight, uint16 defaultTexture, int32 border,
                               int32 meshLevel)
{
    AL_TERRAIN_COMMAND command;
    command.m_Kind = AL_TERRAIN_COMMAND::CREATE;
    command.m_Width = width;
    command.m_Height = height;
    command.m_DefaultHeight = defaultHeight;
    command.m_Texture = defaultTexture;
    command.m_Border = border;
    command.m_MeshLevel = meshLevel;
    m_WriteList.push_back(command);
}

void CALTerrain::QueueName(int32 kind, const char* fileName)
{
    AL_TERRAIN_COMMAND command;
    command.m_Kind = kind;
    // A null name is queued as an empty one, so the command still goes out.
    command.m_Name = fileName ? fileName : "";
    m_WriteList.push_back(command);
}

void CALTerrain::LoadTerrain(const char* fileName)
{
    QueueName(AL_TERRAIN_COMMAND::LOAD, fileName);
}

void CALTerrain::InsertTerrainPatch(const char* fileName, const RECT& rect, int32 rotation)
{
    AL_TERRAIN_COMMAND command;
    command.m_Kind = AL_TERRAIN_COMMAND::INSERT_PATCH;
    command.m_Name = fileName ? fileName : "";
    command.m_Rect = rect;
    command.m_Rotation = rotation;
    m_WriteList.push_back(command);
}

void CALTerrain::LoadTerrainData(const char* fileName)
{
    QueueName(AL_TERRAIN_COMMAND::LOAD_DATA, fileName);
}

// The shared path of the three sample setters. On false nothing was queued and the refusal was
// logged.
bool CALTerrain::QueueSamples(int32 kind, const RECT& rect, const void* samples, uint32 sampleBytes, uint16 texture)
{
    const uint32 count = SampleCount(rect);
    if (count == 0 || !samples) {
        CLogger::GetInstance()->Printf("AL", "Terrain", "Queue",
                                       "refused rectangle (%d, %d, %d, %d): inverted, too large or without samples",
                                       rect.left, rect.top, rect.right, rect.bottom);
        return false;
    }
    const uint8* bytes = static_cast<const uint8*>(samples);
    AL_TERRAIN_COMMAND command;
    command.m_Kind = kind;
    command.m_Rect = rect;
    command.m_Texture = texture;
    // Eight float samples make 32 bytes. The buffer is shared and constant, so copying the record
    // into the list copies only a pointer. At the sample limit, four-byte samples take 2^26 bytes,
    // which still fits the 32-bit block length.
    command.m_Data = std::make_shared<const std::vector<uint8>>(bytes, bytes + static_cast<size_t>(count) * sampleBytes);
    m_WriteList.push_back(command);
    return true;
}

bool CALTerrain::SetHeights(const RECT& rect, const float* heights)
{
    return QueueSamples(AL_TERRAIN_COMMAND::SET_HEIGHTS, rect, heights, sizeof(float), 0);
}

bool CALTerrain::SetGroundTextures(const RECT& rect, const uint16* textures)
{
    return QueueSamples(AL_TERRAIN_COMMAND::SET_GROUND_TEXTURES, rect, textures, sizeof(uint16), 0);
}

bool CALTerrain::SetTextureWeights(const RECT& rect, uint16 layer, const uint8* weights)
{
    // The layer travels in the record's texture field; each sample is one byte.
    return QueueSamples(AL_TERRAIN_COMMAND::SET_TEXTURE_WEIGHTS, rect, weights, 1, layer);
}

void CALTerrain::SetVisible(bool visible)
{
    AL_TERRAIN_COMMAND command;
    command.m_Kind = AL_TERRAIN_COMMAND::SET_VISIBLE;
    command.m_Visible = visible;
    m_WriteList.push_back(command);
    // Changes at once, while the render switch follows when the command is applied.
    m_Visible = visible;
}

void CALTerrain::SwapQueues()
{
    // Records not yet applied are dropped here, so an apply has to run between two swaps.
    m_ApplyList.clear();
    m_ApplyList.swap(m_WriteList);
}

void CALTerrain::WriteCreate(const AL_TERRAIN_COMMAND& command)
{
    // The braces zero the whole block, padding included, before the fields are set.
    STerrainCreateBlock block {};
    block.m_Width = command.m_Width;
    block.m_Height = command.m_Height;
    block.m_Border = command.m_Border;
    block.m_DefaultHeight = command.m_DefaultHeight;
    block.m_Texture = command.m_Texture;
    block.m_MeshLevel = command.m_MeshLevel;
    CMessageQueue* queue = m_Layer->GetWriterQueue();
    WriteRenderOpcode(queue, RC_CREATE_TERRAIN);
    ALCommands::Block(queue, sizeof(block), &block);
    // Set when the command is written, not when it is queued, so the patch test below follows the
    // order of the stream.
    m_Created = true;
}

void CALTerrain::ApplyQueuedCommands()
{
    if (!m_Layer)
        return;
    CMessageQueue* queue = m_Layer->GetWriterQueue();
    for (const AL_TERRAIN_COMMAND& command : m_ApplyList) {
        // Null for kinds without samples. The three sample kinds can rely on it, because
        // QueueSamples queues nothing without a buffer.
        const std::vector<uint8>* data = command.m_Data.get();
        switch (command.m_Kind) {
        case AL_TERRAIN_COMMAND::CREATE:
            WriteCreate(command);
            break;
        case AL_TERRAIN_COMMAND::LOAD:
            WriteRenderOpcode(queue, RC_LOAD_TERRAIN);
            ALCommands::Text(queue, command.m_Name.GetString());
            m_Created = true;
            break;
        case AL_TERRAIN_COMMAND::INSERT_PATCH: {
            // A patch never reaches the render side before a terrain exists.
            if (!m_Created) {
                AL_TERRAIN_COMMAND fallback;
                const RECT& r = command.m_Rect;
                // A square as wide as the largest edge: (10, 20, 50, 40) gives 50 by 50. Height,
                // texture and border keep the record's defaults, and WriteCreate sets m_Created,
                // so the next patch makes no second terrain.
                fallback.m_Width = fallback.m_Height = std::max({r.left, r.top, r.right, r.bottom});
                fallback.m_MeshLevel = 4;
                WriteCreate(fallback);
            }
            WriteRenderOpcode(queue, RC_INSERT_TERRAIN_PATCH);
            ALCommands::Text(queue, command.m_Name.GetString());
            // Only the left top corner is sent; right and bottom serve just to size the terrain
            // made above.
            const int32 corner[2] = {command.m_Rect.left, command.m_Rect.top};
            ALCommands::Block(queue, sizeof(corner), corner);
            ALCommands::Int(queue, command.m_Rotation);
            break;
        }
        case AL_TERRAIN_COMMAND::LOAD_DATA:
            WriteRenderOpcode(queue, RC_LOAD_TERRAIN_DATA);
            ALCommands::Text(queue, command.m_Name.GetString());
            break;
        case AL_TERRAIN_COMMAND::SET_HEIGHTS:
            WriteRenderOpcode(queue, RC_SET_TERRAIN_HEIGHTS);
            Rectangle(queue, command.m_Rect);
            ALCommands::Block(queue, static_cast<uint32>(data->size()), data->data());
            // Follows the samples as a shift: 1 << 4 = 16 per tile.
            ALCommands::Int(queue, kHeightResolutionShift);
            break;
        case AL_TERRAIN_COMMAND::SET_GROUND_TEXTURES:
            WriteRenderOpcode(queue, RC_SET_TERRAIN_TEXTURE_IDS);
            Rectangle(queue, command.m_Rect);
            ALCommands::Block(queue, static_cast<uint32>(data->size()), data->data());
            break;
        case AL_TERRAIN_COMMAND::SET_TEXTURE_WEIGHTS:
            WriteRenderOpcode(queue, RC_PAINT_TERRAIN_TEXTURE);
            Rectangle(queue, command.m_Rect);
            // The layer goes ahead of the weights, in two bytes.
            ALCommands::Block(queue, sizeof(command.m_Texture), &command.m_Texture);
            ALCommands::Block(queue, static_cast<uint32>(data->size()), data->data());
            break;
        case AL_TERRAIN_COMMAND::SET_VISIBLE:
            // Visibility is chosen by the opcode; the word and bit that follow are the same for
            // showing and hiding.
            WriteRenderCommand(queue, command.m_Visible ? RC_SET_RENDER_SWITCH : RC_CLEAR_RENDER_SWITCH,
                               kTerrainSwitchWord);
            ALCommands::Int(queue, kTerrainSwitchBit);
            break;
        default:
            break;
        }
    }
    m_ApplyList.clear();
}
