#include "platform/fx/GlslValidation.h"

#include "platform/fx/EffectPreprocessor.h"

#ifdef QUOR_HAVE_GLSLANG
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

#include <cstdlib>
#include <sstream>
#endif

namespace fx {

#ifdef QUOR_HAVE_GLSLANG

namespace {

// glslang's process set-up is counted and locked; its built-in tables live as
// long as one reference is held and cost a tenth of a second to build. The
// program holds one for its whole life, so they are built once, not for every
// effect; it is never given back, as a compile may still run on a loader
// thread while the program ends.
void HoldGlslangProcess()
{
    static const bool held = glslang::InitializeProcess();
    (void)held;
}

// "ERROR: S:N: message" lines of glslang's log as ours.
void ReportLog(const GlslCheck& check, const std::string& log, std::vector<std::string>& errors)
{
    size_t before = errors.size();
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string prefix = "ERROR: ";
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        const char* at = line.c_str() + prefix.size();
        char* end = nullptr;
        unsigned long source = std::strtoul(at, &end, 10);
        if (end == at || *end != ':') continue;
        at = end + 1;
        unsigned long number = std::strtoul(at, &end, 10);
        if (end == at || *end != ':') continue;
        std::string message = end + 1;
        message.erase(0, message.find_first_not_of(' '));
        message.erase(message.find_last_not_of(' ') + 1);
        if (source == 0 || source > check.files.size()) {
            errors.push_back(FormatError(check.blockFile, check.blockLine, "GLSL (stage prelude): " + message));
        } else {
            errors.push_back(FormatError(check.files[source - 1], uint32_t(number), "GLSL: " + message));
        }
    }
    if (errors.size() == before) {
        errors.push_back(FormatError(check.blockFile, check.blockLine, "GLSL: " + log));
    }
}

} // namespace

bool CanValidateGlsl()
{
    return true;
}

bool ValidateGlsl(const std::vector<GlslCheck>& checks, std::vector<std::string>& errors)
{
    if (checks.empty()) return true;
    HoldGlslangProcess();
    bool ok = true;
    for (const GlslCheck& check : checks) {
        EShLanguage language = check.stage == Stage::Vertex  ? EShLangVertex
                               : check.stage == Stage::Pixel ? EShLangFragment
                                                             : EShLangGeometry;
        glslang::TShader shader(language);
        const char* text = check.text.c_str();
        shader.setStrings(&text, 1);
        if (!shader.parse(GetDefaultResources(), 450, ECoreProfile, false, false, EShMsgDefault)) {
            ReportLog(check, shader.getInfoLog(), errors);
            ok = false;
        }
    }
    return ok;
}

#else

bool CanValidateGlsl()
{
    return false;
}

bool ValidateGlsl(const std::vector<GlslCheck>&, std::vector<std::string>&)
{
    return true;
}

#endif

} // namespace fx
