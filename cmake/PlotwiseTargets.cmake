# Shared build settings for every target of the project.

find_package(Threads REQUIRED)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

add_compile_options(-Wall -Wextra -Wpedantic -Werror)

set(PLOTWISE_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread")
if(PLOTWISE_SANITIZE)
  add_compile_options(-fsanitize=${PLOTWISE_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${PLOTWISE_SANITIZE})
endif()

# plotwise_stage(<target> [DESTINATION <subfolder>] [NAME <file name>])
# Places an executable in the staged program folder under its given name.
function(plotwise_stage target)
  cmake_parse_arguments(ARG "" "DESTINATION;NAME" "" ${ARGN})
  set(dir ${PLOTWISE_STAGE_DIR})
  if(ARG_DESTINATION)
    set(dir ${PLOTWISE_STAGE_DIR}/${ARG_DESTINATION})
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
  if(ARG_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_NAME} SUFFIX "")
  endif()
endfunction()

# plotwise_stage_file(<source> [DESTINATION <subfolder>] [NAME <file name>] [KEEP_EXISTING])
# Copies a file into the staged folder at build time. KEEP_EXISTING leaves a copy that
# is already there alone, so that a rebuild keeps what the user has changed.
function(plotwise_stage_file source)
  cmake_parse_arguments(ARG "KEEP_EXISTING" "DESTINATION;NAME" "" ${ARGN})
  get_filename_component(name ${source} NAME)
  if(ARG_NAME)
    set(name ${ARG_NAME})
  endif()
  set(dir ${PLOTWISE_STAGE_DIR})
  if(ARG_DESTINATION)
    set(dir ${PLOTWISE_STAGE_DIR}/${ARG_DESTINATION})
  endif()
  get_filename_component(source ${source} ABSOLUTE)
  string(MAKE_C_IDENTIFIER "stage_${ARG_DESTINATION}_${name}" stamp)
  if(ARG_KEEP_EXISTING)
    add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${stamp}.stamp
      COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DTARGET=${dir}/${name}
              -P ${PROJECT_SOURCE_DIR}/cmake/CopyIfAbsent.cmake
      COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/${stamp}.stamp
      DEPENDS ${source} VERBATIM)
  else()
    add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${stamp}.stamp
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${dir}/${name}
      COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/${stamp}.stamp
      DEPENDS ${source} VERBATIM)
  endif()
  add_custom_target(${stamp} ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${stamp}.stamp)
endfunction()
