# Hardening as Debian builds its packages (dpkg-buildflags with hardening=+all;
# PIE is the compilers' default there) and control-flow protection beyond it.
# Each flag only where the compiler takes it (-fcf-protection is x86's alone),
# and no family the packager's flags already choose: theirs is the one on the
# line. The link options apply to every build type, the rest to optimised ones.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
# CMake reads CXXFLAGS, not CPPFLAGS: debhelper puts the latter into the former.
set(packager_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}")

set(optimised "$<NOT:$<CONFIG:Debug>>")
# Each entry: a family the packager may choose, then the flags that stand for it.
foreach(entry "-fstack-protector|-fstack-protector-strong" "-fcf-protection|-fcf-protection"
              "-Werror=format-security|-Wformat -Werror=format-security")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 family)
  list(GET entry 1 flags)
  if(packager_flags MATCHES "(^| )${family}")
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "have${flags}" have)
  set(CMAKE_REQUIRED_FLAGS "${flags}")
  check_cxx_compiler_flag("" ${have})
  unset(CMAKE_REQUIRED_FLAGS)
  if(${have})
    separate_arguments(flags)
    add_compile_options("$<${optimised}:${flags}>")
  endif()
endforeach()
if(NOT packager_flags MATCHES "_FORTIFY_SOURCE")
  add_compile_definitions("$<${optimised}:_FORTIFY_SOURCE=2>")
endif()

# The linker's choices are the packager's wherever LDFLAGS is set at the first
# configure, even empty: dpkg-buildflags turns a feature off by leaving its
# flag out (hardening=-bindnow gives -Wl,-z,relro alone, -relro nothing), so a
# flag of ours would undo that choice. Remembered, since a later configure may
# run without the environment.
if(NOT DEFINED FONTGLANCE_PACKAGER_LDFLAGS)
  if(DEFINED ENV{LDFLAGS})
    set(packager_ldflags ON)
  else()
    set(packager_ldflags OFF)
  endif()
  set(FONTGLANCE_PACKAGER_LDFLAGS ${packager_ldflags} CACHE INTERNAL
      "LDFLAGS was set at the first configure: the link flags are the packager's")
endif()
if(FONTGLANCE_PACKAGER_LDFLAGS)
  return()
endif()
# Else each of the linker's two choices is left to flags given by hand where
# they say either way (-z,relro or -z,norelro, -zrelro; -z,now or -z,lazy),
# never repeated.
set(packager_link_flags "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${build_type}}")
foreach(entry "relro|norelro" "now|lazy")
  string(REPLACE "|" ";" choices "${entry}")
  list(GET choices 0 ours)
  if(packager_link_flags MATCHES "-z,?(${entry})([ ,]|$)")
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "have_z_${ours}" have)
  check_linker_flag(CXX "-Wl,-z,${ours}" ${have})
  if(${have})
    add_link_options(-Wl,-z,${ours})
  endif()
endforeach()
