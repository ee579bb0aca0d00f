// The page's terminal line: what the kernel's terminal driver does between a
// terminal and a program at a Linux tty in canonical mode, with the settings
// a terminal window starts with (stty sane, and iutf8 as terminal windows
// set it): the keys are echoed (ECHO, ECHOE, ECHOK, ECHOKE, ECHOCTL), Enter
// hands over the line (ICRNL), Backspace (DEL) erases one character, Ctrl-U
// the line and Ctrl-W a word, Ctrl-V takes the next key as it is, Ctrl-R
// shows the line again, Ctrl-D hands over what was typed or ends the input
// on an empty line, Ctrl-C and Ctrl-\ stop the program (Ctrl-Z, which a
// shell would take the program back from, does nothing), Ctrl-S and Ctrl-Q
// hold and release output (IXON), and the program's line ends reach the
// screen as CR LF (OPOST, ONLCR). Everything is bytes, as in the kernel:
// UTF-8 characters are erased whole (IUTF8), one code point at a time, and
// the echo moves back one column for each, as the kernel's does, whatever
// the width of the character on the screen; the column count that erasing
// a tab needs is the kernel's too. The echoes of keys that come together (a
// paste) reach the screen once all of them are taken, as the kernel's do
// (which shows a long paste's in blocks of 256 bytes);
// output held by Ctrl-S comes back as the kernel gives it back: the held
// echoes first, then what the program wrote, which at a tty would have
// waited in its write. Ctrl-C and Ctrl-\ drop both, with the line and the
// lines not yet read, as the kernel does, and end what a call of type()
// takes. Unlike the kernel's line, which holds 4,095 bytes, a line has no
// length limit. A plain script with no DOM: the page (page.js) joins it to
// the terminal and the program.
//
//   const line = QuizTty.create({ show(bytes, fd), signal(name) });
//   line.type(bytes)           keys and pasted text, as the terminal sends them;
//                              returns how many bytes it took: all of them, or
//                              those up to a Ctrl-C or Ctrl-\, which signals
//                              the program; what follows is no longer its
//   line.write(bytes, fd)      the program's output to fd (1 or 2), which
//                              reaches show() with that fd (echoes without one)
//   line.read(max)             a Promise of at most max bytes (Uint8Array) of one
//                              line, or of an empty one at the end of the input
//   line.waiting()             whether the program waits for keys
//   line.column()              the screen's column, as the driver counts it
//   line.restart()             releases what Ctrl-S holds, as Ctrl-Q does (for
//                              the end of a run, which at a tty cannot come
//                              while output is held)
'use strict';

(function (global) {
    const VINTR = 0x03, VQUIT = 0x1c, VERASE = 0x7f, VKILL = 0x15, VEOF = 0x04;
    const VSTART = 0x11, VSTOP = 0x13, VREPRINT = 0x12, VWERASE = 0x17, VLNEXT = 0x16, VSUSP = 0x1a;
    const BS = 0x08, TAB = 0x09, LF = 0x0a, CR = 0x0d, SPACE = 0x20;

    // The kernel's own character classes (lib/ctype.c): bytes from 0x80 up
    // are no control characters, and 0xc0 to 0xff but × and ÷ are
    // Latin-1 letters, so the lead byte of a UTF-8 character above U+007F
    // (but U+05C0 to U+05FF and U+07C0 to U+07FF) counts as one for Ctrl-W.
    const iscntrl = (c) => c < 0x20 || c === 0x7f;
    const isalnum = (c) =>
        (c >= 0x30 && c <= 0x39) || (c >= 0x41 && c <= 0x5a) || (c >= 0x61 && c <= 0x7a) ||
        (c >= 0xc0 && c !== 0xd7 && c !== 0xf7);
    const continuation = (c) => (c & 0xc0) === 0x80;

    function create(hooks) {
        let line = [];          // the bytes typed since the last line was handed over
        const ready = [];       // lines handed over, Uint8Arrays (an empty one is an end of input),
        let first = 0;          // not yet read from ready[first] on,
        let readOffset = 0;     // but for readOffset bytes of ready[first]
        let pending = null;     // the program's read that waits: { max, resolve }
        let column = 0;         // the screen's column, as the driver counts it
        let canonColumn = 0;    // the column where the line being typed starts
        let shown = [0, 0];     // column and canonColumn after the last bytes shown
        let nextLiteral = false;
        let stopped = false;    // output held by Ctrl-S:
        let heldEchoes = [];    // echoes, as the screen will get them;
        let heldWrites = [];    // the program's writes, as it made them: { bytes, fd }

        function show(bytes, fd) {
            hooks.show(bytes, fd);
            shown = [column, canonColumn];
        }

        // One byte on its way to the screen, as the driver's output
        // processing passes it and counts columns.
        function output(c, out) {
            switch (c) {
            case LF:
                canonColumn = column = 0;
                out.push(CR, LF);
                return;
            case CR:
                canonColumn = column = 0;
                break;
            case TAB:
                column += 8 - (column & 7);
                break;
            case BS:
                if (column > 0) column--;
                break;
            default:
                if (!iscntrl(c) && !continuation(c)) column++;
            }
            out.push(c);
        }

        // The echo of a typed byte: control characters as ^X.
        function echo(c, out) {
            if (iscntrl(c) && c !== TAB) {
                out.push(0x5e, c ^ 0x40);
                column += 2;
            } else {
                output(c, out);
            }
        }

        function erase(kind, out) {
            let seenAlnums = 0;
            while (line.length > 0) {
                let head = line.length;
                let c;
                do {
                    c = line[--head];
                } while (continuation(c) && head > 0);
                if (continuation(c)) break;
                if (kind === VWERASE) {
                    if (isalnum(c) || c === 0x5f) seenAlnums++;
                    else if (seenAlnums) break;
                }
                line.length = head;
                if (c === TAB) {
                    // Back to where the tab started: the columns of what
                    // follows the previous tab, or the line's start.
                    let columns = 0;
                    let afterTab = false;
                    for (let tail = line.length; tail > 0;) {
                        const d = line[--tail];
                        if (d === TAB) {
                            afterTab = true;
                            break;
                        } else if (iscntrl(d)) {
                            columns += 2;
                        } else if (!continuation(d)) {
                            columns++;
                        }
                    }
                    columns &= 7;
                    if (!afterTab) columns += canonColumn;
                    for (let n = 8 - (columns & 7); n > 0; n--) output(BS, out);
                } else {
                    const times = iscntrl(c) ? 2 : 1;
                    for (let n = 0; n < times; n++) output(BS, out), output(SPACE, out), output(BS, out);
                }
                if (kind === VERASE) break;
            }
        }

        function handOver(bytes) {
            ready.push(Uint8Array.from(bytes));
        }

        function serve() {
            if (pending === null || first === ready.length) return;
            const { max, resolve } = pending;
            pending = null;
            const next = ready[first];
            const bytes = next.subarray(readOffset, readOffset + Math.min(max, next.length - readOffset));
            readOffset += bytes.length;
            if (readOffset === next.length) {
                ready[first++] = undefined;
                readOffset = 0;
                // The lines read leave the queue once they are half of it,
                // so that each line is moved once at most, on average.
                if (first === ready.length) ready.length = first = 0;
                else if (first >= 1024 && 2 * first >= ready.length) ready.splice(0, first), first = 0;
            }
            resolve(bytes);
        }

        function type(bytes) {
            const out = [];  // the echoes of these keys, not yet shown
            for (let at = 0; at < bytes.length; at++) {
                let c = bytes[at];
                if (nextLiteral) {
                    nextLiteral = false;
                    if (line.length === 0) canonColumn = column;
                    echo(c, out);
                    line.push(c);
                    continue;
                }
                if (c === VSTOP) {
                    stopped = true;
                    continue;
                }
                if (c === VSTART) {
                    restart(out);
                    continue;
                }
                if (c === VSUSP) continue;  // no shell to stop to: Ctrl-Z does nothing
                if (c === VINTR || c === VQUIT) {
                    // What is not on the screen yet is dropped, and so are the
                    // line and every line not yet read; held output restarts,
                    // and the program's writes it held are gone with the
                    // program, which at a tty would be waiting in the first.
                    out.length = 0;
                    heldEchoes = [];
                    heldWrites = [];
                    stopped = false;
                    [column, canonColumn] = shown;
                    line = [];
                    ready.length = first = readOffset = 0;
                    echo(c, out);
                    flush(out);
                    hooks.signal(c === VINTR ? 'SIGINT' : 'SIGQUIT');
                    return at + 1;
                }
                if (c === CR) c = LF;
                if (c === VERASE || c === VKILL || c === VWERASE) {
                    erase(c, out);
                } else if (c === VLNEXT) {
                    nextLiteral = true;
                    output(0x5e, out), output(BS, out);  // ^ under the cursor, until the next key
                } else if (c === VREPRINT) {
                    echo(c, out);
                    output(LF, out);
                    for (const d of line) echo(d, out);
                } else if (c === LF) {
                    output(LF, out);
                    line.push(LF);
                    handOver(line);
                    line = [];
                } else if (c === VEOF) {
                    handOver(line);
                    line = [];
                } else {
                    if (line.length === 0) canonColumn = column;
                    echo(c, out);
                    line.push(c);
                }
            }
            flush(out);
            serve();
            return bytes.length;
        }

        // The echoes in `out` to the screen, or held.
        function flush(out) {
            if (out.length === 0) return;
            const bytes = Uint8Array.from(out);
            out.length = 0;
            if (stopped) heldEchoes.push(bytes);
            else show(bytes);
        }

        // Output again: what Ctrl-S held, the echoes first, with those of
        // `out`, then the program's writes.
        function restart(out) {
            stopped = false;
            const echoes = heldEchoes, writes = heldWrites;
            heldEchoes = [];
            heldWrites = [];
            for (const bytes of echoes) hooks.show(bytes);
            flush(out);
            shown = [column, canonColumn];
            for (const { bytes, fd } of writes) write(bytes, fd);
        }

        function write(bytes, fd) {
            if (stopped) {
                heldWrites.push({ bytes: new Uint8Array(bytes), fd });
                return;
            }
            const out = [];
            for (const c of bytes) output(c, out);
            if (out.length > 0) show(Uint8Array.from(out), fd);
        }

        function read(max) {
            return new Promise((resolve) => {
                pending = { max, resolve };
                serve();
            });
        }

        return { type, write, read, waiting: () => pending !== null, column: () => column, restart: () => restart([]) };
    }

    global.QuizTty = { create };
})(typeof window !== 'undefined' ? window : globalThis);
