#pragma once
// One animation file: parsed on the resource processor's thread, finished on
// the render thread; reloaded in place when its file changes.

#include "platform/PlatformTypes.h"
#include "render/models/GrannyFileData.h"
#include "render/resources/ResourceProcess.h"

class CRenderEngine;

class CModelAnimation : public CResourceProcess
{
public:
    CModelAnimation() = default;
    ~CModelAnimation() override { m_File.Close(); }
    CModelAnimation(const CModelAnimation&) = delete;
    CModelAnimation& operator=(const CModelAnimation&) = delete;

    // The processor thread: parses the file, nothing else.
    void OnResourceLoaded(CResourceRequest* request) override;
    // 1 with a file; the vertex and index sections are freed either way.
    virtual int32 Finish();
    virtual int32 Release();

    // The longest duration of the file's animations (0 without any); false
    // without a file.
    bool GetLength(float& seconds) const;

    bool IsFinished() const { return m_Finished != 0; }

    uint8 m_Finished = 0;
    CRenderEngine* m_pEngine = nullptr;
    GRANNY_FILE_DATA m_File;
};
