# Sourced by the set-up scripts: install_missing PACKAGE... installs the named Debian packages
# with apt-get, through sudo when not root; a user who is neither root nor has sudo is told the
# exact line to run as root, and the script stops.
install_missing() {
  [ "$#" -gt 0 ] || return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "muralo: these packages are missing: $*" >&2
      echo "muralo: install them as root, then run this again:" >&2
      echo "  apt-get update && apt-get install -y --no-install-recommends $*" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  echo "Installing: $*"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "$@"
}
