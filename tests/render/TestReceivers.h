/*
 * Overrides the virtual calls through which render code reaches roots, textures, fonts, videos and
 * the GUI, and turns most of them into lines of text. The managers make the recording objects and
 * pass them their own log by reference, so creations, calls and destructions of different objects
 * interleave in one sequence. The test owns the log, which must outlive the objects because their
 * destructors write to it too. Public fields steer the answers, such as which textures stay
 * loading or whether videos have ended. Calls that repeat with the frames, such as Update and
 * PreRender, are counted instead.
 */
#pragma once
// Recording receivers of the render commands: configuration roots and their
// manager, the texture and GUI managers, installed in a test engine. Every
// call a test looks at is appended to one log, in order.

#include "render/config/ConfigManager.h"
#include "render/config/RootConfig.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/core/RenderTarget.h"
#include "render/output/GUIFont.h"
#include "render/output/GUIManager.h"
#include "render/output/VideoTexture.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"
#include "tests/render/TestRoots.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

using CallLog = std::vector<std::string>;

// A root whose answers are plain fields. The file name leads each line written through Log, so the
// lines of several roots can be told apart.
class CTestRoot : public CDataRoot
{
public:
    CTestRoot(CallLog& log, std::string file) : m_Log(log), m_File(std::move(file)) {}
    ~CTestRoot() override { m_Log.push_back("root destroyed " + m_File); }
    bool IsValid() const override { return m_Valid; }
    bool IsDataLoaded() const override { return m_Loaded; }
    int32 Update(const RENDERENGINE::SStateRecord&) override
    {
        ++m_Updates;
        return 1;
    }
    // Counts every call but logs only on request. The flags kept are those of the latest call.
    void Render(const RENDERENGINE::SStateRecord& state) override
    {
        if (m_LogRenders)
            Log("render");
        ++m_Renders;
        m_LastRenderFlags = state.m_RenderFlags;
    }
    void StartSequence(int32 sequence, int32 startTime, float factor) override
    {
        // std::to_string prints a float with six decimals, so sequence 2 at time 100 with factor
        // 1.5 on a.cfg logs "a.cfg start 2 100 1.500000".
        Log("start " + std::to_string(sequence) + " " + std::to_string(startTime) + " " + std::to_string(factor));
    }
    void StopSequence(int32 sequence, const int32* delay) override
    {
        // The value behind delay is logged, not the pointer, so delay must not be null.
        Log("stop " + std::to_string(sequence) + " " + std::to_string(*delay));
    }
    void SetSequenceSpeed(int32 sequence, float factor) override
    {
        Log("speed " + std::to_string(sequence) + " " + std::to_string(factor));
    }
    void SetClothTexture(const char* file) override { Log(std::string("cloth ") + file); }
    int32 PushData(int32 kind, const uint8*, uint32 size) override
    {
        Log("push " + std::to_string(kind) + " " + std::to_string(size));
        return 1;
    }
    bool GetProperty(int32 property, uint32& length, const uint8*& data) override
    {
        // find adds no entry for an unknown property; the answer is then false, with length and
        // data left as they were.
        auto value = m_Properties.find(property);
        if (value == m_Properties.end())
            return false;
        length = static_cast<uint32>(value->second.size());
        // The caller gets a pointer into the stored bytes, valid until that entry changes or the
        // root is deleted.
        data = value->second.data();
        return true;
    }
    bool SetProperty(int32 property, const uint8*, uint32 length) override
    {
        Log("set " + std::to_string(property) + " " + std::to_string(length));
        return true;
    }
    bool GetChildProperty(int32 property, int32 kind, int32 index, uint32& length, const uint8*& data) override
    {
        if (property != 7)
            return false;
        // The answer lives in a member because data points at it after the return. Kind 2 and
        // index 5 give the bytes 2 and 5; the next successful call overwrites them.
        m_ChildValue = {static_cast<uint8>(kind), static_cast<uint8>(index)};
        length = 2;
        data = m_ChildValue.data();
        return true;
    }
    bool SetChildProperty(int32 property, int32 kind, int32 index, const uint8* value, uint32 length) override
    {
        // Property 3, kind 1, index 0 with the bytes 10 and 20 logs "child 3 1 0: 10 20"; with
        // length 0 the text ends at the colon.
        std::string text = "child " + std::to_string(property) + " " + std::to_string(kind) + " " +
                           std::to_string(index) + ":";
        for (uint32 i = 0; i < length; ++i)
            text += " " + std::to_string(value[i]);
        Log(text);
        return true;
    }
    bool IntersectRay(const float start[3], const float end[3], float hit[3]) override
    {
        if (!m_Hits)
            return false;
        // The hit is the midpoint of the ray: start 0 and end 10 give 5 on that axis. Without
        // m_Hits the hit array is not written.
        for (int32 i = 0; i < 3; ++i)
            hit[i] = (start[i] + end[i]) * 0.5f;
        return true;
    }

    void Log(const std::string& text) { m_Log.push_back(m_File + " " + text); }

    CallLog& m_Log;
    std::string m_File;
    bool m_Valid = true;
    bool m_Loaded = true;
    bool m_Hits = false;
    bool m_LogRenders = false;
    int32 m_Updates = 0;
    int32 m_Renders = 0;
    uint32 m_LastRenderFlags = 0;
    // Answers of GetProperty, filled by the test. SetProperty only logs and stores nothing here.
    std::map<int32, std::vector<uint8>> m_Properties;
    std::vector<uint8> m_ChildValue;
};

// Makes a root per file; "missing.cfg" can not be made.
class CTestConfigManager : public CConfigManager
{
public:
    explicit CTestConfigManager(CallLog& log) : m_Log(log) {}
    CRootConfig* CreateConfig(const char* file) override
    {
        // Logged before the name is checked, so a creation that fails leaves its line too.
        m_Log.push_back(std::string("create ") + file);
        if (std::string(file) == "missing.cfg")
            return nullptr;
        CTestRoot* root = new CTestRoot(m_Log, file);
        // One switch sets both flags, and only for roots made from now on; a living root is
        // changed through m_Roots.
        root->m_Valid = m_NewRootsValid;
        root->m_Loaded = m_NewRootsValid;
        root->m_LogRenders = m_LogRenders;
        m_Roots.push_back(root);
        return root;
    }
    void ReleaseConfig(CConfig* config) override
    {
        // The cast is unchecked: every config released here must be a CTestRoot.
        auto* root = static_cast<CTestRoot*>(config);
        m_Log.push_back("release " + root->m_File);
        // The list drops the pointer before the delete, so m_Roots holds no dead root. The log
        // shows "release a.cfg", then "root destroyed a.cfg".
        std::erase(m_Roots, root);
        delete root;
    }
    int32 GetPendingCreations() override { return m_Pending; }
    int32 SaveRootData(CRootConfig* config, const char* file) override
    {
        // A null file is allowed and logged as "(same)".
        m_Log.push_back("save " + static_cast<CTestRoot*>(config)->m_File + " as " + (file ? file : "(same)"));
        return 1;
    }
    int32 UnloadFile(const char* file) override
    {
        m_Log.push_back(std::string("unload ") + file);
        return 1;
    }
    // Every frame runs it; counted apart from the log.
    void PreRender() override { ++m_PreRenders; }
    int32 m_PreRenders = 0;
    // The roots alive now, in creation order.
    std::vector<CTestRoot*> m_Roots;
    CallLog& m_Log;
    bool m_NewRootsValid = true;
    bool m_LogRenders = false;
    int32 m_Pending = 0;
};

class CTestTexture : public CTexture
{
public:
    explicit CTestTexture(CallLog& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
    ~CTestTexture() override { m_Log.push_back("texture deleted " + m_Name); }
    CallLog& m_Log;
    std::string m_Name;
};

class CTestRenderTarget : public CRenderTarget
{
public:
    explicit CTestRenderTarget(CallLog& log) : m_Log(log) {}
    ~CTestRenderTarget() override { m_Log.push_back("render target deleted"); }
    CallLog& m_Log;
};

// Textures of 64 x 32 that stay loading while their name is in m_Loading;
// names starting with "missing" load nothing.
class CTestTextureManager : public CTextureManager
{
public:
    explicit CTestTextureManager(CallLog& log) : m_Log(log) {}
    CTexture* LoadTexture(const char* file) override { return Load(file); }
    CTexture* LoadTexture(const WCHAR* file) override
    {
        std::string narrow;
        // Keeps the low byte of each character, so only plain ASCII names come through unchanged.
        for (const WCHAR* c = file; *c; ++c)
            narrow += static_cast<char>(*c);
        // The prefix becomes part of the texture's name: m_Loading has to hold "wide a.dds" to
        // keep that texture loading, and the "missing" test sees a name starting with "wide".
        return Load("wide " + narrow);
    }
    int32 ReleaseTexture(CTexture* texture) override
    {
        m_Log.push_back("release texture " + static_cast<CTestTexture*>(texture)->m_Name);
        delete texture;
        return 1;
    }
    bool IsTextureReady(CTexture* texture) override
    {
        // A null texture counts as not ready. Erasing a name from m_Loading makes its texture
        // ready at the next call.
        return texture && !m_Loading.count(static_cast<CTestTexture*>(texture)->m_Name);
    }
    std::set<std::string> m_Loading;
    CallLog& m_Log;

private:
    CTexture* Load(const std::string& name)
    {
        m_Log.push_back("load " + name);
        // rfind from position 0 matches at the start alone: "missing.dds" fails to load,
        // "a_missing.dds" loads.
        if (name.rfind("missing", 0) == 0)
            return nullptr;
        CTestTexture* texture = new CTestTexture(m_Log, name);
        texture->Current.Width = 64;
        texture->Current.Height = 32;
        return texture;
    }
};

class CTestVideo : public CVideoTexture
{
public:
    explicit CTestVideo(CallLog& log) : m_Log(log) {}
    ~CTestVideo() override { m_Log.push_back("video deleted"); }
    void Close() override
    {
        // Written when Close is called on the living object. A call from the base's destructor
        // would not reach this override.
        m_Log.push_back("video closed");
        CVideoTexture::Close();
    }
    CallLog& m_Log;
};

class CTestGUIManager : public CGUIManager
{
public:
    explicit CTestGUIManager(CallLog& log) : m_Log(log) {}
    CGUIFont* CreateFont(const SFontDescription& description) override
    {
        // This word makes font creation fail, so a test can ask for the null case.
        if (description.m_Word == 0xDEAD)
            return nullptr;
        auto* font = new CGUIFont;
        font->SetDescriptionWord(description.m_Word);
        return font;
    }
    void ReleaseFont(CGUIFont* font) override
    {
        m_Log.push_back("font released");
        delete font;
    }
    void SetMode(int32 technique) override { m_Log.push_back("mode " + std::to_string(technique)); }
    void SetColor(uint32 colour) override { m_Log.push_back("colour " + std::to_string(colour)); }
    void SetTexture(CTexture* texture) override { m_Log.push_back("texture " + Name(texture)); }
    void SetTextureWithPrevious(CTexture* texture) override { m_Log.push_back("texture with previous " + Name(texture)); }
    void SetRenderTarget(CRenderTarget* target) override { m_Log.push_back(target ? "target" : "no target"); }
    void SetRenderTargetAndTexture(CRenderTarget*, CTexture* texture) override
    {
        // The target is not logged, unlike in SetRenderTarget.
        m_Log.push_back("target and texture " + Name(texture));
    }
    // Byte 127 stands for the whole quad, so the vertices must hold at least 128 bytes.
    void AddQuad(const uint8* vertices) override { m_Log.push_back("quad " + std::to_string(vertices[127])); }
    void DrawTextScaled(CGUIFont* font, const WCHAR* text, float x, float y, uint32 colour, float scaleX,
                        float scaleY) override
    {
        std::string narrow;
        for (const WCHAR* c = text; *c; ++c)
            narrow += static_cast<char>(*c);
        m_Log.push_back("text " + std::to_string(font->GetDescription().OutlineColour) + " " + narrow + " " +
                        std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(colour) + " " +
                        std::to_string(scaleX) + " " + std::to_string(scaleY));
    }
    void DrawLines(int32 count, const uint8*, CTexture* texture, int32 mode, int32 options) override
    {
        m_Log.push_back("lines " + std::to_string(count) + " " + Name(texture) + " " + std::to_string(mode) + " " +
                        std::to_string(options));
    }
    void SetClipRect(const uint8* rectangle) override { m_Log.push_back("clip " + std::to_string(rectangle[0])); }
    void ResetClipRect() override { m_Log.push_back("clip reset"); }
    void DrawMiniMap(float x0, float, float, float y1, uint8 a, float, uint8, uint8 d, const uint8* e) override
    {
        // Reads the last of 16 bytes at e; the unnamed parameters do not reach the log.
        m_Log.push_back("minimap " + std::to_string(x0) + " " + std::to_string(y1) + " " + std::to_string(a) + " " +
                        std::to_string(d) + " " + std::to_string(e[15]));
    }
    CVideoTexture* CreateVideo(const char* file, int32 flags, float volume) override
    {
        m_Log.push_back(std::string("video ") + file + " " + std::to_string(flags) + " " + std::to_string(volume));
        if (std::string(file) == "missing.bik")
            return nullptr;
        CTestVideo* video = new CTestVideo(m_Log);
        // The fields are set directly, with no file read. 30000 over 1001 is about 29.97 frames a
        // second, so 300 frames last about 10 seconds.
        video->m_Open = true;
        video->m_Width = 640;
        video->m_Height = 480;
        video->m_FrameCount = 300;
        video->m_FrameRateDivisor = 1001;
        video->m_FrameRate = 30000;
        return video;
    }
    void ReleaseVideo(CVideoTexture* video) override
    {
        m_Log.push_back("video released");
        delete video;
    }
    bool DrawVideo(CVideoTexture* video, const float rectangle[4], const float uv0[2], const float uv1[2],
                   uint32 colour) override
    {
        m_Log.push_back("draw video " + std::to_string(rectangle[2]) + " " + std::to_string(uv0[0]) + " " +
                        std::to_string(uv1[1]) + " " + std::to_string(colour));
        // False tells the caller that the video is over: either it was closed or the test set
        // m_VideosEnded.
        return video->IsOpen() && !m_VideosEnded;
    }
    static std::string Name(CTexture* texture)
    {
        // Null gives "none"; any other texture must be a CTestTexture, as the cast is unchecked.
        return texture ? static_cast<CTestTexture*>(texture)->m_Name : "none";
    }
    CallLog& m_Log;
    bool m_VideosEnded = false;
};
