// Writes src/unicode_table.cpp: the classes of the code points above U+007F that the number
// reader cares about (decimal digits and white space), as a compact sorted table of ranges with a
// small per-block index, plus the lookup function unicode::classify.
//
// Usage: node gen_unicode_table.mjs [OUTPUT]   (default: ../src/unicode_table.cpp beside this
// script). The data comes from the npm package pinned in package.json (run `npm ci` first). The
// script checks its assumptions about the data and exits non-zero, writing nothing, if one fails.

import { renameSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const UNICODE_VERSION = '17.0.0';
const PACKAGE = `@unicode/unicode-${UNICODE_VERSION}`;
const PACKAGE_VERSION = '2.1.0';

// Code points are grouped into blocks of 2^BLOCK_SHIFT; the index gives, for each block, the first
// range that ends at or after the block's start, so a lookup scans only the few ranges of a block.
const BLOCK_SHIFT = 8;
const MAX_LINE = 100;

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);

function fail(message) {
  console.error(`gen_unicode_table: ${message}`);
  process.exit(1);
}

function hex(cp) {
  return `U+${cp.toString(16).toUpperCase().padStart(4, '0')}`;
}

function cppHex(cp) {
  return `0x${cp.toString(16).toUpperCase().padStart(4, '0')}`;
}

async function load(property) {
  const module = await import(`${PACKAGE}/${property}/code-points.mjs`);
  const codePoints = module.default;
  if (!Array.isArray(codePoints) || codePoints.length === 0) {
    fail(`${PACKAGE}/${property}: expected a non-empty array of code points`);
  }
  return codePoints.filter((cp) => cp > 0x7f);
}

// Maximal runs of consecutive code points, as [first, last] pairs, from a sorted set.
function toRanges(codePoints) {
  const sorted = [...new Set(codePoints)].sort((a, b) => a - b);
  const ranges = [];
  for (const cp of sorted) {
    const last = ranges[ranges.length - 1];
    if (last && last[1] + 1 === cp) {
      last[1] = cp;
    } else {
      ranges.push([cp, cp]);
    }
  }
  return ranges;
}

// Lays out `items` (already formatted) comma-separated on lines of at most MAX_LINE columns.
function wrap(items, indent) {
  const lines = [];
  let line = indent;
  for (const item of items) {
    const piece = `${item},`;
    if (line !== indent && line.length + 1 + piece.length > MAX_LINE) {
      lines.push(line);
      line = indent;
    }
    line += line === indent ? piece : ` ${piece}`;
  }
  if (line !== indent) lines.push(line);
  return lines;
}

async function main() {
  const output = resolve(process.argv[2] ?? resolve(here, '../src/unicode_table.cpp'));

  const installed = require(`${PACKAGE}/package.json`).version;
  if (installed !== PACKAGE_VERSION) {
    fail(`${PACKAGE} is version ${installed}, expected ${PACKAGE_VERSION}: run npm ci in tools/`);
  }

  const names = (await import(`${PACKAGE}/Names/index.mjs`)).default;
  const nameOf = (cp) => names.get(cp) ?? '';
  // Controls have no name, only aliases; those label the table's entries.
  const controlAliases = (await import(`${PACKAGE}/Names/Control/index.mjs`)).default;
  const labelOf = (cp) => names.get(cp) ?? controlAliases[cp]?.[0] ?? hex(cp);

  const digits = await load('General_Category/Decimal_Number');
  const spaces = [
    ...(await load('General_Category/Space_Separator')),
    ...(await load('Bidi_Class/Paragraph_Separator')),
    ...(await load('Bidi_Class/Segment_Separator')),
    ...(await load('Bidi_Class/White_Space')),
  ];

  const digitSet = new Set(digits);
  const both = [...new Set(spaces)].filter((cp) => digitSet.has(cp));
  if (both.length > 0) {
    fail(`code points both digit and space: ${both.map(hex).join(' ')}`);
  }

  // A digit's value is its distance from the start of its range modulo ten. That holds because
  // decimal digits come in runs of ten, each starting at a digit zero: check it.
  const digitRanges = toRanges(digits);
  for (const [first, last] of digitRanges) {
    const length = last - first + 1;
    if (length % 10 !== 0) {
      fail(`decimal digits ${hex(first)}..${hex(last)}: ${length} code points, not runs of ten`);
    }
    for (let zero = first; zero <= last; zero += 10) {
      if (!/\bZERO$/.test(nameOf(zero))) {
        fail(`decimal digit ${hex(zero)} starts a run of ten but is "${nameOf(zero)}", no ZERO`);
      }
    }
  }

  const ranges = [
    ...digitRanges.map(([first, last]) => ({ first, last, digits: true })),
    ...toRanges(spaces).map(([first, last]) => ({ first, last, digits: false })),
  ].sort((a, b) => a.first - b.first);
  for (let i = 1; i < ranges.length; ++i) {
    if (ranges[i].first <= ranges[i - 1].last) {
      fail(`overlapping ranges at ${hex(ranges[i].first)}`);
    }
  }

  // Index: for each block up to the one holding the last range, the first range ending at or
  // after the block's start; blocks past the last range point at the sentinel.
  const blockCount = (ranges[ranges.length - 1].last >> BLOCK_SHIFT) + 1;
  const blockFirst = [];
  let maxScan = 0;
  for (let block = 0, i = 0; block < blockCount; ++block) {
    const start = block << BLOCK_SHIFT;
    while (i < ranges.length && ranges[i].last < start) ++i;
    blockFirst.push(i);
    let j = i;
    while (j < ranges.length && ranges[j].first <= start + (1 << BLOCK_SHIFT) - 1) ++j;
    maxScan = Math.max(maxScan, j - i);
  }
  const entryCount = ranges.length + 1; // with the sentinel
  const indexType = entryCount <= 0x100 ? 'std::uint8_t' : 'std::uint16_t';
  if (entryCount > 0x10000) fail(`${entryCount} ranges: too many for the index`);

  // One entry a line, trailing comments aligned as clang-format aligns them.
  const sentinel = ['    {0xFFFFFFFF, 0xFFFFFFFF, false},', 'sentinel'];
  const entries = [
    ...ranges.map(({ first, last, digits }) => [
      `    {${cppHex(first)}, ${cppHex(last)}, ${digits}},`,
      `${digits ? 'digits' : 'space'}: ${labelOf(first)}${first === last ? '' : ' ..'}`,
    ]),
    sentinel,
  ];
  const commentColumn = Math.max(...entries.map(([entry]) => entry.length)) + 2;
  const rangeLines = entries.map(([entry, comment]) =>
    `${entry.padEnd(commentColumn)}// ${comment}`.slice(0, MAX_LINE).trimEnd(),
  );

  const blockSize = 1 << BLOCK_SHIFT;
  const ucd = `Unicode Character Database ${UNICODE_VERSION}`;
  const text = `// Generated by tools/gen_unicode_table.mjs from the ${ucd}
// (npm package ${PACKAGE} version ${PACKAGE_VERSION}).
// Regenerate with \`make unicode-tables\`; do not edit.

#include "unicode_table.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace unicode {
namespace {

// A run of code points of one class. Decimal digits come in runs of ten starting at a digit zero,
// so a digit's value is (cp - first) % 10.
struct Range {
  char32_t first;
  char32_t last;
  bool digits;  // decimal digits if true, white space otherwise
};

// Sorted, disjoint, ended by a sentinel that stops every scan. Code points in no range are other.
constexpr Range ranges[] = {
${rangeLines.join('\n')}
};

constexpr int block_shift = ${BLOCK_SHIFT};

// Per block of ${blockSize} code points: the index in \`ranges\` of the first range that ends at or
// after the block's start. Code points past the last block are other. A lookup scans at most
// ${maxScan} ranges.
constexpr ${indexType} block_first_range[] = {
${wrap(blockFirst, '    ').join('\n')}
};

constexpr bool index_is_consistent() {
  for (std::size_t i = 1; i < std::size(ranges); ++i) {
    if (ranges[i].first <= ranges[i - 1].last || ranges[i].first > ranges[i].last) return false;
  }
  for (std::size_t block = 0; block < std::size(block_first_range); ++block) {
    const std::size_t i = block_first_range[block];
    const char32_t start = static_cast<char32_t>(block << block_shift);
    if (i >= std::size(ranges) || ranges[i].last < start) return false;
    if (i > 0 && ranges[i - 1].last >= start) return false;
  }
  return true;
}
static_assert(index_is_consistent());

}  // namespace

int classify(char32_t cp) {
  const std::uint32_t block = cp >> block_shift;
  if (block >= std::size(block_first_range)) return other;
  const Range* r = ranges + block_first_range[block];
  while (r->last < cp) ++r;
  if (cp < r->first) return other;
  return r->digits ? static_cast<int>((cp - r->first) % 10) : space;
}

}  // namespace unicode
`;

  for (const [n, line] of text.split('\n').entries()) {
    if (line.length > MAX_LINE) fail(`generated line ${n + 1} is longer than ${MAX_LINE} columns`);
  }

  const temporary = `${output}.tmp`;
  writeFileSync(temporary, text);
  renameSync(temporary, output);
  console.log(
    `gen_unicode_table: wrote ${output}: ${ranges.length} ranges ` +
      `(${digitRanges.length} of digits), ${blockCount} index blocks, ` +
      `at most ${maxScan} ranges scanned`,
  );
}

await main();
