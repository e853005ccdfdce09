# qn_test_shards(TARGET LABEL PER_SHARD): registers a GoogleTest binary with
# ctest as shards of about PER_SHARD tests each, in place of one ctest test
# per GoogleTest test. Each shard is one process that runs its tests in a
# shuffled order under a fixed seed, so the per-process start-up (the game's
# most of all) is paid once a shard, and state one test leaves to the next
# shows up as a failure. Each shard writes its tests' times to
# BUILD/test-times/ for the slowest-tests report.
#
# The shards are counted after each build, from the binary's own list of
# tests, as gtest_discover_tests does for single tests.
function(qn_test_shards target label per_shard)
    set(prefix "${CMAKE_CURRENT_BINARY_DIR}/${target}")
    set(ctest_file "${prefix}_shards.cmake")
    set(include_file "${prefix}_shards_include.cmake")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND}
            -D "BINARY=$<TARGET_FILE:${target}>"
            -D "NAME=${target}"
            -D "LABEL=${label}"
            -D "PER_SHARD=${per_shard}"
            -D "TIMES_DIR=${CMAKE_BINARY_DIR}/test-times"
            -D "OUT=${ctest_file}"
            -P "${PROJECT_SOURCE_DIR}/cmake/QnWriteTestShards.cmake"
        BYPRODUCTS "${ctest_file}"
        VERBATIM)
    file(WRITE "${include_file}"
        "if(EXISTS \"${ctest_file}\")\n"
        "    include(\"${ctest_file}\")\n"
        "else()\n"
        "    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
