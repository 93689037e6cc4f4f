# Installation and the Debian package: cmake --install, or `cpack -G DEB` in the build tree.
install(TARGETS nct-probability nct-power RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(NCT_BUILD_WINDOW)
  install(TARGETS nct-calculator RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  add_subdirectory(data)
endif()
if(NCT_BUILD_POWER_WINDOW)
  install(TARGETS nct-power-analysis RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
include(${CMAKE_CURRENT_LIST_DIR}/NctAccuratePackage.cmake)

set(CPACK_PACKAGE_NAME nct-calculator)
set(CPACK_PACKAGE_VENDOR "nct-calculator developers")
set(CPACK_PACKAGE_CONTACT "nct-calculator developers <nct-calculator@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Noncentral t distribution probability calculator (非心ｔ分布確率)")
set(CPACK_PACKAGE_DESCRIPTION
    "A small desktop calculator for the cumulative probability P(T <= t) of the noncentral t\n\
distribution, to 15 significant digits in 80-bit extended precision, with a Japanese window and the\n\
nct-probability command; the power analysis window nct-power-analysis (power, sample size, effect\n\
size or significance level of a t test, with the distributions drawn); and the C++ library\n\
nct_accurate (header, static library, CMake package NctAccurate) with both tails, their\n\
logarithms, density, quantiles and noncentrality, and nct_power with power, sample size,\n\
effect size, significance level and effect-size intervals of t tests.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY nct-calculator)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
find_program(DPKG dpkg)
if(DPKG)
  execute_process(COMMAND ${DPKG} --print-architecture OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
# Shared-library dependencies (Qt 6, the C++ run-time) are computed by dpkg-shlibdeps; Qt's platform
# plugins and the Japanese font are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-ipafont-gothic")
include(CPack)
