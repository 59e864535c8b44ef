# Mends the DWG and DXF engine just installed by npm: applies the committed patch to the
# package's files exactly (no fuzz), then checks that every file it touched now has the
# digest of the file that was tested.
#
# cmake -DPATCH_PROGRAM=<patch> -DPACKAGE_DIR=<node_modules/...> -DPATCH_FILE=<.patch>
#       -DDIGEST_FILE=<.sha256> -P apply.cmake

execute_process(
  COMMAND ${PATCH_PROGRAM} --batch --forward --fuzz=0 --quiet -p1 -d ${PACKAGE_DIR} -i ${PATCH_FILE}
  RESULT_VARIABLE patched)
if(NOT patched EQUAL 0)
  message(FATAL_ERROR "${PATCH_FILE} does not apply to ${PACKAGE_DIR}")
endif()

file(STRINGS ${DIGEST_FILE} digests)
foreach(line IN LISTS digests)
  if(NOT line MATCHES "^([0-9a-f]+)  (.+)$")
    message(FATAL_ERROR "${DIGEST_FILE}: malformed line '${line}'")
  endif()
  set(expected ${CMAKE_MATCH_1})
  set(relative ${CMAKE_MATCH_2})
  file(SHA256 ${PACKAGE_DIR}/${relative} actual)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${PACKAGE_DIR}/${relative} is not the file that was tested")
  endif()
endforeach()
