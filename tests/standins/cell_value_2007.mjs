// Reads a table cell's value laid out as DWG 2007 keeps it, with the DWG engine's own
// object reader, and prints what it read: the text, the unit type, the format and the
// formatted text, then the number that follows in the object's data, one per line.
//
// DWG 2007 keeps the text of a value in the object's own data (its length in bytes, then
// its UTF-16 characters and a closing zero) and the format strings among the object's
// strings. The engine writes no valid DWG 2007, so the two streams are made here.
//
// usage: node cell_value_2007.mjs <program folder's tools>

import { webcrypto } from 'node:crypto';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

globalThis.crypto ??= webcrypto;

const [, , tools] = process.argv;
const dist = path.join(tools, 'node_modules/@node-projects/acad-ts/dist');
const load = (file) => import(pathToFileURL(path.join(dist, file)).href);
const { ACadVersion, CadValue } = await load('index.js'); // registers the stream classes
const { DwgStreamWriterBase } = await load('IO/DWG/DwgStreamWriters/DwgStreamWriterBase.js');
const { DwgStreamReaderBase } = await load('IO/DWG/DwgStreamReaders/DwgStreamReaderBase.js');
const { DwgMergedReader } = await load('IO/DWG/DwgStreamReaders/DwgMergedReader.js');
const { DwgObjectReader } = await load('IO/DWG/DwgStreamReaders/DwgObjectReader.js');

const version = ACadVersion.AC1021;
const stream = (fill) => {
  const bytes = new Uint8Array(256);
  const writer = DwgStreamWriterBase.getStreamWriter(version, bytes, 'utf-16le');
  fill(writer);
  writer.writeSpearShift();
  return DwgStreamReaderBase.getStreamHandler(version, bytes, 'utf-16le');
};

const text = 'Größe';
const data = stream((writer) => {
  writer.writeBitLong(0); // no flags: the value is not empty
  writer.writeBitLong(4); // of type string
  const characters = Buffer.from(`${text}\0`, 'utf16le');
  writer.writeBitLong(characters.length);
  writer.writeBytes(new Uint8Array(characters));
  writer.writeBitLong(2); // the unit type
  writer.writeBitLong(1234); // what the object holds next
});
const strings = stream((writer) => {
  writer.writeVariableText('%tc1');
  writer.writeVariableText(text);
});

const reader = new DwgObjectReader(version, { notify() {} }, { stream: new Uint8Array(0), encoding: 'utf-16le' }, [], [], []);
reader._mergedReaders = new DwgMergedReader(data, strings, data);
const value = new CadValue();
reader._readCadValue(value);
console.log([value.value, value.units, value.format, value.formattedValue, reader._mergedReaders.readBitLong()].join('\n'));
