// What a read costs the WebAssembly program: one long game from memory,
// given to the program once a byte per read (each read a promise that the
// program waits for through Asyncify) and once in reads of up to 64 KiB;
// the difference per read is the cost of waiting for a key.
//   node bench/web_read_cost.mjs build-wasm32-emscripten/even-odd-quiz.js [TURNS]
import { createRequire } from 'node:module';
import path from 'node:path';

const program = path.resolve(process.argv[2]);
const turns = Number(process.argv[3] ?? 20000);
const EvenOddQuiz = createRequire(import.meta.url)(program);
const game = Buffer.from('12345.678\neven\ny\n'.repeat(turns - 1) + '7\nodd\nn\n');

async function play(largest) {
    let at = 0, reads = 0, written = 0;
    const quiz = await EvenOddQuiz({
        quizRead: async (max) => {
            ++reads;
            const bytes = game.subarray(at, at + Math.min(max, largest));
            at += bytes.length;
            return bytes;
        },
        quizWrite: (fd, bytes) => { written += bytes.length; },
        quizInputIsTerminal: false,
        quizOutputIsTerminal: false,
        quizErrorIsTerminal: false,
    });
    const start = process.hrtime.bigint();
    const status = await quiz.ccall('main', 'number', [], [], { async: true });
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    if (status !== 0) throw new Error(`status ${status}`);
    return { reads, seconds, written };
}

const best = async (largest) => {
    let result;
    for (let i = 0; i < 5; i++) {
        const r = await play(largest);
        if (!result || r.seconds < result.seconds) result = r;
    }
    return result;
};
const chunked = await best(65536);
const bytewise = await best(1);
const perRead = (bytewise.seconds - chunked.seconds) / (bytewise.reads - chunked.reads);
console.log(`${game.length} bytes typed, ${chunked.written} written`);
console.log(`reads of up to 64 KiB: ${chunked.reads} reads, ${(chunked.seconds * 1e3).toFixed(1)} ms`);
console.log(`reads of 1 byte:       ${bytewise.reads} reads, ${(bytewise.seconds * 1e3).toFixed(1)} ms`);
console.log(`cost per read: ${(perRead * 1e6).toFixed(2)} µs`);
