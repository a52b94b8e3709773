#pragma once
// The GUI manager (2D drawing, fonts, the minimap, videos), manager 31 of
// the render engine. The render commands of the 2D output reach it.
//
// TODO: least form (2D GUI drawing): fonts come from the device, videos are
// not made, and the drawing operations draw nothing; the font and video
// pools, the quad and text batches, lines, clipping, the minimap drawing and
// the frame-blur technique come with the 2D GUI drawing issue.

#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <memory>

class CFont;
class CGUIFont;
class CMiniMap;
class CRenderTarget;
class CTexture;
class CVideoTexture;
struct SFontDescription;
template <class T>
class CFreeingObjectPool;

class CGUIManager : public CManager
{
public:
    CGUIManager();
    ~CGUIManager() override;

    // A font made from the description; null when none could be made.
    virtual CFont* CreateFont(const SFontDescription& description);
    // Destroys the font and gives it back to the font pool.
    virtual void ReleaseFont(CFont* font);
    // 10 selects the frame-blur technique.
    virtual void SetMode(int32 technique) { (void)technique; }
    virtual void SetColor(uint32 colour) { (void)colour; }
    virtual void SetTexture(CTexture* texture) { (void)texture; }
    virtual void SetTextureWithPrevious(CTexture* texture) { (void)texture; }
    virtual void SetRenderTarget(CRenderTarget* target) { (void)target; }
    virtual void SetRenderTargetAndTexture(CRenderTarget* target, CTexture* texture)
    {
        (void)target;
        (void)texture;
    }
    // Four vertices of 32 bytes.
    virtual void AddQuad(const uint8* vertices) { (void)vertices; }
    virtual void DrawText(CFont* font, const WCHAR* text, float x, float y, uint32 colour)
    {
        DrawTextScaled(font, text, x, y, colour, 1.0f, 1.0f);
    }
    virtual void DrawTextScaled(CFont* font, const WCHAR* text, float x, float y, uint32 colour, float scaleX,
                                float scaleY)
    {
        (void)font;
        (void)text;
        (void)x;
        (void)y;
        (void)colour;
        (void)scaleX;
        (void)scaleY;
    }
    // Lines of 32 bytes each.
    virtual void DrawLines(int32 count, const uint8* lines, CTexture* texture, int32 mode, int32 options)
    {
        (void)count;
        (void)lines;
        (void)texture;
        (void)mode;
        (void)options;
    }
    virtual void SetClipRect(const uint8* rectangle) { (void)rectangle; }
    virtual void ResetClipRect() {}
    // The minimap's screen rectangle and five more values, as the command carries them.
    virtual void DrawMiniMap(float x0, float y0, float x1, float y1, uint8 a, float b, uint8 c, uint8 d,
                             const uint8* e)
    {
        (void)x0;
        (void)y0;
        (void)x1;
        (void)y1;
        (void)a;
        (void)b;
        (void)c;
        (void)d;
        (void)e;
    }
    virtual CVideoTexture* CreateVideo(const char* file, int32 flags, float volume);
    // Closes nothing; gives the video back to the video pool.
    virtual void ReleaseVideo(CVideoTexture* video);
    // False once the video has ended.
    virtual bool DrawVideo(CVideoTexture* video, const float rectangle[4], const float uv0[2], const float uv1[2],
                           uint32 colour);

    // A glyph-page font of the description, taken from the font pool (which
    // makes 128 at a time); null, the object given back, when it can not be made.
    // TODO: the font commands take these instead of the device's fonts with
    // the issue "2D and debug drawing".
    CGUIFont* CreateGUIFont(const SFontDescription& description);
    // Releases the font and gives it back to the pool.
    void DeleteGUIFont(CGUIFont* font);
    const CFreeingObjectPool<CGUIFont>& GetFontPool() const { return *m_FontPool; }

    // Null while the GUI has no minimap.
    CMiniMap* GetMiniMap() const { return m_pMiniMap.get(); }
    void SetMiniMap(std::unique_ptr<CMiniMap> miniMap);

protected:
    std::unique_ptr<CMiniMap> m_pMiniMap;
    // Destroyed with the manager, so before the device its fonts' pages use.
    std::unique_ptr<CFreeingObjectPool<CGUIFont>> m_FontPool;
};
