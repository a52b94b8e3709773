/*
 * Turns the text of an effect file into the tables of an Effect, with one finished GLSL text for
 * each distinct pair of shader block and define list that the passes ask for. The work has two
 * steps: Parse runs the preprocessor and lets Parser fill a ParsedEffect, then Compile lets
 * StageBuilder write the stage texts from it and ties passes to shaders. Tables refer to one
 * another by index, so an entry must keep its place once it is added. Errors go to a list the
 * caller passes in, and a result of false tells that the step failed. Compile needs a Parse that
 * succeeded, and it writes its output only when everything has worked.
 */
#include "platform/fx/EffectCompiler.h"

#include "platform/fx/EffectStates.h"
#include "platform/fx/EffectTokens.h"
#include "platform/fx/GlslValidation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace fx {

namespace {

// The limit counts the samplers of the whole effect, not of one stage, since SamplerDecl gives
// each the next free unit. The error text there spells out the number and has to change with it.
constexpr uint32_t kMaxSamplers = 16;

// A position in the source as the author wrote it: after preprocessing, neighbouring lines can
// come from different files, so the file name travels with the line.
struct Where
{
    std::string file;
    uint32_t line = 0;
};

// What a pass says about one stage. The block is kept by name and looked up in Compile, so a pass
// may name a block that is declared further down.
struct StageUse
{
    bool set = false;
    std::string block;
    std::vector<Macro> defines;
    Where where;
};

struct PassDecl
{
    Pass pass;
    // Indexed by the numeric value of Stage. The name list in Assignment and kStageNames follow
    // the same order and must change together with it.
    StageUse stages[kStageCount];
    Where where;
};

// During parsing the passes gather here, and technique.passes stays empty until Compile fills it
// with resolved ones.
struct TechniqueDecl
{
    Technique technique;
    std::vector<PassDecl> passes;
    Where where;
};

struct BlockDecl
{
    std::string name;
    Stage stage = Stage::Vertex;
    std::vector<SourceLine> body;
    // Index into ParsedEffect::blockMacros, which holds the macros that StageBuilder writes out in
    // front of this block.
    size_t macroSet = 0;
    Where where;
};

// Ties a token to its place in the preprocessed text, so that BlockDeclaration can cut the raw
// text between two braces with its spacing intact.
struct LexToken
{
    TokenKind kind;
    std::string text;
    size_t line;   // index into the preprocessed lines
    size_t offset; // byte offset in that line
};

bool StartsWith(const std::string& text, const char* prefix)
{
    // compare() cuts the range at the end of text, so a text shorter than the prefix is simply
    // unequal: "fx" does not start with "fx_".
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The table index of the entry with that name, or kNone.
template <typename T>
uint32_t FindNamed(const std::vector<T>& list, const std::string& name)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == name) return uint32_t(i);
    }
    return kNone;
}

} // namespace

// Everything Compile needs from a parse. The block bodies are copies, so neither the source nor
// the preprocessed lines have to live on.
struct ParsedEffect
{
    CompileOptions options;
    // Parameters, samplers, structures and constant buffers in order of declaration. The parser
    // only appends, because constantBuffer, texture and structure fields hold indices into these
    // lists.
    Effect tables;
    std::vector<BlockDecl> blocks;
    std::vector<TechniqueDecl> techniques;
    std::vector<std::vector<Macro>> blockMacros;
};

namespace {

// Type names of declarations: HLSL spellings, and the GLSL ones shader code may use.
bool ParseTypeName(const std::string& name, TypeDesc& type)
{
    // Starts from the defaults, so a plain "float" needs nothing but its base type set. After a
    // result of false the type may be half filled and must not be used.
    type = TypeDesc();
    struct Base
    {
        const char* prefix;
        BaseType type;
    };
    const Base bases[] = {{"float", BaseType::Float}, {"int", BaseType::Int}, {"bool", BaseType::Bool}};
    if (name == "texture" || name == "texture2D" || name == "texture3D" || name == "textureCUBE" ||
        name == "texture2DArray") {
        type.cls = ParamClass::Object;
        type.type = name == "texture"          ? BaseType::Texture
                    : name == "texture2D"      ? BaseType::Texture2D
                    : name == "texture3D"      ? BaseType::Texture3D
                    : name == "texture2DArray" ? BaseType::Texture2DArray
                                               : BaseType::TextureCube;
        return true;
    }
    for (const Base& base : bases) {
        // The first matching prefix decides. A name like "interval" matches "int", leaves "erval"
        // and is refused here, after which TypeOf still looks for a structure of that name.
        if (!StartsWith(name, base.prefix)) continue;
        std::string rest = name.substr(std::strlen(base.prefix));
        type.type = base.type;
        if (rest.empty()) return true;
        if (rest.size() == 1 && rest[0] >= '2' && rest[0] <= '4') {
            type.cls = ParamClass::Vector;
            type.columns = uint32_t(rest[0] - '0');
            return true;
        }
        // Only float has matrices: "float4x3" leaves "4x3", which gives 4 rows and 3 columns,
        // while "int2x2" is refused.
        if (base.type == BaseType::Float && rest.size() == 3 && rest[1] == 'x' && rest[0] >= '1' && rest[0] <= '4' &&
            rest[2] >= '1' && rest[2] <= '4') {
            type.cls = ParamClass::Matrix;
            type.rows = uint32_t(rest[0] - '0');
            type.columns = uint32_t(rest[2] - '0');
            return true;
        }
        return false;
    }
    return false;
}

std::string GlslType(const TypeDesc& type, const std::vector<Structure>& structures)
{
    // Gives the type name without an array suffix, which callers add themselves. Texture types
    // must not come here, as they would run through to the matrix case: StructDecl refuses them as
    // members and Build skips them as uniforms.
    if (type.cls == ParamClass::Struct) return structures[type.structure].name;
    std::string scalar = type.type == BaseType::Int ? "int" : type.type == BaseType::Bool ? "bool" : "float";
    std::string vector = type.type == BaseType::Int ? "ivec" : type.type == BaseType::Bool ? "bvec" : "vec";
    if (type.cls == ParamClass::Scalar) return scalar;
    if (type.cls == ParamClass::Vector) return vector + std::to_string(type.columns);
    uint32_t r = type.rows, c = type.columns;
    // GLSL has no matrices with a single row or column, so 1x1 becomes a scalar, and 1x4 and 4x1
    // both become a vector of 4.
    if (r == 1 && c == 1) return scalar;
    if (r == 1 || c == 1) return vector + std::to_string(r * c);
    // GLSL names the columns first. A declared 4x3 matrix becomes mat4x3, which has 4 columns and
    // 3 rows and thus is the transpose; the mul() overloads in Prelude count on this.
    return "mat" + std::to_string(r) + "x" + std::to_string(c);
}

uint32_t Components(const TypeDesc& type)
{
    // An element count of 0 means "not an array" and counts as one, so float4x3 gives 12 and
    // float4x3 with [2] gives 24.
    return type.rows * type.columns * std::max<uint32_t>(type.elements, 1);
}

// Recursive descent over the token list, looking one token ahead. Methods that parse a construct
// record the error before they return false, and Run or ConstantBufferDecl then skips ahead to go
// on with the rest.
class Parser
{
public:
    Parser(ParsedEffect& parsed, const PreprocessedSource& source, std::vector<std::string>& errors)
        : m_parsed(parsed), m_source(source), m_errors(errors)
    {
        for (size_t l = 0; l < source.lines.size(); ++l) {
            size_t offset = 0;
            for (const Token& token : Tokenize(source.lines[l].text)) {
                // Spaces are dropped but still move the offset on, so in "  float x" the token
                // "float" keeps offset 2. This needs Tokenize to return the whole line, spaces
                // included.
                if (token.kind != TokenKind::Space) m_tokens.push_back(LexToken{token.kind, token.text, l, offset});
                offset += token.text.size();
            }
        }
    }

    bool Run()
    {
        // Success is judged by the number of errors and not by return values, because
        // ConstantBufferDecl recovers from bad members on its own and still returns true. Errors
        // that were in the list before do not count.
        size_t before = m_errors.size();
        while (m_pos < m_tokens.size()) {
            // Recover takes at least one token when any are left, so the loop moves on even where
            // Declaration failed without consuming anything, as it does on a stray "}".
            if (!Declaration()) Recover();
        }
        return m_errors.size() == before;
    }

private:
    // Declarations ------------------------------------------------------------

    bool Declaration()
    {
        const std::string& word = Peek().text;
        if (word == "}") return Error(Peek(), "unbalanced braces");
        if (word == ";") {
            ++m_pos;
            return true;
        }
        if (word == "struct") return StructDecl();
        bool shared = false;
        if (word == "shared") {
            shared = true;
            ++m_pos;
        }
        // The token is peeked afresh, since word still refers to "shared" if that was just passed.
        if (Peek().text == "cbuffer") return ConstantBufferDecl(shared);
        // "shared" may stand only before a constant buffer or a parameter. Before "technique",
        // say, the word falls through to ParameterDecl and is reported there as an unknown type.
        if (!shared) {
            if (StartsWith(Peek().text, "sampler")) return SamplerDecl();
            if (Peek().text == "vertex_shader" || Peek().text == "pixel_shader" || Peek().text == "geometry_shader") {
                return BlockDeclaration();
            }
            if (Peek().text == "technique") return TechniqueDeclaration();
        }
        return ParameterDecl(shared, kNone);
    }

    bool StructDecl()
    {
        ++m_pos;
        Structure structure;
        const LexToken& name = Peek();
        if (!Name(structure.name, "structure")) return false;
        if (!Expect("{")) return false;
        // The structure joins the table only after its closing brace, so a member can use earlier
        // structures but not its own. StageBuilder relies on that order when it writes the
        // structures out one after another.
        while (Peek().text != "}") {
            if (AtEnd()) return Error(Peek(), "unbalanced braces");
            Member member;
            const LexToken& typeToken = Peek();
            if (!TypeOf(member.type)) return false;
            if (member.type.cls == ParamClass::Object) return Error(typeToken, "a structure cannot hold a texture");
            if (!Name(member.name, "member")) return false;
            if (!ArraySize(member.type)) return false;
            if (!Expect(";")) return false;
            structure.members.push_back(member);
        }
        ++m_pos;
        if (!Expect(";")) return false;
        if (FindStructure(structure.name) != kNone || !Unique(name, structure.name)) {
            return Error(name, "duplicate name \"" + structure.name + "\"");
        }
        m_parsed.tables.structures.push_back(structure);
        return true;
    }

    bool ConstantBufferDecl(bool shared)
    {
        // The names of constant buffers are compared only with one another, so a buffer may share
        // its name with a parameter.
        ++m_pos;
        ConstantBuffer buffer;
        buffer.shared = shared;
        const LexToken& name = Peek();
        if (!Name(buffer.name, "constant buffer")) return false;
        for (const ConstantBuffer& other : m_parsed.tables.constantBuffers) {
            if (other.name == buffer.name) return Error(name, "duplicate name \"" + buffer.name + "\"");
        }
        if (!Expect("{")) return false;
        // The buffer enters the table before its members are read, because each member stores this
        // index.
        uint32_t index = uint32_t(m_parsed.tables.constantBuffers.size());
        m_parsed.tables.constantBuffers.push_back(buffer);
        while (Peek().text != "}") {
            if (AtEnd()) return Error(Peek(), "unbalanced braces");
            // A bad member is skipped on its own, so the members after it are still read and
            // checked.
            if (!ParameterDecl(shared, index)) Recover();
        }
        ++m_pos;
        if (Peek().text == ";") ++m_pos;
        return true;
    }

    static constexpr const char* kArraysNeedTheTenthFront = "texture arrays need the Direct3D 10 front";
    // The ninth version has no texture arrays; a pool serves both fronts.
    bool NinthFront() const { return m_parsed.options.front == 9 && !m_parsed.options.pool; }

    bool ParameterDecl(bool shared, uint32_t buffer)
    {
        Parameter parameter;
        parameter.shared = shared;
        parameter.constantBuffer = buffer;
        // Inside a buffer a single parameter can be marked shared. Outside one, Declaration has
        // already taken the word and hands it over as an argument.
        if (Peek().text == "shared" && buffer != kNone) {
            parameter.shared = true;
            ++m_pos;
        }
        if (!TypeOf(parameter.type)) return false;
        const LexToken& name = Peek();
        if (parameter.type.type == BaseType::Texture2DArray && NinthFront())
            return Error(name, kArraysNeedTheTenthFront);
        if (!Name(parameter.name, "parameter")) return false;
        if (!ArraySize(parameter.type)) return false;
        if (Peek().text == "<" && !Annotations(parameter.annotations)) return false;
        if (Peek().text == "=") {
            ++m_pos;
            const LexToken& at = Peek();
            std::vector<double> values;
            if (!Initialiser(values)) return false;
            if (parameter.type.cls == ParamClass::Object || parameter.type.cls == ParamClass::Struct) {
                return Error(at, "\"" + parameter.name + "\" cannot have an initialiser");
            }
            if (values.size() > Components(parameter.type)) return Error(at, "too many initial values");
            // Missing values are filled with zeros: a float4 with the initialiser {1, 2} gets 1,
            // 2, 0, 0. Without an initialiser defaultValue stays empty, which is not the same as
            // zeros.
            values.resize(Components(parameter.type), 0.0);
            for (double v : values) {
                uint32_t bits = 0;
                if (parameter.type.type == BaseType::Float) {
                    float f = float(v);
                    std::memcpy(&bits, &f, 4);
                } else if (parameter.type.type == BaseType::Bool) {
                    bits = v != 0.0 ? 1 : 0;
                } else {
                    bits = uint32_t(int32_t(v));
                }
                // Each value takes four bytes, lowest byte first whatever the machine's own order:
                // 1.0 as a float is stored as 00 00 80 3F, a true bool as 01 00 00 00.
                for (int i = 0; i < 4; ++i) parameter.defaultValue.push_back(uint8_t(bits >> (8 * i)));
            }
        }
        if (!Expect(";")) return false;
        if (!Unique(name, parameter.name)) return Error(name, "duplicate name \"" + parameter.name + "\"");
        m_parsed.tables.parameters.push_back(parameter);
        return true;
    }

    bool SamplerDecl()
    {
        const LexToken& typeToken = Next();
        struct Kind
        {
            const char* name;
            SamplerType type;
        };
        const Kind kinds[] = {{"sampler2D", SamplerType::Sampler2D},
                              {"sampler3D", SamplerType::Sampler3D},
                              {"samplerCUBE", SamplerType::SamplerCube},
                              {"sampler2DShadow", SamplerType::Sampler2DShadow},
                              {"sampler2DMS", SamplerType::Sampler2DMS},
                              {"sampler2DArray", SamplerType::Sampler2DArray}};
        Sampler sampler;
        bool known = false;
        for (const Kind& kind : kinds) {
            if (typeToken.text == kind.name) {
                sampler.type = kind.type;
                known = true;
            }
        }
        // Declaration sends every word that starts with "sampler" here, so an unknown spelling is
        // caught at this point.
        if (!known) return Error(typeToken, "unknown type \"" + typeToken.text + "\"");
        if (sampler.type == SamplerType::Sampler2DArray && NinthFront())
            return Error(typeToken, kArraysNeedTheTenthFront);
        const LexToken& name = Peek();
        if (!Name(sampler.name, "sampler")) return false;
        if (!Expect("=") || !Expect("sampler_state") || !Expect("{")) return false;
        // Bad states are recorded and the loop goes on, so later states in the list are checked
        // too. Error stands left of the && so that it also runs once ok is false.
        bool ok = true;
        while (Peek().text != "}") {
            if (AtEnd()) return Error(Peek(), "unbalanced braces");
            const LexToken& state = Next();
            if (!Expect("=")) return false;
            if (state.text == "Texture" || state.text == "texture") {
                // The texture may be written with or without angle brackets, "Texture = <Name>;"
                // or "Texture = Name;", but an opening bracket needs its closing one.
                bool angle = Peek().text == "<";
                if (angle) ++m_pos;
                const LexToken& texture = Next();
                if (angle && !Expect(">")) return false;
                // The texture must be declared before the sampler, as the lookup sees only the
                // parameters read so far. StageBuilder later follows this index to count the
                // texture as used.
                uint32_t index = FindParameter(texture.text);
                if (index == kNone || m_parsed.tables.parameters[index].type.cls != ParamClass::Object) {
                    ok = Error(texture, "sampler texture \"" + texture.text + "\" is no texture parameter") && ok;
                } else {
                    sampler.texture = index;
                }
            } else {
                int id = FindSamplerState(state.text);
                std::string value = ValueText();
                uint32_t bits = 0;
                if (id < 0) {
                    ok = Error(state, "unknown sampler state \"" + state.text + "\"") && ok;
                } else if (!ParseStateValue(SamplerStateKind(id), value, bits)) {
                    ok = Error(state, "bad value \"" + value + "\" for sampler state " + state.text) && ok;
                } else {
                    // States that parse are kept in source order, and a state given twice is
                    // stored twice.
                    sampler.states.push_back(StateValue{uint32_t(id), bits});
                }
            }
            if (!Expect(";")) return false;
        }
        ++m_pos;
        if (!Expect(";")) return false;
        if (!Unique(name, sampler.name)) return Error(name, "duplicate name \"" + sampler.name + "\"");
        if (m_parsed.tables.samplers.size() >= kMaxSamplers) return Error(name, "more than 16 samplers");
        // The unit is the sampler's position in the table, so the third one gets 2. StageBuilder
        // writes it out as the layout binding, which makes units the same in all stages.
        sampler.stage = uint32_t(m_parsed.tables.samplers.size());
        m_parsed.tables.samplers.push_back(sampler);
        return ok;
    }

    bool BlockDeclaration()
    {
        const LexToken& kind = Next();
        BlockDecl block;
        block.stage = kind.text == "vertex_shader" ? Stage::Vertex
                      : kind.text == "pixel_shader" ? Stage::Pixel
                                                    : Stage::Geometry;
        const LexToken& name = Peek();
        if (!Name(block.name, "shader block")) return false;
        block.where = WhereOf(name);
        const LexToken& open = Peek();
        if (!Expect("{")) return false;
        // The body is the raw text between the braces, line by line.
        int depth = 1;
        // Finds the matching closing brace by counting tokens. The content is not parsed as effect
        // syntax; StageBuilder looks at it later.
        size_t close = m_pos;
        for (; close < m_tokens.size(); ++close) {
            if (m_tokens[close].text == "{") ++depth;
            if (m_tokens[close].text == "}" && --depth == 0) break;
        }
        if (close >= m_tokens.size()) return Error(open, "unbalanced braces");
        const LexToken& end = m_tokens[close];
        for (size_t l = open.line; l <= end.line; ++l) {
            const SourceLine& line = m_source.lines[l];
            // The first line starts after the opening brace and the last one ends before the
            // closing brace. With both on one line, as in "vertex_shader V { a }", the braces are
            // at offsets 16 and 20, and the 3 characters from 17 on form the body.
            size_t from = l == open.line ? open.offset + 1 : 0;
            size_t to = l == end.line ? end.offset : line.text.size();
            // Each line keeps its own file and number, from which StageBuilder makes error
            // positions and "#line" lines.
            block.body.push_back(SourceLine{line.text.substr(from, to - from), line.file, line.line, true});
        }
        m_pos = close + 1;
        if (Peek().text == ";") ++m_pos;
        // Counted before the duplicate check, so a refused block also uses up a number. The count
        // has to keep step with the macro sets, which the preprocessor delivers per block.
        block.macroSet = m_blockCount++;
        for (const BlockDecl& other : m_parsed.blocks) {
            if (other.name == block.name) return Error(name, "duplicate shader block \"" + block.name + "\"");
        }
        m_parsed.blocks.push_back(std::move(block));
        return true;
    }

    bool TechniqueDeclaration()
    {
        ++m_pos;
        TechniqueDecl decl;
        const LexToken& name = Peek();
        if (!Name(decl.technique.name, "technique")) return false;
        decl.where = WhereOf(name);
        if (Peek().text == "<" && !Annotations(decl.technique.annotations)) return false;
        if (!Expect("{")) return false;
        bool ok = true;
        while (Peek().text != "}") {
            if (AtEnd()) return Error(Peek(), "unbalanced braces");
            if (!Expect("pass")) return false;
            PassDecl pass;
            const LexToken& passName = Peek();
            if (!Name(pass.pass.name, "pass")) return false;
            pass.where = WhereOf(passName);
            if (Peek().text == "<" && !Annotations(pass.pass.annotations)) return false;
            if (!Expect("{")) return false;
            while (Peek().text != "}") {
                if (AtEnd()) return Error(Peek(), "unbalanced braces");
                // Assignment does its own skipping after an error, so the rest of the pass is
                // still read. It stands left of the && to be called even when ok is already false,
                // and as it consumes at least one token the loop comes to an end.
                ok = Assignment(pass) && ok;
            }
            ++m_pos;
            decl.passes.push_back(std::move(pass));
        }
        ++m_pos;
        if (Peek().text == ";") ++m_pos;
        // A pool is refused only after the technique has been read, so mistakes inside it are
        // reported as well.
        if (m_parsed.options.pool) return Error(name, "a pool effect cannot hold techniques");
        for (const TechniqueDecl& other : m_parsed.techniques) {
            if (other.technique.name == decl.technique.name) {
                return Error(name, "duplicate technique \"" + decl.technique.name + "\"");
            }
        }
        m_parsed.techniques.push_back(std::move(decl));
        return ok;
    }

    // Handles two forms: a stage such as "VertexShader = Block(A=1, B);" and a render state such
    // as "Name = value;". After a broken statement it moves to the next one by SkipStatement, so
    // the caller needs no recovery.
    bool Assignment(PassDecl& pass)
    {
        const LexToken& state = Next();
        if (!Expect("=")) return SkipStatement();
        const char* stages[] = {"VertexShader", "PixelShader", "GeometryShader"};
        for (uint32_t s = 0; s < kStageCount; ++s) {
            if (state.text != stages[s]) continue;
            StageUse& use = pass.stages[s];
            use.set = true;
            use.where = WhereOf(state);
            const LexToken& block = Next();
            // Only the name is noted. Whether the block exists and belongs to this stage is
            // checked in Compile.
            use.block = block.text;
            if (Peek().text == "(") {
                ++m_pos;
                while (true) {
                    Macro define;
                    if (Peek().kind != TokenKind::Ident) return Error(Peek(), "expected a define name") && SkipStatement();
                    define.name = Next().text;
                    if (Peek().text == "=") {
                        ++m_pos;
                        // Without "=" the definition stays empty and the stage text gets a bare
                        // #define. With it, the value is one token or a minus sign and the token
                        // after it.
                        define.definition = ValueText();
                    }
                    use.defines.push_back(define);
                    if (Peek().text == ",") {
                        ++m_pos;
                        continue;
                    }
                    if (!Expect(")")) return SkipStatement();
                    break;
                }
            }
            // SkipStatement returns false, so the whole expression is true only if the semicolon
            // was there.
            return Expect(";") || SkipStatement();
        }
        int id = FindRenderState(state.text);
        std::string value = ValueText();
        uint32_t bits = 0;
        // An unknown state or a bad value does not stop the statement: its semicolon is still
        // consumed, so the next assignment starts in the right place.
        bool ok = true;
        if (id < 0) {
            ok = Error(state, "unknown state \"" + state.text + "\"");
        } else if (!ParseStateValue(RenderStateKind(id), value, bits)) {
            ok = Error(state, "bad value \"" + value + "\" for state " + state.text);
        } else {
            pass.pass.states.push_back(StateValue{uint32_t(id), bits});
        }
        if (!Expect(";")) return SkipStatement();
        return ok;
    }

    // Pieces ------------------------------------------------------------------

    bool Annotations(std::vector<Annotation>& list)
    {
        // Called with "<" as the current token. Entries have the form "type name = value;", and
        // the list runs to the closing ">".
        ++m_pos;
        while (Peek().text != ">") {
            if (AtEnd()) return Error(Peek(), "annotations not closed");
            const LexToken& type = Next();
            Annotation annotation;
            if (!Name(annotation.name, "annotation") || !Expect("=")) return false;
            // Kept before ValueText moves on, because the kind of the token tells a string from
            // other values and its position is needed for errors.
            const LexToken& value = Peek();
            std::string text = ValueText();
            if (type.text == "string") {
                if (value.kind != TokenKind::String) return Error(value, "expected a string");
                annotation.type = AnnotationType::String;
                // Takes off the quotes that the token still carries: a text of 5 characters with
                // its quotes gives the 3 from index 1 on.
                annotation.text = text.substr(1, text.size() - 2);
            } else if (type.text == "int" || type.text == "bool") {
                annotation.type = type.text == "int" ? AnnotationType::Int : AnnotationType::Bool;
                if (annotation.type == AnnotationType::Bool && (text == "true" || text == "TRUE" || text == "false" ||
                                                                text == "FALSE")) {
                    // The words true and false are handled here; any other bool value goes through
                    // the integer parser below, so "bool b = 1;" works too.
                    annotation.bits = (text[0] == 't' || text[0] == 'T') ? 1 : 0;
                } else if (!ParseStateValue(StateKind::Int, text, annotation.bits)) {
                    return Error(value, "bad value \"" + text + "\"");
                }
            } else if (type.text == "float") {
                annotation.type = AnnotationType::Float;
                if (!ParseStateValue(StateKind::Float, text, annotation.bits)) return Error(value, "bad value \"" + text + "\"");
            } else {
                return Error(type, "unknown annotation type \"" + type.text + "\"");
            }
            if (!Expect(";")) return false;
            list.push_back(annotation);
        }
        ++m_pos;
        return true;
    }

    // Flattens nested braces and constructors into one list: "{1, float2(2, 3)}" gives 1, 2, 3.
    // The nesting is not compared with the declared type; ParameterDecl checks only the number of
    // values.
    bool Initialiser(std::vector<double>& values, int depth = 0)
    {
        const LexToken& token = Peek();
        // Bounds the recursion, so input with very many nested braces ends in an error and does
        // not use up the stack.
        if (depth > kMaxExpressionNesting) {
            return Error(token, "initial value nested deeper than " + std::to_string(kMaxExpressionNesting));
        }
        if (token.text == "{") {
            ++m_pos;
            // No test for the end of input is needed: there the inner call finds no value, reports
            // it and returns false. A comma before the closing brace is allowed, since the loop
            // looks for the brace again after each comma.
            while (Peek().text != "}") {
                if (!Initialiser(values, depth + 1)) return false;
                if (Peek().text == ",") ++m_pos;
                else if (Peek().text != "}") return Error(Peek(), "expected \",\" or \"}\"");
            }
            ++m_pos;
            return true;
        }
        TypeDesc type;
        // The type serves only to recognise a constructor and is then dropped, so "float4(1, 2)"
        // gives two values, not four.
        if (token.kind == TokenKind::Ident && ParseTypeName(token.text, type)) {
            ++m_pos;
            if (!Expect("(")) return false;
            while (Peek().text != ")") {
                if (!Initialiser(values, depth + 1)) return false;
                if (Peek().text == ",") ++m_pos;
                else if (Peek().text != ")") return Error(Peek(), "expected \",\" or \")\"");
            }
            ++m_pos;
            return true;
        }
        if (token.text == "true" || token.text == "TRUE" || token.text == "false" || token.text == "FALSE") {
            ++m_pos;
            values.push_back(token.text[0] == 't' || token.text[0] == 'T' ? 1.0 : 0.0);
            return true;
        }
        std::string text = ValueText();
        char* end = nullptr;
        double value = std::strtod(text.c_str(), &end);
        // strtod stops at the suffix in "1.5f", so one f is stepped over. Anything else left
        // behind the number makes the value bad.
        if (*end == 'f' || *end == 'F') ++end;
        if (text.empty() || end == text.c_str() || *end != '\0') return Error(token, "bad initial value \"" + text + "\"");
        values.push_back(value);
        return true;
    }

    // A value: one token, or a minus sign and a number.
    std::string ValueText()
    {
        // Does not look at the kind of token, so callers must check the text they get. At the end
        // of input it is empty.
        if (AtEnd()) return std::string();
        std::string text = Next().text;
        if (text == "-" && !AtEnd()) text += Next().text;
        return text;
    }

    bool TypeOf(TypeDesc& type)
    {
        const LexToken& token = Next();
        // Built-in names come first, so they win over a structure with the same name. Structures
        // must be declared before they are used as a type.
        if (ParseTypeName(token.text, type)) return true;
        uint32_t structure = FindStructure(token.text);
        if (structure == kNone) return Error(token, "unknown type \"" + token.text + "\"");
        type = TypeDesc();
        type.cls = ParamClass::Struct;
        type.type = BaseType::Struct;
        type.structure = structure;
        return true;
    }

    bool ArraySize(TypeDesc& type)
    {
        if (Peek().text != "[") return true;
        ++m_pos;
        const LexToken& size = Next();
        char* end = nullptr;
        unsigned long count = std::strtoul(size.text.c_str(), &end, 10);
        // Only a plain decimal number from 1 to 65536 is taken. Zero is refused because elements
        // == 0 stands for "no array", the value left in place when there is no bracket.
        if (size.kind != TokenKind::Number || *end != '\0' || count == 0 || count > 65536) {
            return Error(size, "bad array size");
        }
        type.elements = uint32_t(count);
        return Expect("]");
    }

    bool Name(std::string& name, const char* what)
    {
        const LexToken& token = Peek();
        if (token.kind != TokenKind::Ident) return Error(token, std::string("expected a ") + what + " name");
        ++m_pos;
        // Names with this prefix belong to the generated text, which declares fx_AlphaTest and its
        // companions and renames a pixel block's main to fx_main.
        if (StartsWith(token.text, "fx_")) return Error(token, "reserved identifier \"" + token.text + "\"");
        name = token.text;
        return true;
    }

    // Parameters and samplers share one set of names, as both turn into uniforms of the same stage
    // text. No error is recorded here; the callers do that.
    bool Unique(const LexToken&, const std::string& name)
    {
        if (FindParameter(name) != kNone) return false;
        for (const Sampler& sampler : m_parsed.tables.samplers) {
            if (sampler.name == name) return false;
        }
        return true;
    }

    uint32_t FindParameter(const std::string& name) const { return FindNamed(m_parsed.tables.parameters, name); }
    uint32_t FindStructure(const std::string& name) const { return FindNamed(m_parsed.tables.structures, name); }

    // Tokens ------------------------------------------------------------------

    bool AtEnd() const { return m_pos >= m_tokens.size(); }

    // Past the last token this gives m_end, whose text is empty. Comparisons with a keyword or
    // bracket then just fail, so loops that wait for a closing brace must test AtEnd themselves.
    const LexToken& Peek() const { return AtEnd() ? m_end : m_tokens[m_pos]; }

    const LexToken& Next()
    {
        const LexToken& token = Peek();
        // Stays in place at the end, so repeated calls there keep returning m_end.
        if (!AtEnd()) ++m_pos;
        return token;
    }

    bool Expect(const char* text)
    {
        // Consumes the token only on a match. On a mismatch the position stays, and recovery
        // starts from the unexpected token.
        if (Peek().text == text) {
            ++m_pos;
            return true;
        }
        // Running out of input while waiting for a "}" or ";" is reported as unbalanced braces,
        // since a brace left open further up is the likely cause.
        if (AtEnd() && (std::strcmp(text, "}") == 0 || std::strcmp(text, ";") == 0)) {
            return Error(Peek(), "unbalanced braces");
        }
        return Error(Peek(), std::string("expected \"") + text + "\"" +
                                 (AtEnd() ? std::string(" at the end") : " before \"" + Peek().text + "\""));
    }

    Where WhereOf(const LexToken& token) const
    {
        if (m_source.lines.empty()) return Where{m_parsed.options.fileName, 1};
        size_t line = std::min(token.line, m_source.lines.size() - 1);
        return Where{m_source.lines[line].file, m_source.lines[line].line};
    }

    // The result is always false, so callers can record an error and leave with a single return.
    bool Error(const LexToken& token, const std::string& message)
    {
        Where where = WhereOf(token);
        m_errors.push_back(FormatError(where.file, where.line, message));
        return false;
    }

    // Consumes the semicolon that ends the statement but leaves a "}" where it is, so the pass
    // loop in TechniqueDeclaration still sees the end of the pass.
    bool SkipStatement()
    {
        while (!AtEnd() && Peek().text != ";" && Peek().text != "}") ++m_pos;
        if (Peek().text == ";") ++m_pos;
        return false;
    }

    // After an error: on to the end of the broken declaration.
    void Recover()
    {
        // Counts the braces opened since the error, not since the declaration began. A "}" at
        // depth 1 closes a body that was skipped here, and one at depth 0 closes a body entered
        // before the error. A ";" ends the search only outside skipped braces.
        int depth = 0;
        while (!AtEnd()) {
            const std::string& text = Next().text;
            if (text == "{") ++depth;
            if (text == "}") {
                if (depth <= 1) {
                    if (Peek().text == ";") ++m_pos;
                    return;
                }
                --depth;
            }
            if (text == ";" && depth == 0) return;
        }
        // The input ended inside a body that was being skipped, so the missing brace is reported
        // as well.
        if (depth > 0) {
            Error(m_end, "unbalanced braces");
        }
    }

    ParsedEffect& m_parsed;
    const PreprocessedSource& m_source;
    std::vector<std::string>& m_errors;
    // Filled by the constructor and not changed afterwards. Peek and Next return references into
    // it, which callers hold across later calls.
    std::vector<LexToken> m_tokens;
    // Stands for the end of input: the empty text matches no keyword, and the line index is
    // clamped in WhereOf.
    LexToken m_end{TokenKind::Punct, "", size_t(-1), 0};
    size_t m_pos = 0;
    size_t m_blockCount = 0;
};

// Stage texts ------------------------------------------------------------------

const char* const kStageNames[] = {"vertex", "pixel", "geometry"};

// The text that comes before everything else in a stage. Macros and functions let a body use HLSL
// types and intrinsics while the result is plain GLSL.
std::string Prelude(Stage stage)
{
    std::string text = "#version 450 core\n";
    for (int n = 2; n <= 4; ++n) {
        std::string s = std::to_string(n);
        text += "#define float" + s + " vec" + s + "\n#define int" + s + " ivec" + s + "\n#define bool" + s + " bvec" +
                s + "\n";
    }
    // A matRxC holds the transpose of the declared RxC matrix (see the header).
    for (int r = 1; r <= 4; ++r) {
        for (int c = 1; c <= 4; ++c) {
            std::string name = "float" + std::to_string(r) + "x" + std::to_string(c);
            TypeDesc type;
            type.cls = ParamClass::Matrix;
            type.rows = uint32_t(r);
            type.columns = uint32_t(c);
            // The names come from GlslType, so a matrix written in a body has the same type as a
            // uniform that Build declares. One-row and one-column names are covered too: float1x4
            // becomes vec4.
            text += "#define " + name + " " + GlslType(type, {}) + "\n";
        }
    }
    for (int r = 2; r <= 4; ++r) {
        for (int c = 2; c <= 4; ++c) {
            std::string m = "mat" + std::to_string(r) + "x" + std::to_string(c);
            std::string vr = "vec" + std::to_string(r), vc = "vec" + std::to_string(c);
            // Because matrices are held transposed, the factors swap sides. For a 4x3 matrix,
            // mul(v, m) takes a vec4, and mat4x3 times vec4 gives the vec3 that HLSL would give.
            text += vc + " mul(" + vr + " v, " + m + " m) { return m * v; }\n";
            text += vr + " mul(" + m + " m, " + vc + " v) { return v * m; }\n";
            for (int k = 2; k <= 4; ++k) {
                std::string a = "mat" + std::to_string(r) + "x" + std::to_string(k);
                std::string b = "mat" + std::to_string(k) + "x" + std::to_string(c);
                // The transpose of a product is the product of the transposes in reverse order,
                // hence b * a. With r = 2, k = 3, c = 4, mat3x4 times mat2x3 gives mat2x4, the
                // type that stands for a declared 2x4.
                text += m + " mul(" + a + " a, " + b + " b) { return b * a; }\n";
            }
        }
    }
    // fmod is spelled out because GLSL's mod rounds down while HLSL's rounds towards zero:
    // fmod(-5, 3) has to be -2, where mod would give 1. tex2Dlod takes its level from the w of the
    // coordinate.
    text +=
        "#define saturate(x) clamp((x), 0.0, 1.0)\n"
        "#define lerp(a, b, t) mix((a), (b), (t))\n"
        "#define frac(x) fract(x)\n"
        "#define fmod(x, y) ((x) - (y) * trunc((x) / (y)))\n"
        "#define rsqrt(x) inversesqrt(x)\n"
        "#define atan2(y, x) atan((y), (x))\n"
        "#define tex2D(s, t) texture((s), (t))\n"
        "#define tex2Dlod(s, t) textureLod((s), (t).xy, (t).w)\n"
        "#define tex2Dproj(s, t) textureProj((s), (t))\n"
        "#define tex3D(s, t) texture((s), (t))\n"
        "#define tex2DArray(s, t) texture((s), (t))\n"
        "#define texCUBE(s, t) texture((s), (t))\n";
    // Derivatives, discard and the bias argument of texture() exist only in the pixel stage, so
    // other stages get a tex2Dbias that ignores the bias. clip expands to an if statement and
    // therefore cannot stand inside an expression.
    if (stage == Stage::Pixel) {
        text +=
            "#define ddx(x) dFdx(x)\n"
            "#define ddy(x) dFdy(x)\n"
            "#define tex2Dbias(s, t) texture((s), (t).xy, (t).w)\n"
            "#define clip(x) if (any(lessThan(vec4(x), vec4(0.0)))) discard\n"
            "uniform bool fx_AlphaTest;\n"
            "uniform int fx_AlphaFunc;\n"
            "uniform float fx_AlphaRef;\n";
    } else {
        text += "#define tex2Dbias(s, t) texture((s), (t).xy)\n";
    }
    return text;
}

bool ParseSemantic(const std::string& text, Semantic& semantic, uint32_t& index)
{
    // Splits at the first digit: "TEXCOORD3" gives the name TEXCOORD and index 3, and "COLOR"
    // without a digit gives index 0. Letters after the digits, as in "COLOR1X", make it invalid.
    size_t digits = text.find_first_of("0123456789");
    std::string name = text.substr(0, digits);
    index = digits == std::string::npos ? 0 : uint32_t(std::strtoul(text.c_str() + digits, nullptr, 10));
    if (digits != std::string::npos && text.find_first_not_of("0123456789", digits) != std::string::npos) return false;
    struct Entry
    {
        const char* name;
        Semantic semantic;
        uint32_t count;
    };
    const Entry entries[] = {{"POSITION", Semantic::Position, 1},        {"NORMAL", Semantic::Normal, 1},
                             {"TEXCOORD", Semantic::Texcoord, 16},       {"COLOR", Semantic::Color, 2},
                             {"TANGENT", Semantic::Tangent, 1},          {"BINORMAL", Semantic::Binormal, 1},
                             {"BLENDWEIGHT", Semantic::BlendWeight, 1}, {"BLENDINDICES", Semantic::BlendIndices, 1}};
    for (const Entry& entry : entries) {
        // count is the number of indices a semantic allows, so TEXCOORD15 passes and TEXCOORD16
        // does not. Names are compared with case.
        if (name == entry.name && index < entry.count) {
            semantic = entry.semantic;
            return true;
        }
    }
    return false;
}

uint32_t TypeComponents(const std::string& type)
{
    if (type == "float" || type == "int" || type == "uint" || type == "bool") return 1;
    char last = type.empty() ? '0' : type.back();
    // Reads the width from the last digit, which works for both spellings, float3 and vec3. A name
    // with an x in it, such as float4x4, gives 0, which the caller reports as a bad type.
    if (last >= '2' && last <= '4' && type.find('x') == std::string::npos) return uint32_t(last - '0');
    return 0;
}

// Holds no state between calls, so blocks can be built in any order. It reads the parsed tables
// and writes to the arguments of Build and the error list.
class StageBuilder
{
public:
    StageBuilder(const ParsedEffect& parsed, std::vector<std::string>& errors) : m_parsed(parsed), m_errors(errors) {}

    // Builds the stage text of one block with one define list, and the same
    // text with file numbers on its "#line" lines for the GLSL check.
    bool Build(const BlockDecl& block, const std::vector<Macro>& defines, Shader& shader, UsedLists& used,
               GlslCheck& check)
    {
        // The body is walked first and the header written afterwards, because the uniforms and
        // samplers to declare are known only after the walk. On failure the output arguments may
        // be half filled, and Compile drops them.
        const Effect& tables = m_parsed.tables;
        shader = Shader();
        shader.stage = block.stage;
        std::string body, checkBody;
        uint32_t nextLine = 0;
        size_t currentFile = 0;
        check = GlslCheck();
        check.stage = block.stage;
        check.blockFile = block.where.file;
        check.blockLine = block.where.line;
        int depth = 0;
        // Sets, so that a name used many times is noted once and the resulting lists are sorted by
        // table index.
        std::set<uint32_t> parameters, samplers;
        std::set<std::pair<uint32_t, uint32_t>> members;
        std::set<std::pair<uint32_t, uint32_t>> semantics;
        std::string color0;
        for (const SourceLine& line : block.body) {
            std::vector<Token> tokens = Tokenize(line.text);
            std::vector<Token> words = WithoutSpace(tokens);
            std::string text = line.text;
            for (size_t i = 0; i < words.size(); ++i) {
                const std::string& word = words[i].text;
                if (words[i].kind != TokenKind::Ident) continue;
                if (StartsWith(word, "fx_")) return Fail(line, "reserved identifier \"" + word + "\"");
                uint32_t p = Find(tables.parameters, word);
                // Names are matched by spelling alone, so a local variable named like a parameter
                // counts as a use of it. Textures are left out here and join later through the
                // samplers that refer to them.
                if (p != kNone && tables.parameters[p].type.cls != ParamClass::Object) {
                    parameters.insert(p);
                    // For "light.color" the pair of parameter and member index is noted as well.
                    // If the structure has no such member, only the parameter is.
                    if (tables.parameters[p].type.cls == ParamClass::Struct && i + 2 < words.size() &&
                        words[i + 1].text == ".") {
                        const Structure& s = tables.structures[tables.parameters[p].type.structure];
                        uint32_t m = Find(s.members, words[i + 2].text);
                        if (m != kNone) members.insert({p, m});
                    }
                }
                uint32_t s = Find(tables.samplers, word);
                if (s != kNone) samplers.insert(s);
            }
            bool isDirective = !words.empty() && words[0].text == "#";
            // Only declarations outside any braces belong to the stage's interface. Interface may
            // replace text with a GLSL layout line.
            if (depth == 0 && !isDirective && words.size() >= 3 && (words[0].text == "in" || words[0].text == "out")) {
                if (!Interface(block, line, words, shader, semantics, color0, text)) return false;
            }
            // Braces are counted after the interface check, so a line is judged by the depth at
            // which it starts.
            for (const Token& word : words) {
                if (word.text == "{") ++depth;
                if (word.text == "}") --depth;
            }
            // Gives text back as it is when the line has no main, so a line rewritten by Interface
            // is kept.
            if (block.stage == Stage::Pixel) text = RenameMain(tokens, text);
            if (line.line != nextLine) body += "#line " + std::to_string(line.line) + "\n";
            // The check text also needs one when the file changes while the number happens to run
            // on. GLSL takes a number there and not a name, so files are numbered from 1 in the
            // order they appear in check.files.
            if (line.line != nextLine || currentFile == 0 || check.files[currentFile - 1] != line.file) {
                auto file = std::find(check.files.begin(), check.files.end(), line.file);
                if (file == check.files.end()) file = check.files.insert(file, line.file);
                currentFile = size_t(file - check.files.begin()) + 1;
                checkBody += "#line " + std::to_string(line.line) + " " + std::to_string(currentFile) + "\n";
            }
            body += text + "\n";
            checkBody += text + "\n";
            nextLine = line.line + 1;
        }
        for (uint32_t s : samplers) {
            uint32_t texture = tables.samplers[s].texture;
            // A texture counts as used when a used sampler refers to it. This must happen before
            // the sets are copied into the lists below.
            if (texture != kNone) parameters.insert(texture);
        }
        used.parameters.assign(parameters.begin(), parameters.end());
        used.members.assign(members.begin(), members.end());
        used.samplers.assign(samplers.begin(), samplers.end());

        // The prelude has to come first, as GLSL wants #version ahead of all other text. Macros
        // follow before the structures and uniforms.
        std::string text = Prelude(block.stage);
        for (const Macro& macro : m_parsed.blockMacros[block.macroSet]) {
            text += "#define " + macro.name + (macro.definition.empty() ? "" : " " + macro.definition) + "\n";
        }
        for (const Macro& macro : defines) {
            // A pass may define a macro that the block's own set already holds. The #undef makes
            // the value from the pass win and avoids a redefinition error, and it does no harm
            // when the name was not defined.
            text += "#undef " + macro.name + "\n#define " + macro.name +
                    (macro.definition.empty() ? "" : " " + macro.definition) + "\n";
        }
        // Every structure is written, used or not. Order of declaration is enough, as a structure
        // can contain only earlier ones.
        for (const Structure& structure : tables.structures) {
            text += "struct " + structure.name + " {";
            for (const Member& member : structure.members) {
                text += " " + GlslType(member.type, tables.structures) + " " + member.name +
                        (member.type.elements ? "[" + std::to_string(member.type.elements) + "]" : "") + ";";
            }
            text += " };\n";
        }
        for (uint32_t p : parameters) {
            const Parameter& parameter = tables.parameters[p];
            // Textures have no uniform of their own in the text; the sampler uniform below stands
            // for both.
            if (parameter.type.cls == ParamClass::Object) continue;
            text += "uniform " + GlslType(parameter.type, tables.structures) + " " + parameter.name +
                    (parameter.type.elements ? "[" + std::to_string(parameter.type.elements) + "]" : "") + ";\n";
        }
        // Indexed by the value of SamplerType, so the order must follow that enumeration.
        const char* samplerTypes[] = {"sampler2D",       "sampler3D",   "samplerCube",
                                      "sampler2DShadow", "sampler2DMS", "sampler2DArray"};
        for (uint32_t s : samplers) {
            const Sampler& sampler = tables.samplers[s];
            text += "layout(binding = " + std::to_string(sampler.stage) + ") uniform " +
                    samplerTypes[uint32_t(sampler.type)] + " " + sampler.name + ";\n";
        }
        // The header is set aside because text is used again for the part that follows the body.
        std::string header = std::move(text);
        text.clear();
        if (block.stage == Stage::Pixel) {
            // The block's own main has been renamed to fx_main, so this one can run it first and
            // then apply the alpha test to its result.
            text += "void main()\n{\n    fx_main();\n";
            // Without a COLOR or COLOR0 output there is no alpha to compare, and the test is left
            // out. Otherwise both sides are rounded to 0..255: an alpha of 0.5 and a reference of
            // 0.501 both become 128 and count as equal. Function numbers outside 1 to 7 let every
            // pixel pass.
            if (!color0.empty()) {
                // The Direct3D 9 alpha test compares the 8-bit alpha with the 8-bit reference.
                text += "    if (fx_AlphaTest) {\n"
                        "        int a = int(clamp(" + color0 + ".a, 0.0, 1.0) * 255.0 + 0.5);\n"
                        "        int r = int(clamp(fx_AlphaRef, 0.0, 1.0) * 255.0 + 0.5);\n"
                        "        bool pass = fx_AlphaFunc == 1 ? false : fx_AlphaFunc == 2 ? a < r : fx_AlphaFunc == 3 ? a == r\n"
                        "            : fx_AlphaFunc == 4 ? a <= r : fx_AlphaFunc == 5 ? a > r : fx_AlphaFunc == 6 ? a != r\n"
                        "            : fx_AlphaFunc == 7 ? a >= r : true;\n"
                        "        if (!pass) discard;\n"
                        "    }\n";
            }
            text += "}\n";
        }
        shader.text = header + body + text;
        // Differs from the shader text only in its "#line" lines, so what the check says holds for
        // the shader too.
        check.text = header + checkBody + text;
        return true;
    }

private:
    template <typename T>
    static uint32_t Find(const std::vector<T>& list, const std::string& name)
    {
        return FindNamed(list, name);
    }

    static std::string RenameMain(const std::vector<Token>& tokens, const std::string& text)
    {
        bool found = false;
        std::string out;
        for (const Token& token : tokens) {
            // Whole identifiers are compared, so a name such as mainColor is left alone.
            bool isMain = token.kind == TokenKind::Ident && token.text == "main";
            found = found || isMain;
            out += isMain ? std::string("fx_main") : token.text;
        }
        return found ? out : text;
    }

    // "in TYPE name : SEMANTIC;" and "out TYPE name : COLORn;" at block scope.
    bool Interface(const BlockDecl& block, const SourceLine& line, const std::vector<Token>& words, Shader& shader,
                   std::set<std::pair<uint32_t, uint32_t>>& semantics, std::string& color0, std::string& text)
    {
        // Returns false only after an error. Lines of any other shape return true with text
        // unchanged and reach the GLSL as they are.
        bool input = words[0].text == "in";
        const std::string& type = words[1].text;
        const std::string& name = words[2].text;
        bool simple = words[1].kind == TokenKind::Ident && words[2].kind == TokenKind::Ident;
        // The count is exact: "in float3 pos : NORMAL ;" makes six words, "in float3 pos ;" four.
        // An array or a second declaration on the line fits neither form.
        bool withSemantic = simple && words.size() == 6 && words[3].text == ":" && words[5].text == ";";
        bool plain = simple && words.size() == 4 && words[3].text == ";";
        if (!withSemantic && !plain) return true;
        std::string semanticText = withSemantic ? words[4].text : std::string();
        if (block.stage == Stage::Vertex && input) {
            if (!withSemantic) return Fail(line, "vertex input \"" + name + "\" has no semantic");
            VertexInput vertexInput;
            if (!ParseSemantic(semanticText, vertexInput.semantic, vertexInput.index)) {
                return Fail(line, "unknown semantic \"" + semanticText + "\"");
            }
            // Compares the parsed values and not the spelling, so TEXCOORD and TEXCOORD0 in one
            // block count as the same semantic.
            if (!semantics.insert({uint32_t(vertexInput.semantic), vertexInput.index}).second) {
                return Fail(line, "semantic \"" + semanticText + "\" given twice");
            }
            vertexInput.components = TypeComponents(type);
            if (vertexInput.components == 0) return Fail(line, "bad vertex input type \"" + type + "\"");
            vertexInput.name = name;
            // Locations follow the order of declaration: the third vertex input gets location 2.
            // The entry in shader.inputs tells which semantic belongs there.
            vertexInput.location = uint32_t(shader.inputs.size());
            shader.inputs.push_back(vertexInput);
            text = "layout(location = " + std::to_string(vertexInput.location) + ") in " + type + " " + name + ";";
            return true;
        }
        // Values handed from stage to stage without a semantic are left as written.
        if (!withSemantic) return true;
        if (block.stage == Stage::Pixel && !input) {
            Semantic semantic;
            uint32_t index = 0;
            // index is set inside the condition, after the name has passed the first two tests.
            // "COLOR" has no digits and gives 0, COLOR3 is the highest allowed, and COLOR4 is
            // refused.
            if (!StartsWith(semanticText, "COLOR") || semanticText.find_first_not_of("0123456789", 5) != std::string::npos ||
                (index = uint32_t(std::strtoul(semanticText.c_str() + 5, nullptr, 10))) > 3) {
                return Fail(line, "unknown semantic \"" + semanticText + "\"");
            }
            (void)semantic;
            if (!semantics.insert({uint32_t(Semantic::Color), index}).second) {
                return Fail(line, "semantic \"" + semanticText + "\" given twice");
            }
            // Build reads this name when it writes the alpha test.
            if (index == 0) color0 = name;
            text = "layout(location = " + std::to_string(index) + ") out " + type + " " + name + ";";
            return true;
        }
        // What is left has a semantic where none is allowed: vertex outputs, pixel inputs and both
        // directions of a geometry block.
        return Fail(line, "a " + std::string(kStageNames[uint32_t(block.stage)]) + " " + (input ? "input" : "output") +
                              " takes no semantic");
    }

    bool Fail(const SourceLine& line, const std::string& message)
    {
        m_errors.push_back(FormatError(line.file, line.line, message));
        return false;
    }

    const ParsedEffect& m_parsed;
    std::vector<std::string>& m_errors;
};

} // namespace

// Defined here, where ParsedEffect is a complete type, so that the pointer m_parsed can delete it.
EffectCompiler::EffectCompiler() = default;
EffectCompiler::~EffectCompiler() = default;

bool EffectCompiler::Parse(const std::string& source, const CompileOptions& options, std::vector<std::string>& errors)
{
    // The earlier result goes first, so after a failed Parse there is nothing left for Compile to
    // work on by mistake.
    m_parsed.reset();
    auto parsed = std::make_unique<ParsedEffect>();
    parsed->options = options;
    // The options are kept beyond this call, while the include handler belongs to the caller and
    // is needed only by Preprocess, which gets it from the original options.
    parsed->options.includes = nullptr;
    if (parsed->options.fileName.empty()) parsed->options.fileName = "effect";
    PreprocessedSource preprocessed;
    if (!Preprocess(source, options.fileName, options.macros, options.includes, preprocessed, errors)) return false;
    parsed->blockMacros = preprocessed.blockMacros;
    Parser parser(*parsed, preprocessed, errors);
    if (!parser.Run()) return false;
    // Stored only after a parse without errors, so Compile never sees half-filled tables.
    m_parsed = std::move(parsed);
    return true;
}

bool EffectCompiler::Compile(Effect& out, std::vector<std::string>& errors) const
{
    if (!m_parsed) {
        errors.push_back(FormatError("effect", 0, "nothing parsed"));
        return false;
    }
    const ParsedEffect& parsed = *m_parsed;
    // Works on a copy, which leaves the parsed state unchanged, so Compile can be called again
    // after one Parse.
    Effect effect = parsed.tables;
    effect.front = parsed.options.pool ? kFrontPool : parsed.options.front;
    StageBuilder builder(parsed, errors);
    // Maps a block and its define list to the shader already built from them, so passes that ask
    // for the same pair share one shader index and one set of used lists.
    std::map<std::pair<size_t, std::string>, std::pair<uint32_t, UsedLists>> built;
    // Blocks whose build has failed. They are not tried again, so the same error does not appear
    // once for each pass that uses the block.
    std::set<size_t> failedBlocks;
    std::vector<GlslCheck> checks;
    bool ok = true;
    for (const TechniqueDecl& decl : parsed.techniques) {
        Technique technique = decl.technique;
        for (const PassDecl& passDecl : decl.passes) {
            Pass pass = passDecl.pass;
            for (uint32_t s = 0; s < kStageCount; ++s) {
                const StageUse& use = passDecl.stages[s];
                // Records the error and lets the loops go on, so one run can report problems from
                // several passes.
                auto fail = [&](const Where& where, const std::string& message) {
                    errors.push_back(FormatError(where.file, where.line, message));
                    ok = false;
                };
                if (!use.set) {
                    // Vertex and pixel shaders are required in each pass; a geometry shader may be
                    // missing.
                    if (s != uint32_t(Stage::Geometry)) {
                        fail(passDecl.where, "pass \"" + pass.name + "\" has no " + kStageNames[s] + " shader");
                    }
                    continue;
                }
                if (s == uint32_t(Stage::Geometry) && parsed.options.front == 9) {
                    fail(use.where, "geometry shaders need the Direct3D 10 front");
                    continue;
                }
                // The number of blocks stands for "not found", since no valid index has that
                // value.
                size_t blockIndex = parsed.blocks.size();
                for (size_t b = 0; b < parsed.blocks.size(); ++b) {
                    if (parsed.blocks[b].name == use.block) blockIndex = b;
                }
                if (blockIndex == parsed.blocks.size()) {
                    fail(use.where, "undefined shader block \"" + use.block + "\"");
                    continue;
                }
                const BlockDecl& block = parsed.blocks[blockIndex];
                if (uint32_t(block.stage) != s) {
                    fail(use.where, "\"" + use.block + "\" is a " + kStageNames[uint32_t(block.stage)] + " shader block");
                    continue;
                }
                if (failedBlocks.count(blockIndex)) {
                    ok = false;
                    continue;
                }
                std::string key;
                // The order of the defines is part of the key: "A=1, B=2" and "B=2, A=1" count as
                // different and are built twice.
                for (const Macro& define : use.defines) key += define.name + "=" + define.definition + "\n";
                auto found = built.find({blockIndex, key});
                if (found == built.end()) {
                    Shader shader;
                    UsedLists used;
                    GlslCheck check;
                    if (!builder.Build(block, use.defines, shader, used, check)) {
                        failedBlocks.insert(blockIndex);
                        ok = false;
                        continue;
                    }
                    // The index is taken before the shader is appended below, so it is the place
                    // the shader is about to get. The first shader is 0.
                    found = built.emplace(std::make_pair(blockIndex, key),
                                          std::make_pair(uint32_t(effect.shaders.size()), used)).first;
                    effect.shaders.push_back(std::move(shader));
                    // Grows in step with effect.shaders, so entry n checks shader n.
                    checks.push_back(std::move(check));
                }
                pass.shaders[s] = found->second.first;
                pass.used[s] = found->second.second;
            }
            technique.passes.push_back(std::move(pass));
        }
        effect.techniques.push_back(std::move(technique));
    }
    // Stops before the GLSL check, since with errors the list of checks may lack some stages.
    if (!ok) return false;
    if (parsed.options.checkGlsl && !ValidateGlsl(checks, errors)) return false;
    // The only place that writes to out, so after a failure the caller's effect is as it was
    // before.
    out = std::move(effect);
    return true;
}

bool CompileEffectSource(const std::string& source, const CompileOptions& options, Effect& out,
                         std::vector<std::string>& errors)
{
    EffectCompiler compiler;
    // Compile runs only after a successful Parse, so a syntax error is not followed by a "nothing
    // parsed" message.
    return compiler.Parse(source, options, errors) && compiler.Compile(out, errors);
}

} // namespace fx
