// The page in a real browser, against the native program at a terminal.
//
//   QUIZ_NATIVE_PROGRAM=PROGRAM node browser_test.mjs SITE NPM_FOLDER OUT_FOLDER [--one-game]
//
// Headless Chromium (QUIZ_CHROMIUM, else /usr/bin/chromium), driven by
// puppeteer-core, opens SITE/index.html from file:// and plays each game of
// `games` with keys (a pasted game through a paste event). The same keys go
// to the native PROGRAM at a pseudo-terminal (native_tty.py), or the game's
// nativeSteps where a Linux terminal's line needs other keys for the same
// answers; @xterm/headless turns the bytes of its terminal into a screen
// with the page's own emulator and Unicode widths (native_screen.mjs). For
// each game:
// - the page's terminal shows what the native program's terminal shows,
//   cell for cell, followed by the page's line with the exit status;
// - the page's program wrote to standard output and standard error the
//   bytes the native one wrote to each, with all its streams at terminals;
// - the exit status is the same;
// - every pictograph of the page's screen takes two cells.
// Then a game's `next` keys, the page's own, are typed after its end: they
// must leave a new game at its first prompt, with nothing typed into it, and
// no game ended by them with a report on standard error.
// OUT_FOLDER/web-screenshot.png shows the first game. With --one-game, only
// the first game is played (make release-test, on the shipped zip).
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchChromium } from './chromium.mjs';
import { nativeScreen, narrowPictographs, playNative, screenLines, show } from './native_screen.mjs';

const [site, npmFolder, outFolder] = process.argv.slice(2, 5).map((p) => p && resolve(p));
const oneGame = process.argv.includes('--one-game');
const native = process.env.QUIZ_NATIVE_PROGRAM;
if (!outFolder || !native) {
    console.error('usage: QUIZ_NATIVE_PROGRAM=PROGRAM node browser_test.mjs SITE NPM_FOLDER OUT_FOLDER [--one-game]');
    process.exit(2);
}

// Keys as a terminal sends them: Enter CR, Backspace DEL, Ctrl-D EOT,
// Ctrl-C ETX, Ctrl-U NAK, Ctrl-W ETB, Ctrl-\ FS, Ctrl-S DC3 (output held)
// and Ctrl-Q DC1 (output released). Each step is typed once the program
// waits for keys.
const ENTER = '\r', BACKSPACE = '\x7f', CTRL_D = '\x04', CTRL_C = '\x03', CTRL_U = '\x15', CTRL_W = '\x17';
const CTRL_BACKSLASH = '\x1c', CTRL_S = '\x13', CTRL_Q = '\x11';
const games = [
    { name: 'a game in Arabic-Indic digits, with a Backspace and an upper-case guess',
      steps: ['٤٢٣' + BACKSPACE + ENTER, 'EVEN' + ENTER, 'n' + ENTER],
      // Enter pressed twice at once, then once more at the new prompt (a
      // key repeat): one game, with no empty answer.
      next: [ENTER + ENTER, ENTER] },
    { name: 'an emoji as the number', steps: ['🙂' + ENTER] },
    { name: 'Ctrl-D on an empty line', steps: [CTRL_D] },
    { name: 'Ctrl-D twice after typed text', steps: ['12' + CTRL_D, CTRL_D] },
    { name: 'Ctrl-C', steps: ['5' + ENTER, 'ev', CTRL_C] },
    { name: 'Ctrl-C at the start of the guess', steps: ['12' + ENTER, CTRL_C] },
    { name: 'Ctrl-\\ after Ctrl-U, at the guess', steps: ['5' + ENTER, 'ev' + CTRL_U, CTRL_BACKSLASH] },
    { name: 'Ctrl-\\ after Ctrl-U, at the number', steps: ['12' + CTRL_U + CTRL_BACKSLASH] },
    // What follows the Ctrl-C in its paste belongs to no game: the Enter in
    // it starts one, and "odd" is not its answer.
    { name: 'a paste that a Ctrl-C ends', steps: [{ paste: '4\neven\ny\n7\x03' }],
      next: [ENTER, { paste: '4\n\x03odd\n' }] },
    // Held output comes out as Linux gives it: the held echoes, then what the
    // program wrote; at the end before the page's status line, after which
    // Ctrl-Q is taken and shows nothing.
    { name: 'Ctrl-S over two answers, Ctrl-Q, then Ctrl-S over the last answer',
      steps: [CTRL_S, '12' + ENTER, 'even' + ENTER, CTRL_Q, CTRL_S, 'n' + ENTER, CTRL_Q] },
    { name: 'Ctrl-S, then Ctrl-D', steps: ['7', CTRL_S, CTRL_D, CTRL_D, CTRL_Q], next: [ENTER] },
    { name: 'Ctrl-S, then an unreadable number', steps: [CTRL_S, 'x' + ENTER, CTRL_Q] },
    { name: 'a pasted three-turn game', steps: [{ paste: '4\neven\ny\n7.5\nodd\ny\n1e3\nODD\nn\n' }] },
    { name: 'an unreadable answer longer than the report shows, wider than the terminal',
      steps: ['1234567890' + '٣'.repeat(30) + '🙂'.repeat(30) + 'x' + ENTER] },
    // The page's line has no length limit; a Linux terminal's line holds
    // 4,095 bytes, so the native program is given the answer in two.
    { name: 'an answer of 5,000 bytes in one line', steps: [{ paste: 'x'.repeat(5000) + '\n' }],
      nativeSteps: ['x'.repeat(4000) + CTRL_D, 'x'.repeat(1000) + ENTER] },
    { name: 'Ctrl-W and Ctrl-U',
      steps: ['12 ab' + CTRL_W + CTRL_W, CTRL_U + '٣٤ 🙂x' + CTRL_W + BACKSPACE + ENTER, 'even' + ENTER, 'n' + ENTER] },
    { name: 'a tab, Ctrl-V Ctrl-A, Ctrl-R and Backspace over them, pasted',
      steps: [{ paste: 'a\tb\x7f\x7f\x7fx\x16\x01\x12\x7f\x7f٣\t\x7f7\nodd\nn\n' }] },
    { name: 'Backspace over a wide and a combining character',
      steps: ['7🙂' + BACKSPACE, 'e\u0301' + BACKSPACE + BACKSPACE + ENTER, 'odd' + ENTER, 'n' + ENTER] },
];
// The page's hooks are wrapped as the page makes the program, so that the
// test sees the bytes of each stream.
function recordStreams() {
    window.quizStreams = { 1: [], 2: [] };
    let factory;
    Object.defineProperty(window, 'EvenOddQuiz', {
        configurable: true,
        set: (f) => (factory = f),
        get: () => factory && ((hooks) => factory({
            ...hooks,
            quizWrite(fd, bytes) {
                for (const b of bytes) window.quizStreams[fd].push(b);
                return hooks.quizWrite(fd, bytes);
            },
        })),
    });
}

async function settled(page) {
    await page.waitForFunction(() => ['waiting', 'ended'].includes(document.body.dataset.quiz), { timeout: 20000 });
    await page.evaluate(() => new Promise((done) => window.quizTerminal.write('', done)));
}

async function typeStep(page, step) {
    if (typeof step !== 'string') {
        await page.evaluate((text) => {
            const data = new DataTransfer();
            data.setData('text/plain', text);
            window.quizTerminal.textarea.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
        }, step.paste);
        return;
    }
    const control = { [ENTER]: 'Enter', [BACKSPACE]: 'Backspace', [CTRL_D]: 'KeyD', [CTRL_C]: 'KeyC', [CTRL_U]: 'KeyU',
        [CTRL_W]: 'KeyW', [CTRL_BACKSLASH]: 'Backslash', [CTRL_S]: 'KeyS', [CTRL_Q]: 'KeyQ' };
    for (const run of step.match(/[\r\x7f\x00-\x1f]|[^\r\x7f\x00-\x1f]+/gu)) {
        const key = control[run];
        if (key === undefined) {
            await page.keyboard.type(run);
        } else if (key !== 'Enter' && key !== 'Backspace') {
            await page.keyboard.down('Control');
            await page.keyboard.press(key);
            await page.keyboard.up('Control');
        } else {
            await page.keyboard.press(key);
        }
    }
}



const chromium = await launchChromium(npmFolder);
const { browser } = chromium;
let failures = 0;
try {
    const url = pathToFileURL(join(site, 'index.html')).href;
    for (const [index, game] of (oneGame ? games.slice(0, 1) : games).entries()) {
        const problems = [];
        const page = await browser.newPage();
        try {
            page.on('pageerror', (e) => problems.push(e.message));
            await page.evaluateOnNewDocument(recordStreams);
            await page.goto(url);
            await settled(page);
            const screen = `(${screenLines})(window.quizTerminal.buffer.active, window.quizTerminal.cols)`;
            const firstPrompt = await page.evaluate(screen);
            for (const step of game.steps) {
                await typeStep(page, step);
                await settled(page);
            }
            const seen = await page.evaluate(() => ({
                state: document.body.dataset.quiz,
                focused: document.activeElement === window.quizTerminal.textarea,
                screenReader: window.quizTerminal.options.screenReaderMode,
                cols: window.quizTerminal.cols,
                stdout: window.quizStreams[1],
                stderr: window.quizStreams[2],
            }));
            const pageLines = await page.evaluate(`(${screenLines})(window.quizTerminal.buffer.active, ${seen.cols})`);
            const status = /^exit status (\d+)\. Press Enter to play again\.\s*$/.exec(pageLines[pageLines.length - 1] ?? '');
            if (seen.state !== 'ended' || !status) problems.push(`the run did not end with its status shown (${seen.state})`);
            if (!seen.focused) problems.push('the terminal does not have the keyboard focus');
            if (!seen.screenReader) problems.push('screen-reader mode is off');
            const nativeRun = playNative(native, game.nativeSteps ?? game.steps);
            const nativeLines = await nativeScreen(nativeRun.screen, site, npmFolder);
            if (JSON.stringify(pageLines.slice(0, -1)) !== JSON.stringify(nativeLines))
                problems.push(`the page shows:\n${show(pageLines.slice(0, -1))}\n  the native program's terminal:\n${show(nativeLines)}`);
            const same = (a, b) => Buffer.compare(Buffer.from(a), b) === 0;
            if (!same(seen.stdout, nativeRun.stdout))
                problems.push(`standard output: page ${JSON.stringify(Buffer.from(seen.stdout).toString())}, native ${JSON.stringify(nativeRun.stdout.toString())}`);
            if (!same(seen.stderr, nativeRun.stderr))
                problems.push(`standard error: page ${JSON.stringify(Buffer.from(seen.stderr).toString())}, native ${JSON.stringify(nativeRun.stderr.toString())}`);
            if (!status || Number(status[1]) !== nativeRun.screen_status || nativeRun.screen_status !== nativeRun.streams_status)
                problems.push(`exit status: page ${status && status[1]}, native ${nativeRun.screen_status} and ${nativeRun.streams_status}`);
            const pictographs = await page.evaluate(narrowPictographs);
            if (pictographs.seen === 0 || pictographs.wrong.length > 0)
                problems.push(`pictographs not two cells wide: ${pictographs.wrong.join(', ') || 'none seen'}`);
            if (index === 0) await page.screenshot({ path: join(outFolder, 'web-screenshot.png') });
            if (game.next) {
                const reports = await page.evaluate(() => window.quizStreams[2].length);
                for (const step of game.next) {
                    await typeStep(page, step);
                    await settled(page);
                }
                const again = await page.evaluate(`[document.body.dataset.quiz, ${screen}, window.quizStreams[2].length]`);
                if (again[0] !== 'waiting' || JSON.stringify(again[1]) !== JSON.stringify(firstPrompt) ||
                    again[2] !== reports)
                    problems.push(`after the end, ${JSON.stringify(game.next)} leaves no new game at its first prompt (${again[0]}, ${again[2] - reports} bytes of reports):\n${show(again[1])}`);
            }
        } catch (e) {
            problems.push(String(e.stack || e));
        }
        console.log(`${problems.length ? 'FAILED' : 'ok'}: ${game.name}`);
        for (const problem of problems) console.log('  ' + problem);
        failures += problems.length > 0;
        await page.close();
    }
} finally {
    await chromium.close();
}
if (!oneGame) console.log(`screenshot: ${join(outFolder, 'web-screenshot.png')}`);
process.exit(failures ? 1 : 0);
