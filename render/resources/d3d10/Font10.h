#pragma once
// The tenth version's simple font over the D3DX 10 font, which survives a
// device reset: nothing to do on loss.

#include "platform/d3d10/D3DX10.h"
#include "render/output/Font.h"

class C2DFont10 : public C2DFont
{
public:
    C2DFont10() = default;
    ~C2DFont10() override;

    // The D3DX font of the description with the characters 32 to 255
    // preloaded; 0 on any failure.
    int32 Create(const SFontDescription& description) override;
    int32 ReleaseFont() override;
    // 0 without a font or for an empty transformed rectangle; the shadow
    // first when the description asks for one.
    int32 DrawText(const WCHAR* text, const RECT& rect, uint32 colour, int32 screenSpace, float scaleX,
                   float scaleY) override;

    // An ARGB word as four floats of red, green, blue and alpha.
    static D3DXCOLOR ToColour(uint32 argb);

    ID3DX10Font* GetFont() const { return m_pFont; }

private:
    ID3DX10Font* m_pFont = nullptr;
};
