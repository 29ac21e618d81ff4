#pragma once

// -font: a font named as fontconfig names it, found as fontconfig's best
// match, and refused where the match is not the family asked for.
#include "options.h"

#include <string>
#include <vector>

// Families compared as fontconfig compares them: case and blanks aside.
bool sameFamily(const std::string& a, const std::string& b);

// The generic families fontconfig answers with whatever the desktop sets.
bool isGenericFamily(const std::string& family);

// Whether a match answers a pattern that asks for family: it is that family,
// or one fontconfig's configuration binds strongly to it (an alias), or the
// family asked for is generic. A pattern without a family takes any match.
bool matchAnswers(const std::string& family, const std::vector<std::string>& matchFamilies,
                  const std::vector<std::string>& strongFamilies);

// Resolves -font's pattern into the run's font file, face index and named
// instance; ends the run with status 2, naming the nearest family, where
// fontconfig finds no font of that name. Nothing without -font.
void resolveFontPattern(PreviewOptions& options);
