/*
 * Keeps one macro list that pairs a GL function pointer type with a short name, and expands it
 * once into a struct with one pointer per entry. The list is the single place to edit: a new entry
 * gives the struct a member of the right type with no second declaration to keep in step. No
 * pointer is looked up or tested here, so the members start as null and the table must be filled,
 * with a context current, before a call goes through it. Calls are then made on the struct, with
 * the GL name less its "gl" prefix.
 */
#pragma once
// The GL entry points the core calls, loaded per context into one table.
// Only files in this folder include this header: the rest of the program never
// sees a GL name.

#define GL_GLEXT_PROTOTYPES 0
#include <GL/glcorearb.h>

namespace Platform::Gfx
{

#define QUOR_GL_FUNCTIONS(X)                                                                                           \
    X(PFNGLGETSTRINGPROC, GetString)                                                                                   \
    X(PFNGLGETSTRINGIPROC, GetStringi)                                                                                 \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                                                               \
    X(PFNGLGETFLOATVPROC, GetFloatv)                                                                                   \
    X(PFNGLGETERRORPROC, GetError)                                                                                     \
    X(PFNGLENABLEPROC, Enable)                                                                                         \
    X(PFNGLDISABLEPROC, Disable)                                                                                       \
    X(PFNGLCLIPCONTROLPROC, ClipControl)                                                                               \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                               \
    X(PFNGLGETINTERNALFORMATIVPROC, GetInternalformativ)                                                               \
    X(PFNGLCREATETEXTURESPROC, CreateTextures)                                                                         \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                                         \
    X(PFNGLTEXTURESTORAGE1DPROC, TextureStorage1D)                                                                     \
    X(PFNGLTEXTURESTORAGE2DPROC, TextureStorage2D)                                                                     \
    X(PFNGLTEXTURESTORAGE3DPROC, TextureStorage3D)                                                                     \
    X(PFNGLTEXTURESTORAGE2DMULTISAMPLEPROC, TextureStorage2DMultisample)                                               \
    X(PFNGLTEXTURESUBIMAGE1DPROC, TextureSubImage1D)                                                                   \
    X(PFNGLTEXTURESUBIMAGE2DPROC, TextureSubImage2D)                                                                   \
    X(PFNGLTEXTURESUBIMAGE3DPROC, TextureSubImage3D)                                                                   \
    X(PFNGLCOMPRESSEDTEXTURESUBIMAGE2DPROC, CompressedTextureSubImage2D)                                               \
    X(PFNGLCOMPRESSEDTEXTURESUBIMAGE3DPROC, CompressedTextureSubImage3D)                                               \
    X(PFNGLGETTEXTURESUBIMAGEPROC, GetTextureSubImage)                                                                 \
    X(PFNGLGETCOMPRESSEDTEXTURESUBIMAGEPROC, GetCompressedTextureSubImage)                                             \
    X(PFNGLTEXTUREPARAMETERIPROC, TextureParameteri)                                                                   \
    X(PFNGLTEXTUREPARAMETERIVPROC, TextureParameteriv)                                                                 \
    X(PFNGLBINDTEXTUREUNITPROC, BindTextureUnit)                                                                       \
    X(PFNGLCREATERENDERBUFFERSPROC, CreateRenderbuffers)                                                               \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                                                               \
    X(PFNGLNAMEDRENDERBUFFERSTORAGEMULTISAMPLEPROC, NamedRenderbufferStorageMultisample)                               \
    X(PFNGLCREATEFRAMEBUFFERSPROC, CreateFramebuffers)                                                                 \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                                                 \
    X(PFNGLNAMEDFRAMEBUFFERTEXTUREPROC, NamedFramebufferTexture)                                                       \
    X(PFNGLNAMEDFRAMEBUFFERTEXTURELAYERPROC, NamedFramebufferTextureLayer)                                             \
    X(PFNGLNAMEDFRAMEBUFFERRENDERBUFFERPROC, NamedFramebufferRenderbuffer)                                             \
    X(PFNGLNAMEDFRAMEBUFFERDRAWBUFFERSPROC, NamedFramebufferDrawBuffers)                                               \
    X(PFNGLNAMEDFRAMEBUFFERREADBUFFERPROC, NamedFramebufferReadBuffer)                                                 \
    X(PFNGLCHECKNAMEDFRAMEBUFFERSTATUSPROC, CheckNamedFramebufferStatus)                                               \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                                       \
    X(PFNGLBLITNAMEDFRAMEBUFFERPROC, BlitNamedFramebuffer)                                                             \
    X(PFNGLCLEARNAMEDFRAMEBUFFERFVPROC, ClearNamedFramebufferfv)                                                       \
    X(PFNGLCLEARNAMEDFRAMEBUFFERFIPROC, ClearNamedFramebufferfi)                                                       \
    X(PFNGLCOLORMASKPROC, ColorMask)                                                                                   \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                                                   \
    X(PFNGLSTENCILMASKPROC, StencilMask)                                                                               \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                                                   \
    X(PFNGLSCISSORPROC, Scissor)                                                                                       \
    X(PFNGLVIEWPORTINDEXEDFPROC, ViewportIndexedf)                                                                     \
    X(PFNGLDEPTHRANGEPROC, DepthRange)                                                                                 \
    X(PFNGLDEPTHRANGEINDEXEDPROC, DepthRangeIndexed)                                                                   \
    X(PFNGLCULLFACEPROC, CullFace)                                                                                     \
    X(PFNGLFRONTFACEPROC, FrontFace)                                                                                   \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                                                                 \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                             \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                             \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                             \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                           \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                               \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                                     \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                           \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                                           \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                             \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                                                                 \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                               \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                             \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                                   \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                                 \
    X(PFNGLGETACTIVEUNIFORMPROC, GetActiveUniform)                                                                     \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                                 \
    X(PFNGLGETACTIVEUNIFORMBLOCKIVPROC, GetActiveUniformBlockiv)                                                       \
    X(PFNGLGETACTIVEUNIFORMBLOCKNAMEPROC, GetActiveUniformBlockName)                                                   \
    X(PFNGLUNIFORMBLOCKBINDINGPROC, UniformBlockBinding)                                                               \
    X(PFNGLPROGRAMUNIFORM1IVPROC, ProgramUniform1iv)                                                                   \
    X(PFNGLPROGRAMUNIFORM1FVPROC, ProgramUniform1fv)                                                                   \
    X(PFNGLPROGRAMUNIFORM2FVPROC, ProgramUniform2fv)                                                                   \
    X(PFNGLPROGRAMUNIFORM3FVPROC, ProgramUniform3fv)                                                                   \
    X(PFNGLPROGRAMUNIFORM4FVPROC, ProgramUniform4fv)                                                                   \
    X(PFNGLPROGRAMUNIFORMMATRIX4FVPROC, ProgramUniformMatrix4fv)                                                       \
    X(PFNGLPROGRAMUNIFORM2IVPROC, ProgramUniform2iv)                                                                   \
    X(PFNGLPROGRAMUNIFORM3IVPROC, ProgramUniform3iv)                                                                   \
    X(PFNGLPROGRAMUNIFORM4IVPROC, ProgramUniform4iv)                                                                   \
    X(PFNGLPROGRAMUNIFORMMATRIX2FVPROC, ProgramUniformMatrix2fv)                                                       \
    X(PFNGLPROGRAMUNIFORMMATRIX3FVPROC, ProgramUniformMatrix3fv)                                                       \
    X(PFNGLPROGRAMUNIFORMMATRIX2X3FVPROC, ProgramUniformMatrix2x3fv)                                                   \
    X(PFNGLPROGRAMUNIFORMMATRIX3X2FVPROC, ProgramUniformMatrix3x2fv)                                                   \
    X(PFNGLPROGRAMUNIFORMMATRIX2X4FVPROC, ProgramUniformMatrix2x4fv)                                                   \
    X(PFNGLPROGRAMUNIFORMMATRIX4X2FVPROC, ProgramUniformMatrix4x2fv)                                                   \
    X(PFNGLPROGRAMUNIFORMMATRIX3X4FVPROC, ProgramUniformMatrix3x4fv)                                                   \
    X(PFNGLPROGRAMUNIFORMMATRIX4X3FVPROC, ProgramUniformMatrix4x3fv)                                                   \
    X(PFNGLCREATEBUFFERSPROC, CreateBuffers)                                                                           \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                           \
    X(PFNGLNAMEDBUFFERDATAPROC, NamedBufferData)                                                                       \
    X(PFNGLNAMEDBUFFERSUBDATAPROC, NamedBufferSubData)                                                                 \
    X(PFNGLGETNAMEDBUFFERSUBDATAPROC, GetNamedBufferSubData)                                                           \
    X(PFNGLBINDBUFFERBASEPROC, BindBufferBase)                                                                         \
    X(PFNGLCREATEVERTEXARRAYSPROC, CreateVertexArrays)                                                                 \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                                 \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                                       \
    X(PFNGLENABLEVERTEXARRAYATTRIBPROC, EnableVertexArrayAttrib)                                                       \
    X(PFNGLVERTEXARRAYATTRIBFORMATPROC, VertexArrayAttribFormat)                                                       \
    X(PFNGLVERTEXARRAYATTRIBIFORMATPROC, VertexArrayAttribIFormat)                                                     \
    X(PFNGLVERTEXARRAYATTRIBBINDINGPROC, VertexArrayAttribBinding)                                                     \
    X(PFNGLVERTEXARRAYBINDINGDIVISORPROC, VertexArrayBindingDivisor)                                                   \
    X(PFNGLVERTEXARRAYVERTEXBUFFERPROC, VertexArrayVertexBuffer)                                                       \
    X(PFNGLVERTEXARRAYELEMENTBUFFERPROC, VertexArrayElementBuffer)                                                     \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced)                                                               \
    X(PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC, DrawElementsInstancedBaseVertex)                                       \
    X(PFNGLDRAWARRAYSINSTANCEDBASEINSTANCEPROC, DrawArraysInstancedBaseInstance)                                       \
    X(PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXBASEINSTANCEPROC, DrawElementsInstancedBaseVertexBaseInstance)               \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                                                                 \
    X(PFNGLFENCESYNCPROC, FenceSync)                                                                                   \
    X(PFNGLDELETESYNCPROC, DeleteSync)                                                                                 \
    X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                                                                         \
    X(PFNGLGETSYNCIVPROC, GetSynciv)                                                                                   \
    X(PFNGLFLUSHPROC, Flush)                                                                                           \
    X(PFNGLFINISHPROC, Finish)                                                                                         \
    X(PFNGLENABLEIPROC, Enablei)                                                                                       \
    X(PFNGLDISABLEIPROC, Disablei)                                                                                     \
    X(PFNGLCOLORMASKIPROC, ColorMaski)                                                                                 \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                                                   \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate)                                                           \
    X(PFNGLBLENDCOLORPROC, BlendColor)                                                                                 \
    X(PFNGLSTENCILFUNCPROC, StencilFunc)                                                                               \
    X(PFNGLSTENCILOPPROC, StencilOp)                                                                                   \
    X(PFNGLPOLYGONMODEPROC, PolygonMode)                                                                               \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                                                           \
    X(PFNGLCLEARTEXIMAGEPROC, ClearTexImage)                                                                           \
    X(PFNGLCREATESAMPLERSPROC, CreateSamplers)                                                                         \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                                                         \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                                                                               \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                                                                   \
    X(PFNGLSAMPLERPARAMETERFPROC, SamplerParameterf)                                                                   \
    X(PFNGLSAMPLERPARAMETERFVPROC, SamplerParameterfv)

// One pointer per list entry, all null until loaded. Calling a null member is undefined behaviour,
// not a GL error that GetError could report, so an entry point the driver may lack has to be
// tested before use. On Windows the addresses that the GL loader returns can depend on the context
// that was current, so a table should not be assumed to serve a different context. Some members
// overlap in the state they set: DepthRange, ColorMask and Enable(GL_BLEND) write every viewport
// or draw buffer, while DepthRangeIndexed, ColorMaski and Enablei write one, so a general call
// made after an indexed one overwrites it.
struct SGLFunctions
{
// Turns one entry into one member: X(PFNGLFLUSHPROC, Flush) becomes "PFNGLFLUSHPROC Flush =
// nullptr;". The semicolon belongs to the macro because the list puts nothing between its entries.
// The type also carries the platform's GL calling convention, which differs from the compiler's
// default on 32-bit Windows, so a hand-written function pointer type is no substitute for the
// header's.
#define QUOR_GL_MEMBER(type, name) type name = nullptr;
    // The helper is passed by name alone, without parentheses, so it is not expanded until the
    // list applies it to each pair. Members are declared in list order, and moving or inserting an
    // entry shifts the offsets of those after it, so all code that uses the struct must be
    // compiled against the same list. An entry listed twice fails to compile as a redeclared
    // member. The whole list expands on this one line, so the compiler may report an error in any
    // entry here. The helper is undefined straight afterwards to keep its name from reaching the
    // files that include this header, while the list macro stays defined and can be expanded again
    // with another X.
    QUOR_GL_FUNCTIONS(QUOR_GL_MEMBER)
#undef QUOR_GL_MEMBER
};

} // namespace Platform::Gfx
