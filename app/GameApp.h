#pragma once
// The application object and the program's entry steps. Everything else in
// the program is made from here, in one fixed order: the single-instance
// guard, the settings, the archives, the window, the abstraction layer and
// the main control. Each start-up step writes a named line to the memory
// footprint log, so a start that stops half-way shows where. The shut-down
// runs the same objects down in its own fixed order once the frame loop ends.
//
// Every start-up failure gives the exit code -1 (a window that can not be
// opened included); a normal end gives 0, as do the command-line switches
// that compile the GUI or show the build and end the process earlier.
//
// The platform's start libraries are our own layers linked into the program,
// so the start-up checks instead that the working folder is a game folder
// (it holds "data/"), which is what the library check guarded against.

#include "engine/base/ZQString.h"
#include "platform/InstanceLock.h"
#include "platform/PlatformTypes.h"
#include "platform/Window.h"

#include <vector>

class CALImplementation;
class CProcessGameJob;
class CRenderGUIJob;

class CGameApp
{
public:
    // Installs the crash filters and makes the main control.
    CGameApp();
    // Deletes the main control and both jobs.
    ~CGameApp();
    CGameApp(const CGameApp&) = delete;
    CGameApp& operator=(const CGameApp&) = delete;

    // The start-up sequence; true when the program may enter the frame loop.
    virtual bool InitInstance(void* instance, int32 showCommand);
    // The frame loop, then the shut-down sequence; 0.
    virtual int32 MainLoop();
    // MainLoop's parts: the jobs before the first frame, then one frame
    // (true when the quit message came); the loop paces and bounds them.
    void BeginFrameLoop();
    bool RunFrame();

    // The stem of each archive file name (the name without extension, cut at
    // its first decimal digit) decides the language: "data" and "patch"
    // stems are skipped; a stem equal to tag keeps it; otherwise the last
    // other stem in listing order becomes the tag. True when tag changed.
    static bool SelectLanguageTag(const std::vector<CZQStringW>& archiveNames, CZQString& tag);

    CALImplementation* m_AL;
    Platform::SAcceleratorTable m_Accelerators;
    CProcessGameJob* m_GameJob;
    CRenderGUIJob* m_GUIJob;
    Platform::InstanceLockHandle m_InstanceMutex;

protected:
    // Mounts the data, language and patch archives of "maindata"; true when
    // every expected archive was mounted. A missing one sets the loose-data flag.
    bool InitFileSystem();
    // The abstraction layer of the start-up.
    virtual CALImplementation* CreateAL();
    // Runs the objects down after the frame loop; 0.
    int32 ShutDownSequence();
};

// The process's command line as one text, program name first.
void SetProgramCommandLine(const CZQString& line);
const char* GetProgramCommandLine();

// Hands an http or https address to the desktop's opener, without a shell;
// false for any other address or when the opener does not start.
bool OpenWebPage(const CZQStringW& address);
// Whether the address starts with "http://" or "https://" (any case) and has
// more after it.
bool IsWebPageAddress(const CZQStringW& address);

// The program's entry steps; the process exit code.
int32 WinMain(void* instance, void* previousInstance, const char* commandLine, int32 showCommand);
