// The page typed as a phone's soft keyboard types it, in headless Chromium
// with a phone's emulation (390 by 844 CSS px, touch, mobile, device scale
// 3), against the native program at a pseudo-terminal.
//
//   QUIZ_NATIVE_PROGRAM=PROGRAM node soft_keyboard_test.mjs SITE NPM_FOLDER
//
// Keys come through the DevTools protocol as Chrome on Android gets them
// from a soft keyboard: keyCode 229 keydowns, each with its text inserted,
// sent back to back without waiting for the page; an input method's
// compositions, one ended with a word and one cancelled; Backspace as a
// deleteContentBackward; Enter as the Enter key and as a line break. Text
// from an emoji picker comes with no key at all. For each game, the page's
// screen must be what the native program's terminal shows for the bytes a
// terminal sends for the same keys (native_screen.mjs), each key once; the
// exit status the same; every pictograph two cells wide; the terminal's
// textarea empty, with capitals and corrections off and an Enter key hint;
// and no error in the page. The terminal's Unicode version must be the
// program's own (src/unicode_data.inc).
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchChromium } from './chromium.mjs';
import { nativeScreen, narrowPictographs, playNative, screenLines, show } from './native_screen.mjs';

const [site, npmFolder] = process.argv.slice(2, 4).map((p) => p && resolve(p));
const native = process.env.QUIZ_NATIVE_PROGRAM;
if (!npmFolder || !native) {
    console.error('usage: QUIZ_NATIVE_PROGRAM=PROGRAM node soft_keyboard_test.mjs SITE NPM_FOLDER');
    process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const programUnicode = /Unicode Character Database (\d+\.\d+\.\d+)/.exec(
    readFileSync(join(here, '..', '..', 'src', 'unicode_data.inc'), 'utf8'))[1];

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const ANDROID = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/130.0.0.0 Mobile Safari/537.36';

// What a soft keyboard does, as protocol commands, and the bytes a
// terminal sends for it.
const KEY_229 = { key: 'Unidentified', code: '', windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229 };
const soft = {
    // Keys whose text the keyboard inserts, each a keyCode 229 key.
    keys: (text) => ({ bytes: text, commands: [...text].flatMap((c) => [
        ['Input.dispatchKeyEvent', { type: 'rawKeyDown', ...KEY_229 }],
        ['Input.insertText', { text: c }],
        ['Input.dispatchKeyEvent', { type: 'keyUp', ...KEY_229 }]]) }),
    // Text with no key: an emoji picker's.
    picked: (text) => ({ bytes: text, commands: [['Input.insertText', { text }]] }),
    // An input method's word, composed a letter at a time, then ended.
    composed: (word) => ({ bytes: word, commands: [
        ...[...word].flatMap((_, i) => [
            ['Input.dispatchKeyEvent', { type: 'rawKeyDown', ...KEY_229 }],
            ['Input.imeSetComposition', { text: word.slice(0, i + 1), selectionStart: i + 1, selectionEnd: i + 1 }],
            ['Input.dispatchKeyEvent', { type: 'keyUp', ...KEY_229 }]]),
        ['Input.insertText', { text: word }]] }),
    // A composition the player cancels: nothing.
    cancelled: (text) => ({ bytes: '', commands: [
        ['Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length }],
        ['Input.imeSetComposition', { text: '', selectionStart: 0, selectionEnd: 0 }]] }),
    // Backspace as a keyCode 229 key and a deleteContentBackward. Chromium
    // makes that only where there is something to delete, so the page makes
    // it as the key comes (deleteOnKey), in the order of the input events.
    backspace: () => ({ bytes: '\x7f', commands: [
        ['Input.dispatchKeyEvent', { type: 'rawKeyDown', ...KEY_229, code: 'Backspace' }],
        ['Input.dispatchKeyEvent', { type: 'keyUp', ...KEY_229, code: 'Backspace' }]] }),
    // The keyboard's Enter key, as the Enter key.
    enterKey: () => ({ bytes: '\r', commands: [
        ['Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 }],
        ['Input.dispatchKeyEvent', { type: 'char', key: 'Enter', text: '\r', windowsVirtualKeyCode: 13 }],
        ['Input.dispatchKeyEvent', { type: 'keyUp', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 }]] }),
    // Enter as a line break the keyboard inserts.
    lineBreak: () => ({ bytes: '\r', commands: [
        ['Input.dispatchKeyEvent', { type: 'rawKeyDown', ...KEY_229 }],
        ['Input.insertText', { text: '\n' }],
        ['Input.dispatchKeyEvent', { type: 'keyUp', ...KEY_229 }]] }),
};

// Each step: what is done at once, back to back, once the program waits.
const games = [
    { name: 'a game of keyCode 229 keys back to back, a Backspace, a composed word, a cancelled composition and both Enters',
      steps: [[soft.keys('1234'), soft.backspace(), soft.enterKey()],
          [soft.cancelled('x'), soft.composed('odd'), soft.lineBreak()],
          [soft.keys('y'), soft.enterKey()],
          [soft.keys('2.5e1'), soft.keys('0'), soft.backspace(), soft.backspace(), soft.keys('2'), soft.lineBreak()],
          [soft.composed('even'), soft.keys(' '), soft.enterKey()],
          [soft.keys('n'), soft.lineBreak()]],
      compositions: ['', 'odd', 'even'] },
    { name: 'a picked Unicode 14 pictograph as the number', steps: [[soft.picked('🫠'), soft.enterKey()]] },
    { name: 'picked and typed pictographs, wider than the terminal',
      steps: [[soft.keys('7'), soft.picked('🫠🙂'.repeat(25)), soft.keys('x'), soft.lineBreak()]] },
];

async function settled(page) {
    await page.waitForFunction(() => ['waiting', 'ended'].includes(document.body.dataset.quiz), { timeout: 20000 });
    await page.evaluate(() => new Promise((done) => window.quizTerminal.write('', done)));
}

// A step's commands, each sent without waiting for the one before.
async function play(cdp, actions) {
    await Promise.all(actions.flatMap((a) => a.commands).map(([method, params]) => cdp.send(method, params)));
}

// In the page, before its scripts: a keyCode 229 keydown whose code is
// Backspace is followed by a deleteContentBackward, as an Android
// keyboard's Backspace is; and the compositions that end are counted, with
// the text they end with.
function deleteOnKey() {
    window.quizCompositions = [];
    window.addEventListener('compositionend', (e) => window.quizCompositions.push(e.data), true);
    window.addEventListener('keydown', (e) => {
        if (e.keyCode !== 229 || e.code !== 'Backspace') return;
        e.target.dispatchEvent(new InputEvent('beforeinput', { inputType: 'deleteContentBackward', bubbles: true, cancelable: true }));
    }, true);
}



const chromium = await launchChromium(npmFolder);
let failures = 0;
try {
    const url = pathToFileURL(join(site, 'index.html')).href;
    for (const game of games) {
        const problems = [];
        const page = await chromium.browser.newPage();
        try {
            page.on('pageerror', (e) => problems.push('page error: ' + e.message));
            await page.emulate({ viewport: PHONE, userAgent: ANDROID });
            const cdp = await page.createCDPSession();
            await page.evaluateOnNewDocument(deleteOnKey);
            await page.goto(url);
            await settled(page);
            for (const step of game.steps) {
                await play(cdp, step);
                await settled(page);
            }
            const seen = await page.evaluate(() => {
                const t = window.quizTerminal.textarea;
                return {
                    state: document.body.dataset.quiz,
                    cols: window.quizTerminal.cols,
                    unicode: window.quizTerminal.unicode.activeVersion,
                    textarea: t.value,
                    attributes: ['autocapitalize', 'autocorrect', 'enterkeyhint'].map((a) => `${a}=${t.getAttribute(a)}`).join(' '),
                    mobile: matchMedia('(pointer: coarse)').matches && navigator.maxTouchPoints > 0,
                    compositions: window.quizCompositions,
                };
            });
            if (!seen.mobile) problems.push('the page is not emulated as a touch screen');
            if (JSON.stringify(seen.compositions) !== JSON.stringify(game.compositions ?? []))
                problems.push(`compositions ended with ${JSON.stringify(seen.compositions)}`);
            if (seen.unicode !== programUnicode) problems.push(`the terminal's Unicode is ${seen.unicode}, the program's ${programUnicode}`);
            if (seen.textarea !== '') problems.push(`the textarea holds ${JSON.stringify(seen.textarea)}`);
            if (seen.attributes !== 'autocapitalize=off autocorrect=off enterkeyhint=enter') problems.push(`the textarea has ${seen.attributes}`);
            const pageLines = await page.evaluate(`(${screenLines})(window.quizTerminal.buffer.active, ${seen.cols})`);
            const status = /^exit status (\d+)\. Press Enter to play again\.\s*$/.exec(pageLines[pageLines.length - 1] ?? '');
            if (seen.state !== 'ended' || !status) problems.push(`the run did not end with its status shown (${seen.state})`);
            const steps = game.steps.map((step) => step.map((a) => a.bytes).join(''));
            const nativeRun = playNative(native, steps);
            const nativeLines = await nativeScreen(nativeRun.screen, site, npmFolder, seen.cols);
            if (JSON.stringify(pageLines.slice(0, -1)) !== JSON.stringify(nativeLines))
                problems.push(`the page shows:\n${show(pageLines.slice(0, -1))}\n  the native program's terminal, for ${JSON.stringify(steps)}:\n${show(nativeLines)}`);
            if (!status || Number(status[1]) !== nativeRun.screen_status)
                problems.push(`exit status: page ${status && status[1]}, native ${nativeRun.screen_status}`);
            const pictographs = await page.evaluate(narrowPictographs);
            if (pictographs.wrong.length > 0) problems.push(`pictographs not two cells wide: ${pictographs.wrong.join(', ')}`);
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
process.exit(failures ? 1 : 0);
