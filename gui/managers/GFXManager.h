#pragma once
// The GFX manager: the GUI's graphics containers (fonts, icon sheets, picture
// lists, alpha masks), made on first request, found again by name, counted
// and deleted with their last user. Icon sheets are also numbered by the
// icon file map "data/config/gui/IconFileMap.xml", which is watched and
// reloaded in the main thread's sync step. Owned by the GUI core.
//
// Other parts of the GUI name some operations differently; those names are
// inline aliases: GetFontContainer (GetFont), GetIconSheet
// (GetIconContainer) and SetLoadAtOnce (SetLoadIconsAtOnce).

#include "engine/services/FileChangeNotify.h"
#include "platform/PlatformTypes.h"

#include <list>
#include <string>
#include <vector>

class CAlphaBitMask;
class C3DIconContainer;
class CFontContainer;
class CGFXContainer;
class CPictureListContainer;
struct CFontSettings;

class CGFXManager : public CFileChangeNotify
{
public:
    static constexpr const char* kIconMapPath = "data/config/gui/IconFileMap.xml";
    // Icon file numbers have 10 bits, and 1023 is the empty background cell's.
    static constexpr int32 kMaxIconFileID = 1022;

    CGFXManager();
    ~CGFXManager() override;

    CGFXContainer* FindContainer(const std::string& name) const;
    CFontContainer* GetFont(const char* name, const CFontSettings& settings);
    CFontContainer* GetFontContainer(const char* name, const CFontSettings& settings) { return GetFont(name, settings); }
    CAlphaBitMask* GetAlphaMask(const char* texturePath);
    CPictureListContainer* GetPictureList(const char* name);
    C3DIconContainer* GetIconContainer(const char* fileName, int32 width, int32 height, bool withTexture, int32 id,
                                       bool fromMap, bool preload);
    C3DIconContainer* GetIconContainer(const char* fileName, int32 width, int32 height, bool withTexture)
    {
        return GetIconContainer(fileName, width, height, withTexture, -1, false, false);
    }
    C3DIconContainer* GetIconSheet(const char* fileName, int32 width, int32 height, bool withTexture)
    {
        return GetIconContainer(fileName, width, height, withTexture);
    }
    C3DIconContainer* GetIconContainerById(int32 id) const;
    void SetIconContainerIndex(C3DIconContainer* container, int32 id);
    void ReleaseContainer(CGFXContainer* container);
    void DeleteContainer(CGFXContainer* container);

    void LoadIconFileMap(const char* path);
    void ReloadIconFileMap();
    void OnFileChanged(const CZQString& fileName, int32 userValue) override;

    void RecreateFonts();
    void InvalidateFonts();
    void ReleaseGroup(int32 group);

    static void SetLoadIconsAtOnce(bool atOnce);
    static void SetLoadAtOnce(bool atOnce) { SetLoadIconsAtOnce(atOnce); }
    static bool GetLoadIconsAtOnce();

    const std::list<CGFXContainer*>& GetContainers() const { return m_Containers; }
    int32 GetIconTableSize() const { return static_cast<int32>(m_IconsById.size()); }
    int32 GetNextFreeIconId() const { return m_NextFreeId; }
    bool IsIconMapLoaded() const { return m_IconMapLoaded; }
    const std::string& GetIconMapPath() const { return m_IconMapPath; }
    // Where the map is read from (tests and tools name another file).
    void SetIconMapPath(const char* path) { m_IconMapPath = path != nullptr ? path : ""; }
    // The containers the map made since the start (the GUI statistics' count).
    int32 GetReferencedTextureCount() const { return m_ReferencedTextures; }

private:
    bool Holds(const CGFXContainer* container) const;

    std::list<CGFXContainer*> m_Containers;
    std::vector<C3DIconContainer*> m_IconsById;
    std::string m_IconMapPath;
    int32 m_NextFreeId = 0;
    bool m_IconMapLoaded = false;
    int32 m_ReferencedTextures = 0;
};
