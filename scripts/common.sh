# Shared steps of the setup and test scripts: install what is missing, configure and build a preset.
set -euo pipefail

VELMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$VELMO_ROOT"

say() { printf '\n==> %s\n' "$*"; }

install_packages() {
  local wanted missing=()
  wanted=$(grep -v -E '^\s*(#|$)' scripts/packages.txt)
  for p in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    say "All Debian packages are installed"
    return
  fi
  say "Installing Debian packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build_preset() {
  local preset="$1"
  say "Configuring and building ($preset)"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$(nproc)"
}
