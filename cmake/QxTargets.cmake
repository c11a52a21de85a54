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

# qx_shared_library(<target> <version script>): one of the two installed
# libraries: versioned file and SONAME (lib<name>.so.<major>), found by its
# sibling through a RUNPATH of $ORIGIN (the same in the build tree, where both
# sit in lib/, and where they are installed), exporting only what the version
# script lists, and linked with every symbol resolved.
function(qx_shared_library tgt map)
  set_target_properties(${tgt} PROPERTIES
    VERSION ${PROJECT_VERSION}.0
    SOVERSION ${PROJECT_VERSION_MAJOR}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN"
    LINK_DEPENDS ${map})
  target_link_options(${tgt} PRIVATE "LINKER:--version-script=${map}" "LINKER:--no-undefined"
    "LINKER:--enable-new-dtags")
endfunction()
