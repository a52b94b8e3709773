/*
 * Reads and writes sets of preview cameras as config documents and caches them by name.
 * GetPreviewCamera loads a set on its first request; LoadPreviewFile tries the preview file of
 * that name, then the default file, and registers the chosen path for change notices.
 * OnFileChanged then reloads the cached sets, so a reference to a camera must not be kept across a
 * reload.
 */
#include "al/UnitPreviewSettings.h"

#include "engine/base/ConfigDoc.h"
#include "engine/base/FilePath.h"
#include "engine/services/FileChangeManager.h"

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace
{
float NodeFloat(const CConfigDocTemplate& document, const char* path)
{
    const CZQString text = document.GetNodeText(path);
    const char* begin = text.GetString() ? text.GetString() : "";
    while (*begin == ' ' || *begin == '\t' || *begin == '\r' || *begin == '\n')
        ++begin;
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped first: "
    // +12.5" reads as 12.5.
    if (*begin == '+')
        ++begin;
    float value = 0.0f;
    // Decimal text in every locale; anything unreadable counts as missing.
    if (std::from_chars(begin, begin + std::strlen(begin), value).ec != std::errc())
        return 0.0f;
    return value;
}

void ReadCameras(CConfigDocTemplate& document, CUnitPreviewSettings::CameraMap& cameras)
{
    // The loop moves the current node to each camera so that the paths are looked up below it; the
    // old position is put back at the end.
    CConfigNode* file = document.GetCurrent();
    CConfigNode* camera = document.FindNode("Cameras/Camera");
    for (; camera != nullptr; camera = document.NextSibling(camera)) {
        if (camera->IsComment())
            continue;
        document.SetCurrent(camera);
        PREVIEW_CAMERA entry;
        entry.m_From[0] = NodeFloat(document, "From/x");
        entry.m_From[1] = NodeFloat(document, "From/y");
        entry.m_From[2] = NodeFloat(document, "From/z");
        entry.m_At[0] = NodeFloat(document, "At/x");
        entry.m_At[1] = NodeFloat(document, "At/y");
        entry.m_At[2] = NodeFloat(document, "At/z");
        entry.m_FOV = NodeFloat(document, "FOV");
        entry.m_ID = document.GetNodeInt("ID");
        // A later camera of the same id replaces the earlier one; the
        // following siblings count whatever their tag.
        cameras[entry.m_ID] = entry;
    }
    document.SetCurrent(file);
}
} // namespace

namespace
{
// The shortest text that reads back as the same float.
std::string FloatText(float value)
{
    char text[32];
    // to_chars adds no terminating zero, so the end pointer bounds the string. It may choose an
    // exponent, 100000 becoming "1e+05", which NodeFloat reads back.
    const std::to_chars_result end = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, end.ptr);
}

void AddVector(CConfigDocTemplate& document, CConfigNode* camera, const char* name, const float (&value)[3])
{
    CConfigNode* node = document.AddNode(name, camera);
    document.AddKey("x", FloatText(value[0]).c_str(), node);
    document.AddKey("y", FloatText(value[1]).c_str(), node);
    document.AddKey("z", FloatText(value[2]).c_str(), node);
}
} // namespace

bool CUnitPreviewSettings::WritePreviewFile(const char* path, const CameraMap& cameras)
{
    CConfigDoc doc;
    CConfigDocTemplate document(path, &doc);
    CConfigNode* top = document.AddNode("Cameras", doc.GetRoot());
    for (const auto& [id, camera] : cameras) {
        CConfigNode* node = document.AddNode("Camera", top);
        AddVector(document, node, "From", camera.m_From);
        AddVector(document, node, "At", camera.m_At);
        document.AddKey("FOV", FloatText(camera.m_FOV).c_str(), node);
        document.AddKey("ID", std::to_string(camera.m_ID).c_str(), node);
    }
    return document.SaveNodeToFile(path, doc.GetRoot());
}

CZQString CUnitPreviewSettings::PreviewFileName(const CZQString& name)
{
    CFilePath path(name.GetString(), false, true);
    path.SetExtension(".preview");
    return CZQString(path.GetFolder(true).c_str());
}

bool CUnitPreviewSettings::LoadPreviewFile(const CZQString& name)
{
    CZQString file = PreviewFileName(name);
    CConfigDoc doc;
    CConfigDocTemplate document(file.GetString(), &doc);
    bool loaded = document.Load(file.GetString());
    if (!loaded) {
        // From here on file names the default, so the watch below falls on that path and not on
        // the one tried first.
        file = m_DefaultFile;
        loaded = !file.IsEmpty() && document.Load(file.GetString());
    }
    CameraMap cameras;
    if (loaded)
        ReadCameras(document, cameras);
    // Stored even when nothing could be loaded: GetPreviewCamera relies on an entry being there,
    // and later requests do not search the disk again. The old set is replaced whole, so cameras
    // gone from the file disappear.
    m_Cache[name] = std::move(cameras);
    // The sync step delivers the change on the main thread with the jobs
    // stopped: never inside the previews of RenderGame.
    if (!file.IsEmpty())
        AddFile(file.GetString(), true, CFileChangeManager::kSyncStepUserValue);
    return true;
}

PREVIEW_CAMERA& CUnitPreviewSettings::GetPreviewCamera(const CZQString& name, int32 cameraID)
{
    auto found = m_Cache.find(name);
    if (found == m_Cache.end()) {
        LoadPreviewFile(name);
        found = m_Cache.find(name);
    }
    // An unknown id adds a new entry to the cached set, so the caller gets a camera in every case.
    return found->second[cameraID];
}

void CUnitPreviewSettings::OnFileChanged(const CZQString& /*fileName*/, int32 /*userValue*/)
{
    // The names are copied first because LoadPreviewFile writes to m_Cache. Every set is reloaded,
    // since several names may share the default file.
    std::vector<CZQString> names;
    for (const auto& [name, cameras] : m_Cache)
        names.push_back(name);
    for (const CZQString& name : names)
        LoadPreviewFile(name);
}
