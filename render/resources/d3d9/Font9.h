#pragma once
// The Direct3D 9 form of the device's simple font, over the D3DX font. The
// D3DX font lives in the default pool: it hears of the device's loss and
// reset.

#include "platform/d3d9/D3DX9Font.h"
#include "render/output/Font.h"

class C2DFont9 : public C2DFont
{
public:
    C2DFont9() = default;
    ~C2DFont9() override;

    void OnLostDevice() override;
    void OnResetDevice() override;
    // The D3DX font of the description with the characters 32 to 255
    // preloaded; 0 on any failure.
    int32 Create(const SFontDescription& description) override;
    int32 ReleaseFont() override;
    // 0 without a font or for an empty transformed rectangle; the shadow
    // first when the description asks for one.
    int32 DrawText(const WCHAR* text, const RECT& rect, uint32 colour, int32 screenSpace, float scaleX,
                   float scaleY) override;

    ID3DXFont* GetFont() const { return m_pFont; }

private:
    ID3DXFont* m_pFont = nullptr;
};
