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
#
# A program started before its prefix is whole fails to start ("File not
# found": the Unix path of the program is reached through the prefix's
# drive Z:, which the prefix's creation makes), so under the lock the
# prefix is also made whole (wineboot) whenever it lacks the stamp wine
# writes once it has set a prefix up, and no program starts before the
# stamp and drive Z: are there. Only the start waits; the test runs once.
set -eu
export WINEDEBUG=-all
: "${WINEPREFIX:?WINEPREFIX names the prefix to run in}"
mkdir -p "$(dirname "$WINEPREFIX")"
prefix_whole() { [ -e "$WINEPREFIX/.update-timestamp" ] && [ -e "$WINEPREFIX/dosdevices/z:" ]; }
(
    flock 9
    # Exit status 0: no server was running, and one now is. The session's
    # processes outlive this lock, so they do not get its descriptor.
    if wineserver -p30 9>&- 2>/dev/null || ! prefix_whole; then
        wine wineboot </dev/null >/dev/null 2>&1 9>&-
    fi
    # wineboot may hand the rest of the set-up to the session: wait for it,
    # two minutes at most.
    tries=0
    while ! prefix_whole && [ "$tries" -lt 1200 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
) 9>"$WINEPREFIX.lock"
exec wine "$@"
