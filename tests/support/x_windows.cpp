/*
 * Looks through the root window's direct children, in the bottom-to-top order XQueryTree gives
 * them, and stops at the first that passes every test. Map state and size are tested first, then
 * the process id, then the class.
 */
#include "x_windows.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

// Gives 0 when the property is absent or isn't a single 32-bit cardinal, so such a window never
// matches a nonzero pid.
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

unsigned long findTopLevelWindow(Display* dpy, int width, int height,
                                 const std::string& windowClass, long pid) {
    Window root = DefaultRootWindow(dpy), parent, *children = nullptr, found = 0;
    unsigned count = 0;
    if (XQueryTree(dpy, root, &root, &parent, &children, &count) == 0) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, children[i], &a) == 0 || a.map_state != IsViewable ||
            a.width != width || a.height != height)
            continue;
        if (pid != 0 && windowPid(dpy, children[i]) != pid) continue;
        // With no class asked for, size and pid suffice; setting found ends the loop at its next
        // condition check.
        if (windowClass.empty()) {
            found = children[i];
            continue;
        }
        XClassHint hint = {nullptr, nullptr};
        // A window without a class hint can't match a named class and is passed over.
        if (XGetClassHint(dpy, children[i], &hint) == 0) continue;
        if (hint.res_class != nullptr && windowClass == hint.res_class) found = children[i];
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    XFree(children);
    return found;
}
