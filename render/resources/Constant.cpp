#include "render/resources/Constant.h"

#include <algorithm>

int32 CConstant::Reset()
{
    m_Type = CT_NONE;
    m_Count = 0;
    m_Name.clear();
    m_ChangeCount = 0;
    m_Dirty = 0;
    m_Storage.clear();
    return 1;
}

void CConstant::Write(const float* data, int32 count, int32 floatsPerElement)
{
    ++m_ChangeCount;
    m_Dirty = 1;
    m_Count = std::max(count, 0);
    const size_t floats = static_cast<size_t>(m_Count) * static_cast<size_t>(floatsPerElement);
    m_Storage.assign(floats, 0.0f);
    if (data)
        std::copy(data, data + floats, m_Storage.begin());
}

void CConstant::SetVectors(const float* data, int32 count)
{
    Write(data, count, 4);
}

void CConstant::SetMatrices(const float* data, int32 count)
{
    Write(data, count, 16);
}

void CConstant::Setup(const char* name, int32 type, int32 count)
{
    Reset();
    m_Type = type;
    m_Name = name ? name : "";
    if (type == CT_VECTOR)
        SetVectors(nullptr, count);
    else if (type == CT_MATRIX)
        SetMatrices(nullptr, count);
}
