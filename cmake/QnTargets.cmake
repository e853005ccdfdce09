# qn_area_library(NAME DIR [DEPS ...]): one static library per engine or game area,
# built from every source file of its folder.
function(qn_area_library name dir)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(sources)
        add_library(${name} STATIC ${sources})
        target_link_libraries(${name} PUBLIC qn_options ${ARG_DEPS})
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE qn_options ${ARG_DEPS})
    endif()
endfunction()

# Registers a test binary with ctest: one ctest test per GoogleTest test, or,
# with QN_TEST_SHARDS set to a number, shards of that many tests each.
function(qn_register_tests target label)
    if(QN_TEST_SHARDS GREATER 0)
        qn_test_shards(${target} ${label} ${QN_TEST_SHARDS})
    else()
        gtest_discover_tests(${target} PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60)
    endif()
endfunction()

# Test sources build without optimisation under the sanitizers: they are
# checks and fixtures, the game and engine they call keep their flags, and
# the optimiser's work on GoogleTest's macros was most of that build's time.
# An area whose tests hold models that do real work (the blitters' pixel
# models) keeps the build's flags.
function(qn_test_compile_options target)
    if(QN_SANITIZE AND NOT "OPTIMISED" IN_LIST ARGN)
        target_compile_options(${target} PRIVATE -O0)
    endif()
endfunction()

# qn_area_tests(AREA [OPTIMISED] LIBS ...): one GoogleTest binary per area from tests/AREA/
# and its folders, labelled with the area. Files named *_thread_test.cpp form a
# second binary, the only one the ThreadSanitizer build makes. OPTIMISED keeps
# the build's optimisation for the area's test sources under the sanitizers.
function(qn_area_tests area)
    cmake_parse_arguments(ARG "OPTIMISED" "" "LIBS" ${ARGN})
    set(optimised "")
    if(ARG_OPTIMISED)
        set(optimised OPTIMISED)
    endif()
    file(GLOB_RECURSE all_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*_test.cpp)
    file(GLOB_RECURSE thread_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*_thread_test.cpp)
    set(plain_tests ${all_tests})
    if(thread_tests)
        list(REMOVE_ITEM plain_tests ${thread_tests})
    endif()
    if(plain_tests AND NOT QN_TSAN)
        add_executable(${area}_tests ${plain_tests})
        target_link_libraries(${area}_tests PRIVATE ${ARG_LIBS} qn_test_support GTest::gtest_main)
        qn_test_compile_options(${area}_tests ${optimised})
        qn_register_tests(${area}_tests ${area})
    endif()
    if(thread_tests)
        add_executable(${area}_thread_tests ${thread_tests})
        target_link_libraries(${area}_thread_tests PRIVATE ${ARG_LIBS} qn_test_support GTest::gtest_main)
        qn_test_compile_options(${area}_thread_tests ${optimised})
        qn_register_tests(${area}_thread_tests ${area})
    endif()
endfunction()
