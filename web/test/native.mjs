// The native program at a pseudo-terminal (native_tty.py), and its screen
// as xterm.js draws it at a given column count, for the page's tests.
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

// The bytes of a game's steps, as a terminal sends them.
export const stepBytes = (step) => Buffer.from(typeof step === 'string' ? step : step.paste.replace(/\r?\n/g, '\r'));

// The native program PROGRAM played with the steps: the bytes of its
// screen and of its streams, and its exit statuses.
export function playNative(program, steps) {
    const run = spawnSync('python3', [join(here, 'native_tty.py'), program], {
        input: JSON.stringify({ steps: steps.map((s) => stepBytes(s).toString('base64')) }),
        maxBuffer: 1 << 26,
    });
    if (run.status !== 0) throw new Error('native_tty.py: ' + run.stderr.toString());
    const result = JSON.parse(run.stdout.toString());
    for (const key of ['screen', 'stdout', 'stderr']) result[key] = Buffer.from(result[key], 'base64');
    return result;
}

// The lines of an xterm.js buffer, each all its cells, to the last line
// that holds anything. Runs in the page too.
export function screenLines(buffer, cols) {
    const lines = [];
    for (let y = 0; y < buffer.length; y++) lines.push(buffer.getLine(y).translateToString(false, 0, cols));
    while (lines.length > 0 && lines[lines.length - 1].trim() === '') lines.pop();
    return lines;
}

// BYTES on a terminal of COLS columns with the page's emulator and widths
// (@xterm/headless from NPM_FOLDER).
export async function nativeScreen(npmFolder, bytes, cols) {
    const require = createRequire(join(npmFolder, 'node_modules', '.package-lock.json'));
    const { Terminal } = require('@xterm/headless');
    const { Unicode11Addon } = require('@xterm/addon-unicode11');
    const term = new Terminal({ cols, rows: 24, scrollback: 10000, allowProposedApi: true });
    term.loadAddon(new Unicode11Addon());
    term.unicode.activeVersion = '11';
    await new Promise((done) => term.write(bytes, done));
    const lines = screenLines(term.buffer.active, term.cols);
    term.dispose();
    return lines;
}
