// The web page's figures: the weight of the site, raw and gzip (level 9),
// file by file; the time from navigation to the quiz's first prompt, the
// median of LOADS loads of SITE/index.html from file:// in headless
// Chromium, beside the time a page that loads only the terminal takes to
// show a prompt (bench/web/bare-terminal.html, with the site's terminal
// files), loaded in turn with it, and their ratio. Then a game of PASTED
// turns pasted at once into the page, from the paste to the end on the
// screen, beside the time the page's terminal takes to show the same bytes
// alone (written to it at once after the game), and their ratio. Then the
// first paint and the first prompt over Chromium's Slow 3G emulation, from a
// server on 127.0.0.1 that sends the files with gzip, with no cache (the
// median of 3 loads); and the terminal's columns and text size on phones
// 320, 360 and 390 CSS px wide.
//   node bench/web_page.mjs SITE NPM_FOLDER [LOADS [PASTED]]
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { launchChromium } from '../web/test/chromium.mjs';
import { serve } from '../web/test/serve.mjs';

const site = resolve(process.argv[2]);
const npmFolder = resolve(process.argv[3]);
const loads = Number(process.argv[4] ?? 20);
const pasted = Number(process.argv[5] ?? 100000);
const here = dirname(fileURLToPath(import.meta.url));

const kb = (n) => (n / 1000).toFixed(1).padStart(7) + ' kB';
let raw = 0, packed = 0;
console.log('the site, file by file:        raw       gzip');
for (const file of readdirSync(site).sort()) {
    const bytes = readFileSync(join(site, file));
    const gz = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    packed += gz;
    console.log(`  ${file.padEnd(24)} ${kb(bytes.length)} ${kb(gz)}`);
}
console.log(`  ${'the whole site'.padEnd(24)} ${kb(raw)} ${kb(packed)}`);

const bare = mkdtempSync(join(tmpdir(), 'quiz-bare-'));
for (const file of ['xterm.js', 'xterm.css', 'unicode_widths.js', 'addon-fit.js']) copyFileSync(join(site, file), join(bare, file));
copyFileSync(join(here, 'web', 'bare-terminal.html'), join(bare, 'index.html'));
const chromium = await launchChromium(npmFolder);
const { browser } = chromium;
// Milliseconds from navigation start to the mark, in a fresh page.
async function load(folder, mark) {
    const page = await browser.newPage();
    await page.goto(pathToFileURL(join(folder, 'index.html')).href);
    await page.waitForFunction((m) => performance.getEntriesByName(m).length > 0, { timeout: 30000 }, mark);
    const ms = await page.evaluate((m) => performance.getEntriesByName(m)[0].startTime, mark);
    await page.close();
    return ms;
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
// Milliseconds from the paste of a game of `turns` turns to its end on the
// screen, and for the terminal to show the same bytes again, alone.
async function paste(turns) {
    const page = await browser.newPage();
    await page.goto(pathToFileURL(join(site, 'index.html')).href);
    await page.waitForFunction(() => document.body.dataset.quiz === 'waiting', { timeout: 30000 });
    const result = await page.evaluate(async (turns) => {
        const term = window.quizTerminal;
        const shown = [];
        const write = term.write.bind(term);
        term.write = (data, done) => (shown.push(data), write(data, done));
        const written = () => new Promise((done) => write('', done));
        const data = new DataTransfer();
        data.setData('text/plain', '12345.678\neven\ny\n'.repeat(turns - 1) + '7\nodd\nn\n');
        let start = performance.now();
        term.textarea.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
        await new Promise((ended) => {
            const check = () => (document.body.dataset.quiz === 'ended' ? ended() : setTimeout(check, 5));
            check();
        });
        await written();
        const game = performance.now() - start;
        term.write = write;
        write('\x1bc');
        await written();
        start = performance.now();
        for (const data of shown) write(data);
        await written();
        return { game, terminal: performance.now() - start };
    }, turns);
    await page.close();
    return result;
}

const quiz = [], terminal = [], slowPaint = [], slowPrompt = [];
const phones = [];
let pastedGame;
try {
    await load(site, 'quiz-first-prompt');  // not counted: the first start of each kind fills caches
    await load(bare, 'terminal-ready');
    for (let i = 0; i < loads; i++) {
        quiz.push(await load(site, 'quiz-first-prompt'));
        terminal.push(await load(bare, 'terminal-ready'));
    }
    pastedGame = await paste(pasted);

    const server = await serve(site, { gzip: true });
    const { PredefinedNetworkConditions } = chromium.puppeteer;
    try {
        for (let i = 0; i < 3; i++) {
            const context = await browser.createBrowserContext();
            const page = await context.newPage();
            await page.setCacheEnabled(false);
            await page.emulateNetworkConditions(PredefinedNetworkConditions['Slow 3G']);
            await page.goto(server.url, { waitUntil: 'domcontentloaded', timeout: 120000 });
            await page.waitForFunction(() => performance.getEntriesByName('quiz-first-prompt').length > 0, { timeout: 120000 });
            const [paint, prompt] = await page.evaluate(() => [
                performance.getEntriesByName('first-contentful-paint')[0].startTime,
                performance.getEntriesByName('quiz-first-prompt')[0].startTime]);
            slowPaint.push(paint);
            slowPrompt.push(prompt);
            await context.close();
        }
    } finally {
        await server.close();
    }

    for (const width of [320, 360, 390]) {
        const context = await browser.createBrowserContext();  // without the text size chosen before
        const page = await context.newPage();
        await page.setViewport({ width, height: 800, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
        await page.goto(pathToFileURL(join(site, 'index.html')).href);
        await page.waitForFunction(() => performance.getEntriesByName('quiz-first-prompt').length > 0, { timeout: 30000 });
        const at = async () => page.evaluate(() => [window.quizTerminal.cols, window.quizTerminal.options.fontSize]);
        const first = await at();
        for (let i = 0; i < 10; i++) await page.click('#smaller');
        await page.waitForFunction((cols) => window.quizTerminal.cols !== cols || window.quizTerminal.options.fontSize === 12, {}, first[0]);
        await new Promise((done) => setTimeout(done, 200));
        phones.push([width, first, await at()]);
        await context.close();
    }
} finally {
    await chromium.close();
    rmSync(bare, { recursive: true, force: true });
}
console.log(`navigation to the first prompt, median of ${loads} loads:`);
console.log(`  the quiz's page           ${median(quiz).toFixed(1).padStart(7)} ms`);
console.log(`  the terminal alone        ${median(terminal).toFixed(1).padStart(7)} ms`);
console.log(`  ratio                     ${(median(quiz) / median(terminal)).toFixed(2).padStart(7)}`);
console.log(`a pasted game of ${pasted} turns, from the paste to its end on the screen:`);
console.log(`  the quiz's page           ${pastedGame.game.toFixed(0).padStart(7)} ms`);
console.log(`  the terminal alone        ${pastedGame.terminal.toFixed(0).padStart(7)} ms, the same bytes`);
console.log(`  ratio                     ${(pastedGame.game / pastedGame.terminal).toFixed(2).padStart(7)}`);
console.log('over Slow 3G with gzip, no cache, median of 3 loads:');
console.log(`  first paint (the loading message) ${median(slowPaint).toFixed(0).padStart(6)} ms`);
console.log(`  first prompt                      ${median(slowPrompt).toFixed(0).padStart(6)} ms`);
console.log('the terminal on phones: columns at the text size it opens with; at the smallest (A−)');
for (const [width, first, smallest] of phones)
    console.log(`  ${String(width).padStart(4)} CSS px      ${String(first[0]).padStart(3)} columns at ${first[1]} px; ${String(smallest[0]).padStart(3)} at ${smallest[1]} px`);
