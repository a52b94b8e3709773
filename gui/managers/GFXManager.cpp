/*
 * Keeps the fonts, alpha masks, picture lists and icon sheets of the GUI and shares them by name.
 * A getter that takes a name searches m_Containers first and creates a container only when none is
 * found, then adds a reference that the caller gives back through ReleaseContainer. The last
 * release deletes the container. Icon sheets can also be reached by id through m_IconsById, which
 * is filled from an icon file map at the latest by the first GetIconContainer call and again when
 * that file changes.
 */
#include "gui/managers/GFXManager.h"
#include "gui/managers/GUIStatistics.h"

#include "engine/base/ConfigDoc.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/Logger.h"
#include "gui/definitions/AlphaBitMask.h"
#include "gui/definitions/IconSheet.h"
#include "gui/definitions/PictureListContainer.h"
#include "gui/text/FontContainer.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace
{
// Shared by the whole process and atomic, so threads can set and read it without a manager.
std::atomic<bool> s_LoadIconsAtOnce{false};
} // namespace

CGFXManager::CGFXManager() : m_IconMapPath(kIconMapPath) {}

CGFXManager::~CGFXManager()
{
    // DeleteContainer takes the front entry out of the list, which ends the loop; references still
    // held do not count here.
    while (!m_Containers.empty())
        DeleteContainer(m_Containers.front());
    m_IconsById.clear();
}

void CGFXManager::SetLoadIconsAtOnce(bool atOnce)
{
    s_LoadIconsAtOnce.store(atOnce);
}

bool CGFXManager::GetLoadIconsAtOnce()
{
    return s_LoadIconsAtOnce.load();
}

// Compares addresses without following the pointer, so it can also be asked about a container
// already deleted.
bool CGFXManager::Holds(const CGFXContainer* container) const
{
    return std::find(m_Containers.begin(), m_Containers.end(), container) != m_Containers.end();
}

CGFXContainer* CGFXManager::FindContainer(const std::string& name) const
{
    for (CGFXContainer* container : m_Containers) {
        if (container->GetName() == name)
            return container;
    }
    return nullptr;
}

CFontContainer* CGFXManager::GetFont(const char* name, const CFontSettings& settings)
{
    const std::string key = name != nullptr ? name : "";
    // A known name returns the font as first created; the settings count only for a new one. The
    // cast is unchecked, so a name must belong to one kind of container.
    if (CGFXContainer* found = FindContainer(key)) {
        found->AddRef();
        return static_cast<CFontContainer*>(found);
    }
    auto* font = new CFontContainer;
    // The name first, so the creation's memory-log mark carries it.
    font->SetName(key);
    if (!font->Init(settings)) {
        delete font;
        return nullptr;
    }
    m_Containers.push_back(font);
    font->AddRef();
    return font;
}

CAlphaBitMask* CGFXManager::GetAlphaMask(const char* texturePath)
{
    // The picture's folder and name with the extension ".abm".
    std::string maskPath = texturePath != nullptr ? texturePath : "";
    // A dot counts only after the last separator: a.b/sword.png and a.b/sword both give
    // a.b/sword.abm, with the folder's dot kept.
    const size_t dot = maskPath.find_last_of('.');
    const size_t separator = maskPath.find_last_of("/\\");
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
        maskPath.erase(dot);
    maskPath += ".abm";
    if (CGFXContainer* found = FindContainer(maskPath)) {
        found->AddRef();
        return static_cast<CAlphaBitMask*>(found);
    }
    auto* mask = new CAlphaBitMask;
    if (!mask->Read(texturePath)) {
        delete mask;
        return nullptr;
    }
    mask->SetName(maskPath);
    m_Containers.push_back(mask);
    mask->AddRef();
    return mask;
}

CPictureListContainer* CGFXManager::GetPictureList(const char* name)
{
    const std::string key = name != nullptr ? name : "";
    if (CGFXContainer* found = FindContainer(key)) {
        found->AddRef();
        return static_cast<CPictureListContainer*>(found);
    }
    auto* list = new CPictureListContainer(key.c_str());
    if (!list->Load()) {
        delete list;
        return nullptr;
    }
    m_Containers.push_back(list);
    list->AddRef();
    return list;
}

C3DIconContainer* CGFXManager::GetIconContainer(const char* fileName, int32 width, int32 height, bool withTexture,
                                                int32 id, bool fromMap, bool preload)
{
    if (!m_IconMapLoaded)
        LoadIconFileMap(m_IconMapPath.c_str());
    char size[32];
    std::snprintf(size, sizeof(size), "%dx%d", width, height);
    // The size is part of the name: icons.png at 64 by 64 becomes icons.png64x64, and another size
    // of the same file is a container of its own.
    const std::string name = std::string(fileName != nullptr ? fileName : "") + size;
    if (CGFXContainer* found = FindContainer(name)) {
        auto* icons = static_cast<C3DIconContainer*>(found);
        icons->AddRef();
        // With -1 the caller asks for no particular id, so the sheet keeps the one it has.
        if (id != -1)
            SetIconContainerIndex(icons, id);
        return icons;
    }
    auto* icons = new C3DIconContainer;
    if (!icons->Init(fileName, width, height, withTexture, preload)) {
        delete icons;
        return nullptr;
    }
    icons->SetName(name);
    icons->SetFromMap(fromMap);
    SetIconContainerIndex(icons, id);
    m_Containers.push_back(icons);
    icons->AddRef();
    // An explicit id of 12 moves the next free id to at least 13. With -1 the right side is 0, and
    // the step made in SetIconContainerIndex stands.
    m_NextFreeId = std::max(m_NextFreeId, id + 1);
    return icons;
}

C3DIconContainer* CGFXManager::GetIconContainerById(int32 id) const
{
    if (id < 0 || id >= static_cast<int32>(m_IconsById.size()))
        return nullptr;
    return m_IconsById[static_cast<size_t>(id)];
}

void CGFXManager::SetIconContainerIndex(C3DIconContainer* container, int32 id)
{
    if (id < 0)
        id = m_NextFreeId++;
    // Storing id 5 in a table of size 3 leaves slots 3 and 4 null, and GetIconContainerById
    // returns that null.
    if (static_cast<int32>(m_IconsById.size()) < id + 1)
        m_IconsById.resize(static_cast<size_t>(id) + 1, nullptr);
    m_IconsById[static_cast<size_t>(id)] = container;
    container->SetIconId(id);
}

void CGFXManager::ReleaseContainer(CGFXContainer* container)
{
    if (container == nullptr || !Holds(container))
        return;
    if (container->Release())
        DeleteContainer(container);
}

// Deletes whatever the reference count says. The whole id table is searched, since a sheet
// requested under two ids fills two slots.
void CGFXManager::DeleteContainer(CGFXContainer* container)
{
    const auto it = std::find(m_Containers.begin(), m_Containers.end(), container);
    if (it == m_Containers.end())
        return;
    m_Containers.erase(it);
    // The id table does not own its sheets; it must not point at a deleted one.
    for (C3DIconContainer*& entry : m_IconsById)
        if (static_cast<CGFXContainer*>(entry) == container)
            entry = nullptr;
    delete container;
}

void CGFXManager::LoadIconFileMap(const char* path)
{
    if (m_IconMapLoaded)
        return;
    // Set before the entries are read, because GetIconContainer below would otherwise start
    // loading the map again.
    m_IconMapLoaded = true;
    CConfigDoc document;
    CConfigDocTemplate reader(path, &document);
    CConfigNode* map = reader.Load(path) ? reader.FindNode("IconFileMap") : nullptr;
    const int32 count = map != nullptr ? map->GetChildCount() : 0;
    for (int32 i = 0; i < count; ++i) {
        CConfigNode* entry = map->GetChild(i);
        if (entry == nullptr || entry->IsComment())
            continue;
        reader.SetCurrent(entry);
        const CZQString file = reader.GetNodeText("IconFilename");
        const int32 width = reader.GetNodeInt("IconWidth");
        const int32 height = reader.GetNodeInt("IconHeight");
        const int32 id = reader.GetNodeInt("IconFileID");
        const bool preload = reader.GetNodeInt("IsPreloadForced") != 0;
        // An id beyond the 10 bits a background cell holds could never be drawn.
        if (id < 0 || id > kMaxIconFileID) {
            CLogger::GetInstance()->Printf("GUI", "GFXManager", "LoadIconFileMap",
                                           "%s: IconFileID %d of %s lies outside 0 to %d, entry ignored", path, id,
                                           file.GetString(), kMaxIconFileID);
            continue;
        }
        // The reference gained here belongs to the map, and ReloadIconFileMap gives it back. A
        // sheet that fails to load is passed over.
        if (GetIconContainer(file.GetString(), width, height, true, id, true, preload) != nullptr) {
            ++m_ReferencedTextures;
            TrackReferencedTexture();
        }
    }
    // Reached even when the map could not be read.
    AddFile(path, true, CFileChangeManager::kSyncStepUserValue);
}

void CGFXManager::ReloadIconFileMap()
{
    // Releasing may delete a sheet, which clears its table entries: walk a copy.
    const std::vector<C3DIconContainer*> entries = m_IconsById;
    m_IconsById.clear();
    // The copy may hold a sheet twice, or one deleted earlier in this loop; ReleaseContainer
    // checks the address against m_Containers before using it.
    for (C3DIconContainer* entry : entries) {
        if (entry != nullptr)
            ReleaseContainer(entry);
    }
    // Without this LoadIconFileMap would return at once. A sheet that still has other references
    // is found by its name and indexed again.
    m_IconMapLoaded = false;
    LoadIconFileMap(m_IconMapPath.c_str());
}

void CGFXManager::OnFileChanged(const CZQString& fileName, int32 /*userValue*/)
{
    CLogger::GetInstance()->Printf("GUI", "GFXManager", "OnFileChanged", "reloading the icon file map %s",
                                   fileName.GetString());
    ReloadIconFileMap();
}

void CGFXManager::RecreateFonts()
{
    for (CGFXContainer* container : m_Containers) {
        // The kind is tested first because the cast itself checks nothing.
        if (container->GetKind() == CGFXContainer::kKindFont)
            static_cast<CFontContainer*>(container)->Create(false);
    }
}

void CGFXManager::InvalidateFonts()
{
    for (CGFXContainer* container : m_Containers) {
        if (container->GetKind() == CGFXContainer::kKindFont)
            container->Invalidate();
    }
}

void CGFXManager::ReleaseGroup(int32 group)
{
    if (group == 0)
        return;
    // The containers stay in m_Containers and their references are not touched here.
    for (CGFXContainer* container : m_Containers) {
        if (container->GetGroup() == group)
            container->Unload();
    }
}
