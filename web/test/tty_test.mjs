// The page's terminal line (web/tty.js) alone under Node.js, with no page,
// no terminal and no program: keys typed into it, the program's reads and
// writes made by hand, and what reaches the screen.
//   node web/test/tty_test.mjs
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { test } from 'node:test';

createRequire(import.meta.url)('../tty.js');
const { QuizTty } = globalThis;
const bytes = (text) => Buffer.from(text, 'latin1');
const text = (chunks) => Buffer.concat(chunks.map((c) => c.bytes)).toString('latin1');

// A line whose screen is recorded: each show() as { bytes, fd }.
function line() {
    const shown = [], signals = [];
    const tty = QuizTty.create({
        show: (b, fd) => shown.push({ bytes: Buffer.from(b), fd }),
        signal: (name) => signals.push(name),
    });
    return { tty, shown, signals };
}

// Whether the read has settled once the microtasks queued so far have run.
async function settled(promise) {
    let done = false;
    promise.then(() => (done = true));
    await new Promise((resolve) => setImmediate(resolve));
    return done;
}

// Reads of at most `max` bytes until `length` bytes have come: the bytes,
// after checking the size of each read.
async function readBytes(tty, max, length, case_, waiting = null) {
    let got = '';
    while (got.length < length) {
        const read = await (waiting ?? tty.read(max));
        waiting = null;
        assert.ok(read.length >= 1 && read.length <= max, `${case_}: a read of ${read.length} bytes`);
        got += Buffer.from(read).toString('latin1');
    }
    return got;
}

test('a line of any length comes in reads of at most the size asked for, which put together are the line', async () => {
    for (const max of [1, 3, 4096, 65536]) {
        for (const length of new Set([0, 1, max - 1, max, max + 1, 3 * max])) {
            for (const end of ['\r', '\x04']) {
                const { tty } = line();
                const typed = 'x'.repeat(length);
                const waiting = tty.read(max);  // the program waits for the line as it is typed
                assert.equal(tty.type(bytes(typed + end + 'y\r')), typed.length + 3);
                const expected = typed + (end === '\r' ? '\n' : '');
                const case_ = `a line of ${length} bytes ended by ${JSON.stringify(end)}, reads of ${max}`;
                if (expected.length === 0) assert.equal((await waiting).length, 0, case_);
                else assert.equal(await readBytes(tty, max, expected.length, case_, waiting), expected, case_);
                assert.equal(await readBytes(tty, max, 2, case_), 'y\n', `${case_}: the next line`);
            }
        }
    }
});

test('lines pasted in thousands come out one a read, in order, while more are pasted', async () => {
    const { tty } = line();
    let typed = 0, read = 0;
    const paste = (count) => {
        let keys = '';
        for (let i = 0; i < count; i++) keys += `${typed++}\r`;
        tty.type(bytes(keys));
    };
    const readLines = async (count) => {
        for (let i = 0; i < count; i++, read++) assert.equal(Buffer.from(await tty.read(100)).toString(), `${read}\n`);
    };
    paste(3000);
    await readLines(2500);
    paste(3000);
    await readLines(3500);
    paste(2);
    await readLines(2);
});

test('output held by Ctrl-S comes back as Linux gives it: the echoes, then the program\'s writes', () => {
    const { tty, shown } = line();
    tty.write(bytes('Enter: '), 1);
    tty.type(bytes('\x13' + '12\r'));
    tty.write(bytes('12.0?\n'), 1);
    tty.type(bytes('ev'));
    const memory = bytes('oops\n');  // the program's memory, which a write only lends
    tty.write(memory, 2);
    memory.fill(0x3f);
    assert.equal(text(shown), 'Enter: ', 'nothing while held');
    tty.type(bytes('en\x11'));
    assert.deepEqual(shown.map((c) => [c.bytes.toString(), c.fd]),
        [['Enter: ', 1], ['12\r\n', undefined], ['ev', undefined], ['en', undefined], ['12.0?\r\n', 1], ['oops\r\n', 2]]);
    assert.equal(tty.column(), 0);
    // The end of a run while held (restart()): the same order, and the
    // column of the screen as it is then.
    tty.type(bytes('\x13\r'));
    tty.write(bytes('-> again?'), 1);
    tty.type(bytes('n'));
    tty.restart();
    assert.equal(text(shown.slice(6)), '\r\nn-> again?');
    assert.equal(tty.column(), 10);
});

test('Ctrl-C and Ctrl-\\ end what one input gives: the keys after are not taken, and what was not shown or read is dropped', async () => {
    for (const [keys, name] of [['\x03', 'SIGINT'], ['\x1c', 'SIGQUIT']]) {
        const { tty, shown, signals } = line();
        tty.write(bytes('Enter: '), 1);
        const read = tty.read(100);
        const input = bytes('4\reven\ry\r7' + keys + 'odd\r');
        assert.equal(tty.type(input), input.indexOf(keys) + 1);
        assert.deepEqual(signals, [name]);
        assert.equal(text(shown), 'Enter: ^' + String.fromCharCode(keys.charCodeAt(0) ^ 0x40), 'the echoes of the same input are dropped');
        assert.equal(await settled(read), false, 'a line before the signal in the same input was read');
        assert.equal(tty.column(), 9);

        // While Ctrl-S holds output: the held echoes and writes are dropped
        // too, and output runs again.
        const held = line();
        held.tty.type(bytes('\x135\r'));
        held.tty.write(bytes('5.0?\n'), 1);
        held.tty.type(bytes('od' + keys));
        held.tty.restart();
        assert.equal(text(held.shown), '^' + String.fromCharCode(keys.charCodeAt(0) ^ 0x40));
        held.tty.write(bytes('later'), 1);
        assert.equal(text(held.shown.slice(1)), 'later');
    }
});
