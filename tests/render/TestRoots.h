#pragma once
// A configuration root that carries its own root data, for tests that set
// the bounds and flags an object reads from its configuration.

#include "render/config/ConfigNodes.h"
#include "render/config/RootConfig.h"

class CDataRoot : public CRootConfig
{
public:
    CDataRoot()
    {
        m_pData = &m_OwnData;
        // No file flags: the tests choose the render flags themselves.
        m_OwnData.m_RenderPropertyFlags = 0;
    }
    // The data goes before the base: the base must not look at it.
    ~CDataRoot() override { m_pData = nullptr; }

    CRootConfigData m_OwnData;
};
