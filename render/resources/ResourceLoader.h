#pragma once
// The render side's file loader: reads whole files for the managers on its
// own thread and hands the data back through the resource processor's thread.
//
// TODO: least form (GPU resources issue): the engine makes and deletes it and
// stops it first at its shut-down; no thread, queue or request exists yet.

class CResourceLoader
{
public:
    CResourceLoader() = default;
    virtual ~CResourceLoader() { Stop(); }
    CResourceLoader(const CResourceLoader&) = delete;
    CResourceLoader& operator=(const CResourceLoader&) = delete;

    // Ends the loader's and the processor's threads, so that no finished load
    // reaches an owner after this returns.
    virtual void Stop() { m_Stopped = true; }
    bool IsStopped() const { return m_Stopped; }

private:
    bool m_Stopped = false;
};
