# tq_module(<target> <file name> <sources>...): a module built as a shared
# object under its Windows file name (tqemit.dll ...), exporting only what its
# sources mark DECLSPEC_EXPORT.
function(tq_module target file)
  add_library(${target} SHARED ${ARGN})
  get_filename_component(base ${file} NAME_WE)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${base} SUFFIX ".dll")
  target_compile_options(${target} PRIVATE ${TQ_WARNINGS})
  target_link_libraries(${target} PRIVATE winplat)
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  set_property(GLOBAL APPEND PROPERTY TQ_MODULES ${target})
endfunction()

# tq_library(<target> <sources>...): a static library of the project's own code.
function(tq_library target)
  add_library(${target} STATIC ${ARGN})
  target_compile_options(${target} PRIVATE ${TQ_WARNINGS})
  target_link_libraries(${target} PUBLIC winplat)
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
