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

# qn_area_tests(AREA LIBS ...): one GoogleTest binary per area from tests/AREA/*.cpp,
# labelled with the area. Files named *_thread_test.cpp form a second binary
# labelled "thread", the one the ThreadSanitizer build runs.
function(qn_area_tests area)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB all_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*_test.cpp)
    file(GLOB thread_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*_thread_test.cpp)
    set(plain_tests ${all_tests})
    if(thread_tests)
        list(REMOVE_ITEM plain_tests ${thread_tests})
    endif()
    if(plain_tests AND NOT QN_TSAN)
        add_executable(${area}_tests ${plain_tests})
        target_link_libraries(${area}_tests PRIVATE ${ARG_LIBS} qn_test_support GTest::gtest_main)
        gtest_discover_tests(${area}_tests PROPERTIES LABELS ${area} DISCOVERY_TIMEOUT 60)
    endif()
    if(thread_tests)
        add_executable(${area}_thread_tests ${thread_tests})
        target_link_libraries(${area}_thread_tests PRIVATE ${ARG_LIBS} qn_test_support GTest::gtest_main)
        gtest_discover_tests(${area}_thread_tests PROPERTIES LABELS "${area};thread"
                             DISCOVERY_TIMEOUT 60)
    endif()
endfunction()
