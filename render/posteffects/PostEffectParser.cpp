/*
 * Turns a line-based text description into render targets, effects and sequences and hands them to
 * the post-effect manager. Parse loads the text and passes control to a block parser at each
 * declaration; the block parsers pull further lines through the same ReadTokens, so the text
 * position, the token array and the brace state are shared between them. Names are resolved while
 * reading, so a target or effect must be known to the manager before a line refers to it. Lines
 * that are not understood are counted and skipped, and reading goes on. An effect or sequence is
 * built in full first, then handed over or dropped.
 */
#include "render/posteffects/PostEffectParser.h"

#include "engine/services/Logger.h"
#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/device/Direct3D9.h"
#include "render/effects/PostEffectManager.h"
#include "render/posteffects/PostEffect.h"
#include "render/posteffects/PostEffectSupport.h"
#include "render/posteffects/PostEffectTarget.h"
#include "render/resources/Constant.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
constexpr const char* kSamplerPrefix = "POST_TEXTURE";
// The largest texture edge of the tenth version's devices.
constexpr int32 kTenthMaxTextureSize = 8192;
// An index into the device format table, used where a description names no format or an unknown
// one.
constexpr int32 kDefaultFormat = 5;

// Keywords match whole and with their case: "Shader" is not "SHADER".
bool Is(const std::string& token, const char* keyword)
{
    return token == keyword;
}

// Every format keyword of the file reads an unknown name as the default.
int32 FormatOrDefault(const std::string& name)
{
    // ParseFormatName answers 0 both for an unknown name and for the table's first entry, so
    // naming that entry also yields the default.
    const int32 format = ParseFormatName(name);
    return format == 0 ? kDefaultFormat : format;
}

// A number of the file read as a float and truncated toward zero; values
// beyond the int range are held at its ends.
int32 Truncated(const std::string& text)
{
    const double value = std::atof(text.c_str());
    // Written as a negated comparison so that NaN, which fails every ordering test, lands here too
    // and becomes 0. Both range checks must come before the cast, because converting an
    // out-of-range double to int32 is undefined. "-3.7" passes both and becomes -3.
    if (!(value > -2147483648.0))
        return value != value ? 0 : INT32_MIN;
    if (value >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32>(value);
}

// The highest sampler of a set; -1 for none.
int32 HighestSampler(uint32 samplers)
{
    // Bits are walked upward and the last hit stays: the set 5 (samplers 0 and 2) gives 2.
    int32 highest = -1;
    for (int32 i = 0; i < 8; ++i) {
        if (samplers & (1u << i))
            highest = i;
    }
    return highest;
}
} // namespace

// Reads names such as POST_TEXTURE0 joined by '|' into a bit set, bit n standing for sampler n:
// "POST_TEXTURE0|POST_TEXTURE2" gives 1 + 4 = 5. A field that is not the prefix plus one digit
// from 0 to 7 adds nothing, so text without a valid name gives 0.
uint32 ParseSamplerFlags(const std::string& text)
{
    uint32 value = 0;
    size_t position = 0;
    const size_t prefix = std::strlen(kSamplerPrefix);
    while (position < text.size()) {
        const std::string name = NextField(text, '|', position);
        if (name.size() == prefix + 1 && name.compare(0, prefix, kSamplerPrefix) == 0 && name[prefix] >= '0' &&
            name[prefix] <= '7')
            value += 1u << (name[prefix] - '0');
    }
    return value;
}

// Returns the next field and moves position past it and one separator. Leading separators are
// skipped first, which also makes this the way to strip quotes: with '"' as separator,
// "\"blur.fx\"" gives blur.fx. At the end of the text the field is empty.
std::string NextField(const std::string& text, char separator, size_t& position)
{
    while (position < text.size() && text[position] == separator)
        ++position;
    const size_t start = position;
    while (position < text.size() && text[position] != separator)
        ++position;
    std::string field = text.substr(start, position - start);
    if (position < text.size())
        ++position;
    return field;
}

// The result is the index in the device format table, matched by exact name.
int32 ParseFormatName(const std::string& name)
{
    for (int32 i = 0; i < kDeviceFormatCount; ++i) {
        if (name == GetDeviceFormat(i).m_Name)
            return i;
    }
    return 0;
}

CPostEffectParser::CPostEffectParser(CRenderEngine* engine, CPostEffectManager* manager, const char* fileName)
    : m_Engine(engine), m_Manager(manager), m_FileName(fileName ? fileName : "")
{
}

CPostEffectParser::~CPostEffectParser() = default;

bool CPostEffectParser::LoadText()
{
    m_Text.clear();
    CResourceLoader* loader = m_Engine ? m_Engine->m_pResourceLoader : nullptr;
    if (!loader || m_FileName.empty())
        return false;
    CResourceRequest* request = loader->LoadFileNow(m_FileName.c_str(), nullptr, nullptr);
    const bool loaded = request && request->GetData();
    // GetSize bounds the copy, so the data needs no terminator. The copy is made before the
    // request is cancelled, so m_Text does not depend on the request's buffer.
    if (loaded)
        m_Text.assign(reinterpret_cast<const char*>(request->GetData()), request->GetSize());
    loader->CancelRequest(request);
    return loaded;
}

// Reads the whole file at the top level, where a declaration is exactly two tokens: a keyword and
// a name. When the text cannot be loaded it returns early and leaves m_Loaded as it was.
void CPostEffectParser::Parse()
{
    if (!m_HasText) {
        m_LineCount = 0;
        m_Position = 0;
        if (!LoadText())
            return;
        m_HasText = true;
    }
    m_IgnoredLines = 0;
    m_LoggedDimension = false;
    m_Block = false;
    for (int32 count = ReadTokens(); count >= 0; count = ReadTokens()) {
        if (count == 0 || IsComment())
            continue;
        if (count != 2) {
            Ignore();
            continue;
        }
        const std::string& keyword = m_Tokens[0];
        // A copy, because the block parsers refill m_Tokens while they still use the name. The
        // keyword can stay a reference: it is not read again once a block parser has started.
        const std::string name = m_Tokens[1];
        if (Is(keyword, "SEQUENCE"))
            ParseSequence(name);
        else if (Is(keyword, "EFFECT"))
            ParseEffect(name);
        else if (Is(keyword, "RENDERTARGET"))
            ParseRenderTarget(name, false);
        else if (Is(keyword, "DEPTH_RENDERTARGET")) {
            // A device without depth targets skips it; what follows it is
            // read here, at the top, where it means nothing.
            if (HasDepthTargets())
                ParseRenderTarget(name, true);
        } else
            Ignore();
    }
    // The text is dropped after parsing, so another call loads the file again and restarts the
    // line count.
    m_Text.clear();
    m_HasText = false;
    m_Loaded = true;
    // Constants the effects registered after their shaders were made.
    if (auto* shaders = m_Engine ? dynamic_cast<CShaderManager*>(m_Engine->GetManager(MANAGER_SHADER)) : nullptr)
        shaders->RefreshSharedConstants();
}

// A carriage return ends a line and takes a directly following line feed with it; a line feed
// alone does not, and ReadTokens then sees it as blank space. The last line needs no terminator,
// and a terminator at the very end adds no empty line.
bool CPostEffectParser::ReadLine()
{
    if (m_Position >= m_Text.size())
        return false;
    const size_t end = m_Text.find('\r', m_Position);
    if (end == std::string::npos) {
        m_Line = m_Text.substr(m_Position);
        m_Position = m_Text.size();
    } else {
        m_Line = m_Text.substr(m_Position, end - m_Position);
        m_Position = end + 1;
        if (m_Position < m_Text.size() && m_Text[m_Position] == '\n')
            ++m_Position;
    }
    ++m_LineCount;
    return true;
}

// Splits the next line into tokens and returns their count: -1 at the end of the text, 0 for a
// blank line. Callers rely on that difference, since a blank line closes some blocks. Quotes do
// not group, so a file name containing a space becomes two tokens, and tokens beyond kMaxTokens
// are dropped.
int32 CPostEffectParser::ReadTokens()
{
    m_TokenCount = 0;
    // Cleared so that a shorter line leaves no tokens of the previous one behind.
    for (std::string& token : m_Tokens)
        token.clear();
    if (!ReadLine())
        return -1;
    size_t i = 0;
    while (i < m_Line.size() && m_TokenCount < kMaxTokens) {
        // The cast keeps bytes above 127 from turning negative where char is signed. Bytes 33 to
        // 127 form tokens; the others separate them.
        auto byte = static_cast<uint8>(m_Line[i]);
        if (byte < 33 || byte > 127) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < m_Line.size()) {
            byte = static_cast<uint8>(m_Line[i]);
            if (byte < 33 || byte > 127)
                break;
            ++i;
        }
        m_Tokens[m_TokenCount++] = m_Line.substr(start, i - start);
    }
    return m_TokenCount;
}

// Looks at the first token only. A remark after a keyword still counts as tokens: "PUSH_BACKBUFFER
// // note" has three and no longer matches the one-token form.
bool CPostEffectParser::IsComment() const
{
    const std::string& first = m_Tokens[0];
    return first.compare(0, 2, "//") == 0 || first.compare(0, 1, ";") == 0;
}

// Consumes a line that starts with a brace; whatever else stands on that line is not read. A
// closing brace ends the block only after an opening one was seen, so a stray one is passed over.
// The caller must have a non-blank line.
bool CPostEffectParser::TakeBrace(bool& ends)
{
    ends = false;
    const char first = m_Tokens[0][0];
    if (first == '{')
        m_Block = true;
    else if (first == '}')
        ends = m_Block;
    return first == '{' || first == '}';
}

void CPostEffectParser::Ignore()
{
    ++m_IgnoredLines;
}

bool CPostEffectParser::HasDepthTargets() const
{
    return m_Engine && m_Engine->m_pDevice && m_Engine->m_pDevice->IsDepthTextureEnabled();
}

// Device type 3 counts as shader model 4 whatever the device itself reports. Without a device the
// result is 0, which turns down a sequence that asks for any version above 0.
int32 CPostEffectParser::GetShaderModel() const
{
    CDirect3D* device = m_Engine ? m_Engine->m_pDevice : nullptr;
    if (!device)
        return 0;
    return device->GetDeviceType() == 3 ? 4 : device->GetShaderModel();
}

// A Direct3D 9 device gives the smaller of its two size limits, so that the result holds for
// either edge. Other devices, none at all, or a limit that is not positive fall back to the
// constant.
int32 CPostEffectParser::GetMaxTextureSize() const
{
    CDirect3D* device = m_Engine ? m_Engine->m_pDevice : nullptr;
    if (auto* device9 = dynamic_cast<CDirect3D9*>(device)) {
        const D3DCAPS9& caps = device9->GetCaps();
        const auto edge = static_cast<int32>(std::min(caps.MaxTextureWidth, caps.MaxTextureHeight));
        if (edge > 0)
            return edge;
    }
    return kTenthMaxTextureSize;
}

// On refusal the outputs keep their earlier values and the line counts as ignored. The limit
// itself is accepted: with 8192, an edge of 8192 passes and 8193 does not. Negative sizes within
// the limit pass as well, and text that is not a number reads as 0.
bool CPostEffectParser::TakeDimension(const std::string& width, const std::string& height, int32& outWidth,
                                      int32& outHeight)
{
    const long w = std::atol(width.c_str());
    const long h = std::atol(height.c_str());
    const long limit = GetMaxTextureSize();
    // A damaged file must not ask for a target of any size.
    if (w > limit || h > limit || w < -limit || h < -limit) {
        // One message per Parse is enough; later refusals are only counted.
        if (!m_LoggedDimension)
            CLogger::GetInstance()->Printf("Render", "PostEffectParser", "DIMENSION",
                                           "%s line %d: a size above %ld is ignored\n", m_FileName.c_str(),
                                           m_LineCount, limit);
        m_LoggedDimension = true;
        Ignore();
        return false;
    }
    outWidth = static_cast<int32>(w);
    outHeight = static_cast<int32>(h);
    return true;
}

// Returns -1 when there is no device or constants cache. Callers skip the line on a negative
// index.
int32 CPostEffectParser::RegisterVector(const std::string& name) const
{
    CConstantsCache* cache = m_Engine && m_Engine->m_pDevice ? m_Engine->m_pDevice->GetConstantsCache() : nullptr;
    return cache ? cache->RegisterConstant(name.c_str(), CT_VECTOR, 1) : -1;
}

bool CPostEffectParser::AcceptsFileName(const std::string& name) const
{
    // Only files of the data set: no absolute path, drive or parent folder.
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
        return false;
    size_t position = 0;
    // Checks the name part by part between slashes of either kind, so "a/../b" is refused while
    // "a..b/c" is accepted. The comparison includes the end so that position may equal the size
    // after a trailing slash; the last part sets it to size + 1, which stops the loop.
    while (position <= name.size()) {
        const size_t end = name.find_first_of("/\\", position);
        const size_t stop = end == std::string::npos ? name.size() : end;
        if (name.compare(position, stop - position, "..") == 0 && stop - position == 2)
            return false;
        position = stop + 1;
    }
    return true;
}

// The block ends at a blank line, at its closing brace or at the end of the text, and what was
// read up to then is used. A blank line between the name and the opening brace therefore ends it
// with the defaults.
void CPostEffectParser::ParseRenderTarget(const std::string& name, bool depth)
{
    RENDERTARGET_DESC description;
    description.Name = name;
    description.ColourFormat = kDefaultFormat;
    description.Flags = depth ? 2u : 0u;
    int32 mode = 0;
    bool depthRequired = false;
    for (int32 count = ReadTokens(); count >= 0; count = ReadTokens()) {
        if (count == 0)
            break;
        bool ends = false;
        if (TakeBrace(ends)) {
            if (ends)
                break;
            continue;
        }
        if (IsComment())
            continue;
        const std::string& keyword = m_Tokens[0];
        if (Is(keyword, "DIMENSION") && count == 3)
            TakeDimension(m_Tokens[1], m_Tokens[2], description.Width, description.Height);
        else if (Is(keyword, "FORMAT") && count == 2)
            description.ColourFormat = FormatOrDefault(m_Tokens[1]);
        else if (Is(keyword, "DEPTH_STENCIL_OWN") && count == 1)
            mode = 1;
        else if (Is(keyword, "DEPTH_STENCIL_FRAME") && count == 1) {
            mode = 2;
            description.Flags |= 4u;
        } else if (Is(keyword, "DEPTH_REQUIRED") && count == 1)
            depthRequired = true;
        else
            Ignore();
    }
    m_Block = false;
    if (!m_Manager)
        return;
    const bool depthTargets = HasDepthTargets();
    // A target that is already known stays as it is, unless the block says DEPTH_REQUIRED and the
    // device has depth targets; then it is released first and requested again from the new
    // description.
    if (CPostEffectTarget* existing = m_Manager->FindTarget(name)) {
        if (!depthRequired || !depthTargets)
            return;
        m_Manager->ReleaseTarget(existing);
        m_Manager->FindOrCreateTarget(m_Engine, description, mode, depthRequired);
        return;
    }
    // A target that needs depth is not made on a device without it, so later lookups by its name
    // can come back empty.
    if (depthRequired && !depthTargets)
        return;
    m_Manager->FindOrCreateTarget(m_Engine, description, mode, depthRequired);
}

void CPostEffectParser::ParseEffect(const std::string& name)
{
    auto effect = std::make_unique<CPostEffect>(name, m_Engine, m_Manager);
    // A new effect has mode 1; effects from the file start at 0 and change only through a
    // DEPTH_STENCIL line.
    effect->SetDepthStencilMode(0);
    // Stays false for an effect without a SHADER line, so one that only resamples is kept. With
    // several SHADER lines the last one decides.
    bool discard = false;
    auto* shaders = m_Engine ? dynamic_cast<CShaderManager*>(m_Engine->GetManager(MANAGER_SHADER)) : nullptr;
    auto* textures = m_Engine ? dynamic_cast<CTextureManager*>(m_Engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    // Only a blank line or the end of the text closes an effect; the closing brace does not. An
    // EFFECT line directly below the brace would be read as part of this effect and ignored, so
    // declarations need a blank line between them.
    for (int32 count = ReadTokens(); count > 0; count = ReadTokens()) {
        const std::string& keyword = m_Tokens[0];
        if (keyword[0] == '{') {
            m_Block = true;
            continue;
        }
        if (keyword[0] == '}') {
            m_Block = false;
            continue;
        }
        if (IsComment())
            continue;
        if (Is(keyword, "SUPPORT") && count == 2) {
            int32 kind = 0;
            if (Is(m_Tokens[1], "Bloom"))
                kind = POSTSUPPORT_BLOOM;
            else if (Is(m_Tokens[1], "Depth"))
                kind = POSTSUPPORT_DEPTH;
            else if (Is(m_Tokens[1], "HDR"))
                kind = POSTSUPPORT_HDR;
            else if (Is(m_Tokens[1], "DOF"))
                kind = POSTSUPPORT_DOF;
            // An unknown kind, a missing manager or a support object the manager does not return
            // all count as an ignored line, and the effect goes on without support.
            if (CPostSupportBase* support = kind != 0 && m_Manager ? m_Manager->GetSupport(kind) : nullptr) {
                effect->SetSupport(support);
                support->SetEngine(m_Engine);
            } else {
                Ignore();
            }
        } else if (Is(keyword, "DIMENSION") && count == 3) {
            TakeDimension(m_Tokens[1], m_Tokens[2], effect->GetOutputDesc().Width, effect->GetOutputDesc().Height);
        } else if (Is(keyword, "LOOP") && count == 2) {
            effect->SetPassCount(static_cast<int32>(std::atol(m_Tokens[1].c_str())));
        } else if (Is(keyword, "FORMAT") && count == 2) {
            effect->GetOutputDesc().ColourFormat = FormatOrDefault(m_Tokens[1]);
        } else if (Is(keyword, "SHADER") && (count == 2 || count == 3)) {
            size_t position = 0;
            const std::string file = NextField(m_Tokens[1], '"', position);
            const int32 technique = count == 3 ? static_cast<int32>(std::atol(m_Tokens[2].c_str())) : 0;
            CShader* shader =
                shaders && AcceptsFileName(file) ? shaders->LoadShader(file.c_str(), nullptr, true) : nullptr;
            effect->SetShader(file, shader, technique);
            discard = shader == nullptr;
        } else if (Is(keyword, "RESAMPLE") && count == 2) {
            // One sampler is wanted, so the highest of the set is taken. No valid name gives -1,
            // the value the effect starts with.
            effect->SetResampleIndex(HighestSampler(ParseSamplerFlags(m_Tokens[1])));
        } else if (Is(keyword, "POSTTEXTURE") && count == 2) {
            effect->SetPostTextureSamplers(ParseSamplerFlags(m_Tokens[1]));
        } else if (Is(keyword, "POSTBUFFER") && count == 3) {
            effect->SetPostBuffer(m_Tokens[1], ParseSamplerFlags(m_Tokens[2]));
        } else if (Is(keyword, "POP_BACKBUFFER") && count == 2) {
            effect->SetPopBackbuffer(m_Tokens[1]);
        } else if (Is(keyword, "PUSH_BACKBUFFER") && count == 1) {
            effect->SetPushBackbuffer(true);
        } else if (Is(keyword, "KEEP_BACKBUFFER") && count == 2) {
            effect->SetKeepBackbuffer(m_Tokens[1]);
        } else if (Is(keyword, "ENABLE_DEFAULT_REGISTER") && count == 2) {
            const int32 index = RegisterVector(m_Tokens[1]);
            if (index >= 0)
                effect->SetDefaultRegister(index);
        } else if (Is(keyword, "CONSTANT") && count == 6) {
            const int32 index = RegisterVector(m_Tokens[1]);
            const float value[4] = {
                static_cast<float>(std::atof(m_Tokens[2].c_str())), static_cast<float>(std::atof(m_Tokens[3].c_str())),
                static_cast<float>(std::atof(m_Tokens[4].c_str())), static_cast<float>(std::atof(m_Tokens[5].c_str()))};
            if (index >= 0)
                effect->SetConstant(index, value);
        } else if (Is(keyword, "2X2ROTATION_MATRIX") && count == 4) {
            const int32 index = RegisterVector(m_Tokens[1]);
            if (index >= 0)
                effect->SetRotation(index, static_cast<float>(std::atof(m_Tokens[2].c_str())),
                                    static_cast<float>(std::atof(m_Tokens[3].c_str())));
        } else if (Is(keyword, "TEXTURE") && count == 3) {
            size_t position = 0;
            const std::string file = NextField(m_Tokens[2], '"', position);
            CTexture* texture = textures && AcceptsFileName(file) ? textures->LoadTexture(file.c_str()) : nullptr;
            const uint32 samplers = ParseSamplerFlags(m_Tokens[1]);
            // A texture that failed to load leaves the samplers untouched, and the effect is still
            // kept.
            for (int32 i = 0; texture && i < kPostSamplerCount; ++i) {
                if (samplers & (1u << i))
                    effect->SetSamplerTexture(i, texture);
            }
        } else if (Is(keyword, "RENDERTARGET") && count == 3) {
            // Looked up now, not when drawing: a target declared further down the file is not
            // found, and the line then binds nothing.
            CPostEffectTarget* target = m_Manager ? m_Manager->FindTarget(m_Tokens[2]) : nullptr;
            const uint32 samplers = ParseSamplerFlags(m_Tokens[1]);
            for (int32 i = 0; target && i < kPostSamplerCount; ++i) {
                if (samplers & (1u << i))
                    effect->SetSamplerTarget(i, target);
            }
        } else if (Is(keyword, "BOUNDEDTARGET") && count >= 3 && count <= 5) {
            int32 width = 0;
            int32 height = 0;
            // The size is optional. With three tokens it stays 0 by 0; "BOUNDEDTARGET 1 half 256"
            // gives width 256 and height 0. A refused size skips the whole line, so no target is
            // requested.
            if (count >= 4 && !TakeDimension(m_Tokens[3], count == 5 ? m_Tokens[4] : "0", width, height))
                continue;
            RENDERTARGET_DESC description;
            description.Name = m_Tokens[2];
            description.Width = width;
            description.Height = height;
            description.ColourFormat = kDefaultFormat;
            description.DepthFormat = 2;
            const int32 slot = static_cast<int32>(std::atol(m_Tokens[1].c_str()));
            // The target is requested before the slot is checked, so a slot outside 0 to 3 still
            // creates the target but assigns it to no slot.
            if (m_Manager && m_Manager->FindOrCreateTarget(m_Engine, description, 0, false) && slot >= 0 &&
                slot < CPostEffect::kBoundedSlotCount)
                effect->SetBoundedSlot(slot, description.Name, width, height);
        } else if (Is(keyword, "DEPTH_STENCIL_FRAMEBUFFER") && count == 1) {
            effect->SetDepthStencilMode(2);
        } else if (Is(keyword, "DEPTH_STENCIL_OWN") && count == 1) {
            effect->SetDepthStencilMode(1);
        } else if (Is(keyword, "DEPTH_STENCIL_NONE") && count == 1) {
            effect->SetDepthStencilMode(0);
        } else if (Is(keyword, "TIMER") && count == 2) {
            // The timer starts from the manager's clock at the moment of parsing.
            effect->SetTimer(static_cast<float>(std::atof(m_Tokens[1].c_str())), m_Manager ? m_Manager->GetClock() : 0.0f);
        } else {
            Ignore();
        }
    }
    m_Block = false;
    if (discard || !m_Manager)
        return;
    // Only a kept effect owns its support object: a discarded one is gone.
    if (CPostSupportBase* support = effect->GetSupport())
        support->SetEffect(effect.get());
    // The support object had to get its pointer before this line, because release empties the
    // unique_ptr. From here on the manager holds the effect.
    m_Manager->AddEffect(effect.release());
}

// Blank lines are skipped here, unlike in the other blocks, so only a closing brace after an
// opening one, or the end of the text, finishes a sequence.
void CPostEffectParser::ParseSequence(const std::string& name)
{
    auto sequence = std::make_unique<CPostEffectSequence>(name, m_Manager);
    bool multisampleDisabled = false;
    bool depthRequired = false;
    for (int32 count = ReadTokens(); count >= 0; count = ReadTokens()) {
        if (count == 0 || IsComment())
            continue;
        bool ends = false;
        if (TakeBrace(ends)) {
            if (ends)
                break;
            continue;
        }
        const std::string& keyword = m_Tokens[0];
        if (Is(keyword, "VS_VERSION") && count == 2)
            sequence->SetMinVertexShader(static_cast<uint16>(Truncated(m_Tokens[1])));
        else if (Is(keyword, "PS_VERSION") && count == 2)
            sequence->SetMinPixelShader(static_cast<uint16>(Truncated(m_Tokens[1])));
        else if (Is(keyword, "MS_DISABLED") && count == 1)
            multisampleDisabled = true;
        else if (Is(keyword, "DEPTH_REQUIRED") && count == 1)
            depthRequired = true;
        else if (Is(keyword, "PRERENDERTARGET") && count == 2)
            sequence->SetPreRenderTarget(m_Tokens[1]);
        else {
            // Anything that is not a setting is taken as an effect name with an optional repeat
            // count: "Blur 3" appends Blur three times, "Blur 2.9" twice and "Blur" once. A count
            // of zero or less, or an effect the manager does not know yet, makes the line ignored.
            const int32 repeats = count == 2 ? Truncated(m_Tokens[1]) : 1;
            if (repeats <= 0 || !m_Manager || !m_Manager->FindEffect(keyword)) {
                Ignore();
                continue;
            }
            for (int32 i = 0; i < repeats; ++i)
                sequence->AppendName(keyword);
        }
    }
    m_Block = false;
    if (!m_Manager)
        return;
    const int32 model = GetShaderModel();
    CEngineSettings* settings = m_Engine ? m_Engine->m_pSettings : nullptr;
    // Multisampling counts as on from a value of 1 in the first setting; without settings it
    // counts as off.
    const bool multisampling = settings && settings->GetRecord().m_Settings[0] >= 1;
    // A sequence this device cannot run is dropped here, and the unique_ptr frees it.
    if (model < sequence->GetMinVertexShader() || model < sequence->GetMinPixelShader())
        return;
    if (multisampleDisabled && multisampling)
        return;
    if (depthRequired && !HasDepthTargets())
        return;
    // Several sequences may share a name, each for another shader version. One that is known with
    // an equal or higher pixel shader minimum stays: after a version for 2, one for 3 is added,
    // but not the other way round, and of two equal ones the first wins.
    if (CPostEffectSequence* known = m_Manager->FindSequence(name))
        if (known->GetMinPixelShader() >= sequence->GetMinPixelShader())
            return;
    m_Manager->AddSequence(sequence.release());
}
