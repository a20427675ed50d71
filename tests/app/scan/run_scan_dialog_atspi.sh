#!/bin/bash
# Starts the desktop program with SANE's test device and drives its scan dialog through the
# accessibility bus. Run it inside a throwaway desktop (Xvfb, session and accessibility buses):
#   gui-sandbox tests/app/scan/run_scan_dialog_atspi.sh build/test/src/app/picadex SHOTS_FOLDER
set -eu
program=$1
shots=$2
config=$(mktemp -d)
trap 'kill $pid 2>/dev/null; rm -rf "$config"' EXIT
echo test >"$config/dll.conf"
printf 'number_of_devices 2\ntest-picture "Color pattern"\n' >"$config/test.conf"
# The test backend leaves a buffer of its reader thread behind (SANE's leak, not ours).
SANE_CONFIG_DIR=$config ASAN_OPTIONS=detect_leaks=0 "$program" &
pid=$!
sleep 5
/usr/bin/python3 "$(dirname "$0")/scan_dialog_atspi.py" "$shots"
