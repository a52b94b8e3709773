/*
 * Turns sets of attachments into cached GL framebuffers, and clears, copies, draws to and reads
 * back through them. Drawing and reading functions take the context for the calling thread first
 * and do nothing when another thread holds it. Clears, blits, culling and depth settings change GL
 * state behind the context's record of the applied render state, so they drop that record. Reading
 * a texture goes through a cached framebuffer, and reading a multisampled one first resolves it
 * into a temporary texture.
 */
#include "platform/gfx/Framebuffer.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/GLFunctions.h"
#include "platform/gfx/TestHooks.h"

#include <algorithm>
#include <cstdio>

namespace Platform::Gfx
{

namespace
{

// The position is compared with target size minus rectangle size, because adding position and size
// could overflow for huge values. In a target 100 wide, a rectangle 30 wide may start at 0 to 70.
// Empty rectangles are refused.
bool InsideTarget(const SRect& rect, int32 width, int32 height)
{
    return rect.m_X >= 0 && rect.m_Y >= 0 && rect.m_Width >= 1 && rect.m_Height >= 1 &&
           rect.m_X <= width - rect.m_Width && rect.m_Y <= height - rect.m_Height;
}

// A renderbuffer takes precedence over a texture. The caller makes sure that one of the two is
// set.
void Attach(const SGLFunctions& gl, GLuint framebuffer, GLenum point, const SAttachment& attachment)
{
    if (attachment.m_Renderbuffer) {
        gl.NamedFramebufferRenderbuffer(framebuffer, point, GL_RENDERBUFFER, attachment.m_Renderbuffer->GetName());
        return;
    }
    const CTexture& texture = *attachment.m_Texture;
    bool layered = texture.GetKind() == ETextureKind::Cube || texture.GetKind() == ETextureKind::Tex2DArray ||
                   texture.GetKind() == ETextureKind::Tex3D;
    // A negative layer on a cube, array or 3D texture attaches the whole level, so that a geometry
    // shader can choose the layer. For a cube the layer number is the face.
    if (layered && attachment.m_Layer >= 0)
        gl.NamedFramebufferTextureLayer(framebuffer, point, texture.GetName(), attachment.m_Level, attachment.m_Layer);
    else
        gl.NamedFramebufferTexture(framebuffer, point, texture.GetName(), attachment.m_Level);
}

// A temporary single-sample copy of a multisampled framebuffer's colour.
struct SResolved
{
    std::unique_ptr<CTexture> m_Texture;
    // Owned by the context's framebuffer cache. It draws into m_Texture, so it is of use only
    // while that texture lives.
    CFramebuffer* m_Framebuffer = nullptr;
};

// Copies colour slot 0, which must be filled, into a new texture of the same format and size. The
// whole surface is resolved rather than a part, so the caller's rectangle applies to the copy
// unchanged.
bool Resolve(CContext& context, const CFramebuffer& source, SResolved& out)
{
    const CStorageObject* colour = source.GetAttachments().m_Colour[0].Object();
    out.m_Texture = CTexture::Create(context, ETextureKind::Tex2D, colour->GetFormatIndex(), colour->GetFront(),
                                     source.GetWidth(), source.GetHeight(), 1, 1);
    if (!out.m_Texture)
        return false;
    SAttachmentSet set;
    set.m_Colour[0].m_Texture = out.m_Texture.get();
    out.m_Framebuffer = context.Framebuffers().Get(set);
    SRect whole{0, 0, source.GetWidth(), source.GetHeight()};
    return out.m_Framebuffer && Blit(context, source, whole, *out.m_Framebuffer, whole, false);
}

} // namespace

// GL names can be deleted only where the context is held. The context's destructor therefore takes
// the context before it destroys this cache.
CFramebufferCache::~CFramebufferCache()
{
    if (m_Context.IsOwnedByThisThread()) {
        for (auto& entry : m_Entries)
            m_Context.GL().DeleteFramebuffers(1, &entry.second->m_Name);
    }
}

// The cache owns the result, which stays valid until Forget is called for one of its attachments
// or the cache is destroyed. Null means a foreign thread, an empty set or an incomplete
// framebuffer; status gets a text for the last two.
CFramebuffer* CFramebufferCache::Get(const SAttachmentSet& set, std::string* status)
{
    if (!m_Context.CheckOwner())
        return nullptr;
    Key key;
    const CStorageObject* first = nullptr;
    int32 colourCount = 0;
    // The extra last step handles the depth slot. Each slot adds its object id, level and layer in
    // order, so the same texture in slot 0 and in slot 1 makes two different keys.
    for (int32 i = 0; i <= kMaxColourAttachments; ++i) {
        const SAttachment& attachment = i < kMaxColourAttachments ? set.m_Colour[i] : set.m_Depth;
        const CStorageObject* object = attachment.Object();
        key.emplace_back(object ? object->GetId() : 0, attachment.m_Level, attachment.m_Layer);
        if (object && !first)
            first = object;
        if (object && i < kMaxColourAttachments)
            ++colourCount;
    }
    if (!first) {
        if (status)
            *status = "no attachment";
        return nullptr;
    }
    auto found = m_Entries.find(key);
    if (found != m_Entries.end())
        return found->second.get();

    const SGLFunctions& gl = m_Context.GL();
    auto framebuffer = std::make_unique<CFramebuffer>();
    framebuffer->m_Set = set;
    framebuffer->m_ColourCount = colourCount;
    // Size and sample count come from the first filled colour slot, or from depth when there is
    // none. The empty set was turned away above, so depth is filled in that case.
    const SAttachment* sized = nullptr;
    for (const SAttachment& attachment : set.m_Colour)
        if (!sized && attachment.Object())
            sized = &attachment;
    if (!sized)
        sized = &set.m_Depth;
    if (sized->m_Texture) {
        framebuffer->m_Width = sized->m_Texture->GetLevelWidth(sized->m_Level);
        framebuffer->m_Height = sized->m_Texture->GetLevelHeight(sized->m_Level);
    } else {
        framebuffer->m_Width = sized->m_Renderbuffer->GetWidth();
        framebuffer->m_Height = sized->m_Renderbuffer->GetHeight();
    }
    framebuffer->m_Samples = sized->Object()->GetSamples();
    gl.CreateFramebuffers(1, &framebuffer->m_Name);
    // The list keeps slot positions: with slots 0 and 2 filled it reads attachment 0, none,
    // attachment 2, and shader output 2 still lands in slot 2. Clear relies on this when it uses
    // the slot number as the draw buffer number.
    GLenum drawBuffers[kMaxColourAttachments];
    for (int32 i = 0; i < kMaxColourAttachments; ++i) {
        drawBuffers[i] = GL_NONE;
        if (set.m_Colour[i].Object()) {
            Attach(gl, framebuffer->m_Name, GL_COLOR_ATTACHMENT0 + i, set.m_Colour[i]);
            drawBuffers[i] = GL_COLOR_ATTACHMENT0 + i;
        }
    }
    if (const CStorageObject* depth = set.m_Depth.Object())
        Attach(gl, framebuffer->m_Name, depth->GetFormat().m_Stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
               set.m_Depth);
    gl.NamedFramebufferDrawBuffers(framebuffer->m_Name, kMaxColourAttachments, drawBuffers);
    // Blits and readbacks take their pixels from the read buffer, hence from slot 0. A depth-only
    // framebuffer has no colour to read and names none.
    gl.NamedFramebufferReadBuffer(framebuffer->m_Name, colourCount ? GL_COLOR_ATTACHMENT0 : GL_NONE);
    GLenum complete = gl.CheckNamedFramebufferStatus(framebuffer->m_Name, GL_FRAMEBUFFER);
    // A failed combination isn't cached, so asking for it again builds and checks it anew.
    if (complete != GL_FRAMEBUFFER_COMPLETE) {
        if (status) {
            char text[64];
            std::snprintf(text, sizeof(text), "framebuffer incomplete (status 0x%04X)", complete);
            *status = text;
        }
        gl.DeleteFramebuffers(1, &framebuffer->m_Name);
        return nullptr;
    }
    // Taken before the move empties the unique_ptr. The object stays at its heap address, so later
    // insertions in the map don't disturb the pointer.
    CFramebuffer* made = framebuffer.get();
    m_Entries.emplace(std::move(key), std::move(framebuffer));
    return made;
}

// Drops every cached framebuffer that has the object in any slot, colour or depth, so that no
// later lookup returns one attached to it. The key holds the ids, so the attachments themselves
// aren't touched.
void CFramebufferCache::Forget(uint64 objectId)
{
    bool canDelete = m_Context.IsOwnedByThisThread();
    for (auto it = m_Entries.begin(); it != m_Entries.end();) {
        bool attached = false;
        for (const auto& part : it->first)
            attached = attached || std::get<0>(part) == objectId;
        if (!attached) {
            ++it;
            continue;
        }
        if (canDelete)
            m_Context.GL().DeleteFramebuffers(1, &it->second->m_Name);
        // erase returns the next entry, which is why the iterator advances by hand only for
        // entries that stay.
        it = m_Entries.erase(it);
    }
}

// A null rect clears the whole target; one that reaches outside fails before any GL state changes.
// Bits in which that the target has no attachment for are skipped, and the call still succeeds.
bool Clear(CContext& context, const CFramebuffer& target, const SRect* rect, const float colour[4], float depth,
           uint32 stencil, uint32 which)
{
    if (!context.CheckOwner())
        return false;
    if (rect && !InsideTarget(*rect, target.GetWidth(), target.GetHeight()))
        return false;
    const SGLFunctions& gl = context.GL();
    GetCounters().m_Clears++;
    // The masks set below may differ from the recorded render state. Without the record
    // IsRenderStateApplied answers false, so a state can't be taken for applied when it no longer
    // is.
    context.InvalidateRenderState();
    // Clears obey the scissor and the write masks: both are set for the clear
    // and left as a later draw sets them.
    if (rect) {
        gl.Enable(GL_SCISSOR_TEST);
        gl.Scissor(rect->m_X, rect->m_Y, rect->m_Width, rect->m_Height);
    } else {
        gl.Disable(GL_SCISSOR_TEST);
    }
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    gl.StencilMask(0xFF);
    const SAttachmentSet& set = target.GetAttachments();
    if (which & kClearColour) {
        for (int32 i = 0; i < kMaxColourAttachments; ++i)
            if (set.m_Colour[i].Object())
                gl.ClearNamedFramebufferfv(target.GetName(), GL_COLOR, i, colour);
    }
    if (const CStorageObject* depthObject = set.m_Depth.Object()) {
        // A stencil request on a depth format without stencil is ignored.
        bool hasStencil = depthObject->GetFormat().m_Stencil;
        bool clearDepth = (which & kClearDepth) != 0;
        bool clearStencil = hasStencil && (which & kClearStencil) != 0;
        if (clearDepth && clearStencil)
            gl.ClearNamedFramebufferfi(target.GetName(), GL_DEPTH_STENCIL, 0, depth, GLint(stencil));
        else if (clearDepth)
            gl.ClearNamedFramebufferfv(target.GetName(), GL_DEPTH, 0, &depth);
        else if (clearStencil) {
            GLint value = GLint(stencil);
            context.GL().ClearNamedFramebufferfi(target.GetName(), GL_DEPTH_STENCIL, 0, depth, value);
        }
    }
    // A scissor set before a clear doesn't survive it, so a draw that needs one must call
    // SetScissor afterwards. Blit turns it off as well.
    gl.Disable(GL_SCISSOR_TEST);
    return true;
}

// Copies the source's read buffer into the destination's draw buffers. Single-sample copies may
// stretch, with linear filtering on request; a multisampled source is always copied with nearest.
bool Blit(CContext& context, const CFramebuffer& source, const SRect& from, const CFramebuffer& destination,
          const SRect& to, bool linear)
{
    if (!context.CheckOwner() || !source.HasColour() || !destination.HasColour())
        return false;
    if (!InsideTarget(from, source.GetWidth(), source.GetHeight()) ||
        !InsideTarget(to, destination.GetWidth(), destination.GetHeight()))
        return false;
    // GL resolves only between rectangles of one size.
    if (source.GetSamples() > 0 && (from.m_Width != to.m_Width || from.m_Height != to.m_Height))
        return false;
    const SGLFunctions& gl = context.GL();
    GetCounters().m_Blits++;
    context.InvalidateRenderState();
    // GL applies the scissor to blits too, so one left by an earlier draw would cut the copy.
    gl.Disable(GL_SCISSOR_TEST);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // GL wants two corners, the second exclusive, not a size: x 10 with width 20 becomes 10 and
    // 30.
    gl.BlitNamedFramebuffer(source.GetName(), destination.GetName(), from.m_X, from.m_Y, from.m_X + from.m_Width,
                            from.m_Y + from.m_Height, to.m_X, to.m_Y, to.m_X + to.m_Width, to.m_Y + to.m_Height,
                            GL_COLOR_BUFFER_BIT, linear && source.GetSamples() == 0 ? GL_LINEAR : GL_NEAREST);
    return true;
}

// Changes the draw binding alone and leaves the read binding as it is. When another thread holds
// the context, the previous target stays bound.
void BindForDrawing(CContext& context, const CFramebuffer& target)
{
    if (context.CheckOwner())
        context.GL().BindFramebuffer(GL_DRAW_FRAMEBUFFER, target.GetName());
}

// The shift is only stored here; draws pass it to their program. Clip space is 2 units wide, so
// for a width of 200 the shift 1/200 moves 0.5 pixel right. With a height of 100 and a subpixel
// step of 1/16, y moves by -0.875/100, which is 0.4375 pixel down, one step short of half. An
// empty viewport gets no shift, which also avoids dividing by zero.
void SetViewport(CContext& context, float x, float y, float width, float height, float minZ, float maxZ,
                 EPixelCentres centres)
{
    if (!context.CheckOwner())
        return;
    // Direct3D 9 centres pixels on integer coordinates: the geometry moves
    // half a pixel right and down so that they lie where GL samples. The
    // viewport itself stays, so clipping still cuts at the target's edges.
    // GL's rasteriser gives a centre on an edge by its own lower-left rule,
    // and in its window coordinates memory row 0 is the bottom, so it takes
    // centres on bottom edges where Direct3D takes those on top edges:
    // moving down by one subpixel step less than half a pixel puts a centre
    // of a top edge just inside and one of a bottom edge just outside.
    if (centres == EPixelCentres::D3D9 && width > 0 && height > 0)
        context.SetPixelShift(1.0f / width, -(1.0f - 2.0f * context.GetSubpixelStep()) / height);
    else
        context.SetPixelShift(0, 0);
    context.GL().ViewportIndexedf(0, x, y, width, height);
    // DepthRange sets the range of all viewports, not just viewport 0, so ranges given through
    // SetViewportIndexed have to be set after this call.
    context.GL().DepthRange(minZ, maxZ);
}

// Leaves the pixel shift alone, even for index 0: the shift is one value per context, set by
// SetViewport.
bool SetViewportIndexed(CContext& context, uint32 index, float x, float y, float width, float height, float minZ,
                        float maxZ)
{
    if (!context.CheckOwner())
        return false;
    const SGLFunctions& gl = context.GL();
    // Starts at 1 so that index 0 remains usable if the query writes nothing. The max below also
    // keeps a negative value from turning into a huge unsigned limit.
    GLint viewports = 1;
    gl.GetIntegerv(GL_MAX_VIEWPORTS, &viewports);
    if (index >= uint32(std::max(viewports, 1)))
        return false;
    gl.ViewportIndexedf(index, x, y, width, height);
    gl.DepthRangeIndexed(index, minZ, maxZ);
    return true;
}

// A null rect turns the scissor off. Rows count from memory row 0, as they do in Clear.
void SetScissor(CContext& context, const SRect* rect)
{
    if (!context.CheckOwner())
        return;
    const SGLFunctions& gl = context.GL();
    if (!rect) {
        gl.Disable(GL_SCISSOR_TEST);
        return;
    }
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(rect->m_X, rect->m_Y, rect->m_Width, rect->m_Height);
}

void SetCullMode(CContext& context, ECullMode mode)
{
    if (!context.CheckOwner())
        return;
    context.InvalidateRenderState();
    const SGLFunctions& gl = context.GL();
    if (mode == ECullMode::None) {
        gl.Disable(GL_CULL_FACE);
        return;
    }
    // With the upper-left origin GL sees memory rows as Direct3D's screen, so
    // a screen-clockwise triangle counts as clockwise in GL as well: culling
    // the CCW ones means culling GL's counter-clockwise faces.
    gl.Enable(GL_CULL_FACE);
    // Back faces are culled in both modes, and the mode decides which winding counts as front. For
    // CCW the front is clockwise, which makes counter-clockwise triangles the back ones.
    gl.FrontFace(mode == ECullMode::CCW ? GL_CW : GL_CCW);
    gl.CullFace(GL_BACK);
}

void SetDepthState(CContext& context, bool test, bool write)
{
    if (!context.CheckOwner())
        return;
    context.InvalidateRenderState();
    const SGLFunctions& gl = context.GL();
    // GL writes no depth while its test is off, so writes alone run the test
    // with a comparison that always passes.
    if (test || write)
        gl.Enable(GL_DEPTH_TEST);
    else
        gl.Disable(GL_DEPTH_TEST);
    // LEQUAL lets a second pass over the same geometry through at equal depth. With test off and
    // write on, the test is enabled with ALWAYS and each fragment stores its depth; with both off,
    // nothing is tested or written.
    gl.DepthFunc(test ? GL_LEQUAL : GL_ALWAYS);
    gl.DepthMask(write ? GL_TRUE : GL_FALSE);
}

// Fills out with 4 bytes per pixel, rows packed without padding, as B, G, R, A for the Direct3D 9
// front and R, G, B, A otherwise. The rectangle must lie wholly inside the source.
bool ReadPixels(CContext& context, const CFramebuffer& source, const SRect& rect, EFront front,
                std::vector<uint8>& out)
{
    if (!context.CheckOwner() || !source.HasColour() || !InsideTarget(rect, source.GetWidth(), source.GetHeight()))
        return false;
    if (source.GetSamples() > 0) {
        // Holds the temporary texture until the nested read has finished. The copy is
        // single-sampled, so the recursion goes one level deep.
        SResolved resolved;
        return Resolve(context, source, resolved) && ReadPixels(context, *resolved.m_Framebuffer, rect, front, out);
    }
    const SGLFunctions& gl = context.GL();
    out.assign(uint64(rect.m_Width) * uint64(rect.m_Height) * 4, 0);
    // Using the read binding keeps the current draw target bound.
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source.GetName());
    // Memory row 0 is the top of the picture, so GL's rows come out in PNG
    // order without a flip.
    gl.ReadPixels(rect.m_X, rect.m_Y, rect.m_Width, rect.m_Height, front == EFront::D3D9 ? GL_BGRA : GL_RGBA,
                  GL_UNSIGNED_BYTE, out.data());
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return gl.GetError() == GL_NO_ERROR;
}

// Depth and compressed formats are refused, as is the null colour format, whose m_Colour is false.
// The framebuffer made for the level stays in the cache, so reading that level again reuses it.
bool ReadPixels(CContext& context, const CTexture& source, int32 level, const SRect& rect, EFront front,
                std::vector<uint8>& out)
{
    if (!context.CheckOwner() || !source.GetFormat().m_Colour || source.GetFormat().m_Compressed)
        return false;
    SAttachmentSet set;
    set.m_Colour[0].m_Texture = &source;
    set.m_Colour[0].m_Level = level;
    CFramebuffer* framebuffer = context.Framebuffers().Get(set);
    return framebuffer && ReadPixels(context, *framebuffer, rect, front, out);
}

// Works only for a context that draws into a real window. The rectangle counts from the top left
// of the client area and is checked against the client's current size.
bool ReadWindowPixels(CContext& context, const SRect& rect, EFront front, std::vector<uint8>& out)
{
    CPlatformWindow* window = GetWindowFromHandle(context.GetWindow());
    if (context.IsHeadless() || !window || !context.CheckOwner())
        return false;
    int32 width = 0;
    int32 height = 0;
    window->GetClientSize(width, height);
    if (!InsideTarget(rect, width, height))
        return false;
    const SGLFunctions& gl = context.GL();
    gl.Finish();
    const size_t rowBytes = size_t(rect.m_Width) * 4;
    std::vector<uint8> bottomUp(rowBytes * size_t(rect.m_Height));
    // Framebuffer 0 is the window itself. Its rows count from the bottom, so the top-down start is
    // converted: in a window 600 high, a rectangle at y 10 with height 50 starts at GL row 540.
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The window keeps GL's bottom-up rows (the present flipped into it).
    gl.ReadPixels(rect.m_X, height - rect.m_Y - rect.m_Height, rect.m_Width, rect.m_Height,
                  front == EFront::D3D9 ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    out.resize(bottomUp.size());
    // Reverses the rows to top-down order: with 50 rows, output row 0 comes from row 49 of the
    // buffer.
    for (int32 row = 0; row < rect.m_Height; ++row)
        std::copy_n(bottomUp.data() + size_t(rect.m_Height - 1 - row) * rowBytes, rowBytes,
                    out.data() + size_t(row) * rowBytes);
    return gl.GetError() == GL_NO_ERROR;
}

} // namespace Platform::Gfx
