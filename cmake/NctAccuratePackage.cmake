# Installs the accurate noncentral t library and the power analysis built on it for other CMake
# projects:
#   include/nct/accurate/noncentral_t.hpp      the accurate functions' header
#   include/nct/power/power_analysis.hpp       the power analysis header
#   lib/<multiarch>/libnct_accurate.a          the static libraries
#   lib/<multiarch>/libnct_power.a
#   lib/<multiarch>/cmake/NctAccurate/          NctAccurateConfig.cmake, its version file and the targets
# so that a consumer writes
#   find_package(NctAccurate 1.0 CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE nct::accurate)   # and/or nct::power
# Everything is in the component `accurate_library` (the Debian package libnct-accurate-dev):
# `cmake --install build --component accurate_library --prefix DIR` installs it alone.
include(CMakePackageConfigHelpers)

set(nct_accurate_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/NctAccurate)

install(TARGETS nct_accurate EXPORT NctAccurateTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT accurate_library
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/nct/accurate COMPONENT accurate_library)
install(TARGETS nct_power EXPORT NctAccurateTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT accurate_library
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/nct/power COMPONENT accurate_library)
# A stripping install (cpack, whose CPACK_STRIP_FILES is on, or cmake --install --strip) strips the
# static libraries' debugging information the way Debian's packages have them (as dh_strip does);
# a plain install keeps it.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(library nct_accurate nct_power)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --remove-section=.comment
                              --remove-section=.note --enable-deterministic-archives
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/lib\${library}.a\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()" COMPONENT accurate_library)
install(EXPORT NctAccurateTargets
  NAMESPACE nct::
  DESTINATION ${nct_accurate_cmake_dir}
  COMPONENT accurate_library)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/NctAccurateConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/NctAccurateConfig.cmake
  INSTALL_DESTINATION ${nct_accurate_cmake_dir})
# Same major version: the functions, their arguments and Result/Status stay as they are within 1.x.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/NctAccurateConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/NctAccurateConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/NctAccurateConfigVersion.cmake
  DESTINATION ${nct_accurate_cmake_dir}
  COMPONENT accurate_library)
