# What a Windows build needs beyond the shared settings: the statically built libraries of
# scripts/windows-libraries, Qt's translation tools from the build machine, and the icon and
# version resource of each program.

# libarchive is installed both as a DLL and as a static library; the programs take the
# static one, which needs its compression library and the system's cryptography beside it.
find_package(liblzma CONFIG REQUIRED)
find_library(LibArchive_LIBRARY NAMES archive_static REQUIRED)
find_package(LibArchive REQUIRED)
set_property(TARGET LibArchive::LibArchive APPEND PROPERTY
             INTERFACE_COMPILE_DEFINITIONS LIBARCHIVE_STATIC)
set_property(TARGET LibArchive::LibArchive APPEND PROPERTY
             INTERFACE_LINK_LIBRARIES liblzma::liblzma bcrypt)

# Qt's translation tools run on the build machine, so they come from its own Qt.
if(CMAKE_CROSSCOMPILING AND NOT Qt5LinguistTools_DIR)
  find_path(Qt5LinguistTools_DIR Qt5LinguistToolsConfig.cmake
            PATHS /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake/Qt5LinguistTools
                  /usr/lib/cmake/Qt5LinguistTools
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
endif()

enable_language(RC)

# plotwise_windows_program(<target> DESCRIPTION <text>)
# Makes <target> a program of the GUI subsystem (no console window) with the product icon,
# drawn at build time, and a version resource that names it and gives the project version.
function(plotwise_windows_program target)
  cmake_parse_arguments(ARG "" "DESCRIPTION" "" ${ARGN})
  set(icon ${CMAKE_CURRENT_BINARY_DIR}/${target}.ico)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND plotwise_iconpack --icon-font ${PLOTWISE_ICON_FONT}
            --icon-codepoints ${PLOTWISE_ICON_CODEPOINTS} --out ${icon}
    DEPENDS plotwise_iconpack
    COMMENT "Drawing the icon of ${target}"
    VERBATIM)
  set(PLOTWISE_RC_ICON ${icon})
  set(PLOTWISE_RC_DESCRIPTION ${ARG_DESCRIPTION})
  set(PLOTWISE_RC_INTERNAL_NAME ${target})
  set(PLOTWISE_RC_FILE_NAME ${target}.exe)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/program.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${icon})
  target_sources(${target} PRIVATE ${rc} ${icon})
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()

# What the programs load besides themselves, staged beside them: Qt's libraries and the
# plugins they need (the Windows platform, the image formats, the native style) and the
# compiler's runtime libraries, which the cross compiler itself locates.
function(plotwise_stage_windows_runtime)
  find_package(Qt5 REQUIRED COMPONENTS Core)
  get_target_property(qt_core Qt5::Core IMPORTED_LOCATION_RELEASE)
  get_filename_component(qt_bin ${qt_core} DIRECTORY)
  get_filename_component(qt_prefix ${qt_bin} DIRECTORY)
  set(files "")
  set(commands "")
  foreach(module Core Gui Widgets Network)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
         ${qt_bin}/Qt5${module}.dll ${PLOTWISE_STAGE_DIR})
    list(APPEND files ${qt_bin}/Qt5${module}.dll)
  endforeach()
  foreach(plugin platforms/qwindows imageformats/qgif imageformats/qico imageformats/qjpeg
                 styles/qwindowsvistastyle)
    get_filename_component(folder ${plugin} DIRECTORY)
    list(APPEND commands
         COMMAND ${CMAKE_COMMAND} -E make_directory ${PLOTWISE_STAGE_DIR}/${folder}
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${qt_prefix}/plugins/${plugin}.dll
                 ${PLOTWISE_STAGE_DIR}/${folder})
    list(APPEND files ${qt_prefix}/plugins/${plugin}.dll)
  endforeach()
  # The compiler's own support library is named after its way of unwinding (SEH for x86_64,
  # DWARF for i686): it is the one of these names that the compiler has.
  set(gcc_runtime "")
  foreach(candidate libgcc_s_seh-1.dll libgcc_s_dw2-1.dll libgcc_s_sjlj-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${candidate}
                    OUTPUT_VARIABLE location OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${location}" AND EXISTS "${location}")
      list(APPEND gcc_runtime ${candidate})
    endif()
  endforeach()
  foreach(runtime ${gcc_runtime} libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                    OUTPUT_VARIABLE location OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${location}" OR NOT EXISTS "${location}")
      message(FATAL_ERROR "The compiler does not know where ${runtime} is")
    endif()
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${location}
         ${PLOTWISE_STAGE_DIR}/${runtime})
    list(APPEND files ${location})
  endforeach()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/windows-runtime.stamp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PLOTWISE_STAGE_DIR}
    ${commands}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/windows-runtime.stamp
    DEPENDS ${files}
    COMMENT "Staging the Qt and compiler runtime libraries"
    VERBATIM)
  add_custom_target(plotwise_windows_runtime ALL DEPENDS ${CMAKE_BINARY_DIR}/windows-runtime.stamp)
endfunction()
