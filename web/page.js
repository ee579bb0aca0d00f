// The quiz in the page: the program (even-odd-quiz.js, WebAssembly) at a
// terminal (xterm.js, characters as wide as the program's Unicode version
// has them, unicode_widths.js; keys and typed text from keyboard.js),
// joined by the terminal line of tty.js as a tty joins them. The
// program's standard error shows in red. When a run ends, the page shows
// its exit status (130 after Ctrl-C, as a shell does) on a line of its own,
// after the output that Ctrl-S held, and starts a new game on Enter. What
// follows the end, the rest of the keys or paste that held its Ctrl-C or
// Ctrl-\ included, belongs to no game: an Enter in it starts the next game,
// and that game takes the keys typed after, but for Enters before its first
// other key (a double press, a key repeat), which give it no empty answer.
//
// The terminal is as many columns wide as fit the page (up to 80) at the
// chosen text size (A− and A+, 12 px at the least), and as many rows high as
// fit the window (up to 24); both follow a resize or a rotation. After a key
// or output, the page scrolls the cursor's line into the part of the window
// that is seen (window.visualViewport: a soft keyboard covers the rest).
// Where the pointer is coarse, a bar of keys (Ctrl-C, Ctrl-D, Enter) sits
// above the soft keyboard; a tap sends what the key sends and leaves the
// focus in the terminal. Tab types a tab, as at a terminal; Ctrl-. (a key
// that sends nothing at a terminal) switches it to moving the focus, and
// back. Served over http(s), the page has a manifest and a service worker
// (sw.js), which keeps the site's files for a reload offline.
//
// document.body.dataset.quiz tells where the page is: "loading", "running",
// "waiting" (for keys), "ended", or "failed" (no WebAssembly, or a part of
// the page that did not load: #message says which).
'use strict';

(function () {
    const MAX_COLUMNS = 80, MAX_ROWS = 24, MIN_ROWS = 8;
    const FONT_SIZES = [12, 13, 14, 15, 16, 18, 20, 22, 24, 28, 32];
    const FONT_SIZE_KEY = 'even-odd-quiz.font-size';
    const KEYS = { 'ctrl-c': '\x03', 'ctrl-d': '\x04', enter: '\r' };

    const encoder = new TextEncoder();
    const message = document.getElementById('message');
    let run = null;  // the game being played: { line, quiz, ended, fresh }
    let term = null;

    const CR = 0x0d;
    const red = encoder.encode('\x1b[31m');
    const plain = encoder.encode('\x1b[39m');

    function state(name) {
        document.body.dataset.quiz = name;
    }

    function failed(sentence) {
        state('failed');
        message.textContent = sentence;
    }

    // The first game's module compiles while the terminal's script loads,
    // which comes after this one.
    let first = null;
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function')
        failed('The quiz cannot run in this browser: it is a WebAssembly program, and this browser has no WebAssembly (or has it turned off).');
    else if (typeof EvenOddQuiz !== 'function')
        failed('The quiz could not start: its WebAssembly program, even-odd-quiz.js, did not load.');
    else
        first = game();

    function end(status) {
        if (run === null || run.ended) return;
        run.ended = true;
        run.line.restart();
        const statusLine = 'exit status ' + status + '. Press Enter to play again.';
        term.write((run.line.column() === 0 ? '' : '\r\n') + '\x1b[90m' + statusLine + '\x1b[39m\r\n');
        state('ended');
    }

    // A game: its program, made as soon as the game is, and its terminal
    // line (play).
    function game(fresh = false) {
        const current = { ended: false, line: null, fresh };
        current.quiz = EvenOddQuiz({
            quizRead: (max) => {
                if (current.ended) return new Promise(() => {});
                const bytes = current.line.read(max);
                if (current.line.waiting()) {
                    state('waiting');
                    // The first prompt on the screen: the loading message goes, and
                    // bench/web_page.mjs reads the mark.
                    if (!performance.getEntriesByName('quiz-first-prompt').length)
                        term.write('', () => (message.textContent = '', performance.mark('quiz-first-prompt')));
                }
                return bytes.then((got) => (state('running'), got));
            },
            quizWrite: (fd, bytes) => {
                if (!current.ended) current.line.write(bytes, fd);
            },
            quizInputIsTerminal: true,
            quizOutputIsTerminal: true,
            quizErrorIsTerminal: true,
        });
        return current;
    }

    async function play(current) {
        term.write('\x1bc');  // a full reset, after what the terminal has yet to show
        current.line = QuizTty.create({
            show: (bytes, fd) => {
                if (fd === 2) term.write(red);
                term.write(bytes);
                if (fd === 2) term.write(plain);
            },
            signal: (name) => end(name === 'SIGINT' ? 130 : 131),
        });
        run = current;
        state('loading');
        let quiz;
        try {
            quiz = await current.quiz;
        } catch (e) {
            failed('The quiz could not start: its WebAssembly program did not load (' + String(e && e.message || e) + ').');
            return;
        }
        let status;
        try {
            if (current.ended) return;
            state('running');
            status = await quiz.ccall('main', 'number', [], [], { async: true });
        } catch (e) {
            if (current.ended) return;
            term.write('\r\n\x1b[31m' + String(e && e.message || e) + '\x1b[39m');
            status = 'unknown';
        }
        if (run === current) end(status);
    }

    function typed(data) {
        if (run === null) return;
        let bytes = encoder.encode(data);
        while (bytes.length > 0) {
            if (run.ended) {
                if (bytes.includes(CR)) play(game(true));
                return;
            }
            if (run.fresh) {
                const start = bytes.findIndex((c) => c !== CR);
                if (start < 0) return;
                run.fresh = false;
                bytes = bytes.subarray(start);
            }
            bytes = bytes.subarray(run.line.type(bytes));
        }
    }

    // The size of the text: the player's last choice, else 15 px where 80
    // columns of it fit, else 13 px.
    function savedFontSize() {
        try {
            const size = Number(localStorage.getItem(FONT_SIZE_KEY));
            if (FONT_SIZES.includes(size)) return size;
        } catch (e) {
            // no storage (file:// in some browsers, private windows): the default
        }
        return 0;
    }

    function saveFontSize(size) {
        try {
            localStorage.setItem(FONT_SIZE_KEY, String(size));
        } catch (e) {
            // the size holds for this page only
        }
    }

    const keys = document.getElementById('keys');
    const keysShown = () => getComputedStyle(keys).display !== 'none';

    // The terminal's columns and rows for the page's width and the window's
    // height at the text size; a change reflows the terminal's lines.
    function fit() {
        const proposed = fitAddon.proposeDimensions();
        if (!proposed) return;
        const cols = Math.min(MAX_COLUMNS, proposed.cols);
        const screen = term.element.querySelector('.xterm-screen');
        const cellHeight = screen.getBoundingClientRect().height / term.rows;
        const frame = term.element.getBoundingClientRect().height - screen.getBoundingClientRect().height;
        const free = window.innerHeight - (keysShown() ? keys.getBoundingClientRect().height : 0) - frame - 16;
        const rows = Math.max(MIN_ROWS, Math.min(MAX_ROWS, Math.floor(free / cellHeight)));
        if (cols !== term.cols || rows !== term.rows) term.resize(cols, rows);
    }

    // The key bar at the foot of what is seen of the window, above a soft
    // keyboard that the browser lays over the page.
    function placeKeys() {
        const view = window.visualViewport;
        const covered = view ? Math.max(0, window.innerHeight - view.offsetTop - view.height) : 0;
        keys.style.transform = covered > 0 ? `translateY(${-covered}px)` : '';
    }

    // The cursor's line into the part of the window that is seen, above the
    // key bar; and the page back to its left edge.
    function showCursor() {
        const buffer = term.buffer.active;
        const row = buffer.cursorY + buffer.baseY - buffer.viewportY;
        if (row < 0 || row >= term.rows) return;  // the player reads the scrollback
        const screen = term.element.querySelector('.xterm-screen').getBoundingClientRect();
        const cellHeight = screen.height / term.rows;
        const top = screen.top + row * cellHeight, bottom = top + cellHeight;
        const view = window.visualViewport;
        const seenTop = view ? view.offsetTop : 0;
        let seenBottom = view ? view.offsetTop + view.height : window.innerHeight;
        if (keysShown()) seenBottom = Math.min(seenBottom, keys.getBoundingClientRect().top);
        let by = 0;
        if (bottom > seenBottom) by = bottom - seenBottom + cellHeight / 2;
        if (top - by < seenTop) by = top - seenTop - cellHeight / 2;
        if (by !== 0 || window.scrollX !== 0) window.scrollTo(0, window.scrollY + by);
    }

    let layoutPending = false;
    function layout() {
        if (layoutPending) return;
        layoutPending = true;
        requestAnimationFrame(() => {
            layoutPending = false;
            placeKeys();
            fit();
            showCursor();
        });
    }

    let fitAddon = null;
    let tabMovesFocus = false;

    // The terminal, once its script (after this one) is there.
    window.addEventListener('DOMContentLoaded', () => {
        if (first === null) return;
        if (typeof Terminal !== 'function' || typeof FitAddon !== 'object' || typeof QuizWidths !== 'object' ||
            typeof QuizKeyboard !== 'object') {
            failed('The quiz could not start: its terminal, xterm.js, did not load.');
            return;
        }
        const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
        let fontSize = savedFontSize();
        term = new Terminal({
            cols: MAX_COLUMNS,
            rows: MAX_ROWS,
            scrollback: 10000,
            screenReaderMode: true,
            allowProposedApi: true,  // term.unicode
            cursorBlink: !reducedMotion.matches,
            fontSize: fontSize || 15,
            fontFamily: '"DejaVu Sans Mono", "Noto Sans Mono", Menlo, Consolas, monospace',
            // Text at a contrast of 4.5:1 at least on the black: the error
            // report's red and the status line's grey, and any other colour.
            theme: { red: '#ff6b6b', brightBlack: '#a0a0a0' },
            minimumContrastRatio: 4.5,
        });
        QuizWidths.use(term);
        fitAddon = new FitAddon.FitAddon();
        term.loadAddon(fitAddon);
        const element = document.getElementById('terminal');
        term.open(element);
        if (!fontSize) {
            fontSize = 15;
            const proposed = fitAddon.proposeDimensions();
            if (proposed && proposed.cols < MAX_COLUMNS) term.options.fontSize = fontSize = 13;
        }
        fit();
        term.textarea.setAttribute('aria-label', 'Your answer to the quiz');
        term.textarea.setAttribute('aria-describedby', 'help');
        term.focus();
        window.quizTerminal = term;  // for scripts and tests: the xterm.js Terminal

        reducedMotion.addEventListener('change', () => (term.options.cursorBlink = !reducedMotion.matches));

        // For scripts, tests and keys drawn on the page: send(bytes) sends
        // what a key sends, as the key does.
        window.quizKeys = QuizKeyboard.attach(term);
        term.onData(typed);

        // Tab and Ctrl-., before the terminal sees them. Tab is a character of
        // the answer, and Shift-Tab the terminal's ESC [ Z, with the focus kept;
        // after Ctrl-. both move the focus and type nothing.
        const tabMode = document.getElementById('tab-mode');
        element.addEventListener('keydown', (e) => {
            if (e.key === '.' && e.ctrlKey && !e.altKey && !e.metaKey) {
                e.preventDefault();
                e.stopPropagation();
                tabMovesFocus = !tabMovesFocus;
                tabMode.textContent = tabMovesFocus ? 'Tab now moves the focus.' : 'Tab now types a tab.';
            } else if (e.key === 'Tab' && !e.ctrlKey && !e.altKey && !e.metaKey) {
                if (tabMovesFocus) e.stopPropagation();
                else e.preventDefault();
            }
        }, true);

        // The key bar and the text size: a tap or a click leaves the focus where
        // it is (in the terminal, and the soft keyboard open).
        for (const bar of [keys, document.querySelector('.controls')])
            bar.addEventListener('mousedown', (e) => e.target.closest('button') && e.preventDefault());
        keys.addEventListener('click', (e) => {
            const button = e.target.closest('button[data-key]');
            if (!button) return;
            window.quizKeys.send(KEYS[button.dataset.key]);
        });
        const resize = (step) => {
            const at = FONT_SIZES.indexOf(fontSize);
            const next = FONT_SIZES[Math.max(0, Math.min(FONT_SIZES.length - 1, (at < 0 ? 3 : at) + step))];
            if (next === fontSize) return;
            // Fewer columns first for a larger font, so that the terminal is
            // never wider than the page on the way; fit() then takes the columns
            // that the font leaves room for.
            if (next > fontSize) term.resize(Math.max(2, Math.floor(term.cols * fontSize / next) - 1), term.rows);
            fontSize = next;
            saveFontSize(next);
            term.options.fontSize = next;
            layout();
        };
        document.getElementById('smaller').addEventListener('click', () => resize(-1));
        document.getElementById('larger').addEventListener('click', () => resize(1));

        term.onWriteParsed(layout);
        term.onData(layout);
        // The page's width, and the cells' size once the terminal has measured
        // a new font.
        new ResizeObserver(layout).observe(element);
        new ResizeObserver(layout).observe(term.element.querySelector('.xterm-screen'));
        window.addEventListener('resize', layout);
        if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
        if (window.visualViewport) window.visualViewport.addEventListener('scroll', placeKeys);
        play(first);
    });

    // Served over http(s): installable, and kept for a reload offline. From
    // file:// neither applies.
    if (first !== null && (location.protocol === 'http:' || location.protocol === 'https:')) {
        const manifest = document.createElement('link');
        manifest.rel = 'manifest';
        manifest.href = 'manifest.webmanifest';
        document.head.appendChild(manifest);
        if ('serviceWorker' in navigator)
            window.addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch(
                (e) => console.warn('The page is not kept for offline use: ' + e.message)));
    }
})();
