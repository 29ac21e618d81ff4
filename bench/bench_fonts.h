#pragma once

// The fonts the benchmark draws with, and the ones it makes.
#include <string>

// The default font the previews and dumps draw with.
std::string fontPath();

// A collection of ten faces for -info, made with fontTools from the faces
// beside the default font (taken again until there are ten), in the working
// directory; empty, and said, when it cannot be made.
std::string tenFaceCollection();
