cmake_minimum_required(VERSION 3.25)
# Checks the waits and assertions of the tests, which run under GoogleTest:
#  - no fixed wait (QTest::qWait, QTest::qSleep, sleep, usleep, sleep_for):
#    a test waits for its condition, with QTest::qWaitFor or a signal spy's
#    wait, under a generous bound;
#  - no QTest assertion (QVERIFY, QCOMPARE, QTRY_*): outside QTest's own
#    runner a failing one only returns from the test, which then passes.
#
#   cmake -DROOT=<top of the tree> -P test_waits.cmake
# Lists every such call and fails when there is one.
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<top of the tree> -P test_waits.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(forbidden "(QTest::qWait|QTest::qSleep|[^a-zA-Z_]u?sleep|sleep_for|QTRY_[A-Z_]+|QVERIFY[A-Z0-9_]*|QCOMPARE[A-Z_]*)[ \t]*\\(")
file(GLOB_RECURSE sources "${ROOT}/tests/*.h" "${ROOT}/tests/*.cpp")
set(found "")
foreach(src IN LISTS sources)
  file(READ "${src}" content)
  string(REGEX MATCHALL "${forbidden}" hits "${content}")
  file(RELATIVE_PATH shown "${ROOT}" "${src}")
  foreach(hit IN LISTS hits)
    list(APPEND found "${shown}: ${hit}")
  endforeach()
endforeach()

if(found)
  list(LENGTH found n)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "${n} fixed wait(s) or QTest assertion(s) in the tests:\n  ${text}")
endif()
list(LENGTH sources n)
message(STATUS "no fixed waits or QTest assertions in ${n} test sources")
