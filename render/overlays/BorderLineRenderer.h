#pragma once
// The border line renderer, renderer 23 of the render engine: it draws, as
// volume lines on the terrain, the border line objects listed each frame
// (their builds run as jobs queued in the frame preparation), and the
// quads, rings and tile-grid circles of the current scene, in the two line
// styles (rect for quads, circle for objects and rings).

#include "platform/PlatformTypes.h"
#include "render/overlays/BorderLineObject.h"
#include "render/renderers/Renderer.h"

#include <string>
#include <vector>

class CTexture;
struct VOLUMELINE_DESC;

struct BORDERLINE_STYLE
{
    float m_WidthFactor = 1.0f;
    std::string m_TextureName;
    uint8 m_Lit = 1;
    CTexture* m_Texture = nullptr;
};

struct BORDERLINE_QUAD
{
    float m_Corners[4][2];
    float m_Colour[4];
};
static_assert(sizeof(BORDERLINE_QUAD) == 48, "border line quad layout");

struct BORDERLINE_GRIDCIRCLE
{
    int32 m_X;
    int32 m_Z;
    // Half-tile shifts, 0 or 1.
    int32 m_ShiftX;
    int32 m_ShiftZ;
    uint32 m_Radius;
    float m_Colour[4];
    float m_Width;
};
static_assert(sizeof(BORDERLINE_GRIDCIRCLE) == 40, "border line grid circle layout");

struct BORDERLINE_RING
{
    float m_X;
    float m_Z;
    float m_Radius;
    float m_Colour[4];
};
static_assert(sizeof(BORDERLINE_RING) == 28, "border line ring layout");

class CBorderLineRenderer : public CRenderer
{
public:
    // Walking and mirroring a grid circle is linear in its radius; the
    // payload's 32-bit radius could stall the frame.
    static constexpr uint32 kMaxGridCircleRadius = 1024;

    ~CBorderLineRenderer() override;

    // The job queue; 1.
    int32 Init() override;
    // The queue goes unless it is the engine's own; both textures go; 1.
    int32 Release() override;
    // The begin of a scene: every list is emptied.
    void NewFrame() override;
    void BeginScene() { NewFrame(); }
    // The first preparation step: the listed dirty objects' builds are queued.
    void BeginFrame() override;
    void StartJobs() { BeginFrame(); }
    // The second: the grid circles are built and handed to the volume-line renderer.
    void PrepareObjects() override;
    void PrepareGridCircles() { PrepareObjects(); }
    // Only in passes with bit 0.
    void Render() override;

    void SetLineStyles(float rectWidth, const char* rectTexture, uint8 rectLit, float circleWidth,
                       const char* circleTexture, uint8 circleLit);
    void AddQuad(const BORDERLINE_QUAD& quad) { m_Quads.push_back(quad); }
    void AddGridCircle(const BORDERLINE_GRIDCIRCLE& circle) { m_GridCircles.push_back(circle); }
    void AddRing(const BORDERLINE_RING& ring) { m_Rings.push_back(ring); }

    // Half the world size of a pixel at the point; 0.01 without a camera.
    float GetPixelSize(const float point[3]) const;
    // The style's factor times the pixel width at the point, at most 0.05.
    float GetLineWidth(const BORDERLINE_STYLE& style, const float point[3]) const;

    // The tile edges of a grid circle's outline, centred on (0, 0) before
    // placing: (x0, z0, x1, z1) each. Nothing for R of 1 or less or above the limit.
    static void BuildGridCircleEdges(const BORDERLINE_GRIDCIRCLE& circle, std::vector<float>& edges);
    // A ring's segments, closed on its first point, at height 0.
    static void BuildRingSegments(const BORDERLINE_RING& ring, std::vector<VOLUMELINE_SEGMENT>& segments);
    // A quad's sides cut into pieces of at most 0.5, at height 0.
    static void BuildQuadSegments(const BORDERLINE_QUAD& quad, std::vector<VOLUMELINE_SEGMENT>& segments);

    int32 GetJobQueue() const { return m_JobQueue; }
    const BORDERLINE_STYLE& GetRectStyle() const { return m_RectStyle; }
    const BORDERLINE_STYLE& GetCircleStyle() const { return m_CircleStyle; }
    const std::vector<BORDERLINE_QUAD>& GetQuads() const { return m_Quads; }
    const std::vector<BORDERLINE_GRIDCIRCLE>& GetGridCircles() const { return m_GridCircles; }
    const std::vector<BORDERLINE_RING>& GetRings() const { return m_Rings; }

private:
    // Once per frame, before any segment is read.
    void WaitForJobs();
    void DrawObjects();
    void DrawQuads();
    void DrawRings();
    // Colour, lighting and texture of the style, then the immediate draw
    // with the two light colours set to the item's colour around it.
    void Draw(VOLUMELINE_DESC& description, const BORDERLINE_STYLE& style, const float colour[4],
              const std::vector<VOLUMELINE_SEGMENT>& segments);
    void ReleaseTextures();
    // With terrain data the height there (0 below floor), else 0.
    float HeightAt(float x, float z, float floor) const;
    bool HasTerrain() const;

    int32 m_JobQueue = 0;
    uint8 m_JobsWaited = 1;
    BORDERLINE_STYLE m_RectStyle;
    BORDERLINE_STYLE m_CircleStyle;
    std::vector<BORDERLINE_QUAD> m_Quads;
    std::vector<BORDERLINE_GRIDCIRCLE> m_GridCircles;
    std::vector<BORDERLINE_RING> m_Rings;
    std::vector<VOLUMELINE_SEGMENT> m_Scratch;
    std::vector<float> m_EdgeScratch;
};
