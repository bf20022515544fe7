#!/usr/bin/env bash
# Runs a command (a keyring test) on a private session bus of its own, with HOME, the XDG
# folders and TMPDIR in a fresh temporary folder that is removed afterwards, so the test's
# keyring never touches the user's. The tests start the keyring daemon themselves
# (platform/kernel/tests/KeyringDaemon.h). The bus activates no services, and no display
# is named, so nothing outside the test is started or shown.
set -euo pipefail
root=$(mktemp -d "${TMPDIR:-/tmp}/keyring.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -m 700 "$root/home" "$root/run" "$root/tmp"
cat > "$root/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$root/run</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
export HOME=$root/home
export XDG_DATA_HOME=$root/home/.local/share XDG_CONFIG_HOME=$root/home/.config
export XDG_CACHE_HOME=$root/home/.cache XDG_RUNTIME_DIR=$root/run TMPDIR=$root/tmp
unset DISPLAY WAYLAND_DISPLAY GNOME_KEYRING_CONTROL SSH_AUTH_SOCK TERROX_WINDOWS_DIR
status=0
# dbus-daemon's complaint that it may not raise its file limit (as a normal user) is noise.
dbus-run-session --config-file="$root/bus.conf" -- "$@" 2> >(grep -v "Failed to set fd limit" >&2) || status=$?
exit "$status"
