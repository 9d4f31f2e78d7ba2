#!/usr/bin/env bash
# Every test: the unit, integration and end-to-end tests of the main build
# (the end-to-end ones under Xvfb), then the fuzz targets of a clang build.
# Exits non-zero when anything failed.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KELVO_BUILD_DIR:-$ROOT/build}"
FUZZ_BUILD="${KELVO_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
JOBS="${KELVO_JOBS:-2}"
export KELVO_BUILD_DIR="$BUILD"

bash "$ROOT/scripts/setup.sh" || { echo "test: setup or build failed"; exit 1; }

failed=()
# What the failed walks saw (each failure's report names its folder); only this run's.
FAILURES="$BUILD/tests/e2e/failures"
rm -rf "$FAILURES"
ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS" || failed+=("main build tests")
if [[ -n "$(ls -A "$FAILURES" 2>/dev/null)" ]]; then
  echo "test: the failed walks' program logs and window pictures are in $FAILURES"
fi

if [[ ! -f "$FUZZ_BUILD/build.ninja" ]]; then
  CC=clang CXX=clang++ cmake -G Ninja -S "$ROOT" -B "$FUZZ_BUILD" -DKELVO_FUZZ=ON \
    || failed+=("fuzz configure")
fi
if [[ -f "$FUZZ_BUILD/build.ninja" ]]; then
  if ninja -C "$FUZZ_BUILD" -j"$JOBS"; then
    ctest --test-dir "$FUZZ_BUILD" --output-on-failure -j"$JOBS" || failed+=("fuzz tests")
  else
    failed+=("fuzz build")
  fi
fi

if ((${#failed[@]})); then
  printf 'test: FAILED: %s\n' "${failed[@]}"
  exit 1
fi
echo "test: all passed"
