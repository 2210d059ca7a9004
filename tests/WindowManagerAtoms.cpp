// Defines, on the X server named by DISPLAY, the atoms that a window manager would have defined.
// A bare Xvfb has none yet; the framework asks for them only if they exist and then names atom 0
// when it sets a new window's protocols, which the server refuses (BadAtom) and the process ends.
// Run once before tests that open windows on such a server, started with -noreset: a server that
// resets when its last client leaves forgets these again.
#include <X11/Xlib.h>

#include <cstdio>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const char* names[] = {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                           "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                           "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE"};
    for (const char* name : names)
        XInternAtom(display, name, False);
    XCloseDisplay(display);
    return 0;
}
