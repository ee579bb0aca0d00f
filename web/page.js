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
// document.body.dataset.quiz tells where the page is: "loading", "running",
// "waiting" (for keys), "ended".
'use strict';

(function () {
    const encoder = new TextEncoder();
    let run = null;  // the game being played: { line, quiz, ended, fresh }
    let term = null;
    // The first game's module compiles while the terminal's script loads,
    // which comes after this one.
    const first = game();

    const CR = 0x0d;
    const red = encoder.encode('\x1b[31m');
    const plain = encoder.encode('\x1b[39m');

    function state(name) {
        document.body.dataset.quiz = name;
    }

    function end(status) {
        if (run === null || run.ended) return;
        run.ended = true;
        run.line.restart();
        const statusLine = 'exit status ' + status + '. Press Enter to play again.';
        term.write((run.line.column() === 0 ? '' : '\r\n') + '\x1b[2m' + statusLine + '\x1b[22m\r\n');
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
                    // The first prompt on the screen, for bench/web_page.mjs.
                    if (!performance.getEntriesByName('quiz-first-prompt').length)
                        term.write('', () => performance.mark('quiz-first-prompt'));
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
        let status;
        try {
            const quiz = await current.quiz;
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

    // The terminal, once its script (after this one) is there.
    window.addEventListener('DOMContentLoaded', () => {
        term = new Terminal({
            cols: 80,
            rows: 24,
            scrollback: 10000,
            screenReaderMode: true,
            allowProposedApi: true,  // term.unicode
            cursorBlink: true,
            fontFamily: '"DejaVu Sans Mono", "Noto Sans Mono", Menlo, Consolas, monospace',
        });
        QuizWidths.use(term);
        term.open(document.getElementById('terminal'));
        term.focus();
        window.quizTerminal = term;  // for scripts and tests: the xterm.js Terminal

        // For scripts, tests and keys drawn on the page: send(bytes) sends
        // what a key sends, as the key does.
        window.quizKeys = QuizKeyboard.attach(term);
        term.onData(typed);
        play(first);
    });
})();
