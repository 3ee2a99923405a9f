# Compiler settings every target of the project shares: warnings, exact float
# arithmetic (no fast-math anywhere), the optional sanitizer builds and the
# coverage instrumentation the fuzz targets steer by.
add_library(vistaloom_options INTERFACE)
target_compile_options(vistaloom_options INTERFACE -Wall -Wextra -fno-fast-math)

if(VISTALOOM_SANITIZE)
  string(REPLACE ";" "," _vistaloom_san "${VISTALOOM_SANITIZE}")
  target_compile_options(vistaloom_options INTERFACE -fsanitize=${_vistaloom_san} -fno-omit-frame-pointer)
  target_link_options(vistaloom_options INTERFACE -fsanitize=${_vistaloom_san})
  if("undefined" IN_LIST VISTALOOM_SANITIZE)
    target_compile_options(vistaloom_options INTERFACE -fno-sanitize-recover=undefined)
  endif()
  # The code asks these, not the compilers' own macros: GCC and clang 14 do not
  # announce the same sanitizers.
  if("address" IN_LIST VISTALOOM_SANITIZE)
    target_compile_definitions(vistaloom_options INTERFACE VISTALOOM_ASAN=1)
  endif()
  if("thread" IN_LIST VISTALOOM_SANITIZE)
    target_compile_definitions(vistaloom_options INTERFACE VISTALOOM_TSAN=1)
  endif()
endif()

# The fuzz targets need every library instrumented for coverage. The sanitizer
# runtimes provide the coverage hooks, so the tests and the player of the same
# build link and run as usual: one build serves the sanitized suites and the
# fuzz targets.
if(VISTALOOM_FUZZ)
  target_compile_options(vistaloom_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Adds every source of a folder, and of the subfolders named after the target,
# to a library target, so a new file pair needs no edit of the build.
function(vistaloom_library name)
  set(_patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(_subfolder IN LISTS ARGN)
    list(APPEND _patterns ${CMAKE_CURRENT_SOURCE_DIR}/${_subfolder}/*.cpp)
  endforeach()
  file(GLOB _sources CONFIGURE_DEPENDS ${_patterns})
  list(FILTER _sources EXCLUDE REGEX ".*/main\\.cpp$")
  add_library(${name} STATIC ${_sources})
  target_link_libraries(${name} PUBLIC vistaloom_options)
  target_include_directories(${name} PUBLIC ${VISTALOOM_ROOT})
endfunction()
