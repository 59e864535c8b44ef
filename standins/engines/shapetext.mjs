// Writes the binary form of a solid's, region's or body's shape in its text form.
//
// Both forms carry the same records, token for token, at the version the header names:
// the binary form tags each token, the text form spells it. Numbers, pointers and strings
// spell the same in every record. A logical value, though, is a word of its own in each
// record type ("forward" or "reversed", "single" or "double", "I" or "F" for an infinite
// or finite bound), and an enumerated value is a word that only the type's implementation
// knows. Only record types whose words are known here are written; a shape holding any
// other record, or any token without a known spelling, has no text form here, for a
// shape with a record left out or misspelled is no shape at all.
//
// Run by itself (node shapetext.mjs <folder>), it writes the text form of every binary
// shape in the folder, <name>.sab, beside it as <name>.sat; a shape whose text form is not
// known here gets no file.

import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

// The two words of each logical value in a record, in the order the values come, the
// word for true first.
const bound = ['F', 'I']; // a finite bound is followed by its value
const logicalWords = new Map([
  ['asmheader', []],
  ['body', []],
  ['lump', []],
  ['shell', []],
  ['loop', []],
  ['vertex', []],
  ['point', []],
  ['persubent-acadSolidHistory-attrib', []],
  ['face', [['reversed', 'forward'], ['double', 'single'], ['in', 'out']]],
  ['coedge', [['reversed', 'forward']]],
  ['edge', [['reversed', 'forward']]],
  ['transform', [['rotate', 'no_rotate'], ['reflect', 'no_reflect'], ['shear', 'no_shear']]],
  ['plane-surface', [['reverse_v', 'forward_v'], bound, bound, bound, bound]],
  ['straight-curve', [bound, bound]],
]);

const endMarkers = new Set(['End-of-ACIS-data', 'End-of-ASM-data']);
const signatures = ['ACIS BinaryFile', 'ASM BinaryFile4'];

const Tag = Object.freeze({
  int: 0x04,
  double: 0x06,
  string: 0x07,
  logicalTrue: 0x0a,
  logicalFalse: 0x0b,
  pointer: 0x0c,
  type: 0x0d,
  typePrefix: 0x0e,
  recordEnd: 0x11,
  literal: 0x12,
  location: 0x13,
  direction: 0x14,
});

class Untranslatable extends Error {}

function refuse(why) {
  throw new Untranslatable(why);
}

// Reads the tagged values of the binary form one after another.
class BinaryReader {
  constructor(bytes) {
    this.bytes = bytes;
    this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    this.at = 0;
  }

  take(count) {
    if (this.at + count > this.bytes.length) refuse('the data end in the middle of a record');
    const start = this.at;
    this.at += count;
    return start;
  }

  byte() {
    return this.bytes[this.take(1)];
  }

  int() {
    return this.view.getInt32(this.take(4), true);
  }

  double() {
    return this.view.getFloat64(this.take(8), true);
  }

  // Strings are kept as their bytes, so that their lengths and characters stay exact.
  text(length) {
    const start = this.take(length);
    return Buffer.from(this.bytes.subarray(start, start + length)).toString('latin1');
  }

  tagged(tag) {
    if (this.byte() !== tag) refuse('the header is damaged');
    if (tag === Tag.string) return this.text(this.byte());
    return this.double();
  }
}

// A double as the text form spells it: exactly, and keeping the sign of a zero.
function number(value) {
  if (!Number.isFinite(value)) refuse('a number is not finite');
  return Object.is(value, -0) ? '-0' : String(value);
}

function spelled(text) {
  return `@${text.length} ${text}`;
}

// One record: its type and the spelled tokens of its data, or the end marker's name.
// The furthest pointer is kept in `reach`, to be checked once the records are counted.
function readRecord(reader, reach) {
  const tokens = [];
  const prefix = [];
  let type = null;
  let words = null;
  let logicals = 0;
  for (;;) {
    const tag = reader.byte();
    if (type === null && tag !== Tag.type && tag !== Tag.typePrefix) refuse('a record has no type');
    switch (tag) {
      case Tag.typePrefix:
      case Tag.type: {
        if (type !== null) refuse('a record holds a sub-record');
        prefix.push(reader.text(reader.byte()));
        if (tag === Tag.typePrefix) break;
        type = prefix.join('-');
        if (endMarkers.has(type)) return { end: type };
        words = logicalWords.get(type);
        if (words === undefined) refuse(`no text form is known for a record of type ${type}`);
        break;
      }
      case Tag.int:
        tokens.push(String(reader.int()));
        break;
      case Tag.double:
        tokens.push(number(reader.double()));
        break;
      case Tag.location:
      case Tag.direction:
        tokens.push(number(reader.double()), number(reader.double()), number(reader.double()));
        break;
      case Tag.string:
        tokens.push(spelled(reader.text(reader.byte())));
        break;
      case Tag.literal: {
        // A transform may carry its matrix and properties as one literal string, which
        // the text form spells as its own tokens.
        const length = reader.int();
        if (type !== 'transform' || length < 0) refuse(`a literal string in a record of type ${type}`);
        tokens.push(reader.text(length).trim());
        break;
      }
      case Tag.pointer: {
        const target = reader.int();
        if (target < -1) refuse('a pointer is damaged');
        reach.furthest = Math.max(reach.furthest, target);
        tokens.push(`$${target}`);
        break;
      }
      case Tag.logicalTrue:
      case Tag.logicalFalse: {
        const pair = words[logicals++];
        if (pair === undefined) refuse(`a record of type ${type} holds more logical values than known`);
        tokens.push(pair[tag === Tag.logicalTrue ? 0 : 1]);
        break;
      }
      case Tag.recordEnd:
        return { type, tokens };
      default:
        refuse(`a token of tag ${tag} in a record of type ${type}`);
    }
  }
}

// The text form of `bytes`, the binary form of one shape, as bytes; null where no text
// form is known here for one of its records, or the data are damaged.
export function shapeAsText(bytes) {
  try {
    const head = Buffer.from(bytes.subarray(0, 16)).toString('latin1');
    const signature = signatures.find((candidate) => head.startsWith(candidate));
    if (!signature) refuse('the data are not in the binary form');
    const reader = new BinaryReader(bytes);
    reader.at = signature.length;
    const version = reader.int();
    reader.int(); // the binary form does not count its records
    const entities = reader.int();
    const flags = reader.int();
    const product = reader.tagged(Tag.string);
    const modeler = reader.tagged(Tag.string);
    const date = reader.tagged(Tag.string);
    const units = reader.tagged(Tag.double);
    const resolution = reader.tagged(Tag.double);
    const normalResolution = reader.tagged(Tag.double);
    // Whatever follows the end marker is no part of the shape.
    const records = [];
    const reach = { furthest: -1 };
    let record;
    while (!(record = readRecord(reader, reach)).end) records.push(record);
    if (reach.furthest >= records.length) refuse('a pointer leads outside the shape');
    const lines = [
      `${version} ${records.length} ${entities} ${flags} `,
      `${product.length} ${product} ${modeler.length} ${modeler} ${date.length} ${date} `,
      `${number(units)} ${number(resolution)} ${number(normalResolution)} `,
      ...records.map((entry) => `${entry.type} ${entry.tokens.join(' ')} #`),
      `${record.end} `,
    ];
    return Buffer.from(`${lines.join('\n')}\n`, 'latin1');
  } catch (error) {
    if (error instanceof Untranslatable) return null;
    throw error;
  }
}

if (process.argv[1] && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href) {
  const folder = process.argv[2];
  for (const name of fs.readdirSync(folder).filter((entry) => entry.endsWith('.sab'))) {
    const text = shapeAsText(new Uint8Array(fs.readFileSync(path.join(folder, name))));
    if (text) fs.writeFileSync(path.join(folder, `${name.slice(0, -'.sab'.length)}.sat`), text);
  }
}
