/*
 * Compiles the definition files into the cache that LoadDialogs reads and keeps the table of
 * texture sizes stored with it. CompileDefinitions drives one pass over the archives and one over
 * the loose folder, templates before dialogs each time. The files go through LoadDialogFile to
 * CompileNode, which records each window as a container element, nested as in the document. The
 * container is created at the start and dropped after serializing; the windows themselves live
 * only until they are recorded.
 */
#include "engine/base/ConfigDoc.h"
#include "engine/files/DirectoryIterator.h"
#include "engine/files/FileQueries.h"
#include "engine/files/ResFile.h"
#include "engine/services/CriticalSection.h"
#include "engine/services/PNG.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIWarnings.h"
#include "gui/core/GUIWnd.h"
#include "gui/definitions/GUIWndTemplate.h"
#include "gui/definitions/WidgetFactory.h"
#include "gui/managers/MenuManager.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{
// The form under which the loaded-file set and the one-copy rule compare
// definition paths: upper case, "/" separators.
std::string LoadedFileKey(const char* path)
{
    // For example, Data\Gui\Main.dlg becomes DATA/GUI/MAIN.DLG, the same key as for
    // data/gui/main.dlg.
    CZQString key(path);
    key.MakeUpper();
    std::string text = key.GetString();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// Without this a folder given as data/gui/ would turn into data/gui//name in FolderPath and miss
// the key of the same file found in an archive.
CZQString FolderWithoutTrailingSeparators(const CZQString& folder)
{
    std::string text = folder.GetString();
    while (!text.empty() && (text.back() == '/' || text.back() == '\\'))
        text.pop_back();
    return CZQString(text.c_str());
}

// The loose definition files of the folder under the pattern, in listing order.
std::vector<std::string> ListFolder(const CZQString& folder, const char* pattern)
{
    std::vector<std::string> names;
    CDirectoryIteratorA listing;
    listing.Begin(FolderWithoutTrailingSeparators(folder).GetString(), pattern);
    while (listing.Next()) {
        if (!listing.IsDirectory())
            names.push_back(listing.GetName());
    }
    // The listing's order is the file system's: sorted, every run compiles alike.
    std::sort(names.begin(), names.end());
    return names;
}

// The roots of the compiled trees: elements outside every child list.
int32 CountTopLevelElements(const std::vector<int32>& words)
{
    int32 count = 0;
    int32 depth = 0;
    // An element is two words, a bracket one. The offset word is stepped over unread, since its
    // value could equal a bracket's. For A, offset, open, B, offset, close, C, offset the depth is
    // 0, 1 and 0 at the three references, which counts 2.
    for (size_t i = 0; i < words.size();) {
        if (words[i] == CGUISerializationContainer::kChildrenBegin || words[i] == CGUISerializationContainer::kChildrenEnd) {
            depth += words[i] == CGUISerializationContainer::kChildrenBegin ? 1 : -1;
            ++i;
            continue;
        }
        if (depth == 0)
            ++count;
        i += 2;
    }
    return count;
}

std::string FolderPath(const CZQString& folder, const std::string& name)
{
    return std::string(FolderWithoutTrailingSeparators(folder).GetString()) + "/" + name;
}
} // namespace

bool CMenuManager::CompileDefinitions(bool writeFile)
{
    m_DefinitionPaths.clear();
    m_CompiledCache.clear();
    m_Container = std::make_unique<CGUISerializationContainer>();
    const std::vector<std::string> looseTemplates = ListFolder(m_DefinitionFolder, "*.tpl");
    const std::vector<std::string> looseDialogs = ListFolder(m_DefinitionFolder, "*.dlg");
    // A definition both in an archive and loose in the folder is compiled
    // once, from the loose file (the folder pass comes last).
    std::set<std::string> loose;
    for (const std::vector<std::string>* names : {&looseTemplates, &looseDialogs}) {
        for (const std::string& name : *names)
            loose.insert(LoadedFileKey(FolderPath(m_DefinitionFolder, name).c_str()));
    }
    for (const char* pattern : {"*.tpl", "*.dlg"}) {
        std::vector<CZQString> found;
        if (CResFile::GetInstance() != nullptr)
            CResourceMap::FindFiles(pattern, found, true);
        std::sort(found.begin(), found.end());
        for (const CZQString& path : found) {
            if (loose.count(LoadedFileKey(path.GetString())) == 0)
                LoadDefinitionFile(path.GetString());
        }
        // Registered between the two patterns, so the archive templates are in place before the
        // first dialog compiles.
        if (std::string(pattern) == "*.tpl")
            m_Container->RegisterTemplates();
    }
    for (const std::vector<std::string>* names : {&looseTemplates, &looseDialogs}) {
        for (const std::string& name : *names) {
            const std::string path = FolderPath(m_DefinitionFolder, name);
            SetDefinitionPath(CZQString(name.c_str()), CZQString(path.c_str()));
            // The reload argument is true because m_LoadedFiles may still hold the path from an
            // earlier compile, and the file would then be skipped.
            LoadDialogFile(path.c_str(), true);
        }
        if (names == &looseTemplates)
            m_Container->RegisterTemplates();
    }
    // Serialize writes the sizes into the bytes, so the table has to be filled first.
    PreloadTextureSizes();
    std::printf("GUI definitions compiled: %d dialogs, %d templates\n",
                CountTopLevelElements(m_Container->GetTreeWords()), m_Container->GetTemplateCount());
    std::vector<uint8> bytes = m_Container->Serialize(m_TextureSizes);
    m_Container.reset();
    bool written = false;
    if (writeFile) {
        written = CGUISerializationContainer::WriteCacheFile(kCachePath, bytes);
        if (!written)
            std::fprintf(stderr, "Error: the GUI definition cache %s could not be written\n", kCachePath);
    }
    // Unwritten bytes stay in memory, where LoadDialogs prefers them to the file; after a
    // successful write m_CompiledCache stays empty and the file is read.
    if (!written)
        m_CompiledCache = std::move(bytes);
    return writeFile ? written : true;
}

bool CMenuManager::LoadDialogFile(const char* path, bool reload)
{
    CGUICore* core = CGUICore::GetInstance();
    if (core == nullptr)
        return true;
    // The window-message pump of the compile is left out: no window procedure
    // runs under the message lock.
    CScopedLock lock(core->GetMessageLock());
    const CZQString key(LoadedFileKey(path).c_str());
    if (m_LoadedFiles.count(key) != 0 && !reload)
        return true;
    // Entered before the load, so a file that is missing or empty also counts as seen and is not
    // tried again without reload.
    m_LoadedFiles.insert(key);
    CConfigDocTemplate doc(path, core->GetConfigDoc());
    if (!doc.Load(path, 0, reload)) {
        // Latin-1 bytes, as the log has always had them.
        WriteGUIWarning("Warning: Dialog %s nicht gefunden\n", path);
        return true;
    }
    CConfigNode* file = doc.GetCurrent();
    if (m_Container == nullptr || file == nullptr || file->GetChildCount() == 0)
        return true;
    doc.SetCurrent(file->GetChild(0));
    return CompileNode(doc);
}

void CMenuManager::LoadDefinitionFile(const char* path)
{
    const std::string folder = m_DefinitionFolder.GetString();
    // The path has to begin with the folder exactly as Init got it, case and separators included;
    // an empty folder lets nothing through.
    if (path != nullptr && !folder.empty() && std::string(path).rfind(folder, 0) == 0)
        LoadDialogFile(path, true);
}

// Works from the document's current node to the last sibling and calls itself for a window's
// children, so container elements nest like the nodes. The current node is put back at the end,
// wherever the loop and the recursion moved it.
bool CMenuManager::CompileNode(CConfigDocTemplate& doc)
{
    CConfigNode* first = doc.GetCurrent();
    if (first == nullptr || m_Container == nullptr)
        return true;
    CConfigNode* parent = first->GetParent();
    int32 start = 0;
    if (parent != nullptr) {
        while (start < parent->GetChildCount() && parent->GetChild(start) != first)
            ++start;
    }
    // A node without a parent gives the range 0 to 1, which is just that node. With a parent of
    // five children and first at position 2, nodes 2 to 4 are compiled.
    const int32 end = parent != nullptr ? parent->GetChildCount() : start + 1;
    for (int32 i = start; i < end; ++i) {
        CConfigNode* node = parent != nullptr ? parent->GetChild(i) : first;
        if (node == nullptr || node->IsComment())
            continue;
        doc.SetCurrent(node);
        if (node->GetName() == "TEMPLATE") {
            CGUIWndTemplate record;
            ReadTemplateRecord(record, doc);
            m_Container->AddTemplate(record);
            // No BeginElement for a template: it goes into the container's templates and not into
            // the tree.
            continue;
        }
        std::unique_ptr<CGUIWnd> window(CreateSingleWindowFromNode(doc));
        // Creating the window may move the document's current node, so it is set again before
        // going on.
        doc.SetCurrent(node);
        if (window == nullptr)
            continue;
        // The handlers are written before the window is added because BeginElement needs their
        // offset beside the reference. Without a window or a reference the node is dropped
        // together with its children.
        const int32 offset = window->WriteEventHandlersAndRelease(*m_Container);
        const uint32 reference = m_Container->Add(*window);
        window.reset();
        if (reference == 0)
            continue;
        m_Container->BeginElement(reference, offset);
        if (node->GetChildCount() > 0) {
            doc.SetCurrent(node->GetChild(0));
            CompileNode(doc);
        }
        m_Container->EndElement();
    }
    doc.SetCurrent(first);
    return true;
}

void CMenuManager::PreloadTextureSizes()
{
    m_TextureSizes.clear();
    std::vector<CZQString> paths;
    CDirectoryIteratorA languages;
    languages.Begin("data/loca", "*.*");
    std::vector<std::string> folders;
    while (languages.Next()) {
        if (languages.IsDirectory() && !languages.IsDots())
            folders.push_back(languages.GetFullPath());
    }
    std::sort(folders.begin(), folders.end());
    for (const std::string& folder : folders)
        FindFilesInFolder((folder + "/textures/*.png").c_str(), paths, true, nullptr, 0);
    FindFilesInFolder("data/graphics/ui/*.png", paths, true, nullptr, 0);
    for (CZQString& path : paths) {
        int32 width = 0;
        int32 height = 0;
        if (!ReadPNGHeader(path.GetString(), width, height))
            continue;
        NormalizePath(path, false);
        // emplace keeps the first entry when two files normalise to one key; the sorted folders
        // come before the UI folder. Files whose PNG header cannot be read get no entry.
        m_TextureSizes.emplace(path.GetString(), std::make_pair(width, height));
    }
}

bool CMenuManager::GetTextureSize(const char* path, int32& width, int32& height) const
{
    CZQString key(path);
    NormalizePath(key, false);
    std::string text = key.GetString();
    // Doubled separators count as one, like the file layer reads them.
    text.erase(std::unique(text.begin(), text.end(), [](char a, char b) { return a == '/' && b == '/'; }),
               text.end());
    const auto found = m_TextureSizes.find(text);
    if (found == m_TextureSizes.end())
        return false;
    width = found->second.first;
    height = found->second.second;
    return true;
}
