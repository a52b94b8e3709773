#pragma once
// Watches the AI scripts of the control engine's folder. A change is not
// applied where it is delivered: it is queued with the control engine, which
// test-compiles and reloads it on the game thread before its next tick, so
// the AI tick never sees its module tables change under it.

#include "engine/services/FileChangeNotify.h"

class CKIControlEngine;

class CKIUpdateManager : public CFileChangeNotify {
public:
    explicit CKIUpdateManager(CKIControlEngine* control = nullptr) : m_ControlEngine(control) {}
    ~CKIUpdateManager() override;

    void SetControlEngine(CKIControlEngine* control) { m_ControlEngine = control; }
    // Registers every ".csl" file below the control engine's script folder.
    void WatchScripts();
    void OnFileChanged(const CZQString& fileName, int32 userValue) override;

private:
    CKIControlEngine* m_ControlEngine = nullptr;
};
