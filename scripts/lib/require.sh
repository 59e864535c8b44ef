# Sourced by the scripts. `require` checks that the outside commands a script calls are on
# the PATH; for each one that is not, it names the Debian package that brings it, and then
# ends the script. A script that installs its packages first calls it after installing.
# usage: require COMMAND:PACKAGE...
require() {
  local pair missing=0
  for pair in "$@"; do
    if ! command -v "${pair%%:*}" >/dev/null 2>&1; then
      echo "${0##*/}: the command ${pair%%:*} is missing: install the Debian package ${pair#*:}" >&2
      missing=1
    fi
  done
  ((missing == 0)) || exit 1
}
