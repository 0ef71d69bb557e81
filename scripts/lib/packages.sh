# Debian packages the build needs, and the one place that installs them.
# Sourced by the README commands; nothing here runs on its own.

# Every package the project builds against. Later layers append to this list.
QB_PACKAGES=(
  cmake make g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev nlohmann-json3-dev libtweeny-dev
  libbullet-dev libbox2d-dev
  libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core libfontconfig-dev
  libegl1 libegl-mesa0 libgl1-mesa-dri libgles2
)

qb_missing_packages() {
  local pkg missing=()
  for pkg in "${QB_PACKAGES[@]}"; do
    if [ "$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null)" != "installed" ]; then
      missing+=("$pkg")
    fi
  done
  [ "${#missing[@]}" -eq 0 ] || printf '%s\n' "${missing[@]}"
}

# Installs whatever is missing: as root directly, otherwise through sudo.
# Silent when nothing is missing.
qb_ensure_packages() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "quellbank: not a Debian system; make sure these packages (or their equivalents) are installed: ${QB_PACKAGES[*]}" >&2
    return 0
  fi
  local missing
  mapfile -t missing < <(qb_missing_packages)
  [ "${#missing[@]}" -eq 0 ] && return 0

  local run=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      run=(sudo)
    elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
      run=(sudo)
    else
      echo "quellbank: these Debian packages are missing and cannot be installed without root:" >&2
      echo "  ${missing[*]}" >&2
      echo "install them with: sudo apt-get install ${missing[*]}" >&2
      return 1
    fi
  fi
  echo "quellbank: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  "${run[@]}" apt-get update -qq >/dev/null || true
  if ! "${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
    echo "quellbank: apt-get could not install: ${missing[*]}" >&2
    return 1
  fi
}

# Only for scripts/fuzz: clang and its libFuzzer runtime, which nothing else
# needs. The same install as above, over this list instead.
QB_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
qb_ensure_fuzz_packages() {
  local QB_PACKAGES=("${QB_FUZZ_PACKAGES[@]}")
  qb_ensure_packages
}
