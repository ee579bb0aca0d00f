// The page's keyboard: what a player types reaches the terminal's onData
// once, in the order typed, from a hardware keyboard, a phone's soft
// keyboard, an input method, dictation, an emoji picker, a paste or a drop.
//
//   const keys = QuizKeyboard.attach(terminal);   after terminal.open()
//   keys.send(data)    sends a key's bytes as the key does ('\r' for Enter,
//                      '\x03' for Ctrl-C), after what was typed before it
//
// Two paths, one for keys and one for text, so that nothing is taken twice:
// - xterm.js takes the keys that are no text (Enter, Backspace, Tab, the
//   arrows, Ctrl and Alt with a key, Escape...) from their keydown, and the
//   keydown's default action, which would also put a line break or a
//   deletion into the terminal's textarea, is cancelled.
// - Text is taken from the textarea's beforeinput events alone, and the
//   textarea stays empty: insertText (a key that types a character, a soft
//   keyboard's keys, which come as keyCode 229, dictation, an emoji picker),
//   a composition once it ends (an input method's word, or nothing when it
//   is cancelled), deleteContentBackward as Backspace, deleteWordBackward as
//   Ctrl-W and a line's deletion as Ctrl-U (what the terminal's line takes
//   them for), insertLineBreak and insertParagraph as Enter, a drop as a
//   paste. xterm.js takes a paste from its paste event, before the
//   beforeinput.
// xterm.js never sees keyCode 229 keydowns, keypresses, composition events
// or input events: its own paths for them read the textarea on a timer,
// which loses or repeats characters when keys come back to back. Its
// composition view is drawn here instead.
'use strict';

(function (global) {
    // The inputTypes of a composition under way, whose text comes at its end.
    const COMPOSING = new Set(['insertCompositionText', 'deleteCompositionText', 'insertFromComposition',
        'deleteByComposition']);
    // Key codes that leave a composition under way as it is: CapsLock, Shift,
    // Control, Alt, and 229, a key an input method takes.
    const KEEPS_COMPOSING = new Set([20, 16, 17, 18, 229]);
    // The bytes a terminal sends for each deletion.
    const DELETIONS = {
        deleteContentBackward: '\x7f',
        deleteWordBackward: '\x17',
        deleteSoftLineBackward: '\x15',
        deleteHardLineBackward: '\x15',
    };

    // A key that types its own text: one character, with no Ctrl, Alt or
    // Meta but AltGr.
    function typesText(e) {
        if (typeof e.key !== 'string' || [...e.key].length !== 1) return false;
        if (e.getModifierState && e.getModifierState('AltGraph')) return true;
        return !e.ctrlKey && !e.altKey && !e.metaKey;
    }

    function attach(term) {
        const textarea = term.textarea;
        const view = term.element.querySelector('.composition-view');
        textarea.setAttribute('autocapitalize', 'off');
        textarea.setAttribute('autocorrect', 'off');
        textarea.setAttribute('spellcheck', 'false');
        textarea.setAttribute('enterkeyhint', 'enter');

        let composing = false;
        let composed = '';  // the composition's text so far
        let sent = '';      // the part of it sent already, where a key ended it early

        const send = (data) => {
            if (data) term.input(data, true);
        };
        const typed = (text) => send(text.replace(/\r?\n/g, '\r'));

        // What of the composition's text is not sent yet.
        function unsent(text) {
            const rest = text.startsWith(sent) ? text.slice(sent.length) : text;
            sent = text;
            return rest;
        }

        function showComposition() {
            if (!view) return;
            view.textContent = composed;
            view.classList.toggle('active', composing && composed !== '');
            // The textarea is where xterm.js puts it: at the cursor.
            view.style.left = textarea.style.left;
            view.style.top = textarea.style.top;
            view.style.height = view.style.lineHeight = textarea.style.height;
            view.style.fontFamily = term.options.fontFamily;
            view.style.fontSize = term.options.fontSize + 'px';
        }

        // Events on the textarea, caught on their way to it, before
        // xterm.js's own listeners there.
        function intercept(type, handle) {
            window.addEventListener(type, (e) => {
                if (e.target === textarea) handle(e);
            }, true);
        }
        intercept('keydown', (e) => {
            if (composing && !KEEPS_COMPOSING.has(e.keyCode)) {
                // A key that ends the composition before its compositionend:
                // the composition's text goes before the key's, and the
                // compositionend sends only what comes after.
                send(unsent(composed));
                composing = false;
                showComposition();
            }
            if (composing || e.keyCode === 229 || typesText(e)) e.stopPropagation();
        });
        intercept('keypress', (e) => e.stopPropagation());
        intercept('compositionstart', (e) => {
            e.stopPropagation();
            composing = true;
            composed = sent = '';
            showComposition();
        });
        intercept('compositionupdate', (e) => {
            e.stopPropagation();
            composed = e.data || '';
            showComposition();
        });
        intercept('compositionend', (e) => {
            e.stopPropagation();
            composing = false;
            send(unsent(e.data || ''));
            composed = sent = '';
            textarea.value = '';
            showComposition();
        });
        intercept('input', (e) => {
            e.stopPropagation();
            // What no beforeinput could keep out of the textarea (a browser
            // that ends a composition after its compositionend): sent already.
            if (!composing && !e.isComposing) textarea.value = '';
        });

        textarea.addEventListener('beforeinput', (e) => {
            const type = e.inputType;
            if (COMPOSING.has(type) || (composing && type.startsWith('insert') && type !== 'insertLineBreak' &&
                type !== 'insertParagraph')) return;  // the composition's own, sent at its end
            e.preventDefault();
            const text = e.data ?? (e.dataTransfer ? e.dataTransfer.getData('text/plain') : '');
            if (type === 'insertText' || type === 'insertReplacementText') typed(text);
            else if (type === 'insertLineBreak' || type === 'insertParagraph') send('\r');
            else if (type in DELETIONS) send(DELETIONS[type]);
            else if (type === 'insertFromDrop') term.paste(text);
            // insertFromPaste: xterm.js took the paste event. Anything else
            // (formatting, undo, a deletion forward) a terminal has no key for.
        });

        // A key xterm.js sent: its default action would put it in the
        // textarea, and from there into a beforeinput, a second time.
        term.onKey(({ domEvent }) => domEvent.preventDefault());

        return { send };
    }

    global.QuizKeyboard = { attach };
})(this);
