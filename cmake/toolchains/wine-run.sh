#!/bin/sh
# Runs a Windows program under wine, as the launcher of the MinGW build's
# tests: wine-run.sh PROGRAM [ARGUMENT...], in the prefix WINEPREFIX names
# (created on first use).
#
# wine starts a session of background processes (services.exe,
# winedevice.exe, ...) with the first program it runs in a prefix, and
# those inherit that program's standard streams. Started by a test, they
# would hold its output open until the session ends, and CTest would wait
# for them. So the session is started here first, detached from the
# program's streams, and kept for a while after the last program ends so
# that the next test finds it running. A lock keeps two tests started
# together from both starting it.
set -eu
export WINEDEBUG=-all
: "${WINEPREFIX:?WINEPREFIX names the prefix to run in}"
mkdir -p "$(dirname "$WINEPREFIX")"
(
    flock 9
    # Exit status 0: no server was running, and one now is. The session's
    # processes outlive this lock, so they do not get its descriptor.
    if wineserver -p30 9>&- 2>/dev/null; then
        wine wineboot </dev/null >/dev/null 2>&1 9>&-
    fi
) 9>"$WINEPREFIX.lock"
exec wine "$@"
