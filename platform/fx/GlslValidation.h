#pragma once
// The optional GLSL check of the stage texts: with glslang at configure time
// every stage text is compiled on the calling (loader) thread, so a GLSL
// error fails the effect compile instead of the runtime's link. glslang runs
// on the CPU and keeps its tables per thread; it never touches GL.

#include "platform/fx/EffectBlob.h"

#include <string>
#include <vector>

namespace fx {

// A stage text to check. Its "#line N S" directives name files[S - 1]; text
// before the first directive (the prelude) is reported at the block.
struct GlslCheck
{
    Stage stage = Stage::Vertex;
    std::string text;
    std::vector<std::string> files;
    std::string blockFile;
    uint32_t blockLine = 0;
};

// Whether this build has glslang.
bool CanValidateGlsl();

// Compiles every text; appends "file(line): error: message" lines for each
// failure. True without glslang.
bool ValidateGlsl(const std::vector<GlslCheck>& checks, std::vector<std::string>& errors);

} // namespace fx
