#pragma once
// Framebuffers, built once per attachment set and kept until an attached
// object goes, and the operations that act on them: clears, blits, viewport,
// scissor, cull mode and readback. Coordinates are Direct3D's: memory row 0
// is the top of the picture and receives clip y = +1.

#include "platform/gfx/Texture.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace Platform::Gfx
{

struct SAttachment
{
    const CTexture* m_Texture = nullptr;
    const CRenderbuffer* m_Renderbuffer = nullptr;
    int32 m_Level = 0;
    // Cube face, array layer or 3D slice; -1 for a layered attachment.
    int32 m_Layer = 0;

    const CStorageObject* Object() const
    {
        return m_Texture ? static_cast<const CStorageObject*>(m_Texture) : m_Renderbuffer;
    }
};

constexpr int32 kMaxColourAttachments = 8;

struct SAttachmentSet
{
    SAttachment m_Colour[kMaxColourAttachments];
    SAttachment m_Depth;
};

class CFramebuffer
{
public:
    uint32 GetName() const { return m_Name; }
    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }
    int32 GetSamples() const { return m_Samples; }
    bool HasColour() const { return m_ColourCount > 0; }
    const SAttachmentSet& GetAttachments() const { return m_Set; }

private:
    friend class CFramebufferCache;
    uint32 m_Name = 0;
    int32 m_Width = 0;
    int32 m_Height = 0;
    int32 m_Samples = 0;
    int32 m_ColourCount = 0;
    SAttachmentSet m_Set;
};

class CFramebufferCache
{
public:
    explicit CFramebufferCache(CContext& context) : m_Context(context) {}
    ~CFramebufferCache();
    CFramebufferCache(const CFramebufferCache&) = delete;
    CFramebufferCache& operator=(const CFramebufferCache&) = delete;

    // The framebuffer of the set, built on first use. A set without colour
    // draws into no colour buffer. Null for an empty or incomplete set, with
    // the completeness status in status.
    CFramebuffer* Get(const SAttachmentSet& set, std::string* status = nullptr);
    // Drops every entry that has the object attached (its destruction).
    void Forget(uint64 objectId);
    size_t GetEntryCount() const { return m_Entries.size(); }

private:
    using Key = std::vector<std::tuple<uint64, int32, int32>>;
    CContext& m_Context;
    std::map<Key, std::unique_ptr<CFramebuffer>> m_Entries;
};

enum EClearFlags : uint32
{
    kClearColour = 1,
    kClearDepth = 2,
    kClearStencil = 4,
};

// Clears the whole framebuffer or a rectangle (top-left pixel coordinates).
// A UNORM target rounds the floats (0.5 stores 128); the Direct3D 9 front
// passes byte / 255 so the stored bytes are its packed ones.
bool Clear(CContext& context, const CFramebuffer& target, const SRect* rect, const float colour[4], float depth,
           uint32 stencil, uint32 which);

// Copies a rectangle of the colour between framebuffers; a multisampled source
// of equal size is resolved.
bool Blit(CContext& context, const CFramebuffer& source, const SRect& from, const CFramebuffer& destination,
          const SRect& to, bool linear);

// Where pixel centres lie: Direct3D 9 at integer coordinates, Direct3D 10 (and
// GL) at +0.5.
enum class EPixelCentres : uint8
{
    D3D9,
    D3D10,
};

void BindForDrawing(CContext& context, const CFramebuffer& target);
// The viewport in top-left pixel coordinates; Direct3D 9 centres move the
// geometry of the following draws half a pixel right and down.
void SetViewport(CContext& context, float x, float y, float width, float height, float minZ, float maxZ,
                 EPixelCentres centres);
// Viewport index of the viewport array (1 and above; 0 is SetViewport's),
// which a geometry stage picks per primitive; pixel centres at +0.5. False
// past the driver's viewport count.
bool SetViewportIndexed(CContext& context, uint32 index, float x, float y, float width, float height, float minZ,
                        float maxZ);
// A scissor rectangle in top-left pixel coordinates; null turns it off.
void SetScissor(CContext& context, const SRect* rect);

// Direct3D's cull modes, judged on the screen with y pointing down.
enum class ECullMode : uint8
{
    None,
    CW,
    CCW,
};
void SetCullMode(CContext& context, ECullMode mode);
// The depth test (less or equal, Direct3D's default) and depth writes.
void SetDepthState(CContext& context, bool test, bool write);

// Tightly packed bytes of a rectangle of the first colour attachment in the
// front's order (Direct3D 9: B, G, R, A; Direct3D 10: R, G, B, A), top row
// first; a multisampled source is resolved first. False for a rectangle
// outside the framebuffer or a framebuffer without colour.
bool ReadPixels(CContext& context, const CFramebuffer& source, const SRect& rect, EFront front,
                std::vector<uint8>& out);
// The same of a single-sample RGBA8 texture level.
bool ReadPixels(CContext& context, const CTexture& source, int32 level, const SRect& rect, EFront front,
                std::vector<uint8>& out);
// The picture the last present drew into the window, in the same order and
// top row first; false for a headless context or a rectangle outside the
// window's client area. It reads the window's back buffer after the swap:
// Mesa's software rasteriser swaps by copying and keeps it (it has no front
// buffer to read), other drivers need not, so this is for tests.
bool ReadWindowPixels(CContext& context, const SRect& rect, EFront front, std::vector<uint8>& out);

} // namespace Platform::Gfx
