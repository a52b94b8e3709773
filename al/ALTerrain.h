#pragma once
// The game side's only channel to the render side's terrain: world creation
// makes it, island loading inserts patches and sets heights, island code
// paints ground-texture weights, the console switches its drawing. Calls are
// queued; the hand-over after a tick moves them to the apply list and the
// layer's update writes them, so the simulation never waits for the renderer.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <memory>
#include <vector>

class CALImplementation;

// One queued terrain call; its samples are a private copy.
struct AL_TERRAIN_COMMAND
{
    enum : int32 {
        CREATE, LOAD, INSERT_PATCH, LOAD_DATA, SET_HEIGHTS, SET_GROUND_TEXTURES, SET_TEXTURE_WEIGHTS, SET_VISIBLE
    };
    int32 m_Kind = CREATE;
    int32 m_Width = 0;
    int32 m_Height = 0;
    int32 m_Border = 0;
    int32 m_Rotation = 0;
    std::shared_ptr<const std::vector<uint8>> m_Data;
    float m_DefaultHeight = 0.0f;
    uint16 m_Texture = 0;
    bool m_Visible = false;
    int32 m_MeshLevel = 0;
    CZQString m_Name;
    RECT m_Rect {0, 0, 0, 0};
};

class CALTerrain
{
public:
    explicit CALTerrain(CALImplementation* layer) : m_Layer(layer) {}
    // Asks the render side to destroy its terrain.
    virtual ~CALTerrain();
    CALTerrain(const CALTerrain&) = delete;
    CALTerrain& operator=(const CALTerrain&) = delete;
    CALImplementation* GetLayer() const { return m_Layer; }

    // The hand-over: records not applied since the last one are dropped.
    void SwapQueues();
    // Per screen frame, first of the parts.
    void ApplyQueuedCommands();

    // Sizes, border and the inner tiles' mesh level in terrain units (16 a
    // tile); the default texture 0xFFFF paints none.
    void CreateTerrain(int32 width, int32 height, float defaultHeight, uint16 defaultTexture, int32 border,
                       int32 meshLevel);
    void LoadTerrain(const char* fileName);
    // Only the rectangle's left and top travel on.
    void InsertTerrainPatch(const char* fileName, const RECT& rect, int32 rotation);
    void LoadTerrainData(const char* fileName);
    // (right - left + 1) x (bottom - top + 1) samples row by row, both edges
    // included. A rectangle that is inverted or holds more than 2^24 samples
    // queues nothing (logged).
    bool SetHeights(const RECT& rect, const float* heights);
    bool SetGroundTextures(const RECT& rect, const uint16* textures);
    bool SetTextureWeights(const RECT& rect, uint16 layer, const uint8* weights);
    // Queued, and kept at once.
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }

    // What the render side answers to the terrain's requests: the data of
    // a rectangle request (it points into the reply queue, so it is read
    // only while that reply is handled), a value, and three words copied
    // into the record a requester set (nothing is copied while none is set).
    void SetResultData(const uint8* data) { m_ResultData = data; }
    const uint8* GetResultData() const { return m_ResultData; }
    void SetResultValue(int32 value) { m_ResultValue = value; }
    int32 GetResultValue() const { return m_ResultValue; }
    void SetResultRecord(int32* record) { m_ResultRecord = record; }
    int32* GetResultRecord() const { return m_ResultRecord; }

    // The queued records not handed over yet.
    const std::vector<AL_TERRAIN_COMMAND>& GetWriteList() const { return m_WriteList; }

    // The sample count of a rectangle; 0 for one that is refused.
    static uint32 SampleCount(const RECT& rect);

private:
    void QueueName(int32 kind, const char* fileName);
    bool QueueSamples(int32 kind, const RECT& rect, const void* samples, uint32 sampleBytes, uint16 texture);
    void WriteCreate(const AL_TERRAIN_COMMAND& command);

    CALImplementation* m_Layer;
    bool m_Created = false;
    bool m_Visible = false;
    std::vector<AL_TERRAIN_COMMAND> m_WriteList;
    std::vector<AL_TERRAIN_COMMAND> m_ApplyList;
    const uint8* m_ResultData = nullptr;
    int32 m_ResultValue = 0;
    int32* m_ResultRecord = nullptr;
};
