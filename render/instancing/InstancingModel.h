#pragma once
// Shared geometry of an instanced model: mesh 0 of a model file, replicated
// per batch slot where the renderer needs it, loaded in the background and
// rebuilt in place when the file changes.

#include "engine/base/ZQString.h"
#include "engine/services/FileChangeNotify.h"
#include "render/instancing/InstancingBase.h"

class CResourceRequest;

class CInstancingModel : public CInstancingBase, public CFileChangeNotify
{
public:
    // Bytes of one vertex: the mesh vertex in "p3n3g3b3c4t2", then the copy index.
    static constexpr uint32 kVertexBytes = 64;
    static constexpr const char* kVertexFormat = "p3n3g3b3c4t2";

    ~CInstancingModel() override;

    // The key is the model file name (a zero-terminated string).
    int32 AddReference(const void* key) override;
    const void* GetKey() const override { return m_FileName.GetString(); }
    // 0 when built; 1 when the file, its mesh or its indices are missing.
    int32 BuildBuffers() override;
    void Release() override;
    bool IsLoadPending() const override;
    // The two file names byte for byte.
    bool MatchesKey(const void* stored, const void* key) const override;
    const void* StoreKey(INSTANCING_BUFFER& record, const void* key) const override;
    void OnFileChanged(const CZQString& fileName, int32 userValue) override;
    // Another file for the model (a node's edit): a pending load and the
    // watch of the old file go; the record stays shared with the old file's
    // other users until the node's instance is bound again, which loads the
    // new file's record.
    void SetFileName(const char* name);

    CZQString m_FileName;
    CResourceRequest* m_pRequest = nullptr;

private:
    void CancelLoad();
};
