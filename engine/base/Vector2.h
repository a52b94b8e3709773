#pragma once
// Plain two-dimensional values of the interface code: a float pair and a
// float rectangle (left, top, right, bottom) with its centre. The GUI draws with them as SGUIPointF and SGUIRectF.

#include "platform/PlatformTypes.h"

struct CFloatVector2
{
    float m_X = 0.0f;
    float m_Y = 0.0f;
    bool operator==(const CFloatVector2&) const = default;
};

struct CFloatRect
{
    float m_Left = 0.0f;
    float m_Top = 0.0f;
    float m_Right = 0.0f;
    float m_Bottom = 0.0f;
    CFloatVector2 GetCenter() const { return {(m_Left + m_Right) * 0.5f, (m_Top + m_Bottom) * 0.5f}; }
    bool operator==(const CFloatRect&) const = default;
};
