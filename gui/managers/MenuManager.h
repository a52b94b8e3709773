#pragma once
// The menu manager holds every dialog of the GUI: it makes the two windows
// all dialogs live under ("MenuPanel" on the desktop, "InnerMenu" inside
// it), compiles the definition files of the definitions folder into the
// definition cache, builds every dialog from the cache, hides them as a
// group and throws them away when the GUI is reset.

#include "engine/base/ZQString.h"
#include "gui/core/GUIListener.h"
#include "gui/definitions/GUISerializationContainer.h"
#include "gui/widgets/GUIWndRenderTarget.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CConfigDocTemplate;
class CGUIControlCreator;
class CGUIDefinitionModifier;
class CGUIWnd;

// A listener of menu id 0 that takes no message: registered with the core
// once its panels exist.
class CMenuManager : public CGUIListener
{
public:
    // The definition cache every start reads.
    static constexpr const char* kCachePath = "data/config/gui/quor.cdf";

    CMenuManager();
    ~CMenuManager() override;
    CMenuManager(const CMenuManager&) = delete;
    CMenuManager& operator=(const CMenuManager&) = delete;

    // The definitions folder and the GUI-warnings switch (both process-wide),
    // the backgrounds, the control creator and the definition modifier on the
    // folder, and when asked the black screen.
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
    // The per-frame step on the GUI job: every shown render-target window
    // renders the content record of the frame before and stores it again
    // (a hidden one loses its record); after a fade back the black screen is
    // hidden once its sequence has ended.
    void Refresh();
    // The content records by render-target handle. The main thread resolves
    // the active ones between two GUI passes, under the element map's lock.
    std::map<int32, CGUIRenderTargetContent>& GetRenderTargetContents() { return m_RenderTargetContents; }
    std::map<int32, CGUIRenderTargetContent>& GetDeferredRequests() { return GetRenderTargetContents(); }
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
    CGUIDefinitionModifier* GetDefinitionModifier() const { return m_DefinitionModifier.get(); }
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

private:
    // The tree words from the read position on, under the parent.
    void BuildSequence(int32& index, CGUIWnd* parent);
    void LoadFolderFiles(const char* pattern, const std::set<std::string>& skip);

    CGUIWnd* m_MenuPanel = nullptr;
    CGUIWnd* m_InnerMenu = nullptr;
    CGUIWnd* m_BlackScreen = nullptr;
    std::unique_ptr<CGUIControlCreator> m_ControlCreator;
    std::unique_ptr<CGUIDefinitionModifier> m_DefinitionModifier;
    int32 m_BlackScreenMode = 0;
    std::unique_ptr<CGUISerializationContainer> m_Container;
    std::map<CZQString, CZQString> m_DefinitionPaths;
    std::set<CZQString> m_LoadedFiles;
    GUITextureSizes m_TextureSizes;
    CZQString m_DefinitionFolder;
    // The cache this run compiled but could not (or was not to) write.
    std::vector<uint8> m_CompiledCache;
    std::string m_LoadError;
    std::map<int32, CGUIRenderTargetContent> m_RenderTargetContents;
};
