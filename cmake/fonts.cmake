# The fonts the tests and the benchmarks draw with, found as scripts/default-font
# finds them (through fontconfig, as a user's programs would).
function(find_dejavu_font variable pattern file_name)
  execute_process(COMMAND "${PROJECT_SOURCE_DIR}/scripts/default-font" "${pattern}" "${file_name}"
                  OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${variable} "${file}" PARENT_SCOPE)
endfunction()
find_dejavu_font(FONTGLANCE_SANS_FONT "DejaVu Sans:style=Book" DejaVuSans.ttf)
find_dejavu_font(FONTGLANCE_SERIF_BOLD_FONT "DejaVu Serif:style=Bold" DejaVuSerif-Bold.ttf)
