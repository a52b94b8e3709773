#pragma once
// Reads the post-effect description file into the manager: named render
// targets into its pool, effects and sequences into its library. Lines end
// at a carriage return; tokens are runs of bytes 33 to 127; every keyword
// takes an exact number of tokens, so a line with any other count (a
// comment behind the arguments among them) is ignored.

#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

class CPostEffect;
class CPostEffectManager;
class CRenderEngine;

class CPostEffectParser
{
public:
    static constexpr int32 kMaxTokens = 10;

    CPostEffectParser(CRenderEngine* engine, CPostEffectManager* manager, const char* fileName);
    virtual ~CPostEffectParser();

    // Reads the whole file and applies it; a missing file changes nothing.
    void Parse();

    // The next line; false at the end of the text.
    bool ReadLine();
    // The next line's tokens and their number; -1 at the end of the text.
    int32 ReadTokens();
    void ParseRenderTarget(const std::string& name, bool depth);
    void ParseEffect(const std::string& name);
    void ParseSequence(const std::string& name);

    const std::string& GetToken(int32 index) const { return m_Tokens[static_cast<size_t>(index)]; }
    const std::string& GetFileName() const { return m_FileName; }
    bool IsLoaded() const { return m_Loaded; }
    // Lines of the last parse that were neither taken, comments nor blank.
    int32 GetIgnoredLineCount() const { return m_IgnoredLines; }
    int32 GetLineCount() const { return m_LineCount; }

private:
    bool LoadText();
    bool IsComment() const;
    // A "{" line opens a block, a "}" line ends the definition when a block
    // is open; true when the line was either.
    bool TakeBrace(bool& ends);
    void Ignore();
    bool HasDepthTargets() const;
    int32 GetShaderModel() const;
    int32 GetMaxTextureSize() const;
    // A dimension of the file, refused above the device's texture size.
    bool TakeDimension(const std::string& width, const std::string& height, int32& outWidth, int32& outHeight);
    int32 RegisterVector(const std::string& name) const;
    bool AcceptsFileName(const std::string& name) const;

    CRenderEngine* m_Engine;
    CPostEffectManager* m_Manager;
    bool m_Block = false;
    std::string m_Tokens[kMaxTokens];
    int32 m_TokenCount = 0;
    std::string m_Line;
    size_t m_Position = 0;
    int32 m_LineCount = 0;
    std::string m_FileName;
    std::string m_Text;
    bool m_HasText = false;
    bool m_Loaded = false;
    int32 m_IgnoredLines = 0;
    bool m_LoggedDimension = false;
};

// The value of a sampler set "POST_TEXTUREn|POST_TEXTUREm...": the sum of
// 2^n over the names (a name twice adds twice); unknown names add nothing.
uint32 ParseSamplerFlags(const std::string& text);
// From the position: separators skipped, the following run of others, the
// position moved behind the separator that ends it.
std::string NextField(const std::string& text, char separator, size_t& position);
// The render format of a name of the device's table; 0 for another name.
int32 ParseFormatName(const std::string& name);
