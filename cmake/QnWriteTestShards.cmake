# Writes the ctest file of a GoogleTest binary's shards (see QnTestShards.cmake).
# Run as a script with BINARY, NAME, LABEL, PER_SHARD, TIMES_DIR and OUT set.
execute_process(
    COMMAND "${BINARY}" --gtest_list_tests
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result
    TIMEOUT 60)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${BINARY} could not list its tests (${result}):\n${listing}${errors}")
endif()

# The listing names each suite at the start of a line and its tests below it,
# indented; tests named DISABLED_ run in no shard.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(count 0)
set(suite_disabled FALSE)
foreach(line IN LISTS lines)
    if(line MATCHES "^  ([^ ]+)")
        if(NOT suite_disabled AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
            math(EXPR count "${count} + 1")
        endif()
    elseif(line MATCHES "^([^ ]+)")
        if(CMAKE_MATCH_1 MATCHES "(^|/)DISABLED_")
            set(suite_disabled TRUE)
        else()
            set(suite_disabled FALSE)
        endif()
    endif()
endforeach()

if(count EQUAL 0)
    file(WRITE "${OUT}" "# ${NAME} has no tests.\n")
    return()
endif()
math(EXPR shards "(${count} + ${PER_SHARD} - 1) / ${PER_SHARD}")
set(text "# ${NAME}: ${count} tests in ${shards} shards, written after its build.\n")
math(EXPR last "${shards} - 1")
foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(test "${NAME}/${number}of${shards}")
    string(APPEND text
        "add_test([==[${test}]==] [==[${BINARY}]==] --gtest_shuffle --gtest_random_seed=1"
        " [==[--gtest_output=xml:${TIMES_DIR}/${NAME}-${number}of${shards}.xml]==])\n"
        "set_tests_properties([==[${test}]==] PROPERTIES LABELS [==[${LABEL}]==]"
        " ENVIRONMENT [==[GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}]==])\n")
endforeach()
file(WRITE "${OUT}" "${text}")
