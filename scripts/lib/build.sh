# Configure-and-build helper shared by the README commands.
# qb_build <build-dir> <cmake args...>: configures once, then builds incrementally.

QB_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
QB_JOBS=${QB_JOBS:-$(nproc 2>/dev/null || echo 2)}

qb_build() {
  local dir=$1
  shift
  cmake -S "$QB_ROOT" -B "$dir" --log-level=WARNING "$@" >/dev/null
  # What gets compiled is shown; a build with nothing to do says nothing.
  # The callers run with pipefail, so a failed build fails the command.
  cmake --build "$dir" --parallel "$QB_JOBS" -- --no-print-directory 2>&1 |
    { grep -v -E '^\[ *[0-9]+%\] Built target |^Consolidate compiler generated dependencies' || true; }
}
