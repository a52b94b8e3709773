#pragma once
// The lightning bolt generator: a small stochastic bracketed L-system
// derived and interpreted in one pass by a turtle in a vertical plane turned
// towards the camera. A bolt is a tree of pooled points whose root is its
// top; every point gets a weight the flash draws as the line width.

#include "engine/base/ZQString.h"
#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"

#include <deque>
#include <utility>
#include <vector>

class CRenderEngine;

struct LS_POINT
{
    float position[3] = {0.0f, 0.0f, 0.0f};
    float weight = 0.0f;
    std::vector<LS_POINT*> children;
    LS_POINT* parent = nullptr;
};

struct LS_VARIABLE
{
    int32 symbol = 0;
    std::vector<std::pair<float, CZQString>> productions;
};

class CLightningSystem
{
public:
    static constexpr int32 kMaxDepth = 8;

    explicit CLightningSystem(CRenderEngine* engine);
    ~CLightningSystem();
    CLightningSystem(const CLightningSystem&) = delete;
    CLightningSystem& operator=(const CLightningSystem&) = delete;

    // Null when the symbol already has a variable.
    LS_VARIABLE* AddVariable(int32 symbol);
    void AddProduction(LS_VARIABLE* variable, const char* text, float probability);
    // One bolt from the start; the caller owns it until ReleaseBolt. Null
    // when no point was emitted.
    LS_POINT* GenerateBolt(const float start[3]);
    // Children before their parent; null is ignored.
    void ReleaseBolt(LS_POINT* root);

    // The last draw covered by no production gives null.
    const CZQString* ChooseProduction(const LS_VARIABLE* variable);
    // The weights and parents of the tree, with an explicit stack.
    void ComputeBoltWeights(LS_POINT* root);

    uint32 GetFreePoints() const { return m_Points.GetFreeCount(); }
    size_t GetStateStackSize() const { return m_StateStack.size(); }
    float GetWeightScale() const { return m_WeightScale; }
    const float* GetAxisU() const { return m_AxisU; }

private:
    struct STurtle
    {
        float position[3] = {0.0f, 0.0f, 0.0f};
        float heading[3] = {0.0f, -1.0f, 0.0f};
        float turnSign = 1.0f;
        LS_POINT* lastPoint = nullptr;
    };

    void ResetTurtle();
    void InterpretProduction(const CZQString* text, int32 depth);
    LS_POINT* NewPoint();

    CRenderEngine* m_pEngine = nullptr;
    CFreeingObjectPool<LS_POINT> m_Points {128};
    CFreeingObjectPool<LS_VARIABLE> m_Variables {128};
    LS_VARIABLE* m_Rules[256] = {};
    LS_POINT* m_pRoot = nullptr;
    float m_WeightScale = 1.0f;
    CZQString m_Axiom;
    float m_AxisU[3] = {1.0f, 0.0f, 0.0f};
    float m_AxisV[3] = {0.0f, 1.0f, 0.0f};
    STurtle m_Turtle;
    std::deque<STurtle> m_StateStack;
};
