#pragma once
// The street renderer (renderer 11): the street meshes the street manager
// builds, drawn from the batches the game interface hands it each frame, and
// the highlight lines of planned streets. It owns no geometry.

#include "render/renderers/Renderer.h"

#include <vector>

class CIndexBuffer;
class CStreetManager;
class CVertexBuffer;

// One draw of a street batch: a material of the street manager's table and
// a range of the index buffer.
struct SStreetDrawRange
{
    int32 Material = -1;
    int32 FirstIndex = 0;
    int32 IndexCount = 0;
};
static_assert(sizeof(SStreetDrawRange) == 12, "a draw range is three 32-bit fields");

// A street batch, owned by the game interface; its vertex buffer's size and
// stride give the vertex count.
struct SStreetBatch
{
    CVertexBuffer* VertexBuffer = nullptr;
    // The highlight technique's second stream; may be null.
    CVertexBuffer* SecondStream = nullptr;
    CIndexBuffer* IndexBuffer = nullptr;
    std::vector<SStreetDrawRange> Ranges;
};

class CStreetRenderer : public CRenderer
{
public:
    // The shared texture slots of a material's four textures, by name.
    static constexpr const char* kMaterialTextures[4] = {"cTexture0", "cTexture2", "cTexture3", "cTexture4"};
    static constexpr const char* kBlendTexture = "cTexture1";
    // A highlight line vertex.
    static constexpr int32 kHighlightStride = 48;

    // Takes the engine's street manager; 1.
    int32 Init() override;
    // The object list and the batches go at the begin of every scene.
    void NewFrame() override;
    void Render() override;

    // This frame's street batches (not owned); null for none.
    void SetBatches(const std::vector<SStreetBatch>* batches) { m_pBatches = batches; }
    const std::vector<SStreetBatch>* GetBatches() const { return m_pBatches; }

    // The street cells the scene grid found visible this frame; the game
    // interface turns the built ones into this frame's batches.
    void SetVisibleStreetObjects(const std::vector<void*>& objects) { m_VisibleStreetObjects = objects; }
    const std::vector<void*>& GetVisibleStreetObjects() const { return m_VisibleStreetObjects; }

private:
    void DrawStreets();
    void DrawHighlightLines();

    CStreetManager* m_pStreetManager = nullptr;
    const std::vector<SStreetBatch>* m_pBatches = nullptr;
    std::vector<void*> m_VisibleStreetObjects;
};
