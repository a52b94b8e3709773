#pragma once
// The menu manager holds every dialog of the GUI: it makes the two windows
// all dialogs live under ("MenuPanel" on the desktop, "InnerMenu" inside
// it), compiles the definition files of the definitions folder into the
// definition cache, builds every dialog from the cache, hides them as a
// group and throws them away when the GUI is reset.

#include "engine/base/ZQString.h"
#include "gui/definitions/GUISerializationContainer.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CConfigDocTemplate;
class CGUIControlCreator;
class CGUIWnd;
class CPortraitRequest;

class CMenuManager
{
public:
    // The definition cache every start reads.
    static constexpr const char* kCachePath = "data/config/gui/quor.cdf";

    CMenuManager();
    ~CMenuManager();
    CMenuManager(const CMenuManager&) = delete;
    CMenuManager& operator=(const CMenuManager&) = delete;

    // The definitions folder and the GUI-warnings switch (both process-wide),
    // the backgrounds, and when asked the black screen.
    // TODO: the definition modifier (issue "Loading screen, save and safety
    // dialogs, exit menu and…").
    bool Init(const CZQString& definitionFolder, bool warnings = false, bool makeBlackScreen = false);
    const CZQString& GetDefinitionFolder() const { return m_DefinitionFolder; }

    // --- The dialogs ----------------------------------------------------------------
    // "MenuPanel" under the desktop and "InnerMenu" inside it, when missing.
    void CreateMenuPanel();
    // Every dialog of the cache under "InnerMenu": from the bytes of this
    // run's compile when its file could not be written, else from the file.
    // A cache that fails its checks builds nothing and leaves the reason in
    // GetLoadError. True.
    bool LoadDialogs();
    const std::string& GetLoadError() const { return m_LoadError; }
    // The panels, the container with every dialog, the element map's tables
    // and the loaded-file set go.
    void UnloadDialogs(bool forgetRemembered);
    // Every dialog under "InnerMenu" hidden at once.
    void HideOpenMenus(bool notify);
    int32 GetMenuCount() const;
    // A window made by code becomes the last dialog.
    void AddMenuWindow(CGUIWnd* window);
    CGUIWnd* GetMenuPanel() const { return m_MenuPanel; }
    CGUIWnd* GetInnerMenu() const { return m_InnerMenu; }
    CGUISerializationContainer* GetContainer() const { return m_Container.get(); }
    // The shown modal windows (widget type 14) under "InnerMenu".
    int32 CountOpenModalWindows() const;
    // The per-frame step on the GUI job: after a fade back the black screen
    // is hidden once its sequence has ended.
    // TODO: the render-target contents handed to the shown render-target
    // windows (issue "GUI renderer on the render engine, the desktop, graphics…").
    void Refresh();
    // The game selection changed: the whole tree hears of it.
    void RelayGameSelection();
    void NotifyGameSelection() { RelayGameSelection(); }
    // The GUI reset with its open windows hidden and shown again.
    bool ReloadGUI();

    // --- The black screen --------------------------------------------------------------
    // "BLACK_SCREEN" above every dialog: a transparent frame with a black label.
    void CreateBlackScreen();
    // 0 fades to black, 1 fades back (hidden at the end); other modes only
    // set the mode. Nothing without a black screen.
    void SetBlackScreen(int32 mode);
    void BlackScreenFade(int32 mode) { SetBlackScreen(mode); }
    bool IsBlackScreenAnimated() const;
    bool IsBlackScreenFading() const { return IsBlackScreenAnimated(); }
    CGUIWnd* GetBlackScreen() const { return m_BlackScreen; }
    CGUIControlCreator* GetControlCreator() const { return m_ControlCreator.get(); }
    int32 GetBlackScreenMode() const { return m_BlackScreenMode; }

    // --- The compile step -------------------------------------------------------------
    // Every ".tpl" then ".dlg" of the mounted archives (inside the definitions
    // folder), then of the definitions folder itself, each definition name
    // once (the loose file wins), then the texture sizes. With writeFile the
    // cache is written to its file; when that fails, or without writeFile,
    // the compiled bytes stay for this run's LoadDialogs. Whether the file
    // was written (without writeFile: whether anything compiled).
    bool CompileDefinitions(bool writeFile = true);
    // Reads one definition file and compiles its nodes; true also when the
    // file is missing (a warning line says so).
    bool LoadDialogFile(const char* path, bool reload);
    // LoadDialogFile for a path inside the definitions folder only.
    void LoadDefinitionFile(const char* path);
    // The document's current node, its children and its following siblings.
    bool CompileNode(CConfigDocTemplate& doc);
    const std::set<CZQString>& GetLoadedFiles() const { return m_LoadedFiles; }
    bool SetDefinitionPath(const CZQString& fileName, const CZQString& path);
    bool RemoveDefinitionPath(const CZQString& fileName);
    const std::map<CZQString, CZQString>& GetDefinitionPaths() const { return m_DefinitionPaths; }

    // --- Texture sizes ----------------------------------------------------------------
    // PNG sizes of the language folders' "textures" and of "data/graphics/ui".
    void PreloadTextureSizes();
    // The size under the path (normalised like the table's keys); false, the
    // out values untouched, when it is not there.
    bool GetTextureSize(const char* path, int32& width, int32& height) const;
    const GUITextureSizes& GetTextureSizes() const { return m_TextureSizes; }

    // Requests the GUI hands to the main thread (portraits); not owned. The
    // main thread's refresh resolves each one that holds a request.
    void AddDeferredRequest(CPortraitRequest* request) { m_DeferredRequests.push_back(request); }
    void RemoveDeferredRequest(CPortraitRequest* request) { std::erase(m_DeferredRequests, request); }
    const std::vector<CPortraitRequest*>& GetDeferredRequests() const { return m_DeferredRequests; }

private:
    // The tree words from the read position on, under the parent.
    void BuildSequence(int32& index, CGUIWnd* parent);
    void LoadFolderFiles(const char* pattern, const std::set<std::string>& skip);

    CGUIWnd* m_MenuPanel = nullptr;
    CGUIWnd* m_InnerMenu = nullptr;
    CGUIWnd* m_BlackScreen = nullptr;
    std::unique_ptr<CGUIControlCreator> m_ControlCreator;
    int32 m_BlackScreenMode = 0;
    std::unique_ptr<CGUISerializationContainer> m_Container;
    std::map<CZQString, CZQString> m_DefinitionPaths;
    std::set<CZQString> m_LoadedFiles;
    GUITextureSizes m_TextureSizes;
    CZQString m_DefinitionFolder;
    // The cache this run compiled but could not (or was not to) write.
    std::vector<uint8> m_CompiledCache;
    std::string m_LoadError;
    std::vector<CPortraitRequest*> m_DeferredRequests;
};
