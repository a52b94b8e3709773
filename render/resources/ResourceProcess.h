#pragma once
// The callback interface of every object whose data file the resource loader
// reads for it: called just before the file is opened, and once the file's
// bytes lie in the request (the resource processor also calls the second,
// without a request, for objects posted to it for background work).

class CResourceRequest;

class CResourceProcess
{
public:
    virtual ~CResourceProcess() = default;
    // May point the request at another path, which the loader then opens.
    virtual void OnPrepareLoad(CResourceRequest* request) { (void)request; }
    // Null for an object posted to the resource processor.
    virtual void OnResourceLoaded(CResourceRequest* request) { (void)request; }
};
