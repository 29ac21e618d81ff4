#pragma once

// Damaged copies of DejaVu Sans, made in memory with fixed seeds: the same
// bytes on every run.
#include "fixtures.h"

#include <string>
#include <utility>
#include <vector>

using Variant = std::pair<std::string, std::string>;  // label, bytes

// Damage of one kind ("cuts", "directory", "first tables", "zeroed and
// repeated ranges", "random bytes"), always the same for the same kind.
std::vector<Variant> damaged(const std::string& kind);

// The font with its hhea table zeroed: no glyph has an advance width. Written into dir.
std::string noAdvancesFont(const TempDir& dir);

// hhea's ascender 0 and descender +1: a font the library gives no height. Written into dir.
std::string noHeightFont(const TempDir& dir);
