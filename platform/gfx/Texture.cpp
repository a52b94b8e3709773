/*
 * Allocates fixed-size GL textures and renderbuffers, and moves checked rectangles of bytes in and
 * out of texture levels. Both Create functions validate first, drain old GL errors, allocate, and
 * read an error afterwards as the driver's refusal; the half-built object then cleans up through
 * its own destructor. Upload and Read share CheckRect, so they accept the same rectangles.
 * Creation, transfers and deletion ask the context's CheckOwner before they touch GL. Objects keep
 * a reference to the context, which must outlive them.
 */
#include "platform/gfx/Texture.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Framebuffer.h"
#include "platform/gfx/GLFunctions.h"
#include "platform/gfx/TestHooks.h"

#include <algorithm>
#include <atomic>

namespace Platform::Gfx
{

namespace
{

// Counting starts at 1, so 0 is no object's id. Ids are not handed out again, unlike GL names,
// which the driver may reuse after a delete; a cache keyed by id can't mistake a new object for a
// destroyed one.
std::atomic<uint64> s_NextId{1};

GLenum TargetOf(ETextureKind kind)
{
    switch (kind) {
    case ETextureKind::Tex1D:
        return GL_TEXTURE_1D;
    case ETextureKind::Tex2D:
        return GL_TEXTURE_2D;
    case ETextureKind::Tex2DArray:
        return GL_TEXTURE_2D_ARRAY;
    case ETextureKind::Tex3D:
        return GL_TEXTURE_3D;
    case ETextureKind::Cube:
        return GL_TEXTURE_CUBE_MAP;
    case ETextureKind::Tex2DMultisample:
        return GL_TEXTURE_2D_MULTISAMPLE;
    }
    return GL_TEXTURE_2D;
}

GLint SwizzleOf(ESwizzle swizzle)
{
    // Indexed by the enumerator's value, so the order here has to follow ESwizzle.
    static const GLint names[] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA, GL_ZERO, GL_ONE};
    return names[static_cast<int>(swizzle)];
}

} // namespace

int32 GetFullChainLevels(int32 width, int32 height, int32 depth)
{
    // For 640 x 480 the largest side goes 640, 320, 160, 80, 40, 20, 10, 5, 2, 1: nine halvings,
    // so ten levels. A size of 1, or less, gives one level.
    int32 largest = std::max({width, height, depth});
    int32 levels = 1;
    while (largest > 1) {
        largest /= 2;
        ++levels;
    }
    return levels;
}

CStorageObject::CStorageObject(CContext& context) : m_Context(context), m_Id(s_NextId++) {}

CStorageObject::~CStorageObject()
{
    // Runs after the derived destructor, so the GL name may already be deleted here; the cache
    // entry is found by id and doesn't need it. It is dropped even when CheckOwner kept the
    // derived destructor from deleting the name.
    m_Context.Framebuffers().Forget(m_Id);
}

int32 ClampSampleCount(CContext& context, uint32 internalFormat, int32 requested)
{
    // Makes GL calls without asking CheckOwner; both callers in this file have done so beforehand.
    if (requested <= 1)
        return 0;
    const SGLFunctions& gl = context.GL();
    GLint count = 0;
    gl.GetInternalformativ(GL_RENDERBUFFER, internalFormat, GL_NUM_SAMPLE_COUNTS, 1, &count);
    // A format without any multisample counts falls back to single-sampled storage instead of
    // failing.
    if (count <= 0)
        return 0;
    std::vector<GLint> samples(count);
    gl.GetInternalformativ(GL_RENDERBUFFER, internalFormat, GL_SAMPLES, count, samples.data());
    // The driver lists its counts in descending order.
    int32 best = 0;
    int32 smallest = samples[0];
    for (GLint offered : samples) {
        smallest = std::min<int32>(smallest, offered);
        if (offered <= requested && offered > best)
            best = offered;
    }
    // With 8, 4 and 2 offered, a request of 6 gives 4 and one of 16 gives 8. With only 8 and 4
    // offered, a request of 2 gives 4, so the result can exceed the request.
    return best > 0 ? best : smallest;
}

std::unique_ptr<CTexture> CTexture::Create(CContext& context, ETextureKind kind, uint32 formatIndex, EFront front,
                                           int32 width, int32 height, int32 depth, int32 levels, int32 samples)
{
    const SFormatInfo& info = GetFormatInfo(formatIndex, front);
    if (!info.m_Valid || info.m_NullColour || !context.CheckOwner())
        return nullptr;
    if (kind == ETextureKind::Tex1D)
        height = 1;
    // A cube gets depth 1 too: its six faces are addressed by layer, not counted in the depth.
    if (kind != ETextureKind::Tex3D && kind != ETextureKind::Tex2DArray)
        depth = 1;
    if (kind == ETextureKind::Cube && width != height)
        return nullptr;
    if (width < 1 || height < 1 || depth < 1)
        return nullptr;
    // Only the slices of a 3D texture halve with the level. An array of 1000 layers of 256 x 256
    // has 9 levels; counting its layers would give 10 and let through a level count the driver
    // refuses.
    int32 full = GetFullChainLevels(width, height, kind == ETextureKind::Tex3D ? depth : 1);
    // Multisample storage has a single level, so asking for more fails the range check below.
    if (kind == ETextureKind::Tex2DMultisample)
        full = 1;
    if (levels == 0)
        levels = full;
    if (levels < 1 || levels > full)
        return nullptr;
    if (info.m_Compressed && kind != ETextureKind::Tex2D && kind != ETextureKind::Tex2DArray &&
        kind != ETextureKind::Cube)
        return nullptr;
    const SGLFunctions& gl = context.GL();
    // GL keeps errors until they are read. Emptying them here makes the check after allocation
    // answer for this texture alone.
    while (gl.GetError() != GL_NO_ERROR) {
    }
    // From here the object owns the GL name, so every early return deletes it through the
    // destructor. The constructor is not public, which rules out std::make_unique.
    std::unique_ptr<CTexture> texture(new CTexture(context));
    texture->m_Kind = kind;
    texture->m_FormatIndex = formatIndex;
    texture->m_Front = front;
    texture->m_Width = width;
    texture->m_Height = height;
    texture->m_Depth = depth;
    texture->m_Levels = levels;
    GLenum target = TargetOf(kind);
    gl.CreateTextures(target, 1, &texture->m_Name);
    GLuint name = texture->m_Name;
    switch (kind) {
    case ETextureKind::Tex1D:
        gl.TextureStorage1D(name, levels, info.m_InternalFormat, width);
        break;
    case ETextureKind::Tex2D:
    case ETextureKind::Cube:
        gl.TextureStorage2D(name, levels, info.m_InternalFormat, width, height);
        break;
    case ETextureKind::Tex2DArray:
    case ETextureKind::Tex3D:
        gl.TextureStorage3D(name, levels, info.m_InternalFormat, width, height, depth);
        break;
    case ETextureKind::Tex2DMultisample:
        texture->m_Samples = ClampSampleCount(context, info.m_InternalFormat, samples);
        // GL refuses multisample texture storage with 0 samples, so a clamped count of 0 allocates
        // one sample while m_Samples stays 0. Fixed sample locations are what GL demands of a
        // texture that shares a framebuffer with renderbuffers.
        gl.TextureStorage2DMultisample(name, std::max(texture->m_Samples, 1), info.m_InternalFormat, width, height,
                                       GL_TRUE);
        break;
    }
    if (gl.GetError() != GL_NO_ERROR)
        return nullptr;
    // Multisample textures are left out: GL raises an error when a filter is set on them, and
    // CheckRect refuses uploads to them.
    if (kind != ETextureKind::Tex2DMultisample) {
        GLint swizzle[4];
        for (int i = 0; i < 4; ++i)
            swizzle[i] = SwizzleOf(info.m_Swizzle[i]);
        gl.TextureParameteriv(name, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        // The index of the last level, not the count: 10 levels give 9.
        gl.TextureParameteri(name, GL_TEXTURE_MAX_LEVEL, levels - 1);
        // Mips come from their owners; the driver never makes them.
        texture->SetFilter(false);
        // Storage starts zeroed, so what its owner never writes reads the
        // same on every machine.
        for (int32 level = 0; level < levels; ++level) {
            if (!info.m_Compressed) {
                // A null pointer makes GL fill the level with zeros, all faces, slices or layers
                // at once. GL doesn't allow this call on compressed formats, hence the uploads of
                // zero blocks below.
                gl.ClearTexImage(name, level, info.m_Format, info.m_Type, nullptr);
                continue;
            }
            // Plain 2D textures have depth 1 by now, so this loop runs once for them. Each pass
            // goes through Upload and raises m_TextureUploads: a compressed cube with 9 levels
            // adds 54 before its owner writes anything.
            const int32 layers = kind == ETextureKind::Cube ? 6 : depth;
            const SRect whole{0, 0, texture->GetLevelWidth(level), texture->GetLevelHeight(level)};
            std::vector<uint8> zeros(GetImageBytes(info, whole.m_Width, whole.m_Height), 0);
            for (int32 layer = 0; layer < layers; ++layer)
                texture->Upload(level, layer, whole, zeros.data());
        }
    }
    return texture;
}

CTexture::~CTexture()
{
    // GL ignores the name 0, so an object whose creation stopped early can be destroyed as well.
    if (m_Context.CheckOwner())
        m_Context.GL().DeleteTextures(1, &m_Name);
}

int32 CTexture::GetLevelWidth(int32 level) const
{
    // The shift rounds down and the maximum stops it at 1: a width of 5 gives 5, 2, 1. The level
    // must not be negative or reach the bit width of the type, so CheckRect tests it before
    // calling this.
    return std::max(m_Width >> level, 1);
}

int32 CTexture::GetLevelHeight(int32 level) const
{
    return std::max(m_Height >> level, 1);
}

void CTexture::SetFilter(bool linear)
{
    if (!m_Context.CheckOwner())
        return;
    const SGLFunctions& gl = m_Context.GL();
    // The mipmapped filters are used only where there is a chain to choose from. Magnification has
    // no mipmapped variants in GL, so it depends on linear alone.
    bool mips = m_Levels > 1;
    gl.TextureParameteri(m_Name, GL_TEXTURE_MIN_FILTER,
                         linear ? (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR)
                                : (mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST));
    gl.TextureParameteri(m_Name, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
}

bool CTexture::CheckRect(int32 level, int32 layer, const SRect& rect) const
{
    if (m_Kind == ETextureKind::Tex2DMultisample || level < 0 || level >= m_Levels)
        return false;
    // Slices of a 3D texture halve with the level, so a depth of 8 leaves 4 at level 1. An array
    // keeps its full layer count on every level.
    int32 layers = m_Kind == ETextureKind::Cube ? 6 : m_Kind == ETextureKind::Tex3D ? std::max(m_Depth >> level, 1)
                                                                                    : m_Depth;
    if (layer < 0 || layer >= layers)
        return false;
    int32 width = GetLevelWidth(level);
    int32 height = GetLevelHeight(level);
    // The position is compared with the room left, because adding position and size could overflow
    // for large input. On a level 64 wide, a rectangle 16 wide may start at 48 at most.
    if (rect.m_X < 0 || rect.m_Y < 0 || rect.m_Width < 1 || rect.m_Height < 1 || rect.m_X > width - rect.m_Width ||
        rect.m_Y > height - rect.m_Height)
        return false;
    if (GetFormat().m_Compressed) {
        // Whole blocks, except where a rectangle ends at a level edge smaller
        // than a block.
        auto onBlocks = [](int32 start, int32 size, int32 extent) {
            // On a level 10 wide, start 8 with size 2 passes because it ends at the edge; start 4
            // with size 2 fails because it would cut a block.
            return start % 4 == 0 && (size % 4 == 0 || start + size == extent);
        };
        if (!onBlocks(rect.m_X, rect.m_Width, width) || !onBlocks(rect.m_Y, rect.m_Height, height))
            return false;
    }
    return true;
}

bool CTexture::Upload(int32 level, int32 layer, const SRect& rect, const void* bytes, uint32 rowPitch)
{
    if (!bytes || !CheckRect(level, layer, rect) || !m_Context.CheckOwner())
        return false;
    const SFormatInfo& info = GetFormat();
    const SGLFunctions& gl = m_Context.GL();
    GetCounters().m_TextureUploads++;
    if (info.m_Compressed) {
        uint64 tight = GetImageBytes(info, rect.m_Width, rect.m_Height);
        // For compressed formats a row is a row of 4 x 4 blocks, and rowPitch is the distance
        // between such rows. A width of 10 needs 3 blocks.
        uint32 rowBytes = uint32((rect.m_Width + 3) / 4) * info.m_Bytes;
        std::vector<uint8> packed;
        const uint8* source = static_cast<const uint8*>(bytes);
        // GL_UNPACK_ROW_LENGTH alone doesn't describe padded compressed data to GL, so padded rows
        // are copied together first. The copy has to live until the GL call below, which reads
        // from it.
        if (rowPitch && rowPitch != rowBytes) {
            int32 rows = (rect.m_Height + 3) / 4;
            packed.resize(tight);
            for (int32 row = 0; row < rows; ++row)
                std::copy_n(source + uint64(row) * rowPitch, rowBytes, packed.data() + uint64(row) * rowBytes);
            source = packed.data();
        }
        // Direct state access treats a cube as six layers, so faces and array layers share the 3D
        // call, with layer as the z offset.
        if (m_Kind == ETextureKind::Tex2D)
            gl.CompressedTextureSubImage2D(m_Name, level, rect.m_X, rect.m_Y, rect.m_Width, rect.m_Height,
                                           info.m_InternalFormat, GLsizei(tight), source);
        else
            gl.CompressedTextureSubImage3D(m_Name, level, rect.m_X, rect.m_Y, layer, rect.m_Width, rect.m_Height, 1,
                                           info.m_InternalFormat, GLsizei(tight), source);
        return true;
    }
    uint32 rowBytes = uint32(rect.m_Width) * info.m_Bytes;
    // GL takes the row length in pixels, so a pitch that ends inside a pixel can't be expressed.
    // At 4 bytes a pixel, a pitch of 512 becomes a row length of 128, and 510 is refused.
    if (rowPitch && rowPitch % info.m_Bytes != 0)
        return false;
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, rowPitch && rowPitch != rowBytes ? GLint(rowPitch / info.m_Bytes) : 0);
    switch (m_Kind) {
    case ETextureKind::Tex1D:
        gl.TextureSubImage1D(m_Name, level, rect.m_X, rect.m_Width, info.m_Format, info.m_Type, bytes);
        break;
    case ETextureKind::Tex2D:
        gl.TextureSubImage2D(m_Name, level, rect.m_X, rect.m_Y, rect.m_Width, rect.m_Height, info.m_Format,
                             info.m_Type, bytes);
        break;
    // Arrays, 3D textures and cubes end up here; CheckRect has already turned multisample textures
    // away.
    default:
        gl.TextureSubImage3D(m_Name, level, rect.m_X, rect.m_Y, layer, rect.m_Width, rect.m_Height, 1,
                             info.m_Format, info.m_Type, bytes);
        break;
    }
    // The row length is context state, not texture state; left set, it would skew the next upload
    // that expects tight rows.
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return true;
}

bool CTexture::Read(int32 level, int32 layer, const SRect& rect, std::vector<uint8>& out) const
{
    if (!CheckRect(level, layer, rect) || !m_Context.CheckOwner())
        return false;
    const SFormatInfo& info = GetFormat();
    const SGLFunctions& gl = m_Context.GL();
    uint64 size = GetImageBytes(info, rect.m_Width, rect.m_Height);
    // Refused arguments leave out untouched. Past this point its old contents are gone, even if GL
    // then reports an error.
    out.assign(size, 0);
    if (info.m_Compressed)
        gl.GetCompressedTextureSubImage(m_Name, level, rect.m_X, rect.m_Y, layer, rect.m_Width, rect.m_Height, 1,
                                        GLsizei(size), out.data());
    else
        gl.GetTextureSubImage(m_Name, level, rect.m_X, rect.m_Y, layer, rect.m_Width, rect.m_Height, 1,
                              info.m_Format, info.m_Type, GLsizei(size), out.data());
    return gl.GetError() == GL_NO_ERROR;
}

std::unique_ptr<CRenderbuffer> CRenderbuffer::Create(CContext& context, uint32 formatIndex, EFront front,
                                                     int32 width, int32 height, int32 samples)
{
    const SFormatInfo& info = GetFormatInfo(formatIndex, front);
    // Stricter than for textures: the format must be renderable and uncompressed, since a
    // renderbuffer can only be drawn to, not filled by Upload. Nothing clears the new storage, so
    // its contents are undefined until something is rendered or cleared into it.
    if (!info.m_Valid || info.m_NullColour || info.m_Compressed || !info.m_Renderable || width < 1 || height < 1 ||
        !context.CheckOwner())
        return nullptr;
    const SGLFunctions& gl = context.GL();
    while (gl.GetError() != GL_NO_ERROR) {
    }
    std::unique_ptr<CRenderbuffer> buffer(new CRenderbuffer(context));
    buffer->m_FormatIndex = formatIndex;
    buffer->m_Front = front;
    buffer->m_Width = width;
    buffer->m_Height = height;
    buffer->m_Samples = ClampSampleCount(context, info.m_InternalFormat, samples);
    gl.CreateRenderbuffers(1, &buffer->m_Name);
    // A sample count of 0 is valid here and means single-sampled storage, so it needs no raising
    // to 1 as for textures.
    gl.NamedRenderbufferStorageMultisample(buffer->m_Name, buffer->m_Samples, info.m_InternalFormat, width, height);
    if (gl.GetError() != GL_NO_ERROR)
        return nullptr;
    return buffer;
}

CRenderbuffer::~CRenderbuffer()
{
    if (m_Context.CheckOwner())
        m_Context.GL().DeleteRenderbuffers(1, &m_Name);
}

} // namespace Platform::Gfx
