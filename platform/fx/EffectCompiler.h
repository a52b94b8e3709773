#pragma once
// The effect compiler: effect structure (parameters, structures, constant
// buffers, samplers, shader blocks, techniques) around GLSL 4.50 shader
// code, compiled on the CPU into an Effect (EffectBlob.h). One compiler
// serves the Direct3D 9 front (tag 9), the Direct3D 10 front (tag 10) and the
// Direct3D 10 effect pool (tag 0: parameters only). It keeps no global
// state and never calls GL, so the resource loader's threads can compile at
// once.
//
// Matrix convention: a floatRxC parameter P has element (r, c) in row r,
// column c, P[r] is row r, mul(v, P) is the row vector v times P and
// mul(P, v) is P times the column vector v. The GLSL uniform is declared
// matRxC and holds the transpose of P, so P's row-major bytes upload
// unchanged (no transpose flag).

#include "platform/fx/EffectBlob.h"
#include "platform/fx/EffectPreprocessor.h"

#include <memory>
#include <string>
#include <vector>

namespace fx {

struct CompileOptions
{
    uint32_t front = 9; // 9 or 10
    bool pool = false;
    std::string fileName; // empty: "effect"
    std::vector<Macro> macros;
    IIncludeSource* includes = nullptr;
    // Compile every stage text with glslang where the build has it.
    bool checkGlsl = true;
};

struct ParsedEffect;

class EffectCompiler
{
public:
    EffectCompiler();
    ~EffectCompiler();
    EffectCompiler(const EffectCompiler&) = delete;
    EffectCompiler& operator=(const EffectCompiler&) = delete;

    // Preprocesses and parses; errors are "file(line): error: message" lines in source order.
    bool Parse(const std::string& source, const CompileOptions& options, std::vector<std::string>& errors);
    // Builds every stage text, the used lists and the tables of a parsed source.
    bool Compile(Effect& out, std::vector<std::string>& errors) const;

private:
    std::unique_ptr<ParsedEffect> m_parsed;
};

// Parse and Compile in one call.
bool CompileEffectSource(const std::string& source, const CompileOptions& options, Effect& out,
                         std::vector<std::string>& errors);

} // namespace fx
