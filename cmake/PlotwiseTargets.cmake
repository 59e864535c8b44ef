# Shared build settings for every target of the project.

find_package(Threads REQUIRED)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

add_compile_options(-Wall -Wextra -Wpedantic -Werror)

# Debug information is kept compressed: every test links the whole stack statically, and
# uncompressed it makes a sanitizer build several times the size of the program itself.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT WIN32)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -gz)
  set(CMAKE_REQUIRED_LINK_OPTIONS -gz)
  check_cxx_source_compiles("int main() { return 0; }" PLOTWISE_HAVE_COMPRESSED_DEBUG)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(PLOTWISE_HAVE_COMPRESSED_DEBUG)
    add_compile_options(-gz)
    add_link_options(-gz)
  endif()
endif()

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

# plotwise_library(<name> [QT <Qt components...>] [LIBS <targets...>] [PRIVATE_LIBS <targets...>])
# The library of one folder: every .cpp and .h below the folder (platform-specific
# subfolders excepted), headers found from the folder itself and its include/ subfolder.
# A folder without sources yet defines an interface library, so that others may link to it.
function(plotwise_library name)
  cmake_parse_arguments(ARG "" "" "QT;LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  # Only folders below this one count, so that a checkout inside a folder of that name builds.
  set(own_sources "")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${source})
    if(NOT relative MATCHES "(^|/)(posix|windows)/")
      list(APPEND own_sources ${source})
    endif()
  endforeach()
  set(sources ${own_sources})
  set(has_cpp FALSE)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  set(qt_targets "")
  if(ARG_QT)
    find_package(Qt5 REQUIRED COMPONENTS ${ARG_QT})
    foreach(component IN LISTS ARG_QT)
      list(APPEND qt_targets Qt5::${component})
    endforeach()
  endif()
  # Headers are found as "<folder>/name.h" from the top, or by name within the folder.
  set(include_dirs ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    list(APPEND include_dirs ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  if(has_cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${include_dirs})
    target_link_libraries(${name} PUBLIC ${qt_targets} ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    if(ARG_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON
        AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/forms)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${include_dirs})
    target_link_libraries(${name} INTERFACE ${qt_targets} ${ARG_LIBS})
  endif()
endfunction()

# plotwise_program(<target> DESCRIPTION <text>)
# What a program of the suite carries besides its code: on Windows its icon and version
# resource (cmake/PlotwiseWindows.cmake); elsewhere nothing.
function(plotwise_program target)
  if(WIN32)
    plotwise_windows_program(${target} ${ARGN})
  endif()
endfunction()
