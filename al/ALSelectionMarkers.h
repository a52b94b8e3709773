#pragma once
// The selection marker part of the layer: it feeds the render side's border
// lines. Styles are registered per key (for example per player); circles
// follow moving objects such as selected units; rectangles lie on the tile
// grid; free quadrilaterals mark footprints. The game queues on its thread,
// the main thread swaps and applies while the game waits.

#include "al/RenderParameters.h"
#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <set>
#include <vector>

class CALImplementation;
class CMessageQueue;

class CALSelectionMarkers
{
public:
    enum EKind : int32 { KIND_STYLE = 0, KIND_OBJECT = 1 };

    struct SItem
    {
        int32 m_Kind = KIND_STYLE;
        CRenderParameters m_Parameters;
        // The layer's game time when the item became current.
        int32 m_Time = 0;
        uint32 m_Key = 0;
        // A style: an integer, a float, three integers. An object: the
        // integer (its radius in world fixed point) and the radius as a float.
        uint32 m_Words[5] = {0, 0, 0, 0, 0};
        uint8 m_Flag = 0;
    };
    // Four corners x, z (world units), then four words passed through.
    struct SQuadrilateral
    {
        float m_Corners[8];
        uint32 m_Words[4];
    };
    static_assert(sizeof(SQuadrilateral) == 48, "the border renderer reads 48-byte quadrilaterals");
    struct STileRectangle
    {
        int32 m_TileX;
        int32 m_TileZ;
        // Set when the position is not the tile's centre.
        int32 m_OffCentreX;
        int32 m_OffCentreZ;
        uint32 m_Words[6];
    };
    static_assert(sizeof(STileRectangle) == 40, "the border renderer reads 40-byte tile rectangles");
    struct SStyle
    {
        int32 m_RenderID = 0;
        uint32 m_Words[5] = {0, 0, 0, 0, 0};
    };
    // The border lines' look from the balancing data; widths in world fixed point.
    struct SSettings
    {
        int64 m_RectLineWidth = 0;
        CZQString m_RectTexture;
        bool m_RectLit = false;
        int64 m_CircleLineWidth = 0;
        CZQString m_CircleTexture;
        bool m_CircleLit = false;
    };

    explicit CALSelectionMarkers(CALImplementation* layer);
    ~CALSelectionMarkers();
    CALSelectionMarkers(const CALSelectionMarkers&) = delete;
    CALSelectionMarkers& operator=(const CALSelectionMarkers&) = delete;
    CALImplementation* GetLayer() const { return m_Layer; }

    // The game side (object manager) hands the balancing data's settings over.
    void SetSettings(const SSettings& settings) { m_Settings = settings; }

    // Game thread.
    void AddStyle(uint32 key, int32 a, float b, int32 c, int32 d, int32 e);
    // Whether a style of the key was added since the last reset (game thread).
    bool HasStyle(uint32 key) const { return m_GameStyleKeys.count(key) != 0; }
    // Queued only for a key whose style was added; radius in world fixed point.
    void AddObject(uint32 key, const CRenderParameters& parameters, int32 radius, bool flag);
    void AddQuadrilateral(const CFixedVector2 (&corners)[4], const uint32 (&words)[4]);
    void SetTileRectangle(int32 index, const CFixedVector2& position, const uint32 (&words)[6]);
    void ClearTileRectangles();

    // Main thread, while the game thread waits.
    void CopyTileRectangles();
    void SwapQueues();
    void ApplyQueuedCommands();
    // Every style's border object goes; everything queued is dropped. Runs
    // where the game job is stopped.
    void Reset();

    const std::vector<SItem>& GetQueuedItems() const { return m_Items[kBack]; }
    const std::vector<SItem>& GetCurrentItems() const { return m_Items[kFront]; }
    const std::vector<SQuadrilateral>& GetQueuedQuadrilaterals() const { return m_Quadrilaterals[kBack]; }
    const std::vector<STileRectangle>& GetQueuedTileRectangles() const { return m_TileRectangles[kBack]; }
    const std::map<uint32, SStyle>& GetStyles() const { return m_Styles; }

private:
    static constexpr int kBack = 0;
    static constexpr int kFront = 1;

    void WriteSettings(CMessageQueue* queue);

    CALImplementation* m_Layer;
    const float m_CircleWidth = 0.1f;
    std::vector<SItem> m_Items[2];
    std::vector<SQuadrilateral> m_Quadrilaterals[2];
    // Only the apply step touches the styles; the game thread tests its own
    // set of keys, so the two threads never share the map.
    std::map<uint32, SStyle> m_Styles;
    std::set<uint32> m_GameStyleKeys;
    bool m_StylesChanged = false;
    bool m_SettingsSent = false;
    std::vector<STileRectangle> m_TileRectangles[2];
    SSettings m_Settings;
};
