# Programs that the build runs, such as the artwork generator and the skin packer.
#
# A native build makes them itself and lists them in plotwise-host-tools.cmake in its build
# folder. A cross build cannot run what it compiles, so it imports them from that file of a
# native build of the same tree (PLOTWISE_HOST_TOOLS) under the same target names.

set(PLOTWISE_HOST_TOOL_TARGETS plotwise_artgen plotwise_packskin plotwise_iconpack)

if(CMAKE_CROSSCOMPILING)
  set(PLOTWISE_HOST_TOOLS "" CACHE FILEPATH
      "plotwise-host-tools.cmake of a native build of this tree, whose build tools to run")
  if(NOT EXISTS "${PLOTWISE_HOST_TOOLS}")
    message(FATAL_ERROR "A cross build runs the build tools of a native build: set "
                        "PLOTWISE_HOST_TOOLS to its plotwise-host-tools.cmake")
  endif()
  include(${PLOTWISE_HOST_TOOLS})
endif()

# Lists the build tools of a native build for cross builds to import.
function(plotwise_export_host_tools)
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  set(tools "")
  foreach(tool IN LISTS PLOTWISE_HOST_TOOL_TARGETS)
    if(TARGET ${tool})
      list(APPEND tools ${tool})
    endif()
  endforeach()
  if(tools)
    export(TARGETS ${tools} FILE ${CMAKE_BINARY_DIR}/plotwise-host-tools.cmake)
  endif()
endfunction()
