#pragma once
// The menu manager: reads the GUI definition files of a folder and keeps the
// compiled definition cache.
//
// TODO: least form for the command line's "/compilegui"; reading the "*.dlg"
// and "*.tpl" definitions and writing "data/config/gui/quor.cdf" come with
// the GUI definitions subsystem.

#include "engine/base/ZQString.h"

#include <vector>

class CPortraitRequest;

class CMenuManager
{
public:
    // Takes the folder that holds the definition files.
    bool Init(const CZQString& definitionFolder);
    // Compiles every definition file of the folder into the definition cache.
    bool CompileDefinitions();
    const CZQString& GetDefinitionFolder() const { return m_DefinitionFolder; }
    // Deletes the loaded dialogs.
    // TODO: least form (issue "Dialogs from the bundled definitions"): no
    // dialog is loaded yet, so there is nothing to delete.
    void UnloadDialogs(bool /*keepCache*/) {}
    // The per-frame step of the loaded dialogs, on the GUI job.
    // TODO: least form (issue "Dialogs from the bundled definitions"): no
    // dialog is loaded yet.
    void Refresh() {}
    // The modal windows open now.
    // TODO: least form (issue "GUI core and text engine"): no dialog is
    // loaded, so none is open.
    int32 CountOpenModalWindows() const { return 0; }
    // Requests the GUI hands to the main thread (portraits); not owned. The
    // main thread's refresh resolves each one that holds a request.
    void AddDeferredRequest(CPortraitRequest* request) { m_DeferredRequests.push_back(request); }
    void RemoveDeferredRequest(CPortraitRequest* request)
    {
        std::erase(m_DeferredRequests, request);
    }
    const std::vector<CPortraitRequest*>& GetDeferredRequests() const { return m_DeferredRequests; }

private:
    CZQString m_DefinitionFolder;
    std::vector<CPortraitRequest*> m_DeferredRequests;
};
