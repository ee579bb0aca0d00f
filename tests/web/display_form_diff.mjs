// The WebAssembly program against the native one, number by number: both
// play the same long game through pipes, and their standard output, which
// holds the display form of every number, must be the same bytes, and so
// must their standard error and exit status. The numbers:
// - a million doubles of random bits (every sign, binade, NaN and infinity);
// - every power of two, and the doubles on either side of each, where the
//   interval that rounds to a double is narrower below than above;
// - numbers as people type them, with a few decimals, and whole numbers up
//   to and past 2^53, where the display form takes its shortcuts;
// - the edges of the fixed notation (1e-4, 1e16) and the extremes;
// - decimals exactly halfway between two neighbouring doubles, and a hair
//   above and below, which the reader rounds to even.
// Each is typed as text that reads as exactly that double (or, for the
// halfway ones, as the exact decimal), answered "even", and played again.
//   node display_form_diff.mjs NATIVE_PROGRAM RUNNER WEB_PROGRAM [COUNT]
import { spawn } from 'node:child_process';

const [native, runner, web, countArg] = process.argv.slice(2);
if (!web) {
    console.error('usage: node display_form_diff.mjs NATIVE_PROGRAM RUNNER WEB_PROGRAM [RANDOM_COUNT]');
    process.exit(2);
}
const randomCount = countArg ? Number(countArg) : 1_000_000;

const view = new DataView(new ArrayBuffer(8));
const fromBits = (bits) => (view.setBigUint64(0, bits), view.getFloat64(0));
const toBits = (x) => (view.setFloat64(0, x), view.getBigUint64(0));
const nextUp = (x) => (x >= 0 ? fromBits(toBits(x) + 1n) : fromBits(toBits(x) - 1n));
const nextDown = (x) => -nextUp(-x);

// xorshift64*, seeded: the same numbers on every run.
let state = 0x9e3779b97f4a7c15n;
function random64() {
    state ^= state >> 12n;
    state ^= (state << 25n) & 0xffffffffffffffffn;
    state ^= state >> 27n;
    return (state * 0x2545f4914f6cdd1dn) & 0xffffffffffffffffn;
}

// Text that reads as exactly x: JavaScript's shortest round-trip form.
function typed(x) {
    if (Number.isNaN(x)) return 'nan';
    if (!Number.isFinite(x)) return x < 0 ? '-inf' : 'inf';
    if (x === 0) return Object.is(x, -0) ? '-0' : '0';
    return String(x).replace('e+', 'e');
}

// The exact decimal of (2m + 1) * 2^(e - 1), the point halfway between the
// double m * 2^e and the next one up, and a decimal a hair below it.
function halfway(x) {
    const bits = toBits(x);
    const biased = Number(bits >> 52n);
    let m = bits & 0xfffffffffffffn;
    const e = biased === 0 ? -1074 : biased - 1075;
    if (biased !== 0) m |= 1n << 52n;
    const mid = 2n * m + 1n;
    const power = e - 1;
    if (power >= 0) {
        const whole = mid << BigInt(power);
        return { at: whole.toString(), below: `${whole - 1n}.9999` };
    }
    // mid / 2^k = mid * 5^k / 10^k, whose last digit is a 5
    const k = -power;
    const digits = (mid * 5n ** BigInt(k)).toString().padStart(k + 1, '0');
    const at = digits.slice(0, digits.length - k) + '.' + digits.slice(digits.length - k);
    return { at, below: at.slice(0, -1) + '49999' };
}

const numbers = [];
for (let i = 0; i < randomCount; i++) numbers.push(typed(fromBits(random64())));
for (let k = -1074; k <= 1023; k++) {
    const p = 2 ** k;
    numbers.push(typed(p), typed(nextDown(p)), typed(nextUp(p)));
}
for (let i = 0; i < 100_000; i++) {
    const decimals = 1 + Number(random64() % 8n);
    const whole = random64() % 8n === 0n ? 0n : random64() >> (random64() % 64n);
    const fraction = (random64() % 10n ** BigInt(decimals)).toString().padStart(decimals, '0');
    numbers.push(`${whole}.${fraction}`);
}
for (let n = 2n ** 53n - 1000n; n <= 2n ** 53n + 1000n; n++) numbers.push(n.toString());
for (const edge of [1e-4, 1e15, 1e16, 1e17, 1e21, 1e22, 2 ** 53, 5e-324, 2.2250738585072014e-308, Number.MAX_VALUE, 0.1, 0.3]) {
    let below = edge, above = edge;
    for (let i = 0; i < 50; i++) {
        numbers.push(typed(below), typed(above));
        below = nextDown(below);
        above = nextUp(above);
    }
}
for (let i = 0; i < 3_000; i++) {
    // Random doubles, and doubles just above powers of two (where the step
    // below is half the step above), up to the largest that has a next one.
    let x = i % 3 === 0 ? 2 ** (Number(random64() % 2046n) - 1022) : fromBits(random64() & 0x7fefffffffffffffn);
    if (nextUp(x) === Infinity) continue;
    const mid = halfway(x);
    numbers.push(mid.at, mid.below, `${mid.at}${mid.at.includes('.') ? '' : '.'}0000000000000000000001`);
    numbers.push(`-${mid.at}`);
}

const turns = numbers.map((n) => `${n}\neven\ny\n`);
turns[turns.length - 1] = turns[turns.length - 1].replace(/y\n$/, 'n\n');
const input = Buffer.from(turns.join(''));

function run(command, args) {
    return new Promise((resolve, reject) => {
        const child = spawn(command, args, { stdio: ['pipe', 'pipe', 'pipe'] });
        const out = [], err = [];
        child.stdout.on('data', (chunk) => out.push(chunk));
        child.stderr.on('data', (chunk) => err.push(chunk));
        child.on('error', reject);
        child.on('close', (code, signal) => resolve({ out: Buffer.concat(out), err: Buffer.concat(err), code, signal }));
        child.stdin.on('error', () => {});
        child.stdin.end(input);
    });
}

const started = Date.now();
const [a, b] = await Promise.all([run(native, []), run(process.execPath, [runner, web])]);
console.log(`${numbers.length} numbers, ${input.length} bytes typed, ${a.out.length} bytes of dialogue, ${(Date.now() - started) / 1000} s`);
let failed = false;
if (a.code !== b.code || a.signal !== b.signal) {
    console.error(`exit: native ${a.code ?? a.signal}, web ${b.code ?? b.signal}`);
    failed = true;
}
if (!a.err.equals(b.err)) {
    console.error(`standard error differs:\nnative: ${a.err}\nweb:    ${b.err}`);
    failed = true;
}
if (!a.out.equals(b.out)) {
    let at = 0;
    while (at < a.out.length && at < b.out.length && a.out[at] === b.out[at]) at++;
    const from = Math.max(0, a.out.lastIndexOf('\n', at) - 200);
    console.error(`standard output differs at byte ${at}:\nnative: ${a.out.subarray(from, at + 100)}\nweb:    ${b.out.subarray(from, at + 100)}`);
    failed = true;
}
if (a.code !== 0) {
    console.error(`the native program did not play the whole game: ${a.err}`);
    failed = true;
}
process.exit(failed ? 1 : 0);
