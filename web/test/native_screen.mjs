// The native program's side of the page's tests: the program played with
// keys at a pseudo-terminal (native_tty.py), and the screen its bytes make
// in @xterm/headless, the page's own emulator, with the page's own widths
// of characters (the site's unicode_widths.js), so that the two screens
// compare cell for cell; and what the page's tests look at on both
// screens.
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

// The bytes a terminal sends for a step: keys as they are, a paste with
// its line ends as CR.
export const stepBytes = (step) => Buffer.from(typeof step === 'string' ? step : step.paste.replace(/\r?\n/g, '\r'));

// The native PROGRAM at a terminal, played with STEPS: its screen's
// bytes, the bytes of its streams, its exit statuses.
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
// that holds anything. Also run in the page, as its source.
export function screenLines(buffer, cols) {
    const lines = [];
    for (let y = 0; y < buffer.length; y++) lines.push(buffer.getLine(y).translateToString(false, 0, cols));
    while (lines.length > 0 && lines[lines.length - 1].trim() === '') lines.pop();
    return lines;
}

// The screen that BYTES make at a terminal of COLS (80 unless given) by 24
// with the widths of SITE's unicode_widths.js, by @xterm/headless from
// NPM_FOLDER.
export async function nativeScreen(bytes, site, npmFolder, cols = 80) {
    const require = createRequire(join(npmFolder, 'node_modules', '.package-lock.json'));
    const { Terminal } = require('@xterm/headless');
    const widths = createRequire(import.meta.url)(join(site, 'unicode_widths.js'));
    const term = new Terminal({ cols, rows: 24, scrollback: 10000, allowProposedApi: true });
    widths.use(term);
    await new Promise((done) => term.write(bytes, done));
    const lines = screenLines(term.buffer.active, term.cols);
    term.dispose();
    return lines;
}

// Every pictograph on the page's screen: two cells, the second a
// continuation of width 0. Returns the ones that are not. Run in the
// page, as its source.
export function narrowPictographs() {
    const buffer = window.quizTerminal.buffer.active;
    const wrong = [];
    let seen = 0;
    for (let y = 0; y < buffer.length; y++) {
        const line = buffer.getLine(y);
        for (let x = 0; x < line.length; x++) {
            const cell = line.getCell(x);
            if (!/\p{Extended_Pictographic}/u.test(cell.getChars())) continue;
            seen++;
            const next = line.getCell(x + 1);
            if (cell.getWidth() !== 2 || !next || next.getWidth() !== 0) wrong.push(`${cell.getChars()} at row ${y}, column ${x}`);
        }
    }
    return { seen, wrong };
}

// Screen lines as a test's message shows them.
export const show = (lines) => lines.map((line) => '    |' + line.trimEnd()).join('\n');
