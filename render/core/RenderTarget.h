#pragma once
// The back-end-neutral render target: an off-screen colour and depth pair
// (or a cube of six colour faces) that passes render into. The base keeps
// the description, the memory estimate and the activation every pass runs
// before it draws into a target; the back ends add the native surfaces.

#include "platform/PlatformTypes.h"
#include "render/device/Resource.h"

#include <string>

// Render format codes of the descriptions' format words.
enum : int32
{
    RF_UNKNOWN = 0,
    RF_D24S8 = 2,
    RF_R8G8B8A8 = 5,
    RF_R5G6B5 = 9,
};

struct RENDERTARGET_DESC
{
    // The texture manager's key; empty for pooled targets.
    std::string Name;
    int32 Width = 0;
    int32 Height = 0;
    // Device format indices; 0 = no surface of its own.
    int32 ColourFormat = 0;
    int32 DepthFormat = 0;
    // Bit 0 colour not owned, bit 1 no depth owned, bit 2 the frame's depth.
    uint32 Flags = 0;
    int32 Cube = 0;
};

class CRenderTarget : public CResource
{
public:
    ~CRenderTarget() override = default;
    int32 GetResourceType() override { return 1; }
    virtual int32 Create(const RENDERTARGET_DESC& description);
    virtual bool NeedsColourCopy();
    virtual bool SharesColour() { return (m_Desc.Flags & 1u) != 0; }
    virtual int32 ReleaseSurfaces() { return 1; }
    // Depth source: the target whose depth surface is used, or null.
    virtual int32 Bind(int32 index, CRenderTarget* depthSource, int32 face);
    virtual int32 Finish() { return 1; }
    virtual void OnFrameBegin() {}

    // Counts a render-target switch and sets the viewport to the whole target.
    int32 Activate();
    // Estimated bytes of the owned surfaces.
    int32 GetMemorySize() const;
    static void CopyDesc(const RENDERTARGET_DESC& from, RENDERTARGET_DESC& to) { to = from; }

    const RENDERTARGET_DESC& GetDesc() const { return m_Desc; }

    int32 BoundIndex = 0;

protected:
    RENDERTARGET_DESC m_Desc;
};
