# Each core layer is one static library made of every .cpp in its folders, so a
# new file needs no CMake edit. program/main.cpp is the program entry, not core.
function(kelvo_core_library name dirs)
  set(srcs)
  foreach(dir IN LISTS dirs)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "/program/main\\.cpp$")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
    # Pieces of a screen are described with designated initializers that
    # leave the fields a screen does not need at their defaults.
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# One GoogleTest program per folder of tests/unit, linked to the given library.
function(kelvo_unit_tests area lib)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/unit/${area}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${area}_tests ${srcs})
  target_link_libraries(${area}_tests PRIVATE ${lib} kelvo_testsupport GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${area}_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit TIMEOUT 120)
endfunction()

# A feature links against the shell alone: every object of its library is
# linked into a small program with the shell and the core, so a call into
# another feature leaves a symbol undefined and stops the build.
function(kelvo_feature_alone feature)
  if(NOT TARGET kelvo_${feature})
    return()
  endif()
  add_executable(kelvo_${feature}_alone ${CMAKE_SOURCE_DIR}/cmake/FeatureAlone.cpp)
  target_link_libraries(kelvo_${feature}_alone PRIVATE
                        "$<LINK_LIBRARY:WHOLE_ARCHIVE,kelvo_${feature}>" kelvo_shell)
endfunction()

# No include may run against the directions either: checked on every build
# (a header-only reach would link), by cmake/IncludeDirections.cmake.
function(kelvo_include_directions features)
  string(REPLACE ";" "," listed "${features}")
  add_custom_target(kelvo_include_directions ALL
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DFEATURES=${listed}
            -P ${CMAKE_SOURCE_DIR}/cmake/IncludeDirections.cmake
    COMMENT "Checking that no feature includes another, nor the shell a feature"
    VERBATIM)
endfunction()
