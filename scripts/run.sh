#!/usr/bin/env bash
# Builds and starts the program in its run tree. Without a display it runs
# under Xvfb, saves the first page as a PNG and says where.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KELVO_BUILD_DIR:-$ROOT/build}"
export KELVO_BUILD_DIR="$BUILD"

bash "$ROOT/scripts/setup.sh"

PROGRAM="$BUILD/platform/kelvo"
# The program finds its page bundle at <current folder>/../../KelvoAppUI.
cd "$BUILD/run/work/cwd"
if [[ -z "${DISPLAY:-}" ]]; then
  SHOT="$BUILD/run/screenshot.png"
  rm -f "$SHOT"
  xvfb-run -a -s "-screen 0 1024x768x24" "$PROGRAM" --screenshot="$SHOT" "$@"
  if [[ -f "$SHOT" ]]; then
    echo "run: no display, so the window ran under Xvfb; its first page is saved in $SHOT"
  else
    echo "run: no display, and the first page could not be saved" >&2
    exit 1
  fi
else
  exec "$PROGRAM" "$@"
fi
