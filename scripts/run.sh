#!/usr/bin/env bash
# Builds and starts the program in its run tree, with the demo servers (API and
# FTP on loopback, over a fresh demo school) running until the window closes.
# Without a display it runs under Xvfb, saves the first page as a PNG and says
# where.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KELVO_BUILD_DIR:-$ROOT/build}"
export KELVO_BUILD_DIR="$BUILD"

bash "$ROOT/scripts/setup.sh"

PROGRAM="$BUILD/platform/kelvo"

# The demo servers keep their state outside the source tree (devserver/demo.sh
# says where) and stop on any exit of this script, so the program is not
# exec'ed below.
DEMO="$ROOT/devserver/demo.sh"
"$DEMO" start
trap '"$DEMO" stop' EXIT
eval "$("$DEMO" env)"

# The demo keeps its sign-in and buffers in the run tree, apart from the
# user's own (~/.config/kelvo, ~/.local/share/kelvo).
cd "$BUILD/run/work/cwd"
set -- --base-dir="$BUILD/run/work/cwd" "$@"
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
  "$PROGRAM" "$@"
fi
