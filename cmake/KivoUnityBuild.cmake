# Unity builds: each batch of a target's sources is compiled as one
# translation unit, so the Qt, GoogleTest and project headers that every
# source includes are read and instantiated once per batch rather than once
# per file. It is what brings a clean build on two cores within the test
# command's budget. scripts/build turns it on; a folder kept for editing
# one file at a time may leave it off, since a change then recompiles the
# whole batch around the file.
#
# A batch is a single translation unit: names a source defines for itself
# (in an unnamed namespace or static) must be unique within its target,
# which the unity build itself checks on every run of the test command.
option(KIVO_UNITY_BUILD "Compile the layers and test programs in batches of sources" OFF)
set(KIVO_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per batch of a unity build")

# Batches the target's sources when unity builds are on. Sources that
# include Xlib or xcb headers are compiled alone: those headers define
# macros (Status, None, Bool, Expose, ...) that would rewrite the code of
# every later source of the batch.
function(kivo_unity_build target)
  if(NOT KIVO_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KIVO_UNITY_BATCH_SIZE})
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$" AND IS_ABSOLUTE "${source}")
      file(STRINGS "${source}" x11 REGEX "^#include <(X11|xcb)/" LIMIT_COUNT 1)
      if(x11)
        set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# The same for a test program. GCC takes each source of a batch for a
# header, where a class derived from a file-local one (any test fixture in
# an unnamed namespace) could break the one-definition rule across
# translation units; each source is still compiled exactly once, so that
# warning says nothing here.
function(kivo_unity_build_tests target)
  kivo_unity_build(${target})
  if(KIVO_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
