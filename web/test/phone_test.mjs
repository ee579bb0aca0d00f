// The page on phones, and its accessibility, in a real browser.
//
//   QUIZ_NATIVE_PROGRAM=PROGRAM node phone_test.mjs SITE NPM_FOLDER OUT_FOLDER
//
// Headless Chromium (web/test/chromium.mjs) emulates phones (390×844 and
// 360×740 portrait, 844×390 landscape; touch, mobile, device scale 3) and
// opens SITE/index.html from file://, or over http://127.0.0.1 where the
// check needs a server. The checks:
// - a game at each phone's size shows what the native PROGRAM shows at a
//   pseudo-terminal (native_tty.py) drawn at the page's column count; after
//   every Enter the page is not scrolled sideways, and the cursor's line is
//   on the screen above the key bar; the text is 12 px at the least;
// - the key bar: keys 44 px high at least, named, a tap keeps the focus in
//   the terminal; Ctrl-D, Ctrl-C and Enter send what the keys send (the
//   screens compared with the native program's), and Enter after the end
//   starts a new game;
// - A− and A+ change the text size, never under 12 px, and the columns follow;
// - axe-core finds no violation, at a phone's size and at a desktop's;
// - the error report and the status line have a contrast of 4.5:1 at least;
// - the input is named and described; Tab types a tab and Ctrl-. switches
//   it to moving the focus; no blinking cursor with reduced motion; the
//   screen reader's live region says the dialogue once, in order;
// - a loading message until the first prompt; without WebAssembly, or with
//   the program missing, a sentence that names WebAssembly;
// - opened once over http://127.0.0.1, the page plays again after a reload
//   with the server gone.
// No check may leave a page error. OUT_FOLDER/web-phone.png shows the page
// at 390×844 after a turn.
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchChromium } from './chromium.mjs';
import { nativeScreen, playNative, screenLines, show } from './native_screen.mjs';
import { serve } from './serve.mjs';

const [site, npmFolder, outFolder] = process.argv.slice(2, 5).map((p) => p && resolve(p));
const native = process.env.QUIZ_NATIVE_PROGRAM;
if (!outFolder || !native) {
    console.error('usage: QUIZ_NATIVE_PROGRAM=PROGRAM node phone_test.mjs SITE NPM_FOLDER OUT_FOLDER');
    process.exit(2);
}
const fileUrl = pathToFileURL(join(site, 'index.html')).href;
const axeSource = readFileSync(join(npmFolder, 'node_modules', 'axe-core', 'axe.min.js'), 'utf8');

const ENTER = '\r', CTRL_C = '\x03', CTRL_D = '\x04';
const PHONES = [
    { name: 'portrait 390×844', width: 390, height: 844 },
    { name: 'portrait 360×740', width: 360, height: 740 },
    { name: 'landscape 844×390', width: 844, height: 390, isLandscape: true },
];
const phone = (p) => ({ width: p.width, height: p.height, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: !!p.isLandscape });
const DESKTOP = { width: 1280, height: 800 };

// A game of whole lines: each step ends with Enter. The long answer wraps
// at a phone's width, and the error report shows in red.
const LINE_GAME = ['12' + ENTER, 'even' + ENTER, 'y' + ENTER, '7.5' + ENTER, 'odd' + ENTER, 'y' + ENTER,
    '1234567890'.repeat(6) + 'x' + ENTER];

const checks = [];
const check = (name, body) => checks.push({ name, body });

async function settled(page) {
    await page.waitForFunction(() => ['waiting', 'ended', 'failed'].includes(document.body.dataset.quiz), { timeout: 20000 });
    await page.evaluate(() => window.quizTerminal && new Promise((done) => window.quizTerminal.write('', done)));
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

async function open(browser, viewport, url = fileUrl, before) {
    const page = await browser.newPage();
    page.problems = [];
    page.on('pageerror', (e) => page.problems.push('page error: ' + e.message));
    await page.setViewport(viewport);
    if (before) await before(page);
    await page.goto(url);
    await settled(page);
    return page;
}

// Keys of a step: text typed, Enter pressed.
async function typeStep(page, step) {
    for (const run of step.match(/\r|[^\r]+/gu)) {
        if (run === ENTER) await page.keyboard.press('Enter');
        else await page.keyboard.type(run);
    }
}

// Where the page is: its sideways scroll, the cursor's line against what
// is seen of the window above the key bar, the terminal's size and font.
function layoutSeen() {
    const term = window.quizTerminal;
    const buffer = term.buffer.active;
    const screen = term.element.querySelector('.xterm-screen').getBoundingClientRect();
    const cell = screen.height / term.rows;
    const top = screen.top + (buffer.cursorY + buffer.baseY - buffer.viewportY) * cell;
    const view = window.visualViewport;
    const keys = document.getElementById('keys');
    let seenBottom = view.offsetTop + view.height;
    if (getComputedStyle(keys).display !== 'none') seenBottom = Math.min(seenBottom, keys.getBoundingClientRect().top);
    const root = document.documentElement;
    return {
        sideways: window.scrollX !== 0 || root.scrollWidth > root.clientWidth,
        cursorSeen: top >= view.offsetTop && top + cell <= seenBottom,
        terminalRight: term.element.getBoundingClientRect().right,
        width: root.clientWidth,
        cols: term.cols,
        fontSize: parseFloat(getComputedStyle(term.element.querySelector('.xterm-rows')).fontSize),
        focused: document.activeElement === term.textarea,
    };
}

function layoutProblems(seen, when) {
    const problems = [];
    if (seen.sideways) problems.push(`${when}: the page is scrolled or scrolls sideways`);
    if (!seen.cursorSeen) problems.push(`${when}: the cursor's line is off the screen or under the key bar`);
    if (seen.terminalRight > seen.width) problems.push(`${when}: the terminal ends at ${seen.terminalRight} px, past the page's ${seen.width}`);
    if (seen.fontSize < 12) problems.push(`${when}: text of ${seen.fontSize} px`);
    return problems;
}

// The page's screen against the native program's for the same steps, at the
// page's columns; the page's last line is its own, the exit status.
async function compareWithNative(page, steps) {
    const cols = await page.evaluate(() => window.quizTerminal.cols);
    const pageLines = await page.evaluate(`(${screenLines})(window.quizTerminal.buffer.active, ${cols})`);
    const nativeRun = playNative(native, steps);
    const nativeLines = await nativeScreen(nativeRun.screen, site, npmFolder, cols);
    const problems = [];
    const status = /^exit status (\d+)\. Press Enter to play again\.\s*$/.exec(pageLines.slice(-1)[0] ?? '');
    if (!status || Number(status[1]) !== nativeRun.screen_status)
        problems.push(`exit status: page ${status && status[1]}, native ${nativeRun.screen_status}`);
    if (JSON.stringify(pageLines.slice(0, -1)) !== JSON.stringify(nativeLines))
        problems.push(`at ${cols} columns the page shows:\n${show(pageLines.slice(0, -1))}\n  the native program's terminal:\n${show(nativeLines)}`);
    return problems;
}

async function tap(page, key) {
    const box = await (await page.$(`#keys button[data-key="${key}"]`)).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

for (const p of PHONES) {
    check(`a game of whole lines at ${p.name}`, async (browser) => {
        const page = await open(browser, phone(p));
        const problems = layoutProblems(await page.evaluate(layoutSeen), 'at the first prompt');
        for (const [i, step] of LINE_GAME.entries()) {
            await typeStep(page, step);
            await settled(page);
            problems.push(...layoutProblems(await page.evaluate(layoutSeen), `after Enter ${i + 1}`));
        }
        problems.push(...await compareWithNative(page, LINE_GAME));
        if (p.width === 390) {
            await page.evaluate(() => window.scrollTo(0, 0));
            await page.reload();
            await settled(page);
            for (const step of LINE_GAME.slice(0, 2)) await typeStep(page, step), await settled(page);
            await page.screenshot({ path: join(outFolder, 'web-phone.png') });
        }
        return [...page.problems, ...problems];
    });
}

check('the key bar: Ctrl-D, Enter for a new game, Ctrl-C, at 390×844', async (browser) => {
    const page = await open(browser, phone(PHONES[0]));
    const problems = [];
    const bar = await page.evaluate(() => [...document.querySelectorAll('#keys button')].map((b) => ({
        name: b.textContent.trim(), height: b.getBoundingClientRect().height, width: b.getBoundingClientRect().width,
        shown: getComputedStyle(b).display !== 'none' && getComputedStyle(document.getElementById('keys')).display !== 'none',
    })));
    if (JSON.stringify(bar.map((b) => b.name)) !== JSON.stringify(['Ctrl-C', 'Ctrl-D', 'Enter'])) problems.push(`the keys: ${bar.map((b) => b.name)}`);
    for (const b of bar) if (!b.shown || b.height < 44 || b.width < 44) problems.push(`key ${b.name}: ${b.width}×${b.height} px, shown ${b.shown}`);
    const names = (await page.accessibility.snapshot({ interestingOnly: true }));
    const buttons = [];
    (function walk(node) { if (node.role === 'button') buttons.push(node.name); (node.children || []).forEach(walk); })(names);
    for (const name of ['Ctrl-C', 'Ctrl-D', 'Enter']) if (!buttons.includes(name)) problems.push(`no button named ${name}: ${buttons}`);

    // Ctrl-D on an empty line ends the input.
    await tap(page, 'ctrl-d');
    await settled(page);
    if (!(await page.evaluate(layoutSeen)).focused) problems.push('a tap took the focus from the terminal');
    problems.push(...await compareWithNative(page, [CTRL_D]));
    // Enter after the end: a new game, where Ctrl-C stops the program.
    await tap(page, 'enter');
    await settled(page);
    const again = await page.evaluate(() => [document.body.dataset.quiz, window.quizTerminal.buffer.active.getLine(0).translateToString(true)]);
    if (again[0] !== 'waiting' || !again[1].startsWith('It is the time')) problems.push(`Enter after the end started no new game: ${again}`);
    await typeStep(page, '5');
    await tap(page, 'enter');
    await settled(page);
    await typeStep(page, 'ev');
    await tap(page, 'ctrl-c');
    await settled(page);
    problems.push(...layoutProblems(await page.evaluate(layoutSeen), 'after Ctrl-C'));
    if (!(await page.evaluate(layoutSeen)).focused) problems.push('a tap took the focus from the terminal');
    problems.push(...await compareWithNative(page, ['5' + ENTER, 'ev', CTRL_C]));
    const desktop = await open(browser, DESKTOP);
    if (await desktop.evaluate(() => getComputedStyle(document.getElementById('keys')).display !== 'none'))
        problems.push('the key bar shows with a mouse');
    return [...page.problems, ...desktop.problems, ...problems];
});

check('A− and A+: the text size, 12 px at the least, and the columns that follow it, at 360×740', async (browser) => {
    const page = await open(browser, phone(PHONES[1]));
    await typeStep(page, '12');
    const problems = [];
    const start = await page.evaluate(layoutSeen);
    // A click, and the page's width in each frame of the next second: the
    // terminal is never wider than the page on its way to the new size.
    const click = async (id) => {
        await page.evaluate(() => {
            window.quizWidest = 0;
            const until = performance.now() + 1000;
            const sample = () => {
                window.quizWidest = Math.max(window.quizWidest, document.documentElement.scrollWidth - document.documentElement.clientWidth);
                if (performance.now() < until) requestAnimationFrame(sample);
                else window.quizSampled = true;
            };
            window.quizSampled = false;
            requestAnimationFrame(sample);
        });
        await page.click(id);
        await page.waitForFunction(() => window.quizSampled);
        await settled(page);
        const widest = await page.evaluate(() => window.quizWidest);
        if (widest > 0) problems.push(`after ${id}, the page was ${widest} px wider than the window for a while`);
    };
    const sizes = [start];
    for (let i = 0; i < 8; i++) {
        await click('#smaller');
        sizes.push(await page.evaluate(layoutSeen));
    }
    const smallest = sizes[sizes.length - 1];
    if (smallest.fontSize !== 12) problems.push(`A− leaves text of ${smallest.fontSize} px`);
    if (!(smallest.cols > start.cols)) problems.push(`columns at ${start.fontSize} px: ${start.cols}; at ${smallest.fontSize} px: ${smallest.cols}`);
    for (let i = 0; i < 5; i++) await click('#larger');
    const larger = await page.evaluate(layoutSeen);
    if (!(larger.fontSize > smallest.fontSize && larger.cols < smallest.cols))
        problems.push(`A+: ${larger.fontSize} px, ${larger.cols} columns, from ${smallest.fontSize} px, ${smallest.cols}`);
    for (const seen of [...sizes, larger]) problems.push(...layoutProblems(seen, `at ${seen.fontSize} px`));
    if (!larger.focused) problems.push('A− and A+ took the focus from the terminal');
    // The answer typed before goes on at the new size.
    await typeStep(page, ENTER);
    await settled(page);
    const second = await page.evaluate(() => window.quizTerminal.buffer.active.getLine(window.quizTerminal.buffer.active.baseY + window.quizTerminal.buffer.active.cursorY - 1).translateToString(true));
    if (!second.startsWith('12.0 is even or odd?')) problems.push(`after the change of size: ${JSON.stringify(second)}`);
    return [...page.problems, ...problems];
});

check('a window that shrinks and turns in the middle of an answer, as with a soft keyboard and a rotation', async (browser) => {
    const page = await open(browser, phone(PHONES[0]));
    const problems = [];
    await typeStep(page, '1' + ENTER);
    await settled(page);
    await typeStep(page, 'od');
    for (const viewport of [{ ...phone(PHONES[0]), height: 420 }, phone(PHONES[2]), phone(PHONES[0])]) {
        await page.setViewport(viewport);
        await settled(page);
        problems.push(...layoutProblems(await page.evaluate(layoutSeen), `at ${viewport.width}×${viewport.height}`));
    }
    await typeStep(page, 'd' + ENTER);
    await settled(page);
    const last = await page.evaluate(() => document.querySelector('.xterm-rows').textContent);
    if (!last.includes('Bravoooo')) problems.push('the answer typed across the resizes was not "odd"');
    return [...page.problems, ...problems];
});

// axe-core's WCAG 2.2 A and AA rules and its best practices.
async function axeViolations(page) {
    await page.addScriptTag({ content: axeSource });
    const result = await page.evaluate(() => window.axe.run(document, {
        runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'] },
    }));
    return result.violations.map((v) => `axe: ${v.id} (${v.impact}): ${v.help}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

for (const [name, viewport] of [['at 390×844', phone(PHONES[0])], ['at a desktop\'s 1280×800', DESKTOP]]) {
    check(`axe-core finds no violation ${name}, at a prompt and with the error report`, async (browser) => {
        const page = await open(browser, viewport);
        const problems = await axeViolations(page);
        await typeStep(page, 'x' + ENTER);
        await settled(page);
        problems.push(...await axeViolations(page));
        return [...page.problems, ...problems];
    });
}

// The contrast of each cell's text that holds TEXT against the terminal's
// background, as WCAG computes it.
function contrasts(text) {
    const rgb = (color) => color.match(/[\d.]+/g).slice(0, 3).map(Number);
    const luminance = (color) => {
        const [r, g, b] = rgb(color).map((c) => (c /= 255) <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const background = getComputedStyle(document.querySelector('#terminal .xterm')).backgroundColor;
    const found = [];
    for (const row of document.querySelectorAll('.xterm-rows > div')) {
        if (!row.textContent.includes(text)) continue;
        for (const span of row.querySelectorAll('span')) {
            if (!span.textContent.trim()) continue;
            const style = getComputedStyle(span);
            const [a, b] = [luminance(style.color), luminance(background)].sort((x, y) => y - x);
            found.push({ text: span.textContent, color: style.color, opacity: Number(style.opacity), ratio: (a + 0.05) / (b + 0.05) });
        }
    }
    return found;
}

check('the contrast of the error report and of the status line: 4.5:1 at least', async (browser) => {
    const page = await open(browser, phone(PHONES[0]));
    await typeStep(page, 'x' + ENTER);
    await settled(page);
    const problems = [];
    // The start of the error report, as the native program writes it.
    const stderr = playNative(native, ['x' + ENTER]).stderr.toString().trim();
    if (!stderr) problems.push('the native program wrote no error report');
    for (const text of [stderr.slice(0, 12), 'exit status']) {
        const found = await page.evaluate(contrasts, text);
        if (found.length === 0) problems.push(`no text ${JSON.stringify(text)} on the screen`);
        for (const f of found)
            if (f.ratio < 4.5 || f.opacity < 1) problems.push(`${JSON.stringify(f.text)} in ${f.color} (opacity ${f.opacity}): contrast ${f.ratio.toFixed(2)}:1`);
    }
    const red = await page.evaluate(contrasts, stderr.slice(0, 12));
    const reddish = (color) => {
        const [r, g, b] = color.match(/\d+/g).map(Number);
        return r > 200 && g < 0.75 * r && b < 0.75 * r;
    };
    if (red.length === 0 || !red.every((f) => reddish(f.color)))
        problems.push(`the error report is not red: ${red.map((f) => f.color)}`);
    return [...page.problems, ...problems];
});

check('the input named and described, Tab and Ctrl-., reduced motion, and the live region', async (browser) => {
    const page = await open(browser, DESKTOP, fileUrl, async (p) => {
        await p.evaluateOnNewDocument(() => {
            // What the live region says, as it says it: text added since the last
            // change, or all of it after it was cleared.
            window.quizSaid = [];
            new MutationObserver(() => {
                const region = document.querySelector('.xterm .live-region');
                if (!region || window.quizRegion === region) return;
                window.quizRegion = region;
                let before = '';
                new MutationObserver(() => {
                    const now = region.textContent;
                    if (now.startsWith(before)) window.quizSaid.push(now.slice(before.length));
                    else window.quizSaid.push(now);
                    before = now;
                }).observe(region, { childList: true, characterData: true, subtree: true });
            }).observe(document, { childList: true, subtree: true });
        });
    });
    const problems = [];
    const named = await page.evaluate(() => {
        const t = window.quizTerminal.textarea;
        return { label: t.getAttribute('aria-label'), description: document.getElementById(t.getAttribute('aria-describedby'))?.textContent ?? '' };
    });
    if (!/quiz/i.test(named.label)) problems.push(`the input is named ${JSON.stringify(named.label)}`);
    for (const word of ['Enter', 'Backspace', 'Ctrl-C', 'Ctrl-D', 'Tab', 'Ctrl-.'])
        if (!named.description.includes(word)) problems.push(`the input's description does not name ${word}`);

    // The live region: each line of the dialogue once, in order.
    const game = ['12' + ENTER, 'even' + ENTER, 'n' + ENTER];
    // Each step once the region has said what came before it (it waits for a
    // pause in the output), as a player who listens does.
    const saidSoFar = () => page.evaluate(() => window.quizSaid.join(''));
    for (const step of game) {
        const before = await saidSoFar();
        await page.waitForFunction((n) => window.quizSaid.join('').length > n, { timeout: 5000 }, before.length).catch(() => {});
        await typeStep(page, step);
        await settled(page);
    }
    await page.waitForFunction(() => window.quizSaid.join('').includes('exit status'), { timeout: 5000 }).catch(() => {});
    const said = (await page.evaluate(() => window.quizSaid.join('\n'))).replace(/\s+/g, ' ');
    const expected = ['It is the time to see if we could do better', '--------------------', 'Enter the number:',
        '12.0 is even or odd?', 'Bravoooo!!!', '-> do you want to perform another password? (y/n)', 'program exited',
        'exit status 0. Press Enter to play again.'];
    let at = 0;
    for (const line of expected) {
        const found = said.indexOf(line, at);
        if (found < 0) problems.push(`the live region does not say ${JSON.stringify(line)} (in order) in ${JSON.stringify(said)}`);
        else if (said.indexOf(line, found + line.length) >= 0) problems.push(`the live region says ${JSON.stringify(line)} twice`);
        else at = found + line.length;
    }

    // Tab: a character of the answer, the focus kept; Shift-Tab too.
    await page.keyboard.press('Enter');
    await settled(page);
    const tabbed = async () => {
        await page.keyboard.type('1');
        await page.keyboard.press('Tab');
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
        await settled(page);
        return page.evaluate(() => ({
            focused: document.activeElement === window.quizTerminal.textarea,
            line: window.quizTerminal.buffer.active.getLine(2).translateToString(true),
            mode: document.getElementById('tab-mode').textContent,
        }));
    };
    // The tab from column 19 to 24, then ESC [ Z echoed.
    const tabbedLine = 'Enter the number: 1' + ' '.repeat(5) + '^[[Z';
    const typing = await tabbed();
    if (!typing.focused || typing.line !== tabbedLine)
        problems.push(`Tab and Shift-Tab: focus kept ${typing.focused}, the line ${JSON.stringify(typing.line)}`);
    // Ctrl-.: Tab moves the focus, types nothing.
    await page.keyboard.down('Control');
    await page.keyboard.press('Period');
    await page.keyboard.up('Control');
    await page.keyboard.type('2');
    await page.keyboard.press('Tab');
    const moving = await page.evaluate(() => ({
        focused: document.activeElement === window.quizTerminal.textarea, at: document.activeElement.outerHTML.slice(0, 60),
        line: window.quizTerminal.buffer.active.getLine(2).translateToString(true), mode: document.getElementById('tab-mode').textContent,
    }));
    if (moving.focused || moving.line !== tabbedLine + '2' || !/moves the focus/.test(moving.mode))
        problems.push(`after Ctrl-., Tab: focus on ${moving.at}, the line ${JSON.stringify(moving.line)}, said ${JSON.stringify(moving.mode)}`);
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    if (!(await page.evaluate(() => document.activeElement === window.quizTerminal.textarea)))
        problems.push('Shift-Tab did not move the focus back to the terminal');
    const ring = await page.evaluate(() => getComputedStyle(document.querySelector('#terminal .xterm')).outlineStyle);
    if (ring === 'none') problems.push('no focus ring on the terminal');
    await page.keyboard.down('Control');
    await page.keyboard.press('Period');
    await page.keyboard.up('Control');
    await page.keyboard.press('Tab');
    const back = await page.evaluate(() => document.activeElement === window.quizTerminal.textarea);
    if (!back) problems.push('a second Ctrl-. did not make Tab a character again');

    // Reduced motion: no blinking cursor.
    const blinking = () => page.evaluate(() => window.quizTerminal.options.cursorBlink);
    if (!(await blinking())) problems.push('the cursor does not blink without reduced motion');
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await page.waitForFunction(() => !window.quizTerminal.options.cursorBlink, { timeout: 2000 }).catch(() => {});
    if (await blinking()) problems.push('the cursor blinks with reduced motion');
    const reduced = await open(browser, DESKTOP, fileUrl, (p) => p.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]));
    if (await reduced.evaluate(() => window.quizTerminal.options.cursorBlink || !!document.querySelector('.xterm-cursor-blink')))
        problems.push('the cursor blinks in a page opened with reduced motion');
    return [...page.problems, ...reduced.problems, ...problems];
});

check('loading, and no WebAssembly, or no program, said in a sentence', async (browser) => {
    const problems = [];
    const html = readFileSync(join(site, 'index.html'), 'utf8');
    if (!/<p id="message" role="status">Loading the quiz…<\/p>/.test(html)) problems.push('index.html shows no loading message');
    if (!/<noscript><p>The quiz needs JavaScript\.<\/p><\/noscript>/.test(html)) problems.push('index.html has no <noscript> line');
    const page = await open(browser, phone(PHONES[0]));
    if ((await page.evaluate(() => document.getElementById('message').textContent)) !== '') problems.push('the loading message stays after the first prompt');
    const noWasm = await open(browser, phone(PHONES[0]), fileUrl, (p) => p.evaluateOnNewDocument(() => delete window.WebAssembly));
    const said = await noWasm.evaluate(() => [document.body.dataset.quiz, document.getElementById('message').textContent]);
    if (said[0] !== 'failed' || !/WebAssembly/.test(said[1])) problems.push(`without WebAssembly: ${said}`);
    const server = await serve(site);
    try {
        const noProgram = await open(browser, phone(PHONES[0]), server.url, async (p) => {
            await p.setRequestInterception(true);
            p.on('request', (r) => (r.url().endsWith('/even-odd-quiz.js') ? r.respond({ status: 404, body: '' }) : r.continue()));
        });
        const missing = await noProgram.evaluate(() => [document.body.dataset.quiz, document.getElementById('message').textContent]);
        if (missing[0] !== 'failed' || !/WebAssembly/.test(missing[1])) problems.push(`without the program: ${missing}`);
        problems.push(...noProgram.problems);
    } finally {
        await server.close();
    }
    const noScript = await browser.newPage();
    await noScript.setJavaScriptEnabled(false);
    await noScript.goto(fileUrl);
    const shown = await noScript.evaluate(() => document.body.innerText);
    if (!shown.includes('The quiz needs JavaScript.') || shown.includes('Loading')) problems.push(`with JavaScript off the page says: ${JSON.stringify(shown)}`);
    return [...page.problems, ...noWasm.problems, ...problems];
});

check('opened once over http://127.0.0.1, a reload with the server gone plays a game', async (browser) => {
    let server = await serve(site);
    const problems = [];
    try {
        const page = await open(browser, phone(PHONES[0]), server.url);
        const worker = await page.evaluate(async () => {
            const controlled = (async () => {
                await navigator.serviceWorker.ready;
                if (!navigator.serviceWorker.controller)
                    await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done, { once: true }));
                return true;
            })();
            const inTime = await Promise.race([controlled, new Promise((done) => setTimeout(() => done(false), 10000))]);
            return { inTime, manifest: document.querySelector('link[rel=manifest]')?.href, caches: await caches.keys() };
        });
        if (!worker.inTime) problems.push('no service worker took the page over within 10 s');
        const manifest = await (await fetch(worker.manifest)).json();
        for (const key of ['name', 'short_name', 'start_url', 'display', 'background_color', 'theme_color'])
            if (!manifest[key]) problems.push(`the manifest has no ${key}`);
        if (manifest.display !== 'standalone') problems.push(`the manifest's display: ${manifest.display}`);
        const icons = manifest.icons.map((i) => i.sizes).join(' ');
        if (!/any/.test(icons) || !/192x192/.test(icons) || !/512x512/.test(icons)) problems.push(`the manifest's icons: ${icons}`);
        const version = /even-odd-quiz (\S+)/.exec(await page.title())[1];
        if (!worker.caches.some((name) => name.startsWith(`even-odd-quiz-${version}-`))) problems.push(`caches: ${worker.caches}, not of version ${version}`);
        await server.close();
        server = null;
        const gone = await fetch(new URL('index.html', page.url())).then(() => 'answers', () => 'gone');
        if (gone !== 'gone') problems.push('the server still answers');
        await page.reload();
        await settled(page);
        for (const step of ['4' + ENTER, 'even' + ENTER, 'n' + ENTER]) await typeStep(page, step), await settled(page);
        const end = await page.evaluate(() => [document.body.dataset.quiz, document.querySelector('.xterm-rows').textContent]);
        if (end[0] !== 'ended' || !end[1].includes('program exited') || !end[1].includes('exit status 0.'))
            problems.push(`offline, the game did not end as it should: ${end}`);
        problems.push(...page.problems);
    } finally {
        if (server) await server.close();
    }
    return problems;
});

const chromium = await launchChromium(npmFolder);
let failures = 0;
try {
    for (const { name, body } of checks) {
        let problems;
        const context = await chromium.browser.createBrowserContext();
        try {
            problems = await body(context);
        } catch (e) {
            problems = [String(e.stack || e)];
        }
        await context.close();
        console.log(`${problems.length ? 'FAILED' : 'ok'}: ${name}`);
        for (const problem of problems) console.log('  ' + problem);
        failures += problems.length > 0;
    }
} finally {
    await chromium.close();
}
console.log(`screenshot: ${join(outFolder, 'web-phone.png')}`);
console.log(`${checks.length - failures} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
