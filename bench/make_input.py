#!/usr/bin/env python3
"""Writes quiz input for the benchmarks to standard output.

  make_input.py turns N [SEED]  N turns of mixed answers, the last one ending the game
  make_input.py digits SIZE     one answer of SIZE digits ("1" then more digits), guess odd, n
  make_input.py spaces SIZE     one answer of SIZE bytes: spaces around 42, guess even, n
  make_input.py underscore SIZE one answer of SIZE bytes: digits with one underscore amid them, guess odd, n
  make_input.py arabic SIZE     one answer of SIZE bytes: Arabic-Indic digits (two bytes each), guess odd, n
  make_input.py nbsp SIZE       one answer of SIZE bytes: digits between two no-break spaces, guess odd, n
  make_input.py grouped SIZE    one answer of about SIZE bytes: digits in groups of three between underscores, guess odd, n
  make_input.py unreadable SIZE one answer of SIZE bytes: x x x ..., which ends the game
  make_input.py guess SIZE      the number 4, then a guess of SIZE bytes: e e e ..., then n
  make_input.py short KIND N    N turns whose numbers are all of one KIND: plain (12345), spaced (a space
                                before, a tab after), arabic (Arabic-Indic digits between no-break spaces),
                                grouped (digits grouped by underscores)
The answers of SIZE digits read as infinity.
"""

import math
import random
import sys

# Zero of some non-ASCII decimal digit blocks: Arabic-Indic, Extended
# Arabic-Indic, Devanagari, Fullwidth.
DIGIT_ZEROS = (0x0660, 0x06F0, 0x0966, 0xFF10)
NBSP = "\u00a0"


def number_text(rng):
    """An answer to "Enter the number: " and the ASCII text it stands for."""
    kind = rng.random()
    if kind < 0.25:
        text = str(rng.randint(-1000, 100_000))
    elif kind < 0.35:
        text = str(rng.randint(0, 10**18))
    elif kind < 0.55:
        text = f"{rng.randint(0, 9999)}.{rng.randint(0, 999):03d}"
        if rng.random() < 0.3:
            text = "-" + text
        if rng.random() < 0.05:
            text = rng.choice((".5", "5.", "-0.25", "0.0", "-0"))
    elif kind < 0.70:
        text = f"{rng.randint(1, 9)}.{rng.randint(0, 99)}{rng.choice('eE')}{rng.choice(('', '+', '-'))}{rng.randint(0, 30)}"
        if rng.random() < 0.3:
            text = "-" + text
    elif kind < 0.80:
        text = f"{rng.randint(1000, 10**9):_}"
    elif kind < 0.95:
        text = rng.choice((str(rng.randint(-1000, 100_000)), f"{rng.randint(0, 999)}.{rng.randint(0, 99)}"))
        zero = rng.choice(DIGIT_ZEROS)
        typed = "".join(chr(zero + ord(c) - 48) if c.isdigit() else c for c in text)
        if rng.random() < 0.5:
            typed = NBSP + typed + NBSP
        return typed, text
    elif kind < 0.99:
        text = str(rng.randint(-100, 100))
        return rng.choice((" ", "\t", "  ")) + text + rng.choice(("", " ")), text
    else:
        text = rng.choice(("inf", "-Infinity", "NaN", "1e400", "1e-400"))
    return text, text


def mixed_case(rng, word):
    style = rng.random()
    if style < 0.4:
        return word
    if style < 0.6:
        return word.upper()
    if style < 0.8:
        return word.capitalize()
    return "".join(c.upper() if rng.random() < 0.5 else c for c in word)


def turns(count, seed):
    rng = random.Random(seed)
    out = sys.stdout.buffer
    lines = []
    for turn in range(count):
        typed, ascii_text = number_text(rng)
        value = float(ascii_text.replace("_", ""))
        even = math.isfinite(value) and math.fmod(value, 2.0) == 0.0
        right = rng.random() < 0.5
        guess = "even" if even == right else "odd"
        again = "n" if turn == count - 1 else rng.choice(("y", "Y", "yes", ""))
        end = "\r\n" if rng.random() < 0.02 else "\n"
        lines.append(f"{typed}{end}{mixed_case(rng, guess)}\n{again}\n")
        if len(lines) == 4096:
            out.write("".join(lines).encode())
            lines.clear()
    out.write("".join(lines).encode())


def short_turns(kind, count):
    out = sys.stdout.buffer
    lines = []
    for turn in range(count):
        value = 10000 + turn * 7919 % 90000
        text = str(value)
        typed = {
            "plain": text,
            "spaced": f" {text}\t",
            "arabic": NBSP + "".join(chr(0x0660 + ord(c) - 48) for c in text) + NBSP,
            "grouped": f"{value * 1000 + turn % 1000:_}",
        }[kind]
        again = "n" if turn == count - 1 else "y"
        lines.append(f"{typed}\n{'even' if value % 2 == 0 else 'odd'}\n{again}\n")
    out.write("".join(lines).encode())


def write_repeated(out, size, unit):
    block = (unit * ((1 << 20) // len(unit) + 1))[: 1 << 20]
    while size >= len(block):
        out.write(block)
        size -= len(block)
    out.write(block[:size])


def main():
    mode = sys.argv[1]
    out = sys.stdout.buffer
    if mode == "turns":
        turns(int(sys.argv[2]), int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    elif mode == "short":
        short_turns(sys.argv[2], int(sys.argv[3]))
    elif mode == "digits":
        size = int(sys.argv[2])
        out.write(b"1")
        write_repeated(out, size - 1, b"0123456789")
        out.write(b"\nodd\nn\n")
    elif mode == "spaces":
        size = int(sys.argv[2])
        before = (size - 2) // 2
        write_repeated(out, before, b" ")
        out.write(b"42")
        write_repeated(out, size - 2 - before, b" ")
        out.write(b"\neven\nn\n")
    elif mode == "underscore":
        size = int(sys.argv[2])
        half = (size - 1) // 2
        out.write(b"1")
        write_repeated(out, half - 1, b"0123456789")
        out.write(b"_")
        write_repeated(out, size - 1 - half, b"0123456789")
        out.write(b"\nodd\nn\n")
    elif mode == "arabic":
        size = int(sys.argv[2])
        out.write("\u0661".encode())
        write_repeated(out, size - 2, "".join(chr(0x0660 + d) for d in range(10)).encode())
        out.write(b"\nodd\nn\n")
    elif mode == "nbsp":
        size = int(sys.argv[2])
        nbsp = NBSP.encode()
        out.write(nbsp + b"1")
        write_repeated(out, size - 1 - 2 * len(nbsp), b"0123456789")
        out.write(nbsp + b"\nodd\nn\n")
    elif mode == "grouped":
        size = int(sys.argv[2])
        out.write(b"1")
        write_repeated(out, (size - 1) // 4 * 4, b"_234_567_890")  # ends with a whole group
        out.write(b"\nodd\nn\n")
    elif mode == "unreadable":
        write_repeated(out, int(sys.argv[2]), b"x")
        out.write(b"\n")
    elif mode == "guess":
        out.write(b"4\n")
        write_repeated(out, int(sys.argv[2]), b"e")
        out.write(b"\nn\n")
    else:
        sys.exit(__doc__)
    out.flush()


if __name__ == "__main__":
    main()
