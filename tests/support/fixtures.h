#pragma once

// The tests' helpers, by concern; a test may include only those it uses.
#include "files.h"
#include "font_tools.h"
#include "in_process.h"
#include "needs.h"
#include "processes.h"
