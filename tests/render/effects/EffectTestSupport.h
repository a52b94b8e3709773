#pragma once
// The headless engine with the effect manager and renderer, the data set's
// shaders in its folder, and small effect files written by hand in the
// saver's form.

#include "render/effects/Effect.h"
#include "render/effects/EffectManager.h"
#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/effects/EffectRenderer.h"
#include "render/resources/Constant.h"
#include "tests/render/models/ModelsOnScreenSupport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace QuorTest
{
class EffectEngineFixture : public ModelScreenFixture
{
protected:
    CEffectManager* Effects() const { return dynamic_cast<CEffectManager*>(m_Engine->GetManager(MANAGER_EFFECT)); }
    CEffectRenderer* EffectRenderer() const
    {
        return dynamic_cast<CEffectRenderer*>(m_Engine->GetRenderer(RENDERER_EFFECT));
    }
    void SetTime(int32 total, int32 step = 0)
    {
        m_Engine->m_TotalTime = total;
        m_Engine->m_FrameTime = step;
    }
};

// The effect render objects a test makes go back to the manager at its end.
class EffectObjectsFixture : public EffectEngineFixture
{
protected:
    void TearDown() override
    {
        for (CEffectRenderObject* object : m_Objects)
            Effects()->ReleaseRenderObject(object);
        m_Objects.clear();
        EffectEngineFixture::TearDown();
    }
    std::vector<CEffectRenderObject*> m_Objects;
};

// One sub-effect element: its kind and the inner elements.
inline std::string SubEffect(size_t index, int32 type, const std::string& inner = "")
{
    char name[32];
    std::snprintf(name, sizeof(name), "Effect%zx", index);
    return std::string("<") + name + "><EffectType>" + std::to_string(type) + "</EffectType>" + inner + "</" +
           name + ">";
}

inline std::string Element(const std::string& name, const std::string& value)
{
    return "<" + name + ">" + value + "</" + name + ">";
}
} // namespace QuorTest
