/*
 * Gives tests a virtual X display and a way to read back what a window shows on it. CXvfb starts
 * an Xvfb process, learns its display name through a pipe and stops the process in its destructor.
 * ReadShownWindow opens its own connection to the display named by the environment, so that must
 * be the display on which the SDL window lives. Two helpers look up a program on the PATH and keep
 * loaded graphics drivers in memory.
 */
#include "tests/XDisplay.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace QuorTest
{

bool FindOnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // With "/usr/bin:/bin" the entries start at 0 and 9; the next start is 14, past the length of
    // 13, and ends the loop.
    while (start <= rest.size()) {
        size_t end = rest.find(':', start);
        if (end == std::string::npos)
            end = rest.size();
        std::string candidate = rest.substr(start, end - start) + "/" + program;
        // An empty entry is skipped, so the current directory is not searched.
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

void PinLoadedDrivers()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            // RTLD_NOLOAD restricts this to drivers already in memory, so call it after they are
            // loaded. RTLD_NODELETE then keeps them mapped even after a later dlclose(); the
            // returned handle is not needed.
            if (name.find("/dri/") != std::string::npos)
                ::dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // A value other than zero would stop the walk at this object.
            return 0;
        },
        nullptr);
}

bool CXvfb::Start(int width, int height, std::string& error)
{
    // The server inherits the write end and reports its display number there, followed by a
    // newline.
    int fds[2];
    if (::pipe(fds) != 0) {
        error = "pipe failed";
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    m_Pid = ::fork();
    if (m_Pid == 0) {
        ::close(fds[0]);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", screen.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (m_Pid < 0) {
        ::close(fds[0]);
        error = "fork failed";
        return false;
    }
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd wait{fds[0], POLLIN, 0};
        // Waits in steps of 200 ms, so that the deadline is checked again even if the server stays
        // silent.
        if (::poll(&wait, 1, 200) <= 0)
            continue;
        char buffer[16];
        ssize_t got = ::read(fds[0], buffer, sizeof(buffer));
        // Zero means end of file. The parent has closed its own write end, so this comes as soon
        // as the child exits, for example with 127 when Xvfb cannot be run.
        if (got <= 0)
            break;
        number.append(buffer, size_t(got));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        // m_Pid stays set, so the destructor still stops a server that came up too late.
        error = "Xvfb reported no display within 20 seconds";
        return false;
    }
    // The number may arrive in pieces and ends at the newline: "99\n" becomes ":99".
    m_Display = ":" + number.substr(0, number.find('\n'));
    return true;
}

CXvfb::~CXvfb()
{
    if (m_Pid <= 0)
        return;
    ::kill(m_Pid, SIGTERM);
    // Allows 50 times 20 ms, about one second, for an orderly exit before SIGKILL; either way
    // waitpid() reaps the child.
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(m_Pid, nullptr, WNOHANG) == m_Pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(m_Pid, SIGKILL);
    ::waitpid(m_Pid, nullptr, 0);
}

namespace
{

// The channel of a pixel under a mask, scaled to 8 bits.
uint8_t Channel(unsigned long pixel, unsigned long mask)
{
    // Without this check the loop below would never find a set bit.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const unsigned long top = mask >> shift;
    // Dividing by the largest value of the channel spreads it over 0 to 255. With mask 0xF800 the
    // shift is 11 and top is 31, so 31 gives 255 and 16 gives 131.
    return uint8_t(((pixel & mask) >> shift) * 255 / top);
}

} // namespace

bool ReadShownWindow(void* sdlWindow, int width, int height, std::vector<uint8_t>& rgba)
{
    SDL_SysWMinfo info;
    // SDL needs the caller's version in the structure before it fills in the rest.
    SDL_VERSION(&info.version);
    if (!sdlWindow || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return false;
    ::Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    bool read = false;
    XWindowAttributes attributes;
    // XGetImage() on a window that is not viewable, or beyond its bounds, raises an X error, and
    // Xlib's default handler for that ends the process.
    if (XGetWindowAttributes(display, info.info.x11.window, &attributes) && attributes.map_state == IsViewable &&
        attributes.width >= width && attributes.height >= height) {
        if (XImage* image = XGetImage(display, info.info.x11.window, 0, 0, unsigned(width), unsigned(height), AllPlanes,
                                      ZPixmap)) {
            rgba.resize(size_t(width) * size_t(height) * 4);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    // Rows run from the top without padding: at width 4 the pixel x = 1, y = 2
                    // starts at byte (2 * 4 + 1) * 4 = 36.
                    uint8_t* out = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
                    out[0] = Channel(pixel, image->red_mask);
                    out[1] = Channel(pixel, image->green_mask);
                    out[2] = Channel(pixel, image->blue_mask);
                    // Alpha is not read from the window; the output is always opaque.
                    out[3] = 255;
                }
            }
            XDestroyImage(image);
            read = true;
        }
    }
    XCloseDisplay(display);
    return read;
}

} // namespace QuorTest
