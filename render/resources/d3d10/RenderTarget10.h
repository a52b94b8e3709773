#pragma once
// The tenth version's render target: a colour texture with its render-target
// and shader views (six face views for a cube) and a depth texture with its
// depth and depth shader views, or views borrowed from the frame: the back
// buffer (flag 1), the frame's depth for shaders to read (flag 2, a resolved
// R32_FLOAT copy while the back buffer is multisampled) and the frame's depth
// buffer (flag 4). Borrowed views are looked up again before the first use
// after Create or Invalidate, so a target follows the frame through resizes
// and multisampling changes without being made again.

#include "platform/d3d10/D3D10.h"
#include "render/core/RenderTarget.h"

#include <vector>

class CDirect3D10;

class CRenderTarget10 : public CRenderTarget
{
public:
    static constexpr uint32 kFlagBackBuffer = 1;
    static constexpr uint32 kFlagDepthView = 2;
    static constexpr uint32 kFlagFrameDepth = 4;
    static constexpr int32 kFormat32F = 11;
    static constexpr int32 kFormatR24X8 = 18;
    static constexpr int32 kFormatNull = 16;
    static constexpr int32 kFormatNullMap = 17;
    static constexpr uint32 kCubeFaces = 6;

    // The views of the frame a target borrows from.
    struct FrameViews
    {
        ID3D10RenderTargetView* m_Colour = nullptr;
        ID3D10ShaderResourceView* m_ColourShader = nullptr;
        ID3D10Texture2D* m_DepthTexture = nullptr;
        ID3D10DepthStencilView* m_Depth = nullptr;
        ID3D10ShaderResourceView* m_DepthShader = nullptr;
    };

    CRenderTarget10() = default;
    ~CRenderTarget10() override;

    // Targets that borrow from the frame drop the views at a loss and take
    // them again at the reset.
    void OnLostDevice() override;
    void OnResetDevice() override;
    // The colour shader view (resolved first), or the depth shader view for
    // the colourless formats and targets without a colour view.
    void* GetNativeResource() override;
    int32 Create(const RENDERTARGET_DESC& description) override;
    // Every texture and view, owned or borrowed; 1.
    int32 ReleaseSurfaces() override;
    // Puts the face's view (the first of a 2D target) with the depth
    // source's depth view, or its own, at the slot of the device's target
    // stack; a cube face above 5 binds nothing. 1.
    int32 Bind(int32 index, CRenderTarget* depthSource, int32 face) override;
    // Pops the device's top target set after a bind at slot 0 that pushed
    // one; 1.
    int32 Finish() override;
    // The borrowed views are looked up again at the next use.
    void Invalidate() { m_Synchronised = false; }

    // Looks the borrowed views up unless that was done since the last
    // Create or Invalidate.
    void Synchronise();
    // A depth-view target's multisampled depth copied into its R32_FLOAT
    // texture.
    void Resolve();

    // The accessors synchronise first.
    ID3D10RenderTargetView* GetRenderTargetView(uint32 face = 0);
    ID3D10ShaderResourceView* GetColourShaderView();
    ID3D10Texture2D* GetColourTexture();
    ID3D10Texture2D* GetDepthTexture();
    ID3D10DepthStencilView* GetDepthView();
    ID3D10ShaderResourceView* GetDepthShaderView();
    ID3D10Texture2D* GetResolveSource()
    {
        Synchronise();
        return m_pResolveSource;
    }
    ID3D10DepthStencilView* GetActiveDepthView() const { return m_pActiveDepthView; }
    size_t GetViewCount() const { return m_Views.size(); }

private:
    CDirect3D10* GetDevice10() const;
    ID3D10Device* GetNative() const;
    // The engine's main target when it is another tenth-version target.
    CRenderTarget10* GetMainTarget() const;
    FrameViews GetFrameViews() const;
    // The size of the engine's main target, else of the back buffer.
    void GetFrameSize(uint32& width, uint32& height) const;
    int32 CreateColour(ID3D10Device* native, D3D10_TEXTURE2D_DESC desc);
    int32 CreateDepth(ID3D10Device* native, D3D10_TEXTURE2D_DESC desc);
    void SynchroniseDepthView(const FrameViews& frame);

    ID3D10Texture2D* m_pColourTexture = nullptr;
    ID3D10Texture2D* m_pResolveSource = nullptr;
    std::vector<ID3D10RenderTargetView*> m_Views;
    ID3D10ShaderResourceView* m_pColourShaderView = nullptr;
    ID3D10Texture2D* m_pDepthTexture = nullptr;
    ID3D10DepthStencilView* m_pDepthView = nullptr;
    ID3D10ShaderResourceView* m_pDepthShaderView = nullptr;
    ID3D10DepthStencilView* m_pActiveDepthView = nullptr;
    bool m_Synchronised = false;
    // The last bind at slot 0 pushed a target set that Finish pops.
    bool m_PushedSet = false;
};
