#pragma once
// The two worker jobs of the frame loop: the game job runs the main
// control's game step and the GUI job its GUI pass, each on its own thread
// when threading is on, or inline on the main thread.
//
// TODO: least form for the application object, which owns both and stops
// them at shut-down; the jobs, their threads and done events come with the
// frame-loop issue, which also makes them in MainLoop.

class CProcessGameJob
{
public:
    virtual ~CProcessGameJob() = default;
    // Waits without limit until the job's thread has ended.
    void Stop() {}
};

class CRenderGUIJob
{
public:
    virtual ~CRenderGUIJob() = default;
    // Waits without limit until the job's thread has ended.
    void Stop() {}
};
