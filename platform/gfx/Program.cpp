/*
 * Turns GLSL stage texts into linked GL programs, reflects their uniforms and blocks, and carries
 * uniform uploads, draws, texture binds and fences to GL. Create rewrites the last stage before
 * rasterization so that it adds a pixel shift uniform to its positions, then compiles, links and
 * fills the reflection lists that the setters' callers look locations up in. Use records the
 * program in the context; DrawArrays reads it back from there and brings the shift up to date just
 * before drawing. The public calls that reach GL first ask the context's CheckOwner, and return
 * false or null when it refuses.
 */
#include "platform/gfx/Program.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/GLFunctions.h"
#include "platform/gfx/TestHooks.h"
#include "platform/gfx/Texture.h"

#include <algorithm>
#include <string_view>

namespace Platform::Gfx
{

namespace
{

// Decides which uniforms are listed a second time in m_Samplers. A type outside this list still
// appears among the ordinary uniforms.
bool IsSampler(GLenum type)
{
    switch (type) {
    case GL_SAMPLER_1D:
    case GL_SAMPLER_2D:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_2D_ARRAY:
    case GL_SAMPLER_2D_MULTISAMPLE:
    case GL_SAMPLER_1D_SHADOW:
    case GL_SAMPLER_2D_SHADOW:
    case GL_SAMPLER_CUBE_SHADOW:
    case GL_SAMPLER_2D_ARRAY_SHADOW:
        return true;
    default:
        return false;
    }
}

// Returns the shader name, which the caller must delete, or 0 after adding the driver's message to
// log under the stage's label. A failed shader is deleted here, so 0 leaves nothing to release.
GLuint CompileStage(const SGLFunctions& gl, GLenum stage, const std::string& text, const char* label,
                    std::string& log)
{
    GLuint shader = gl.CreateShader(stage);
    const char* source = text.c_str();
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the terminating zero, and at least one byte is kept so that
        // the buffer is valid even without a log. Reading it back through c_str() drops the
        // terminator from the message.
        std::string text(size_t(length > 0 ? length : 1), '\0');
        gl.GetShaderInfoLog(shader, GLsizei(text.size()), nullptr, text.data());
        log += std::string(label) + " stage: " + text.c_str();
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

constexpr const char* kPixelShift = "fx_PixelShift";

// Where text may go after the leading "#version" and "#extension" lines
// (blank and comment lines may come between them).
size_t AfterLeadingDirectives(const std::string& text)
{
    // End of the last directive seen, not of the last line scanned. For "#version 450\n//
    // note\nvoid main()" the first line sets it to 13, the comment leaves it there and the third
    // line ends the scan, so 13 is returned and the comment stays with the body.
    size_t insert = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string_view line(text.data() + at, end - at);
        line.remove_prefix(std::min(line.find_first_not_of(" \t\r\n"), line.size()));
        if (line.starts_with("#version") || line.starts_with("#extension"))
            insert = end;
        else if (!line.empty() && !line.starts_with("//"))
            break;
        at = end;
    }
    return insert;
}

// The stage text with the pixel shift added to every position it writes:
// the vertex stage's main or each vertex a geometry stage emits.
std::string WithPixelShift(const std::string& text, bool geometry)
{
    // GLSL wants #version first and #extension before other code, so the added lines go in behind
    // them. The text is split here: head keeps the directives and the rest follows the macros.
    const size_t insert = AfterLeadingDirectives(text);
    std::string head = text.substr(0, insert);
    if (insert > 0 && head.back() != '\n')
        head += '\n';
    // Error logs keep the owner's line numbers.
    const std::string line = "#line " + std::to_string(std::count(head.begin(), head.end(), '\n') + 1) + "\n";
    // Scaling by w cancels the later perspective divide, so every vertex moves by the same
    // distance on the target whatever its depth. With a shift of 0.01 and w of 2, x grows by 0.02
    // in clip space and by 0.01 after the divide.
    const std::string apply = std::string("gl_Position.xy += ") + kPixelShift + " * gl_Position.w;";
    // The prototype comes before the macro so that the owner's text can call a function whose body
    // follows it. The macro must be undefined before that body, or the EmitVertex inside would
    // call the wrapper itself instead of the built-in.
    if (geometry)
        return head + "void fx_EmitVertex();\n#define EmitVertex fx_EmitVertex\n" + line + text.substr(insert) +
               "\n#undef EmitVertex\nuniform vec2 " + kPixelShift + ";\nvoid fx_EmitVertex() { " + apply +
               " EmitVertex(); }\n";
    // The owner's main is renamed by the macro and called from a new main placed after it. The
    // shift is therefore applied once, after the owner's code has finished, even when that code
    // leaves main by an early return.
    return head + "#define main fx_VertexMain\n" + line + text.substr(insert) + "\n#undef main\nuniform vec2 " +
           kPixelShift + ";\nvoid main() { fx_VertexMain(); " + apply + " }\n";
}

} // namespace

// Runs in a fixed order: rewrite, compile, bind attributes, link, reflect. Every failure returns
// null, and log is written only on a compile or link failure or a missing stage, so it keeps its
// old content on success and when CheckOwner refuses. A null log is accepted.
std::unique_ptr<CProgram> CProgram::Create(CContext& context, const SProgramSource& source, std::string* log)
{
    if (!context.CheckOwner())
        return nullptr;
    const SGLFunctions& gl = context.GL();
    std::string messages;
    struct SStage
    {
        GLenum m_Stage;
        const std::string* m_Text;
        const char* m_Label;
    };
    // Only the last stage that writes positions may be shifted. With a geometry stage the vertex
    // text goes through unchanged; shifting both would move the picture twice.
    const bool geometry = !source.m_Geometry.empty();
    const std::string vertex = geometry ? source.m_Vertex : WithPixelShift(source.m_Vertex, false);
    const std::string geometryText = geometry ? WithPixelShift(source.m_Geometry, true) : std::string();
    // The table holds pointers, so the rewritten texts have to stay alive as locals until the loop
    // below has compiled them.
    const SStage shifted[] = {{GL_VERTEX_SHADER, &vertex, "vertex"},
                              {GL_GEOMETRY_SHADER, &geometryText, "geometry"},
                              {GL_FRAGMENT_SHADER, &source.m_Fragment, "fragment"}};
    std::vector<GLuint> shaders;
    bool compiled = !source.m_Vertex.empty() && !source.m_Fragment.empty();
    if (!compiled)
        messages = "a program needs a vertex and a fragment stage";
    for (const SStage& stage : shifted) {
        // An empty geometry text means no such stage. After one stage has failed the rest are
        // skipped, so the log describes the first failure only.
        if (!compiled || stage.m_Text->empty())
            continue;
        GLuint shader = CompileStage(gl, stage.m_Stage, *stage.m_Text, stage.m_Label, messages);
        if (!shader)
            compiled = false;
        else
            shaders.push_back(shader);
    }
    // The object owns the GL name from the moment it exists, so the early returns below release it
    // through the destructor. The constructor is private, which rules out std::make_unique.
    std::unique_ptr<CProgram> program(new CProgram(context));
    if (compiled) {
        program->m_Name = gl.CreateProgram();
        for (GLuint shader : shaders)
            gl.AttachShader(program->m_Name, shader);
        program->m_Inputs = source.m_Inputs;
        // Attribute locations take effect at link time, so they must be bound before LinkProgram.
        // The third input in the list gets location 2, whatever its semantic is.
        for (size_t i = 0; i < source.m_Inputs.size(); ++i)
            gl.BindAttribLocation(program->m_Name, GLuint(i), source.m_Inputs[i].m_GlslName.c_str());
        gl.LinkProgram(program->m_Name);
        GetCounters().m_ProgramLinks++;
    }
    // Runs after failures too, so stages that did compile are released. GL keeps an attached
    // shader until its program is deleted, so this does not harm the linked program.
    for (GLuint shader : shaders)
        gl.DeleteShader(shader);
    if (!compiled) {
        if (log)
            *log = messages;
        return nullptr;
    }
    GLint linked = 0;
    gl.GetProgramiv(program->m_Name, GL_LINK_STATUS, &linked);
    if (!linked) {
        GLint length = 0;
        gl.GetProgramiv(program->m_Name, GL_INFO_LOG_LENGTH, &length);
        std::string text(size_t(length > 0 ? length : 1), '\0');
        gl.GetProgramInfoLog(program->m_Name, GLsizei(text.size()), nullptr, text.data());
        if (log)
            *log = std::string("link: ") + text.c_str();
        return nullptr;
    }

    // Reflection starts here and needs a successful link, since GL assigns uniform locations and
    // block sizes then.
    GLint count = 0;
    gl.GetProgramiv(program->m_Name, GL_ACTIVE_UNIFORMS, &count);
    GLint longest = 0;
    gl.GetProgramiv(program->m_Name, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    // One buffer sized for the longest name serves every uniform. The minimum keeps it usable when
    // the program has no active uniforms.
    std::vector<char> name(size_t(longest > 0 ? longest : 1) + 1);
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        gl.GetActiveUniform(program->m_Name, GLuint(i), GLsizei(name.size()), nullptr, &size, &type, name.data());
        SUniformInfo info;
        info.m_Name = name.data();
        info.m_Type = type;
        info.m_ArraySize = size;
        info.m_Location = gl.GetUniformLocation(program->m_Name, name.data());
        // Members of blocks have no location.
        if (info.m_Location < 0)
            continue;
        // Held apart so that owners listing the uniforms do not see one they never declared. If
        // the program has no active shift uniform the location stays -1 and ApplyPixelShift has
        // nothing to upload.
        if (info.m_Name == kPixelShift) {
            program->m_PixelShiftLocation = info.m_Location;
            continue;
        }
        // GL reports an array by its first element, so "bones[0]" is stored as "bones" with its
        // length in m_ArraySize. Only an ending is cut: "lights[0].colour" keeps its full name.
        // The location was already fetched with GL's own spelling.
        if (info.m_Name.size() > 3 && info.m_Name.compare(info.m_Name.size() - 3, 3, "[0]") == 0)
            info.m_Name.resize(info.m_Name.size() - 3);
        program->m_Uniforms.push_back(info);
        if (IsSampler(type))
            program->m_Samplers.push_back(info);
    }
    GLint blocks = 0;
    gl.GetProgramiv(program->m_Name, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    for (GLint i = 0; i < blocks; ++i) {
        GLint length = 0;
        gl.GetActiveUniformBlockiv(program->m_Name, GLuint(i), GL_UNIFORM_BLOCK_NAME_LENGTH, &length);
        std::string text(size_t(length > 0 ? length : 1), '\0');
        gl.GetActiveUniformBlockName(program->m_Name, GLuint(i), GLsizei(text.size()), nullptr, text.data());
        SUniformBlockInfo info;
        info.m_Name = text.c_str();
        // Blocks are added in GL's order without gaps, so a block's place in m_Blocks equals its
        // GL index. SetBlockBinding relies on this for its range check.
        info.m_Index = GLuint(i);
        gl.GetActiveUniformBlockiv(program->m_Name, GLuint(i), GL_UNIFORM_BLOCK_DATA_SIZE, &info.m_Size);
        program->m_Blocks.push_back(info);
    }
    return program;
}

// The context is told first, so that it does not keep a pointer to a destroyed program; this
// happens whichever thread runs the destructor. m_Name is still 0 when compilation failed, and
// then there is nothing to delete.
CProgram::~CProgram()
{
    if (m_Context.GetCurrentProgram() == this)
        m_Context.SetCurrentProgram(nullptr);
    if (m_Name && m_Context.CheckOwner())
        m_Context.GL().DeleteProgram(m_Name);
}

// Compares with the stored name and with that name plus "[0]", so a stored "bones" answers to both
// spellings. Other elements such as "bones[3]" are not found and give -1. The search is linear and
// builds a string for each name that does not match, so a location is worth keeping.
int32 CProgram::FindUniform(const std::string& name) const
{
    for (const SUniformInfo& info : m_Uniforms)
        if (info.m_Name == name || info.m_Name + "[0]" == name)
            return info.m_Location;
    return -1;
}

// Common ending of the setters: counts one upload per call, however many elements it carried, and
// returns true so that they can return its result directly.
bool CProgram::Upload() const
{
    GetCounters().m_UniformUploads++;
    return true;
}

// Like the other setters, writes to the program by name, so the program need not be in use and the
// current one stays bound. Sampler uniforms take their texture unit through this integer call.
bool CProgram::SetInts(int32 location, const int32* values, int32 count) const
{
    if (location < 0 || !m_Context.CheckOwner())
        return false;
    m_Context.GL().ProgramUniform1iv(m_Name, location, count, values);
    return Upload();
}

bool CProgram::SetFloats(int32 location, const float* values, int32 count) const
{
    if (location < 0 || !m_Context.CheckOwner())
        return false;
    m_Context.GL().ProgramUniform1fv(m_Name, location, count, values);
    return Upload();
}

// Each element is four floats, so values must hold 4 * count of them.
bool CProgram::SetVectors(int32 location, const float* values, int32 count) const
{
    if (location < 0 || !m_Context.CheckOwner())
        return false;
    m_Context.GL().ProgramUniform4fv(m_Name, location, count, values);
    return Upload();
}

// Each element is 16 floats. With GL_FALSE, GL reads every four consecutive floats as one column,
// so rows given here arrive as columns in the shader.
bool CProgram::SetMatrices(int32 location, const float* values, int32 count) const
{
    if (location < 0 || !m_Context.CheckOwner())
        return false;
    m_Context.GL().ProgramUniformMatrix4fv(m_Name, location, count, GL_FALSE, values);
    return Upload();
}

// The type picks both the GL call and how values is read, so glType must be the uniform's
// reflected type and the memory must hold that many components. Two GL_FLOAT_VEC3 elements take 6
// floats.
bool CProgram::SetTyped(int32 location, uint32 glType, const void* values, int32 count) const
{
    if (location < 0 || !m_Context.CheckOwner())
        return false;
    const SGLFunctions& gl = m_Context.GL();
    const float* f = static_cast<const float*>(values);
    const GLint* i = static_cast<const GLint*>(values);
    switch (glType) {
    case GL_FLOAT: gl.ProgramUniform1fv(m_Name, location, count, f); break;
    case GL_FLOAT_VEC2: gl.ProgramUniform2fv(m_Name, location, count, f); break;
    case GL_FLOAT_VEC3: gl.ProgramUniform3fv(m_Name, location, count, f); break;
    case GL_FLOAT_VEC4: gl.ProgramUniform4fv(m_Name, location, count, f); break;
    case GL_INT:
    // Bools share the integer calls; GL turns any nonzero value into true.
    case GL_BOOL: gl.ProgramUniform1iv(m_Name, location, count, i); break;
    case GL_INT_VEC2:
    case GL_BOOL_VEC2: gl.ProgramUniform2iv(m_Name, location, count, i); break;
    case GL_INT_VEC3:
    case GL_BOOL_VEC3: gl.ProgramUniform3iv(m_Name, location, count, i); break;
    case GL_INT_VEC4:
    case GL_BOOL_VEC4: gl.ProgramUniform4iv(m_Name, location, count, i); break;
    case GL_FLOAT_MAT2: gl.ProgramUniformMatrix2fv(m_Name, location, count, GL_FALSE, f); break;
    case GL_FLOAT_MAT3: gl.ProgramUniformMatrix3fv(m_Name, location, count, GL_FALSE, f); break;
    case GL_FLOAT_MAT4: gl.ProgramUniformMatrix4fv(m_Name, location, count, GL_FALSE, f); break;
    // GL names these columns by rows: a 2x3 matrix is two columns of three floats, 6 floats an
    // element.
    case GL_FLOAT_MAT2x3: gl.ProgramUniformMatrix2x3fv(m_Name, location, count, GL_FALSE, f); break;
    case GL_FLOAT_MAT3x2: gl.ProgramUniformMatrix3x2fv(m_Name, location, count, GL_FALSE, f); break;
    case GL_FLOAT_MAT2x4: gl.ProgramUniformMatrix2x4fv(m_Name, location, count, GL_FALSE, f); break;
    case GL_FLOAT_MAT4x2: gl.ProgramUniformMatrix4x2fv(m_Name, location, count, GL_FALSE, f); break;
    case GL_FLOAT_MAT3x4: gl.ProgramUniformMatrix3x4fv(m_Name, location, count, GL_FALSE, f); break;
    case GL_FLOAT_MAT4x3: gl.ProgramUniformMatrix4x3fv(m_Name, location, count, GL_FALSE, f); break;
    // Returns before Upload, so a refused type is not counted.
    default: return false;
    }
    return Upload();
}

bool CProgram::SetBlockBinding(uint32 blockIndex, uint32 binding)
{
    if (blockIndex >= m_Blocks.size() || !m_Context.CheckOwner())
        return false;
    m_Context.GL().UniformBlockBinding(m_Name, blockIndex, binding);
    return true;
}

// Sets GL's program and the context's record together. DrawArrays finds the program to shift
// through that record, so binding one without the other would leave the shift stale.
bool CProgram::Use()
{
    if (!m_Context.CheckOwner())
        return false;
    m_Context.GL().UseProgram(m_Name);
    m_Context.SetCurrentProgram(this);
    return true;
}

// Uploads only when the context's shift differs from the last one sent. The remembered value
// starts at zero, as uniforms do after a link, so a zero shift needs no first upload. The copy is
// mutable because drawing goes through a const program.
bool CProgram::ApplyPixelShift() const
{
    if (!m_Context.CheckOwner())
        return false;
    const float* shift = m_Context.GetPixelShift();
    if (m_PixelShiftLocation < 0 || (shift[0] == m_PixelShift[0] && shift[1] == m_PixelShift[1]))
        return true;
    m_Context.GL().ProgramUniform2fv(m_Name, m_PixelShiftLocation, 1, shift);
    m_PixelShift[0] = shift[0];
    m_PixelShift[1] = shift[1];
    return true;
}

bool DrawArrays(CContext& context, EPrimitive primitive, int32 first, int32 count)
{
    // Indexed by the primitive's number, with an unused entry at 0. The check below must come
    // first: the adjacency types, 7 to 10, lie past the end and are refused.
    static const GLenum modes[] = {0,           GL_POINTS,         GL_LINES,       GL_LINE_STRIP,
                                   GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};
    uint32 index = static_cast<uint32>(primitive);
    if (index < 1 || index > 6 || first < 0 || count < 0 || !context.CheckOwner())
        return false;
    // Has to happen before the draw, as the shift may have changed since the program was put in
    // use.
    if (const CProgram* program = context.GetCurrentProgram())
        program->ApplyPixelShift();
    GetCounters().m_Draws[index]++;
    context.GL().DrawArrays(modes[index], first, count);
    return true;
}

// A null texture binds name 0, which empties the unit.
bool BindTexture(CContext& context, uint32 unit, const CTexture* texture)
{
    if (!context.CheckOwner())
        return false;
    context.GL().BindTextureUnit(unit, texture ? texture->GetName() : 0);
    return true;
}

// Returns null also when GL gives no sync object; the destructor then finds m_Sync null and
// deletes nothing.
std::unique_ptr<CFence> CFence::Insert(CContext& context)
{
    if (!context.CheckOwner())
        return nullptr;
    std::unique_ptr<CFence> fence(new CFence(context));
    fence->m_Sync = context.GL().FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Without a flush a poll could wait for ever on commands never sent.
    context.GL().Flush();
    return fence->m_Sync ? std::move(fence) : nullptr;
}

CFence::~CFence()
{
    if (m_Sync && m_Context.CheckOwner())
        m_Context.GL().DeleteSync(static_cast<GLsync>(m_Sync));
}

bool CFence::Poll()
{
    // A zero timeout makes GL report the present state and return at once.
    return Wait(0);
}

// Once the fence has been seen signalled the answer is remembered, and later calls return true
// without asking GL or checking the thread.
bool CFence::Wait(uint64 nanoseconds)
{
    if (m_Signalled)
        return true;
    if (!m_Context.CheckOwner())
        return false;
    // No flush flag is needed because Insert has already flushed. A timeout and a failed wait both
    // give false, so false means only that completion was not seen.
    GLenum result = m_Context.GL().ClientWaitSync(static_cast<GLsync>(m_Sync), 0, nanoseconds);
    m_Signalled = result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED;
    return m_Signalled;
}

} // namespace Platform::Gfx
