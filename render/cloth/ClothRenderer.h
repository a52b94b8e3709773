#pragma once
// The cloth renderer (renderer 5): the per-frame driver of every cloth. It
// chooses each cloth's level from the camera distance and a cost budget,
// asks the meshes for finer levels, hands wind, gravity, damage, transform
// and colliders to the simulations, steps them in jobs between frames,
// uploads their results and draws the triangle materials with the cloth
// shaders and the material named "line" as screen-sized volume lines.
//
// The steps started in frame n run on the workers while frame n draws the
// streams uploaded before; frame n + 1 waits for them at its start, before
// its nodes move the colliders the steps read, and again in its preparation
// before it touches any simulation.

#include "platform/PlatformTypes.h"
#include "render/device/RenderObject.h"
#include "render/renderers/CriterionRenderer.h"

#include <vector>

class CClothManager;
class CClothMeshData;
class CClothRenderObject;
class CClothSimulation;
class CShader;
class CTexture;

class CClothRenderer : public CCriterionRenderer<CLOTH_CRITERION>
{
public:
    static constexpr uint32 kPassMask = 0xFF07F;
    static constexpr uint32 kMaxStepMs = 66;
    static constexpr int32 kJobCost = 10000;
    static constexpr uint32 kLevelStepFrames = 8;
    static constexpr float kNearDistance = 35.0f;
    static constexpr float kOneOverRamp = 0.008695652f;

    ~CClothRenderer() override;

    int32 Init() override;
    int32 Release() override;
    // The sorting of a frame that drew nothing is done before its lists go,
    // and last frame's steps before the nodes move their colliders.
    void NewFrame() override;
    // Waits for last frame's steps, uploads them, lists and re-levels this
    // frame's simulations; a paused frame stops after the world matrices.
    void BeginFrame() override;
    // Starts this frame's steps.
    void EndPrepare() override;
    void Render() override;
    void RenderBatch(Batch& objects, const CLOTH_CRITERION& key) override;
    // -1 sorts; otherwise (count << 16) | first steps that run of simulations.
    void Execute(int32 value) override;

    // The simulation queue's steps are done; nothing without a scheduler.
    void WaitForSimulations();
    // The wanted level at a camera distance for a maximum level; the forced
    // level instead when it is not -1.
    static int32 WantedLevel(float distance, int32 maximum, int32 forced);
    // ClothIterationCount(Level) x the level's constraint count; 0 without mesh.
    static int32 SimulationCost(const CClothSimulation& simulation);
    // The jobs' arguments for the simulations' costs in list order.
    static std::vector<int32> SplitJobs(const std::vector<int32>& costs);
    // The technique for the pass bits, the shadow mode bits and the sidedness.
    static int32 SelectTechnique(uint32 passBits, uint32 shadowFlags, bool doubleSided);
    // The line width of a constant size on screen: lineSize x distance x
    // tan(fov / 2) / viewportHeight, at most lineSize x 0.015.
    static float LineWidth(float lineSize, float distance, float fieldOfView, uint32 viewportHeight);
    // Sets the simulation's wind and gravity for the object.
    void ComputeWind(CClothRenderObject& object);
    // Hands the segments to the volume-line renderer; 0 when they are missing.
    int32 DrawLines(CClothRenderObject* object, CClothSimulation* simulation, uint32 first, uint32 count);

    const std::vector<CClothSimulation*>& GetSimulations() const { return m_Simulations; }
    uint32 GetStepTime() const { return m_StepTime; }
    uint32 GetFrameCounter() const { return m_FrameCounter; }
    int32 GetSimulationQueue() const { return m_SimulationQueue; }
    int32 GetRippleConstant() const { return m_RippleConstant; }
    CTexture* GetFallbackTexture() const { return m_pFallbackTexture; }
    int32 GetCurrentTechnique() const { return m_CurrentTechnique; }

private:
    CClothManager* Manager() const;
    void StartSimulations();
    void ChooseLevels();
    void EndShader();
    void DrawTriangles(const CClothMeshData& level);

    std::vector<CClothSimulation*> m_Simulations;
    uint32 m_StepTime = 0;
    int32 m_RippleConstant = -1;
    CTexture* m_pFallbackTexture = nullptr;
    int32 m_SimulationQueue = 0;
    uint32 m_FrameCounter = 0;
    uint8 m_SimulationsPending = 0;
    CShader* m_pCurrentShader = nullptr;
    int32 m_CurrentTechnique = 0;
    int32 m_PassCount = 0;
    CClothSimulation* m_pLastSimulation = nullptr;
    uint8 m_TangentStreamBound = 0;
    const void* m_pLastMesh = nullptr;
    CLightBoost m_LightBoost;
};
