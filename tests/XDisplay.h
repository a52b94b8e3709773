#pragma once
// For the test programs that need a display (tests/XDisplay.cpp): a private
// Xvfb server on a free display number, and the pixels the server shows in
// a window, read through the X protocol, so past the GL layer's own reads.
// Every wait is bounded.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace QuorTest
{

// Whether the program is an executable on the PATH.
bool FindOnPath(const char* program);

// Mesa's DRI driver keeps a few small blocks past the display's close and is
// unloaded with it, so the leak checker would see them without a module name
// to suppress: pins every loaded driver so its name stays in the stacks.
void PinLoadedDrivers();

class CXvfb
{
public:
    CXvfb() = default;
    CXvfb(const CXvfb&) = delete;
    CXvfb& operator=(const CXvfb&) = delete;
    ~CXvfb();
    // Starts the server with one screen of the size (24 bits) and waits at
    // most 20 seconds until it reports its display; false with the reason.
    bool Start(int width, int height, std::string& error);
    // ":N" once started.
    const std::string& Display() const { return m_Display; }

private:
    pid_t m_Pid = -1;
    std::string m_Display;
};

// The rectangle (0, 0, width, height) of the video library's window as the
// display shows it, rows from the top, R, G, B, 255 per pixel. The display
// of DISPLAY is asked on a connection of its own; false when the window is
// no X window, is not shown or is smaller.
bool ReadShownWindow(void* sdlWindow, int width, int height, std::vector<uint8_t>& rgba);

} // namespace QuorTest
