# What `cmake --install` puts under the prefix: the two shared libraries, the
# public headers under include/qx2wir, a CMake package (find_package(QX2WIR))
# and a pkg-config file (qx2wir). Both package files find the prefix from
# where they lie, so an installed tree may be moved.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS qx2wir qxfw LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES
  ${PROJECT_SOURCE_DIR}/editor/showwirfrm.h
  ${PROJECT_SOURCE_DIR}/model/wirfile.h
  ${PROJECT_SOURCE_DIR}/model/records.h
  ${PROJECT_SOURCE_DIR}/model/fdzblocks.h
  ${PROJECT_SOURCE_DIR}/model/rawalloc.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qx2wir)

set(qx_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/QX2WIR)
set(QX_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR})
set(QX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/install/QX2WIRConfig.cmake.in
  ${CMAKE_BINARY_DIR}/install/QX2WIRConfig.cmake
  INSTALL_DESTINATION ${qx_cmake_dir}
  PATH_VARS QX_INSTALL_LIBDIR QX_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/install/QX2WIRConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/install/QX2WIRConfig.cmake ${CMAKE_BINARY_DIR}/install/QX2WIRConfigVersion.cmake
  DESTINATION ${qx_cmake_dir})

file(RELATIVE_PATH QX_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" QX_PC_TO_PREFIX "${QX_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/install/qx2wir.pc.in ${CMAKE_BINARY_DIR}/install/qx2wir.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install/qx2wir.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
