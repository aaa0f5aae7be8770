# The symbol the stand-in loader calls at attach and detach (DLL_ENTRY_POINT).
set(TQ_ENTRY_SYMBOL WinplatDllEntry)

# tq_module(<target> <file name> [EXPORTS <list>] <sources>...): a module
# built as a shared object under its Windows file name (tqemit.dll ...). It
# exports exactly the names listed in <list>, by default <base>.exports
# beside its first source (one a line, '#' starts a comment; a module with
# string resources lists WinplatStringTable), and the loader's entry symbol;
# a linker version script made from the list hides everything else, the
# standard library's inline code included.
function(tq_module target file)
  cmake_parse_arguments(M "" "EXPORTS" "" ${ARGN})
  add_library(${target} SHARED ${M_UNPARSED_ARGUMENTS})
  get_filename_component(base ${file} NAME_WE)
  if(M_EXPORTS)
    get_filename_component(exports ${M_EXPORTS} ABSOLUTE)
  else()
    list(GET M_UNPARSED_ARGUMENTS 0 first)
    get_filename_component(folder ${first} ABSOLUTE)
    get_filename_component(folder ${folder} DIRECTORY)
    set(exports ${folder}/${base}.exports)
  endif()
  if(NOT EXISTS ${exports})
    message(FATAL_ERROR "${file}: no export list ${exports}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${exports})
  file(STRINGS ${exports} lines)
  set(script "{\n  global:\n    ${TQ_ENTRY_SYMBOL};\n")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line)
      string(APPEND script "    ${line};\n")
    endif()
  endforeach()
  string(APPEND script "  local: *;\n};\n")
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${base}.map)
  file(CONFIGURE OUTPUT ${map} CONTENT "${script}")
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${base} SUFFIX ".dll"
                                             LINK_DEPENDS ${map} TQ_EXPORTS ${exports})
  target_compile_options(${target} PRIVATE ${TQ_WARNINGS})
  target_link_libraries(${target} PRIVATE winplat tqshared)
  target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--version-script=${map})
  set_property(GLOBAL APPEND PROPERTY TQ_MODULES ${target})
endfunction()

# tq_library(<target> <sources>...): a static library of the project's own code.
function(tq_library target)
  add_library(${target} STATIC ${ARGN})
  target_compile_options(${target} PRIVATE ${TQ_WARNINGS})
  target_link_libraries(${target} PUBLIC winplat tqshared)
endfunction()

# tq_test(<name> SOURCES <files>... [LIBS <targets>...]): one GoogleTest
# executable, its cases registered with CTest.
function(tq_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${TQ_WARNINGS})
  target_link_libraries(${name} PRIVATE tqtestsupport ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TQ_MODULE_DIR="${TQ_MODULE_DIR}"
                                             TQ_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
endfunction()
