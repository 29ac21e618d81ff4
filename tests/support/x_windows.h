#pragma once

#include <string>

// Xlib stays out of this header: its macros (None, Bool) clash with GoogleTest.
struct _XDisplay;

// The first mapped top-level window of the given size whose class hint names
// windowClass (any window of that size when windowClass is empty); 0 when
// there is none. The tests and the benchmark find their windows with it.
unsigned long findTopLevelWindow(_XDisplay* dpy, int width, int height,
                                 const std::string& windowClass);
