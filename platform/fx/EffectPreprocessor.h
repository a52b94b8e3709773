#pragma once
// The effect preprocessor. Directives work at file scope as in C; inside a
// shader block only #include is expanded and every other directive stays in
// the block's text for GLSL's own preprocessor, so a block sees the same
// macros whether they came from the macro array, the file or a pass.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fx {

struct Macro
{
    std::string name;
    std::string definition;
};

enum class IncludeType
{
    Local,
    System
};

// The caller's file store; the same contract as the Direct3D include
// interfaces: Open hands out a buffer, Close takes it back.
class IIncludeSource
{
public:
    virtual ~IIncludeSource() = default;
    virtual bool Open(IncludeType type, const std::string& name, const void* parentData, const void** data,
                      uint32_t* bytes) = 0;
    virtual void Close(const void* data) = 0;
};

struct SourceLine
{
    std::string text;
    std::string file;
    uint32_t line = 0;
    // The line begins inside a shader block: no macro expansion, no directives.
    bool inBlock = false;
};

struct PreprocessedSource
{
    std::vector<SourceLine> lines;
    // The file-level macros in force at each shader block, in block order,
    // in the order they were defined.
    std::vector<std::vector<Macro>> blockMacros;
};

// Bounds a source can not pass (each refused with an error naming the file
// and line): macros expanding inside macros, and the memory all expansions
// and shader-block macro copies of one compile take together.
constexpr int kMaxMacroExpansionDepth = 256;
constexpr size_t kMaxExpandedBytes = size_t(16) << 20;

// Fills out, or appends one "file(line): error: message" line to errors and
// answers false. fileName empty means "effect".
bool Preprocess(const std::string& source, const std::string& fileName, const std::vector<Macro>& predefined,
                IIncludeSource* includes, PreprocessedSource& out, std::vector<std::string>& errors);

// Formats one error line the way every compiler error is written.
std::string FormatError(const std::string& file, uint32_t line, const std::string& message);

} // namespace fx
