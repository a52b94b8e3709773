#pragma once
// The border-line renderer (style, circles), one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; it keeps the style and the three item lists. Loading the two
// textures through the texture manager and drawing come with the issue
// "Border lines and terrain splines".

#include "platform/PlatformTypes.h"
#include "render/renderers/Renderer.h"

#include <string>
#include <vector>

class CBorderLineRenderer : public CRenderer
{
public:
    void SetStyle(float a, const char* texture1, uint8 b, float c, const char* texture2, uint8 d)
    {
        m_A = a;
        m_B = b;
        m_C = c;
        m_D = d;
        m_Textures[0].clear();
        m_Textures[1].clear();
        if (texture1 && *texture1)
            m_Textures[0] = texture1;
        if (texture2 && *texture2)
            m_Textures[1] = texture2;
    }

    float m_A = 0.0f;
    uint8 m_B = 0;
    float m_C = 0.0f;
    uint8 m_D = 0;
    std::string m_Textures[2];
    std::vector<uint8> m_Items[3];
};
