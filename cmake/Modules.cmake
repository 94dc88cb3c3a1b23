# zv_module(<name> [DEPS ...]): one static library from the .cpp/.h/.qrc files of the current folder.
# Headers are included by their path under src/, e.g. #include "platform/db/Connection.h".
# A folder without .cpp files makes no target yet: the module is recorded as empty and every DEPS
# list (zv_module, zv_tests, zv_link) leaves it out, so adding the first file is all it takes.
function(zv_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY ZV_MODULES ${name})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    set_property(GLOBAL APPEND PROPERTY ZV_EMPTY_MODULES ${name})
    return()
  endif()
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${all})
  target_include_directories(${name} PUBLIC ${ZV_SOURCE_DIR}/src)
  zv_link(${name} PUBLIC ${M_DEPS})
endfunction()

# zv_link(<target> <PUBLIC|PRIVATE> deps...): target_link_libraries without the empty modules.
function(zv_link target scope)
  get_property(empty GLOBAL PROPERTY ZV_EMPTY_MODULES)
  set(deps)
  foreach(d ${ARGN})
    if(NOT d IN_LIST empty)
      list(APPEND deps ${d})
    endif()
  endforeach()
  target_link_libraries(${target} ${scope} ${deps})
endfunction()

# zv_check_layers(<layer>...): each argument is one layer, its modules separated by blanks, lowest
# first. A module may link only modules of lower layers: never one of its own layer (feature folders
# do not link each other) nor one above. Every zv_module must be in a layer.
function(zv_check_layers)
  get_property(modules GLOBAL PROPERTY ZV_MODULES)
  set(level 0)
  foreach(layer ${ARGN})
    separate_arguments(names UNIX_COMMAND "${layer}")
    foreach(n ${names})
      set(level_${n} ${level})
    endforeach()
    math(EXPR level "${level} + 1")
  endforeach()
  foreach(m ${modules})
    if(NOT DEFINED level_${m})
      message(FATAL_ERROR "module ${m} is in no layer (src/CMakeLists.txt)")
    endif()
    if(NOT TARGET ${m})
      continue()
    endif()
    get_target_property(deps ${m} LINK_LIBRARIES)
    if(NOT deps)
      continue()
    endif()
    foreach(d ${deps})
      if(DEFINED level_${d} AND NOT level_${d} LESS level_${m})
        message(FATAL_ERROR "${m} links ${d}: a module links only modules of lower layers")
      endif()
    endforeach()
  endforeach()
endfunction()

# zv_tests(<label> [RESOURCE_LOCK name] [DEPS ...]): one GoogleTest program from the .cpp files of the
# current folder, every test labelled <label>. A resource lock keeps its tests from running at the same
# time as other tests holding the same lock (e.g. tests that stop and start the loopback server).
function(zv_tests label)
  cmake_parse_arguments(T "" "RESOURCE_LOCK" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(exe tests_${label})
  add_executable(${exe} ${srcs})
  target_link_libraries(${exe} PRIVATE zv_test_support)
  zv_link(${exe} PRIVATE ${T_DEPS})
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(lock)
  if(T_RESOURCE_LOCK)
    set(lock RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300 ${lock})
endfunction()
