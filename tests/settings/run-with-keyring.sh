#!/bin/sh
# Runs a test program inside a private D-Bus session with an unlocked gnome-keyring Secret
# Service, in a throw-away home folder. Fails when a needed tool is missing.
set -eu
for tool in dbus-run-session gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "run-with-keyring: $tool is not installed" >&2
        exit 1
    fi
done
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" "$home/data" "$home/config"
chmod 700 "$home/run"
HOME=$home XDG_RUNTIME_DIR=$home/run XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config
export HOME XDG_RUNTIME_DIR XDG_DATA_HOME XDG_CONFIG_HOME
unset DISPLAY DBUS_SESSION_BUS_ADDRESS
# The daemon reads the new keyring's password from standard input; "test" is as good as any.
dbus-run-session -- sh -c '
    printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1
    exec "$@"' run-with-keyring "$@"
