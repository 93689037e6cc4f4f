# Installation and the Debian packages: cmake --install, or `cpack` in the build tree, which makes one
# package per install component:
#   nct-calculator       (component calculator)        the windows, the commands, menu entries, icons,
#                                                       manual pages
#   libnct-accurate-dev  (component accurate_library)  headers, static libraries, CMake package
#                                                       (cmake/NctAccuratePackage.cmake); no Qt
#   python3-nct          (component python_module)     the Python module nct (python/CMakeLists.txt)
# Each carries the machine-readable copyright file and the Debian changelog of packaging/debian/.
# scripts/package-check.sh checks them.

# Every install rule without a component of its own (the programs here, the desktop data in data/)
# belongs to the calculator.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME calculator)
install(TARGETS nct-probability nct-power RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(NCT_BUILD_WINDOW)
  install(TARGETS nct-calculator RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  add_subdirectory(data)
endif()
if(NCT_BUILD_POWER_WINDOW)
  install(TARGETS nct-power-analysis RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
include(${CMAKE_CURRENT_LIST_DIR}/NctAccuratePackage.cmake)

set(nct_packages calculator nct-calculator accurate_library libnct-accurate-dev)
if(TARGET nct_python_module)
  list(APPEND nct_packages python_module python3-nct)
endif()

# A project address (the project publishes none yet); the changelog's trailer names the same.
set(CPACK_PACKAGE_CONTACT "nct-calculator developers <maintainers@nct-calculator.invalid>")
set(CPACK_PACKAGE_VENDOR "nct-calculator developers")
set(CPACK_PACKAGE_NAME nct-calculator)
set(CPACK_PACKAGE_INSTALL_DIRECTORY nct-calculator)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)  # the Debian revision of packaging/debian/changelog
set(CPACK_DEBIAN_PACKAGE_SOURCE nct-calculator)
# Programs and the Python extension without their debugging information.
set(CPACK_STRIP_FILES ON)
find_program(DPKG dpkg)
if(DPKG)
  execute_process(COMMAND ${DPKG} --print-architecture OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()

# Summary (at most 80 columns with the package name) and description lines (at most 79 columns).
set(CPACK_DEBIAN_CALCULATOR_PACKAGE_NAME nct-calculator)
set(CPACK_DEBIAN_CALCULATOR_PACKAGE_SECTION science)
set(CPACK_COMPONENT_CALCULATOR_DESCRIPTION
    "noncentral t distribution probability calculator (非心ｔ分布確率)\n\
A small desktop calculator for the cumulative probability P(T <= t) of the\n\
noncentral t distribution with any real degrees of freedom, to 15 significant\n\
digits in 80-bit extended precision, with a Japanese window (nct-calculator)\n\
and the command nct-probability, which also gives both tails accurately, their\n\
logarithms, the density, quantiles and the noncentrality.\n\
.\n\
The power analysis window nct-power-analysis and the command nct-power give\n\
the power, sample size, effect size or significance level of a t test and\n\
confidence intervals for the effect size.")
# Shared-library dependencies (Qt 6, the C++ run-time) are computed by dpkg-shlibdeps; Qt's platform
# plugins and the Japanese font are loaded at run time, so they are named here.
set(CPACK_DEBIAN_CALCULATOR_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_CALCULATOR_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-ipafont-gothic")

set(CPACK_DEBIAN_ACCURATE_LIBRARY_PACKAGE_NAME libnct-accurate-dev)
set(CPACK_DEBIAN_ACCURATE_LIBRARY_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_ACCURATE_LIBRARY_DESCRIPTION
    "accurate noncentral t distribution and t test power analysis for C++\n\
C++ libraries (header, static library and CMake package NctAccurate) for the\n\
noncentral t distribution in long double: nct::accurate computes both tails\n\
with relative accuracy, their logarithms, the density, quantiles and the\n\
noncentrality; nct::power computes the power, sample size, effect size and\n\
significance level of t tests and confidence intervals for the effect size.\n\
Plain functions without state or allocation, needing C++17.")

set(CPACK_DEBIAN_PYTHON_MODULE_PACKAGE_NAME python3-nct)
set(CPACK_DEBIAN_PYTHON_MODULE_PACKAGE_SECTION python)
set(CPACK_COMPONENT_PYTHON_MODULE_DESCRIPTION
    "accurate noncentral t distribution for Python 3\n\
The Python module nct computes the noncentral t distribution accurately in\n\
extended precision: cdf, sf, logcdf, logsf, pdf, logpdf, ppf and isf with\n\
SciPy's names and arguments, and the noncentrality for a given probability;\n\
nct.power the power analysis of t tests: power, sample size, effect size,\n\
significance level and confidence intervals for Cohen's d. They take numbers\n\
or NumPy arrays, broadcast like NumPy's ufuncs and give NaN with a warning\n\
naming the reason where there is no answer.")
set(CPACK_DEBIAN_PYTHON_MODULE_PACKAGE_SHLIBDEPS ON)
if(TARGET nct_python_module)
  # The extension is built for this one interpreter version (its file name says which).
  math(EXPR next_python_minor "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_MODULE_PACKAGE_DEPENDS
      "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}~), python3 (<< ${Python3_VERSION_MAJOR}.${next_python_minor}), python3-numpy")
endif()

# The Debian changelog, compressed as Debian's policy asks (gzip -9n: no name, no time stamp), and the
# copyright file go into each package's documentation folder.
find_program(GZIP gzip REQUIRED)
set(debian_changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz)
add_custom_command(OUTPUT ${debian_changelog}
  COMMAND ${GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/debian/changelog > ${debian_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog VERBATIM)
add_custom_target(nct_debian_changelog ALL DEPENDS ${debian_changelog})
set(CPACK_COMPONENTS_ALL)
while(nct_packages)
  list(POP_FRONT nct_packages component package)
  list(APPEND CPACK_COMPONENTS_ALL ${component})
  set(exclude)
  if(component STREQUAL python_module)
    set(exclude EXCLUDE_FROM_ALL)  # as the module itself
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${debian_changelog}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component} ${exclude})
endwhile()
include(CPack)
