#!/usr/bin/env python3
"""The native program played with keys at a pseudo-terminal, as the page's
test compares it with the page.

    native_tty.py PROGRAM < game.json > result.json

game.json: {"steps": [base64 bytes, ...]}: the bytes a terminal sends for
each step's keys (Enter as CR, Backspace as DEL, Ctrl-D as EOT...). Each
step is sent once the program waits for keys: it sleeps, and has written
nothing for a while.

Two runs:
- "screen": standard input, output and error all at one terminal, which
  echoes the keys as a terminal window's does (stty sane, iutf8): the bytes
  that reach the terminal window, echo included;
- "streams": standard input at such a terminal, standard output and
  standard error each at a terminal of its own, in raw mode, so that what
  the program writes to each is captured apart, byte for byte, while it
  sees terminals everywhere, as it does in the page.

result.json: {"screen": base64, "screen_status": n, "stdout": base64,
"stderr": base64, "streams_status": n}. A status is the exit status, or
128 + the signal that ended the program, as a shell gives it.
"""
import base64
import fcntl
import json
import os
import pty
import resource
import select
import signal
import struct
import subprocess
import sys
import termios
import time
import tty

QUIET = 0.15     # seconds without output after which a sleeping program waits for keys
STEP_LIMIT = 20  # seconds a step may take
COLUMNS, ROWS = 80, 24


def terminal(cooked):
    """A pseudo-terminal (master, slave), 80 by 24: cooked as a terminal
    window's (with iutf8), or raw."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
    if cooked:
        attributes = termios.tcgetattr(slave)
        attributes[0] |= getattr(termios, "IUTF8", 0o40000)  # Linux's value, where Python lacks the name
        termios.tcsetattr(slave, termios.TCSANOW, attributes)
    else:
        tty.setraw(slave)
    return master, slave


def sleeping(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "S"
    except FileNotFoundError:
        return False


def play(program, steps, fds):
    """Runs PROGRAM with standard input, output and error at the slaves of
    fds (three (master, slave) pairs, some the same); sends each step to the
    first master once the program waits. Returns the bytes read from each
    distinct master and the exit status."""

    def controlling_terminal():
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # Ctrl-\ dumps no core here
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    process = subprocess.Popen([program], stdin=fds[0][1], stdout=fds[1][1], stderr=fds[2][1],
                               preexec_fn=controlling_terminal, close_fds=True)
    masters = []
    for master, slave in fds:
        if master not in masters:
            masters.append(master)
    for slave in {slave for _, slave in fds}:
        os.close(slave)
    got = {master: bytearray() for master in masters}
    open_masters = list(masters)

    def drain(until_idle):
        start = last = time.monotonic()
        while open_masters:
            ready, _, _ = select.select(open_masters, [], [], 0.02)
            now = time.monotonic()
            for master in ready:
                try:
                    data = os.read(master, 65536)
                except OSError:
                    data = b""
                if data:
                    got[master] += data
                    last = now
                else:
                    open_masters.remove(master)
            if until_idle and now - last >= QUIET and (sleeping(process.pid) or process.poll() is not None):
                return
            if now - start > STEP_LIMIT:
                raise TimeoutError("the program neither waits nor ends")

    drain(True)
    for step in steps:
        if process.poll() is not None:
            break
        os.write(fds[0][0], step)
        drain(True)
    try:
        status = process.wait(timeout=STEP_LIMIT)
    except subprocess.TimeoutExpired:
        process.kill()
        raise TimeoutError("the program did not end after the last step")
    drain(False)
    for master in masters:
        os.close(master)
    return [bytes(got[master]) for master in masters], (128 - status if status < 0 else status)


def main():
    program = sys.argv[1]
    steps = [base64.b64decode(step) for step in json.load(sys.stdin)["steps"]]
    screen = terminal(True)
    (screen_bytes,), screen_status = play(program, steps, [screen, screen, screen])
    keys, out, err = terminal(True), terminal(False), terminal(False)
    (_, stdout, stderr), streams_status = play(program, steps, [keys, out, err])
    encode = lambda data: base64.b64encode(data).decode()
    json.dump({"screen": encode(screen_bytes), "screen_status": screen_status,
               "stdout": encode(stdout), "stderr": encode(stderr), "streams_status": streams_status},
              sys.stdout)


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    main()
