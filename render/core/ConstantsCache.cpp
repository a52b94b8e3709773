#include "render/core/ConstantsCache.h"

#include "render/resources/Constant.h"

#include <cstring>

CConstantsCache::~CConstantsCache()
{
    CConstantsCache::Release();
}

int32 CConstantsCache::Init()
{
    Release();
    m_Constants.assign(kFixedConstantCount, nullptr);
    static const struct
    {
        int32 m_Index;
        const char* m_Name;
    } kFixed[] = {
        {kConstantTimer, "cTimer"},
        {kConstantViewPort, "cVecViewPort"},
        {kConstantTexelOffset, "cTexelOffset"},
    };
    for (const auto& fixed : kFixed) {
        CConstant* constant = CreateConstant();
        if (!constant)
            return 0;
        constant->Setup(fixed.m_Name, CT_VECTOR, 1);
        m_Constants[static_cast<size_t>(fixed.m_Index)] = constant;
    }
    return 1;
}

int32 CConstantsCache::Release()
{
    for (CConstant* constant : m_Constants)
        delete constant;
    m_Constants.clear();
    return 1;
}

CConstant* CConstantsCache::GetConstant(int32 index) const
{
    if (index < 0 || index >= static_cast<int32>(m_Constants.size()))
        return nullptr;
    return m_Constants[static_cast<size_t>(index)];
}

int32 CConstantsCache::FindConstant(const char* name) const
{
    for (size_t i = 0; i < m_Constants.size(); ++i) {
        if (m_Constants[i] && name && m_Constants[i]->m_Name == name)
            return static_cast<int32>(i);
    }
    return -1;
}
