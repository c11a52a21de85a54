# Common settings of the system's own targets.
#
# qx_system_target(<target>): warnings on, and narrow string literals compiled
# to GBK, the code page of every text the system reads, writes and shows.
function(qx_system_target tgt)
  target_compile_options(${tgt} PRIVATE -Wall -Wextra -fexec-charset=GBK)
endfunction()

# qx_add_gtest(<name> SOURCES ... LIBS ... [GUI]): a GoogleTest program whose
# cases are registered with ctest one by one. GUI tests run on the offscreen
# platform, so they need no display.
function(qx_add_gtest name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  qx_system_target(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(NOT ARG_LIBS MATCHES "GTest::gtest_main")
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  set(props "")
  if(ARG_GUI)
    # Listing and running the tests both go through env, so that the program
    # starts on the offscreen platform whatever the environment holds.
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR "/usr/bin/env;QT_QPA_PLATFORM=offscreen")
    set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()
