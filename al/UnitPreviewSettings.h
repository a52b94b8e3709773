#pragma once
// The cameras of the scene preview: for an object's file name the cameras of
// the file beside it with the extension ".preview", read on first request
// and kept; a name whose file fails to load takes the default file. Any
// change of a watched file reads every name again. The scene preview and the
// reload both run on the main thread (the reload in the frame's sync step),
// so the cache needs no lock.

#include "engine/base/ZQString.h"
#include "engine/services/FileChangeNotify.h"
#include "platform/PlatformTypes.h"

#include <map>

struct PREVIEW_CAMERA
{
    float m_From[3] = {0.0f, 0.0f, 0.0f};
    float m_At[3] = {0.0f, 0.0f, 0.0f};
    int32 m_ID = 0;
    float m_FOV = 0.0f;
};

class CUnitPreviewSettings : public CFileChangeNotify
{
public:
    using CameraMap = std::map<int32, PREVIEW_CAMERA>;

    CUnitPreviewSettings() = default;
    ~CUnitPreviewSettings() override = default;

    void SetDefaultFile(const char* name) { m_DefaultFile = CZQString(name ? name : ""); }
    const CZQString& GetDefaultFile() const { return m_DefaultFile; }

    // Reads the name's preview file (or the default file) into the cache
    // under the name as given and watches the file it read; true also when
    // neither could be read (the name then has no cameras).
    bool LoadPreviewFile(const CZQString& name);
    // The camera of the name's file by id; an id the file does not define
    // gives (and keeps) an all-zero camera.
    PREVIEW_CAMERA& GetPreviewCamera(const CZQString& name, int32 cameraID);
    // Every name read so far is read again.
    void OnFileChanged(const CZQString& fileName, int32 userValue) override;

    const std::map<CZQString, CameraMap>& GetCache() const { return m_Cache; }
    // The preview file beside an object file: the extension replaced by ".preview".
    static CZQString PreviewFileName(const CZQString& name);
    // The cameras in the file format the reader takes, in id order; false
    // when the file can not be written.
    static bool WritePreviewFile(const char* path, const CameraMap& cameras);

private:
    std::map<CZQString, CameraMap> m_Cache;
    CZQString m_DefaultFile;
};
