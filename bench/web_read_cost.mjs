// What a read costs the WebAssembly program: one long game from memory,
// given to the program once a byte per read (each read a promise that the
// program waits for through Asyncify) and once in reads of up to 64 KiB;
// the difference per read is the cost of waiting for a key. Then a game of
// PASTED turns pasted at once into the page's terminal line (web/tty.js),
// which the program reads a line at a time, beside the same game from
// memory in reads of up to 64 KiB: what the line costs a pasted game.
//   node bench/web_read_cost.mjs build-wasm32-emscripten/even-odd-quiz.js [TURNS [PASTED]]
import { createRequire } from 'node:module';
import path from 'node:path';

const program = path.resolve(process.argv[2]);
const turns = Number(process.argv[3] ?? 20000);
const pasted = Number(process.argv[4] ?? 100000);
process.setMaxListeners(0);  // each instance of the program adds its own process listeners
const require = createRequire(import.meta.url);
const EvenOddQuiz = require(program);
require('../web/tty.js');
const gameOf = (n) => Buffer.from('12345.678\neven\ny\n'.repeat(n - 1) + '7\nodd\nn\n');
const game = gameOf(turns);

// One game from memory, in reads of up to `largest` bytes, or through the
// page's line (atLine) as a paste, with its Enters as CR; at terminals, as
// in the page, or not.
async function play(largest, game, atLine = false, tty = atLine) {
    let at = 0, reads = 0, written = 0;
    const line = atLine && globalThis.QuizTty.create({ show: () => {}, signal: () => {} });
    const quiz = await EvenOddQuiz({
        quizRead: async (max) => {
            ++reads;
            if (line) return line.read(max);
            const bytes = game.subarray(at, at + Math.min(max, largest));
            at += bytes.length;
            return bytes;
        },
        quizWrite: (fd, bytes) => {
            written += bytes.length;
            if (line) line.write(bytes, fd);
        },
        quizInputIsTerminal: tty,
        quizOutputIsTerminal: tty,
        quizErrorIsTerminal: tty,
    });
    const start = process.hrtime.bigint();
    if (line) line.type(game.map((c) => (c === 0x0a ? 0x0d : c)));
    const status = await quiz.ccall('main', 'number', [], [], { async: true });
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    if (status !== 0) throw new Error(`status ${status}`);
    return { reads, seconds, written };
}

const best = async (...how) => {
    let result;
    for (let i = 0; i < 5; i++) {
        const r = await play(...how);
        if (!result || r.seconds < result.seconds) result = r;
    }
    return result;
};
const chunked = await best(65536, game);
const bytewise = await best(1, game);
const perRead = (bytewise.seconds - chunked.seconds) / (bytewise.reads - chunked.reads);
console.log(`${game.length} bytes typed, ${chunked.written} written`);
console.log(`reads of up to 64 KiB: ${chunked.reads} reads, ${(chunked.seconds * 1e3).toFixed(1)} ms`);
console.log(`reads of 1 byte:       ${bytewise.reads} reads, ${(bytewise.seconds * 1e3).toFixed(1)} ms`);
console.log(`cost per read: ${(perRead * 1e6).toFixed(2)} µs`);

const paste = gameOf(pasted);
const fromMemory = await best(65536, paste, false, true);
const atTheLine = await best(65536, paste, true);
console.log(`a pasted game of ${pasted} turns, ${paste.length} bytes:`);
console.log(`  from memory at terminals, reads of up to 64 KiB: ${(fromMemory.seconds * 1e3).toFixed(1)} ms`);
console.log(`  pasted at the page's line:                       ${(atTheLine.seconds * 1e3).toFixed(1)} ms, ${atTheLine.reads} reads`);
console.log(`  ratio                                            ${(atTheLine.seconds / fromMemory.seconds).toFixed(2)}`);
