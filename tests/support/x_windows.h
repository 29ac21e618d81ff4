#pragma once

#include <string>

// Xlib stays out of this header: its macros (None, Bool) clash with GoogleTest.
struct _XDisplay;

// The first mapped top-level window (or one in a window manager's frame) of
// the given size whose class hint names
// windowClass (any window of that size when windowClass is empty) and, when
// pid is not 0, whose _NET_WM_PID is pid (both SDL runtimes set it): a run's
// own window, not one of a run that has just ended and whose windows the
// server has yet to take away. 0 when there is none. The tests and the
// benchmark find their windows with it.
unsigned long findTopLevelWindow(_XDisplay* dpy, int width, int height,
                                 const std::string& windowClass, long pid = 0);
