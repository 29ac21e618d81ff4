/*
 * Finds a client's window by size, class and process id, searching down from the root window. Each
 * level is checked in full before the search goes deeper, and the first match ends it. The result
 * is 0 when nothing matches, which callers can use to poll.
 */
#include "x_windows.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

// Gives 0 when the property is unset or has another form, so such a window never matches a pid
// that was asked for.
long windowPid(Display* dpy, Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &items, &left, &data) == Success &&
        data != nullptr && format == 32 && items == 1)
        pid = *reinterpret_cast<long*>(data);  // format 32 comes as longs
    XFree(data);
    return pid;
}

}  // namespace

namespace {

bool isTheWindow(Display* dpy, Window w, int width, int height, const std::string& windowClass,
                 long pid) {
    XWindowAttributes a;
    // The size must match exactly, and IsViewable also requires that all ancestors are mapped.
    if (XGetWindowAttributes(dpy, w, &a) == 0 || a.map_state != IsViewable || a.width != width ||
        a.height != height)
        return false;
    if (pid != 0 && windowPid(dpy, w) != pid) return false;
    // An empty class accepts any window that passed the checks so far, even one without a class
    // hint.
    if (windowClass.empty()) return true;
    XClassHint hint = {nullptr, nullptr};
    if (XGetClassHint(dpy, w, &hint) == 0) return false;
    const bool named = hint.res_class != nullptr && windowClass == hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return named;
}

// Among parent's children, or one level down: a window manager's frame holds
// the client's window.
Window findUnder(Display* dpy, Window parent, int depth, int width, int height,
                 const std::string& windowClass, long pid) {
    Window root, up, *children = nullptr, found = 0;
    unsigned count = 0;
    if (XQueryTree(dpy, parent, &root, &up, &children, &count) == 0) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i)
        if (isTheWindow(dpy, children[i], width, height, windowClass, pid)) found = children[i];
    for (unsigned i = 0; i < count && found == 0 && depth > 0; ++i)
        found = findUnder(dpy, children[i], depth - 1, width, height, windowClass, pid);
    XFree(children);
    return found;
}

}  // namespace

unsigned long findTopLevelWindow(Display* dpy, int width, int height,
                                 const std::string& windowClass, long pid) {
    // Depth 2 covers the root's children and two levels below them.
    return findUnder(dpy, DefaultRootWindow(dpy), 2, width, height, windowClass, pid);
}
