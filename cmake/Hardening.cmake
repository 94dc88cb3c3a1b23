# Debian's hardening flags on every target, so that the tests run the binaries the package ships: what
# dpkg-buildflags gives with hardening=+all (fortified libc calls, stack protector, format checks, full
# RELRO with immediate binding), without its -g -O2 (the build type decides) and without its path maps
# (reproducibility settings that depend on the current folder). The fortify level needs the
# optimiser, so a Debug build leaves the preprocessor flags out. ZV_HARDENING=OFF builds without them.
option(ZV_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
find_program(ZV_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(ZV_DPKG_BUILDFLAGS)

if(ZV_HARDENING AND NOT ZV_DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found (dpkg-dev): building without the hardening flags")
elseif(ZV_HARDENING)
  set(zv_hardening_flags)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
              "DEB_CXXFLAGS_MAINT_STRIP=-g -O2" ${ZV_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(zv_${kind} ${flags})
    list(APPEND zv_hardening_flags ${flags})
  endforeach()
  list(JOIN zv_hardening_flags " " zv_hardening_flags)
  message(STATUS "Hardening flags (dpkg-buildflags): ${zv_hardening_flags}")
  add_compile_options("$<$<AND:$<COMPILE_LANGUAGE:C,CXX>,$<NOT:$<CONFIG:Debug>>>:${zv_CPPFLAGS}>"
                      "$<$<COMPILE_LANGUAGE:C,CXX>:${zv_CXXFLAGS}>")
  add_link_options(${zv_LDFLAGS})
endif()
