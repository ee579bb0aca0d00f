// Writes src/unicode_data.inc: the Unicode data behind the lookups of src/unicode_table.cpp, as
// constexpr tables and nothing else.
//
// - Decimal digits and white space above U+007F, the code points the number reader cares about:
//   a sorted table of ranges with a small per-block index.
// - Code points that print nothing visible, which the error report escapes: general categories
//   Cc, Cf, Cs, Co, Cn, Zl and Zp, Zs other than U+0020, and every Default_Ignorable_Code_Point.
//   Sorted ranges too, written as their edges, plane by plane.
// - Combining marks, general categories Mn, Mc and Me, which the error report escapes where they
//   have no character shown before them: ranges written as edges, as the unprinted ones.
// - Grapheme_Cluster_Break, Indic_Conjunct_Break and Extended_Pictographic, the properties by which
//   the rules of UAX #29 tell where an extended grapheme cluster begins; the error report cuts a
//   long answer between clusters. Runs of code points that share all three, plane by plane.
//
// It also writes web/unicode_widths.js, the width in cells of every code point at the web page's
// terminal, from the same Unicode version, so that the page draws characters as wide as the
// program's own tables know them:
// - width 0: general categories Cc, Mn, Me and Cf (but U+00AD SOFT HYPHEN, which shows as a
//   hyphen), Default_Ignorable_Code_Point (but the Hangul choseong filler, which stands for a
//   leading consonant), and the Hangul vowel and trailing jamo (Grapheme_Cluster_Break V and T),
//   which join the character before them;
// - width 2: East_Asian_Width W and F, every emoji shown as an emoji included;
// - width 1: every other code point.
//
// Usage: node gen_unicode_table.mjs [OUTPUT [WIDTHS_OUTPUT]]   (default: ../src/unicode_data.inc
// and ../web/unicode_widths.js beside this script). The data comes from the one
// @unicode/unicode-X.Y.Z package pinned in package.json (run `npm ci` first), whose name gives the
// Unicode version, which each output's first line states. East_Asian_Width, which that package
// lacks, comes from the get-east-asian-width package pinned beside it, taken for the code points
// that version assigns (and the unassigned ones that UAX #11 makes wide); the script checks that
// the package knows that version's emoji. The script checks its assumptions about the data and
// exits non-zero, writing nothing, if one fails. README.md beside this script says how to move to
// a newer Unicode version.

import { readFileSync, renameSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

// Code points are grouped into blocks of 2^BLOCK_SHIFT; the index gives, for each block, the first
// digit or space range that ends at or after the block's start, so a lookup scans only the few
// ranges of a block.
const BLOCK_SHIFT = 8;
const MAX_LINE = 100;
const LAST_CODE_POINT = 0x10ffff;
const PLANE_COUNT = (LAST_CODE_POINT >> 16) + 1;

// The general categories whose code points print nothing visible, by the package's names.
const UNPRINTED_CATEGORIES = new Map([
  ['Control', 'Cc'],
  ['Format', 'Cf'],
  ['Surrogate', 'Cs'],
  ['Private_Use', 'Co'],
  ['Unassigned', 'Cn'],
  ['Line_Separator', 'Zl'],
  ['Paragraph_Separator', 'Zp'],
  ['Space_Separator', 'Zs'], // but U+0020 SPACE, which shows as the gap it is
]);

// The general categories of combining marks, which the error report keeps with the character
// before them, by the package's names.
const MARK_CATEGORIES = new Map([
  ['Nonspacing_Mark', 'Mn'],
  ['Spacing_Mark', 'Mc'],
  ['Enclosing_Mark', 'Me'],
]);

const DIGIT_NAMES = ['ZERO', 'ONE', 'TWO', 'THREE', 'FOUR', 'FIVE', 'SIX', 'SEVEN', 'EIGHT',
  'NINE'];

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);

function fail(message) {
  console.error(`gen_unicode_table: ${message}`);
  process.exit(1);
}

// The Unicode data package pinned in package.json: its name, the Unicode version in that name, and
// its exact package version. package.json is the one place the version is chosen.
function pinnedPackage() {
  const manifest = JSON.parse(readFileSync(resolve(here, 'package.json'), 'utf8'));
  const pinned = Object.entries(manifest.devDependencies ?? {}).filter(([name]) =>
    name.startsWith('@unicode/unicode-'),
  );
  if (pinned.length !== 1) {
    fail(`package.json pins ${pinned.length} @unicode/unicode-* packages, expected exactly one`);
  }
  const [[name, version]] = pinned;
  const unicodeVersion = /^@unicode\/unicode-(\d+\.\d+\.\d+)$/.exec(name)?.[1];
  if (!unicodeVersion) fail(`package.json: ${name} names no Unicode version X.Y.Z`);
  if (!/^\d+\.\d+\.\d+$/.test(version)) {
    fail(`package.json: ${name} is pinned as "${version}", not one exact version`);
  }
  const widthVersion = manifest.devDependencies?.[WIDTH_PACKAGE];
  if (!/^\d+\.\d+\.\d+$/.test(widthVersion ?? '')) {
    fail(`package.json pins ${WIDTH_PACKAGE} as "${widthVersion}", not one exact version`);
  }
  return { name, unicodeVersion, version, widthVersion };
}

// The package that gives East_Asian_Width.
const WIDTH_PACKAGE = 'get-east-asian-width';

const {
  name: PACKAGE,
  unicodeVersion: UNICODE_VERSION,
  version: PACKAGE_VERSION,
  widthVersion: WIDTH_PACKAGE_VERSION,
} = pinnedPackage();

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
  return codePoints;
}

// Maximal runs of consecutive code points, as [first, last] pairs, from a set.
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

// One table entry a line, trailing comments aligned as clang-format aligns them and cut at
// MAX_LINE columns.
function commented(entries) {
  const column = Math.max(...entries.map(([entry]) => entry.length)) + 2;
  return entries.map(([entry, comment]) =>
    `${entry.padEnd(column)}// ${comment}`.slice(0, MAX_LINE).trimEnd(),
  );
}

// The digit and space ranges with their per-block index, and the lines that declare them.
async function digitSpaceTables(nameOf, labelOf) {
  const above = (codePoints) => codePoints.filter((cp) => cp > 0x7f);
  const digits = above(await load('General_Category/Decimal_Number'));
  const spaces = above([
    ...(await load('General_Category/Space_Separator')),
    ...(await load('Bidi_Class/Paragraph_Separator')),
    ...(await load('Bidi_Class/Segment_Separator')),
    ...(await load('Bidi_Class/White_Space')),
  ]);

  const digitSet = new Set(digits);
  const both = [...new Set(spaces)].filter((cp) => digitSet.has(cp));
  if (both.length > 0) {
    fail(`code points both digit and space: ${both.map(hex).join(' ')}`);
  }

  // A digit's value is its distance from the start of its range modulo ten. That holds because
  // decimal digits come in runs of ten, each starting at a digit zero, as their names tell: check
  // it. The table records each run's first digit value, so the program can check it too.
  const digitValue = (cp) => DIGIT_NAMES.findIndex((word) => nameOf(cp).endsWith(` ${word}`));
  const digitRanges = toRanges(digits);
  for (const [first, last] of digitRanges) {
    const length = last - first + 1;
    if (length % 10 !== 0) {
      fail(`decimal digits ${hex(first)}..${hex(last)}: ${length} code points, not runs of ten`);
    }
    for (let cp = first; cp <= last; ++cp) {
      const expected = (cp - first) % 10;
      if (digitValue(cp) !== expected) {
        const want = DIGIT_NAMES[expected];
        fail(`decimal digit ${hex(cp)} is "${nameOf(cp)}", expected a DIGIT ${want}`);
      }
    }
  }

  const ranges = [
    ...digitRanges.map(([first, last]) => ({ first, last, kind: `${digitValue(first)}` })),
    ...toRanges(spaces).map(([first, last]) => ({ first, last, kind: 'space' })),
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

  const blockSize = 1 << BLOCK_SHIFT;
  const entries = [
    ...ranges.map(({ first, last, kind }) => [
      `    {${cppHex(first)}, ${cppHex(last)}, ${kind}},`,
      `${kind === 'space' ? 'space' : 'digits'}: ${labelOf(first)}${first === last ? '' : ' ..'}`,
    ]),
    ['    {0xFFFFFFFF, 0xFFFFFFFF, other},', 'sentinel'],
  ];

  const lines = `
// Decimal digits and white space above U+007F: white space is general category Zs or bidi class
// B, S or WS. Sorted, disjoint, ended by a sentinel. A range's kind is space, or the digit value of
// its first code point, which starts a run of ten digits.
constexpr digit_space_range digit_space_ranges[] = {
${commented(entries).join('\n')}
};

constexpr int digit_space_block_shift = ${BLOCK_SHIFT};

// Per block of ${blockSize} code points, the index of the first digit or space range that ends at
// or after the block's start. Code points past the last block are in no range. A lookup scans at
// most ${maxScan} ranges.
constexpr ${indexType} digit_space_block_first[] = {
${wrap(blockFirst, '    ').join('\n')}
};`.trim();
  const bytes = entryCount * 12 + blockCount * (indexType === 'std::uint8_t' ? 1 : 2);
  return {
    lines,
    summary:
      `${ranges.length} digit and space ranges (${digitRanges.length} of digits), ` +
      `${blockCount} index blocks, at most ${maxScan} ranges scanned, ${bytes} bytes`,
  };
}

// The general category of every code point, by the package's long names, checked against the
// lists of code points the package gives for the categories the tables use.
async function generalCategories() {
  const categoryOf = (await import(`${PACKAGE}/General_Category/index.mjs`)).default;
  for (let cp = 0; cp <= LAST_CODE_POINT; ++cp) {
    if (!categoryOf.has(cp)) fail(`${hex(cp)} has no general category`);
  }
  if (categoryOf.size !== LAST_CODE_POINT + 1) {
    fail(`general categories given for ${categoryOf.size} code points, more than there are`);
  }
  // Each category's list of code points must be those the map gives it. For Unassigned that
  // checks that it is the complement of every assigned category.
  const counts = new Map();
  for (const category of categoryOf.values()) counts.set(category, (counts.get(category) ?? 0) + 1);
  for (const category of [...UNPRINTED_CATEGORIES.keys(), ...MARK_CATEGORIES.keys()]) {
    const codePoints = await load(`General_Category/${category}`);
    if (codePoints.length !== counts.get(category)) {
      fail(`${category}: ${codePoints.length} code points listed, ${counts.get(category)} mapped`);
    }
    for (const cp of codePoints) {
      if (categoryOf.get(cp) !== category) {
        fail(`${hex(cp)} is listed as ${category} but mapped as ${categoryOf.get(cp)}`);
      }
    }
  }
  return categoryOf;
}

// Maximal runs of the code points for which `reason` gives a reason (not null), each with the
// set of reasons of its code points.
function rangesWhere(reason) {
  const ranges = [];
  for (let cp = 0; cp <= LAST_CODE_POINT; ++cp) {
    const why = reason(cp);
    if (why === null) continue;
    const last = ranges[ranges.length - 1];
    if (last && last.last + 1 === cp) {
      last.last = cp;
      last.reasons.add(why);
    } else {
      ranges.push({ first: cp, last: cp, reasons: new Set([why]) });
    }
  }
  return ranges;
}

// A set of code points as the edges of its ranges, plane by plane, and the lines that declare
// them: `edgesName` for the edges, `planeStartName` for the index of each plane's first edge, each
// after its comment (`edgesComment`, `planeStartComment`).
function edgeTables(ranges, nameOrAliasOf, { edgesName, edgesComment, planeStartName,
  planeStartComment }) {
  // Each range has two edges, its first code point and the one after its last; the edges of a
  // plane are written as their low 16 bits. An edge at U+110000, past the last code point, is left
  // out: the lookup never gets there.
  const edges = [];
  for (const range of ranges) {
    const label = `${hex(range.first)}${range.first === range.last ? '' : `..${hex(range.last)}`}`;
    const name = nameOrAliasOf(range.first);
    const what = `${label} ${[...range.reasons].join(' ')}${name ? `: ${name}` : ''}`;
    edges.push({ cp: range.first, comment: what });
    if (range.last < LAST_CODE_POINT) edges.push({ cp: range.last + 1, comment: null });
  }
  // The lookup counts the edges at or below a code point: they must rise strictly.
  for (let i = 1; i < edges.length; ++i) {
    if (edges[i].cp <= edges[i - 1].cp) fail(`${edgesName}: edge ${hex(edges[i].cp)} out of order`);
  }
  const planeStart = [];
  for (let plane = 0, i = 0; plane <= PLANE_COUNT; ++plane) {
    while (i < edges.length && edges[i].cp >> 16 < plane) ++i;
    planeStart.push(i);
  }
  if (planeStart[PLANE_COUNT] !== edges.length) fail(`${edgesName}: edges past the last plane`);
  if (edges.length > 0xffff) fail(`${edges.length} edges: too many for a 16-bit plane index`);

  // One range a line: its two edges, or one where a plane boundary parts them.
  const low = (edge) => cppHex(edge.cp & 0xffff);
  const entries = [];
  for (let plane = 0; plane < PLANE_COUNT; ++plane) {
    const inPlane = edges.slice(planeStart[plane], planeStart[plane + 1]);
    if (inPlane.length === 0) continue;
    entries.push([`    // Plane ${plane}`, null]);
    for (let i = 0; i < inPlane.length; ++i) {
      const pair = inPlane[i].comment !== null && i + 1 < inPlane.length;
      if (pair) {
        entries.push([`    ${low(inPlane[i])}, ${low(inPlane[i + 1])},`, inPlane[i].comment]);
        ++i;
      } else {
        entries.push([`    ${low(inPlane[i])},`, inPlane[i].comment ?? 'end of the range above']);
      }
    }
  }
  const entryLines = commented(entries.filter(([, comment]) => comment !== null));
  const layout = [];
  for (const [entry, comment] of entries) {
    layout.push(comment === null ? entry : entryLines.shift());
  }

  const lines = `
${edgesComment.trim()}
constexpr std::uint16_t ${edgesName}[] = {
${layout.join('\n')}
};

${planeStartComment.trim()}
constexpr std::uint16_t ${planeStartName}[] = {
${wrap(planeStart, '    ').join('\n')}
};`.trim();
  const bytes = edges.length * 2 + planeStart.length * 2;
  return { lines, edgeCount: edges.length, bytes };
}

// The unprinted ranges, and the lines that declare them.
async function unprintedTables(categoryOf, nameOrAliasOf) {
  if (categoryOf.get(0x20) !== 'Space_Separator') fail('U+0020 is not a space separator');
  for (let cp = 0xd800; cp <= 0xdfff; ++cp) {
    if (categoryOf.get(cp) !== 'Surrogate') fail(`${hex(cp)} is not a surrogate`);
  }

  const ignorable = new Set(await load('Binary_Property/Default_Ignorable_Code_Point'));
  // Why a code point is unprinted (its category, or "ignorable"), or null when it prints.
  const reason = (cp) => {
    if (cp === 0x20) return null;
    const category = UNPRINTED_CATEGORIES.get(categoryOf.get(cp));
    if (category) return category;
    return ignorable.has(cp) ? 'ignorable' : null;
  };
  for (const cp of [...Array(0x20).keys(), 0x7f]) {
    if (reason(cp) !== 'Cc') fail(`${hex(cp)} is not a control character`);
  }

  const ranges = rangesWhere(reason);
  const { lines, edgeCount, bytes } = edgeTables(ranges, nameOrAliasOf, {
    edgesName: 'unprinted_edges',
    edgesComment: `
// Code points that print nothing visible, as sorted disjoint ranges. Each range is given by its
// edges, its first code point and the one after its last, so a code point is in a range exactly
// when an odd number of edges are at or below it. The edges of each plane (2^16 code points) are
// written as their low 16 bits; an edge at U+110000 is left out.`,
    planeStartName: 'unprinted_plane_start',
    planeStartComment: `
// Per plane, the index in \`unprinted_edges\` of its first edge; the last entry is the number of
// edges.`,
  });
  return {
    lines,
    summary: `${ranges.length} unprinted ranges, ${edgeCount} edges, ${bytes} bytes`,
  };
}

// The combining-mark ranges, and the lines that declare them.
function markTables(categoryOf, nameOrAliasOf) {
  const ranges = rangesWhere((cp) => MARK_CATEGORIES.get(categoryOf.get(cp)) ?? null);
  // The error report takes every ASCII character as a base, never as a mark.
  if (ranges[0].first <= 0x7f) fail(`${hex(ranges[0].first)} is a combining mark in ASCII`);
  const { lines, edgeCount, bytes } = edgeTables(ranges, nameOrAliasOf, {
    edgesName: 'mark_edges',
    edgesComment: `
// Combining marks, general categories Mn, Mc and Me, as sorted disjoint ranges written as their
// edges plane by plane, the way \`unprinted_edges\` is.`,
    planeStartName: 'mark_plane_start',
    planeStartComment: `
// Per plane, the index in \`mark_edges\` of its first edge; the last entry is the number of edges.`,
  });
  return {
    lines,
    summary: `${ranges.length} mark ranges, ${edgeCount} edges, ${bytes} bytes`,
  };
}

// The Grapheme_Cluster_Break values, by the package's names and as src/unicode_table.h names them.
const CLUSTER_BREAKS = new Map([
  ['CR', 'cr'],
  ['LF', 'lf'],
  ['Control', 'control'],
  ['Extend', 'extend'],
  ['ZWJ', 'zwj'],
  ['Regional_Indicator', 'regional_indicator'],
  ['Prepend', 'prepend'],
  ['SpacingMark', 'spacing_mark'],
  ['L', 'l'],
  ['V', 'v'],
  ['T', 't'],
  ['LV', 'lv'],
  ['LVT', 'lvt'],
]); // and Other, every code point not listed, 'other'

// The Indic_Conjunct_Break values other than None, likewise.
const CONJUNCT_BREAKS = new Map([
  ['Consonant', 'consonant'],
  ['Linker', 'linker'],
  ['Extend', 'extend'],
]); // and None, 'none'

// The value each code point listed under one of `values` (package name to C++ name) has, as a
// map; a code point listed twice fails.
async function valuesOf(property, values) {
  const valueOf = new Map();
  for (const [name, cppName] of values) {
    for (const cp of await load(`${property}/${name}`)) {
      if (valueOf.has(cp)) fail(`${hex(cp)} is ${property} ${valueOf.get(cp)} and ${cppName}`);
      valueOf.set(cp, cppName);
    }
  }
  return valueOf;
}

// The properties that decide where extended grapheme clusters begin (Grapheme_Cluster_Break,
// Indic_Conjunct_Break, Extended_Pictographic), as runs of code points that share them, and the
// lines that declare them.
async function clusterTables(nameOrAliasOf) {
  const breakOf = await valuesOf('Grapheme_Cluster_Break', CLUSTER_BREAKS);
  const conjunctOf = await valuesOf('Indic_Conjunct_Break', CONJUNCT_BREAKS);
  const pictographic = new Set(await load('Binary_Property/Extended_Pictographic'));
  const other = await load('Grapheme_Cluster_Break/Other');
  if (other.length + breakOf.size !== LAST_CODE_POINT + 1 || other.some((cp) => breakOf.has(cp))) {
    fail('Grapheme_Cluster_Break: Other is not every code point with no other value');
  }
  const none = await load('Indic_Conjunct_Break/None');
  if (none.length + conjunctOf.size !== LAST_CODE_POINT + 1) {
    fail('Indic_Conjunct_Break: None is not every code point with no other value');
  }
  // What the program treats as no code point, an invalid byte, is a control; every ASCII control
  // is one too, but for CR and LF.
  for (const cp of [...Array(0x20).keys(), 0x7f]) {
    const expected = cp === 0x0d ? 'cr' : cp === 0x0a ? 'lf' : 'control';
    if (breakOf.get(cp) !== expected) fail(`${hex(cp)} is no ${expected} for grapheme clusters`);
  }

  // A run starts where the properties change, and at the start of every plane, so that each
  // plane's runs are written as their starts' low 16 bits and a lookup stays in one plane.
  const runs = [];
  let key = null;
  for (let cp = 0; cp <= LAST_CODE_POINT; ++cp) {
    const kind = breakOf.get(cp) ?? 'other';
    const conjunct = conjunctOf.get(cp) ?? 'none';
    const pict = pictographic.has(cp);
    const next = `${kind} ${conjunct} ${pict}`;
    if (next !== key || (cp & 0xffff) === 0) {
      runs.push({ first: cp, last: cp, kind, conjunct, pict });
      key = next;
    } else {
      runs[runs.length - 1].last = cp;
    }
  }
  const planeStart = [];
  for (let plane = 0, i = 0; plane <= PLANE_COUNT; ++plane) {
    while (i < runs.length && runs[i].first >> 16 < plane) ++i;
    planeStart.push(i);
  }
  if (runs.length > 0xffff) fail(`${runs.length} runs: too many for a 16-bit plane index`);

  const entries = [];
  for (let plane = 0; plane < PLANE_COUNT; ++plane) {
    entries.push([`    // Plane ${plane}`, null]);
    for (const run of runs.slice(planeStart[plane], planeStart[plane + 1])) {
      const label = `${hex(run.first)}${run.first === run.last ? '' : `..${hex(run.last)}`}`;
      const name = nameOrAliasOf(run.first);
      entries.push([
        `    {${cppHex(run.first & 0xffff)}, {gcb::${run.kind}, incb::${run.conjunct}, ${run.pict}}},`,
        `${label}${name ? `: ${name}` : ''}`,
      ]);
    }
  }
  const entryLines = commented(entries.filter(([, comment]) => comment !== null));
  const layout = entries.map(([entry, comment]) => (comment === null ? entry : entryLines.shift()));

  const lines = `
// Runs of code points that share Grapheme_Cluster_Break, Indic_Conjunct_Break and
// Extended_Pictographic, the properties that decide where extended grapheme clusters begin. Each
// run is given by its first code point and lasts to the next run's; a run starts at every plane's
// first code point, and is written as the low 16 bits of its start.
constexpr cluster_run cluster_runs[] = {
${layout.join('\n')}
};

// Per plane, the index in \`cluster_runs\` of its first run; the last entry is the number of runs.
constexpr std::uint16_t cluster_plane_start[] = {
${wrap(planeStart, '    ').join('\n')}
};`.trim();
  const counts = (set) => `${set.size} code points`;
  return {
    lines,
    summary:
      `${runs.length} grapheme cluster runs (${counts(pictographic)} pictographic, ` +
      `${conjunctOf.size} in Indic conjuncts)`,
  };
}

// The general categories whose code points take no cell at a terminal, by the package's names.
const ZERO_WIDTH_CATEGORIES = new Set(['Control', 'Nonspacing_Mark', 'Enclosing_Mark', 'Format']);

// The code points that UAX #11 makes wide where they are unassigned.
const WIDE_UNASSIGNED = [[0x3400, 0x4dbf], [0x4e00, 0x9fff], [0xf900, 0xfaff], [0x20000, 0x2fffd],
  [0x30000, 0x3fffd]];

// The code points of East_Asian_Width W or F, as a set: those get-east-asian-width gives W or F
// that the Unicode version assigns, and those of WIDE_UNASSIGNED it leaves unassigned.
async function wideCodePoints(categoryOf) {
  // The package exports no package.json: read it from the package's folder.
  const folder = dirname(require.resolve(WIDTH_PACKAGE));
  const installed = JSON.parse(readFileSync(resolve(folder, 'package.json'), 'utf8')).version;
  if (installed !== WIDTH_PACKAGE_VERSION) {
    fail(`${WIDTH_PACKAGE} is version ${installed}, expected ${WIDTH_PACKAGE_VERSION}: run npm ci`);
  }
  const { eastAsianWidthType } = await import(WIDTH_PACKAGE);
  const wide = new Set();
  for (let cp = 0; cp <= LAST_CODE_POINT; ++cp) {
    if (categoryOf.get(cp) === 'Unassigned') continue;
    const type = eastAsianWidthType(cp);
    if (type === 'wide' || type === 'fullwidth') wide.add(cp);
  }
  for (const [first, last] of WIDE_UNASSIGNED) {
    for (let cp = first; cp <= last; ++cp) if (categoryOf.get(cp) === 'Unassigned') wide.add(cp);
  }
  return wide;
}

// The width of every code point at the page's terminal, as runs of one width, and the script that
// gives them to xterm.js.
async function widthScript(categoryOf) {
  const wide = await wideCodePoints(categoryOf);
  const ignorable = new Set(await load('Binary_Property/Default_Ignorable_Code_Point'));
  const jamo = await valuesOf('Grapheme_Cluster_Break', [['L', 'l'], ['V', 'v'], ['T', 't']]);
  // Since Unicode 9 every emoji that shows as an emoji by default is wide but the regional
  // indicators, which pair into flags: a check that the width package knows every emoji of the
  // Unicode version, the newest included.
  const regional = new Set(await load('Binary_Property/Regional_Indicator'));
  for (const cp of await load('Binary_Property/Emoji_Presentation')) {
    if (!wide.has(cp) && !regional.has(cp)) {
      fail(`${hex(cp)} is Emoji_Presentation but not East_Asian_Width W`);
    }
  }
  const widthOf = (cp) => {
    if (cp === 0xad) return 1;
    if (ZERO_WIDTH_CATEGORIES.has(categoryOf.get(cp))) return 0;
    if (jamo.get(cp) === 'v' || jamo.get(cp) === 't') return 0;
    if (ignorable.has(cp) && jamo.get(cp) !== 'l') return 0;
    return wide.has(cp) ? 2 : 1;
  };
  const starts = [];
  let widths = '';
  for (let cp = 0; cp <= LAST_CODE_POINT; ++cp) {
    const width = widthOf(cp);
    if (`${width}` !== widths.at(-1)) {
      starts.push(cp);
      widths += width;
    }
  }
  for (const [cp, width] of [[0x41, 1], [0x301, 0], [0x4e00, 2], [0x1f642, 2], [0x1fae0, 2]]) {
    if (widthOf(cp) !== width) fail(`${hex(cp)} would be ${widthOf(cp)} cells wide, not ${width}`);
  }

  const text = `// Generated by tools/gen_unicode_table.mjs from the Unicode Character Database ${UNICODE_VERSION}
// (npm package ${PACKAGE} version ${PACKAGE_VERSION}; East_Asian_Width from npm package
// ${WIDTH_PACKAGE} version ${WIDTH_PACKAGE_VERSION}). Regenerate with \`make unicode-tables\`; do not edit.
//
// The width in cells of every code point at the page's terminal, for the Unicode version of the
// program's own tables, as xterm.js takes it (its Unicode version provider):
//
//   QuizWidths.use(terminal)   makes the widths the terminal's, as Unicode version ${UNICODE_VERSION}
//   QuizWidths.version         '${UNICODE_VERSION}'
//   QuizWidths.wcwidth(cp)     0, 1 or 2
//
// Width 0: general categories Cc, Mn, Me and Cf but U+00AD, Default_Ignorable_Code_Point but the
// Hangul choseong filler, Grapheme_Cluster_Break V and T; width 2: East_Asian_Width W and F; width
// 1: every other code point. A code point of width 0 joins the character before it, as a
// combining mark does. A plain script: the page loads it, and Node.js can require it.
'use strict';

(function (global) {
    const version = '${UNICODE_VERSION}';

    // Runs of code points of one width: the first code point of each, and the width of each.
    const starts = [
${wrap(starts.map(cppHex), '        ').join('\n')}
    ];
    const widths = [
${wrap(widths.match(/.{1,80}/g).map((piece) => `'${piece}'`), '        ').join('\n').replace(/,$/, '')}
    ].join('');

    // The first 65536 code points looked up in a table, the others in the runs.
    const bmp = new Uint8Array(0x10000);
    for (let i = 0; i < starts.length && starts[i] < 0x10000; i++) {
        bmp.fill(widths.charCodeAt(i) - 48, starts[i], Math.min(starts[i + 1] ?? 0x10000, 0x10000));
    }

    function wcwidth(cp) {
        if (cp < 0x10000) return bmp[cp];
        let low = 0, high = starts.length - 1;  // the last run that starts at or before cp
        while (low < high) {
            const middle = (low + high + 1) >> 1;
            if (starts[middle] <= cp) low = middle;
            else high = middle - 1;
        }
        return widths.charCodeAt(low) - 48;
    }

    // What xterm.js asks of a character after the one before it: the width in bits 1 and 2,
    // whether it joins the one before in bit 0 (xterm.js's UnicodeService.createPropertyValue).
    // A character of width 0 joins a character before it that takes cells, and the two take the
    // cells of the wider.
    function charProperties(cp, preceding) {
        let width = wcwidth(cp);
        const before = (preceding >> 1) & 3;
        const joins = width === 0 && preceding !== 0 && before !== 0;
        if (joins) width = before;
        return (width << 1) | (joins ? 1 : 0);
    }

    const provider = { version, wcwidth, charProperties };
    const widthsApi = {
        version,
        wcwidth,
        use(terminal) {
            terminal.unicode.register(provider);
            terminal.unicode.activeVersion = version;
        },
    };
    if (typeof module === 'object' && module.exports) module.exports = widthsApi;
    else global.QuizWidths = widthsApi;
})(this);
`;
  const counts = [0, 1, 2].map((w) => [...widths].filter((c) => c === `${w}`).length);
  return {
    text,
    summary: `${starts.length} width runs (${counts[0]} of width 0, ${counts[2]} of width 2)`,
  };
}

async function main() {
  const output = resolve(process.argv[2] ?? resolve(here, '../src/unicode_data.inc'));
  const widthsOutput = resolve(process.argv[3] ?? resolve(here, '../web/unicode_widths.js'));

  const installed = require(`${PACKAGE}/package.json`).version;
  if (installed !== PACKAGE_VERSION) {
    fail(`${PACKAGE} is version ${installed}, expected ${PACKAGE_VERSION}: run npm ci in tools/`);
  }

  const names = (await import(`${PACKAGE}/Names/index.mjs`)).default;
  const nameOf = (cp) => names.get(cp) ?? '';
  // Controls have no name, only aliases; those label the table's entries.
  const controlAliases = (await import(`${PACKAGE}/Names/Control/index.mjs`)).default;
  const nameOrAliasOf = (cp) => names.get(cp) ?? controlAliases[cp]?.[0];
  const labelOf = (cp) => nameOrAliasOf(cp) ?? hex(cp);

  const digitSpace = await digitSpaceTables(nameOf, labelOf);
  const categoryOf = await generalCategories();
  const unprinted = await unprintedTables(categoryOf, nameOrAliasOf);
  const marks = markTables(categoryOf, nameOrAliasOf);
  const clusters = await clusterTables(nameOrAliasOf);
  const widths = await widthScript(categoryOf);

  const ucd = `Unicode Character Database ${UNICODE_VERSION}`;
  const text = `// Generated by tools/gen_unicode_table.mjs from the ${ucd}
// (npm package ${PACKAGE} version ${PACKAGE_VERSION}).
// Regenerate with \`make unicode-tables\`; do not edit.
//
// Data only: src/unicode_table.cpp includes it in its unnamed namespace, where the types used here
// are declared, checks it at compile time and looks code points up in it.

${digitSpace.lines}

${unprinted.lines}

${marks.lines}

${clusters.lines}
`;

  for (const [file, contents] of [[output, text], [widthsOutput, widths.text]]) {
    for (const [n, line] of contents.split('\n').entries()) {
      if (line.length > MAX_LINE) fail(`${file}: line ${n + 1} is longer than ${MAX_LINE} columns`);
    }
  }

  for (const [file, contents] of [[output, text], [widthsOutput, widths.text]]) {
    writeFileSync(`${file}.tmp`, contents);
  }
  for (const file of [output, widthsOutput]) renameSync(`${file}.tmp`, file);
  console.log(
    `gen_unicode_table: wrote ${output}: ${digitSpace.summary}; ${unprinted.summary}; ` +
      `${marks.summary}; ${clusters.summary}`,
  );
  console.log(`gen_unicode_table: wrote ${widthsOutput}: ${widths.summary}`);
}

await main();
