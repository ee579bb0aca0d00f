// Runs the WebAssembly build of the quiz, even-odd-quiz.js, under Node.js
// as a program of its own: its standard input, output and error are this
// process's, and its exit status is this process's.
//   node web/run-node.mjs build-wasm32-emscripten/even-odd-quiz.js
// The hooks are those of src/platform_web.cpp. Input is read as the
// program asks for it, at most as many bytes as it asks for, without
// reading ahead, so that a terminal hands over each line as it is typed.
// Output is written synchronously, each write whole before the hook
// returns, so that nothing is lost or reordered when the program ends.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import tty from 'node:tty';
import util from 'node:util';

const program = process.argv[2];
if (!program) {
    fs.writeSync(2, 'usage: node run-node.mjs even-odd-quiz.js\n');
    process.exit(2);
}

// The reason for a failed system call, as the C library words it (glibc's
// strerror): libuv's message, which is mostly the same with a lower-case
// first letter, but for the few that libuv words otherwise.
const ownWords = { EIO: 'Input/output error', EISDIR: 'Is a directory' };
function reason(error) {
    if (ownWords[error.code]) return new Error(ownWords[error.code]);
    const known = typeof error.errno === 'number' ? util.getSystemErrorMap().get(error.errno) : undefined;
    const words = known ? known[1] : error.message;
    return new Error(words.charAt(0).toUpperCase() + words.slice(1));
}

// Waits a millisecond, for a descriptor left in non-blocking mode by
// whoever shares it.
const pause = new Int32Array(new SharedArrayBuffer(4));
function waitBriefly() {
    Atomics.wait(pause, 0, 0, 1);
}

function quizRead(max) {
    return new Promise((resolve, reject) => {
        const bytes = new Uint8Array(max);
        const attempt = () =>
            fs.read(0, bytes, 0, max, null, (error, count) => {
                if (!error) resolve(bytes.subarray(0, count));
                else if (error.code === 'EAGAIN') setTimeout(attempt, 1);
                else if (error.code === 'EINTR') attempt();
                else reject(reason(error));
            });
        attempt();
    });
}

function quizWrite(fd, bytes) {
    let done = 0;
    while (done < bytes.length) {
        try {
            done += fs.writeSync(fd, bytes, done, bytes.length - done);
        } catch (error) {
            if (error.code === 'EAGAIN') waitBriefly();
            else if (error.code !== 'EINTR') throw reason(error);
        }
    }
}

const EvenOddQuiz = createRequire(import.meta.url)(path.resolve(program));
// Whatever the runtime itself has to say (an abort) goes to standard
// error, as a native program's would.
const say = (text) => quizWrite(2, new TextEncoder().encode(text + '\n'));
let status;
try {
    const quiz = await EvenOddQuiz({
        quizRead,
        quizWrite,
        quizInputIsTerminal: tty.isatty(0),
        quizOutputIsTerminal: tty.isatty(1),
        quizErrorIsTerminal: tty.isatty(2),
        print: say,
        printErr: say,
    });
    status = await quiz.ccall('main', 'number', [], [], { async: true });
} catch (error) {
    say(`even-odd-quiz: ${error && error.message ? error.message : error}`);
    status = 70;
}
process.exit(status);
