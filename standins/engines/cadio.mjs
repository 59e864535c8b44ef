// Reads a DWG or DXF drawing and writes it again as DWG or DXF of a given release.
//
// usage: node cadio.mjs <source> <target> <release code, e.g. AC1018> <dwg|dxf> [<folder>]
//
// The drawing's shape files are looked for in <folder>, by default the source's own folder.
// The caller chooses a release that this engine writes validly and a target path that
// nobody else looks at (it publishes the file itself). Exit code 0 only when the target
// was written and reads back; any other outcome prints one line on standard error.

import { webcrypto } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import {
  ACadVersion,
  AttributeBase,
  AttributeType,
  Color,
  DwgReader,
  DwgReaderConfiguration,
  DwgWriter,
  DxfReader,
  DxfReaderConfiguration,
  DxfWriter,
  CadDocument,
  Circle,
  GeoDataVersion,
  Hatch,
  Insert,
  Line,
  LwPolyline,
  Shape,
  LwPolylineVertex,
  ObjectType,
  TableEntity,
  TextEntity,
  UnknownEntity,
  Viewport,
  XY,
  XYZ,
} from '@node-projects/acad-ts';
import { shapeAsText } from './shapetext.mjs';

// The engine takes the GUIDs of a new drawing from the global Web Crypto object, which
// Node.js has only from release 19 on (Debian 12 ships 18).
globalThis.crypto ??= webcrypto;

class ConversionError extends Error {}

// Where the run's messages go: standard error, or the job's result when the engine serves
// jobs for the warm engine service.
let say = (text) => process.stderr.write(text);
// Tells the converter that the target is written, before it is read back; only a job
// served for the warm engine service has someone to tell.
let announceWritten = () => {};

const unicodeReleases = new Set(['AC1021', 'AC1024', 'AC1027', 'AC1032']);

function fail(message) {
  throw new ConversionError(message);
}

// Drawings of 2007 and later store text as Unicode whatever their code page says, but the
// engine's DXF reader decodes them with the code page. Naming UTF-8 as the code page of
// such a file lets it decode them as written.
function asUnicodeDxf(bytes) {
  const head = Buffer.from(bytes.subarray(0, Math.min(bytes.length, 65536))).toString('latin1');
  const release = /\$ACADVER[\s\S]{1,16}?(AC\d{4})/.exec(head);
  if (!release || !unicodeReleases.has(release[1])) return bytes;
  const page = /(\$DWGCODEPAGE\r?\n\s*3\r?\n)([^\r\n]*)/.exec(head);
  if (!page) return bytes;
  const start = page.index + page[1].length;
  const end = start + page[2].length;
  return Buffer.concat([bytes.subarray(0, start), Buffer.from('UTF-8', 'latin1'), bytes.subarray(end)]);
}

// What the engine could not read of the last DWG it read, by type: objects whose data it
// failed to decode, and entities of types it does not know.
const unreadObjects = new Map();
const dxfNames = new Map([['SOLID3D', '3DSOLID'], ['SECTIONOBJECT', 'SECTION']]);

// Leaves out the entities that the engine read without knowing their type and tells the
// caller, with the objects it could not read at all, what the result lacks.
function reportUnread(doc) {
  for (const block of doc.blockRecords) {
    for (const entity of [...block.entities]) {
      if (!(entity instanceof UnknownEntity)) continue;
      block.entities.remove(entity);
      // DXF names them only as they are read, and they are counted then.
      const name = entity.objectName;
      if (name) unreadObjects.set(name, (unreadObjects.get(name) ?? 0) + 1);
    }
  }
  if (unreadObjects.size === 0) return;
  const list = [...unreadObjects].map(([name, count]) => `${count} ${name}`).join(', ');
  say(`note: the drawing's ${list} could not be read; they were left out\n`);
  unreadObjects.clear();
}

// DWG of 2013 and later keeps the shapes of solids, regions and bodies in a data section of
// its own: one whose shape the engine did not find there could not be read, and would stand
// empty in every result.
function leaveShapelessBodiesOut(doc) {
  if (doc.header.version < ACadVersion.AC1027) return;
  for (const block of doc.blockRecords) {
    for (const entity of [...block.entities]) {
      if (!binaryBodyTypes.has(entity.objectName) || entity.binaryData?.length > 0) continue;
      block.entities.remove(entity);
      unreadObjects.set(entity.objectName, (unreadObjects.get(entity.objectName) ?? 0) + 1);
    }
  }
}

function readDrawing(path) {
  let bytes;
  try {
    bytes = fs.readFileSync(path);
  } catch (error) {
    fail(`cannot read ${path}: ${error.code === 'ENOENT' ? 'no such file' : error.message}`);
  }
  if (bytes.length === 0) fail(`${path} is empty`);
  const signature = bytes.subarray(0, 6).toString('latin1');
  // Releases 12 and earlier keep their drawings in a layout that the engine does not read.
  if (/^AC(1009|100[0-8])$/.test(signature) || /^AC\d\.\d/.test(signature)) {
    fail(`${path} is a DWG of release 12 or earlier, which cannot be read; save it as DXF or a newer DWG`);
  }
  try {
    if (/^AC\d{4}$/.test(signature)) {
      const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      const configuration = new DwgReaderConfiguration();
      configuration.keepUnknownEntities = true;
      const doc = DwgReader.readFromStreamWithConfig(buffer, configuration, (sender, event) => {
        const failed = /^Could not read (\S+)(?: number \d+)? with handle/.exec(event?.message ?? '');
        if (!failed) return;
        const type = /^\d+$/.test(failed[1]) ? (ObjectType[failed[1]] ?? `type ${failed[1]}`) : failed[1];
        // The header of the viewport entity table is made anew where a release needs it.
        if (type === 'VP_ENT_HDR') return;
        const name = dxfNames.get(type) ?? type;
        unreadObjects.set(name, (unreadObjects.get(name) ?? 0) + 1);
      });
      leaveShapelessBodiesOut(doc);
      return doc;
    }
    const text = asUnicodeDxf(bytes);
    const configuration = new DxfReaderConfiguration();
    configuration.createDefaults = true;
    const data = new Uint8Array(text.buffer, text.byteOffset, text.byteLength);
    // Kept, entities of unknown types trip the reader over their owners: they are dropped
    // as they are read and counted by name.
    return DxfReader.readFromStreamWithConfig(data, configuration, (sender, event) => {
      const unknown = /^Entity not supported(?: read as an UnknownEntity)?: (\S+)/.exec(event?.message ?? '');
      if (unknown) unreadObjects.set(unknown[1], (unreadObjects.get(unknown[1]) ?? 0) + 1);
    });
  } catch (error) {
    fail(`${path} is not a readable drawing (${String(error.message ?? error).split('\n')[0]})`);
  }
}

// Repairs the engine's writer would otherwise trip over: header references to table
// entries that the source lacks, and viewports read without an ambient light colour.
function repairForWriting(doc) {
  const header = doc.header;
  const references = [
    ['currentLayerName', doc.layers, '0'],
    ['currentLineTypeName', doc.lineTypes, 'ByLayer'],
    ['currentTextStyleName', doc.textStyles, 'Standard'],
    ['currentDimensionStyleName', doc.dimensionStyles, 'Standard'],
  ];
  for (const [property, table, fallback] of references) {
    let name = null;
    try {
      name = header[property];
    } catch {
      name = null;
    }
    if (name == null || !table.contains(name)) header[property] = fallback;
  }
  for (const block of doc.blockRecords) {
    for (const entity of block.entities) {
      if (entity instanceof Viewport && entity.ambientLightColor == null) {
        entity.ambientLightColor = Color.byLayer;
      }
    }
  }
}

// Every object of the drawing. The attributes of inserts that were read from DXF are
// missing from the document's own index, so they are added from their inserts.
function* everyObject(doc) {
  for (const object of doc._cadObjects.values()) {
    yield object;
    if (object instanceof Insert) yield* object.attributes;
  }
}

// Releases before 2007 store text in a code page, and the engine encodes only single-byte
// pages. Writing every other character as \U+XXXX keeps such text readable in any of them.
function escapeForCodePage(doc) {
  const escape = (text) =>
    text.replace(/[^\x00-\x7e]/gu, (character) => {
      const code = character.codePointAt(0);
      return code > 0xffff ? '?' : `\\U+${code.toString(16).toUpperCase().padStart(4, '0')}`;
    });
  for (const object of everyObject(doc)) {
    for (const key of Object.keys(object)) {
      const value = object[key];
      if (typeof value === 'string' && /[^\x00-\x7e]/.test(value)) object[key] = escape(value);
    }
  }
  doc.header.codePage = 'ANSI_1252';
}

// The engine writes some points as one number where DXF wants all coordinates: a
// viewport's UCS origin and axes and the points of extended data. The coordinates it left
// out are added: zero, or the world axis for a viewport's UCS axes (viewports here never
// carry a UCS of their own).
const pointCodes = new Map([
  [110, ['0.0', '0.0']],
  [111, ['0.0', '0.0']],
  [112, ['1.0', '0.0']],
  [1010, ['0.0', '0.0']],
  [1011, ['0.0', '0.0']],
  [1012, ['0.0', '0.0']],
  [1013, ['0.0', '0.0']],
]);

// Its viewports also come out with the view twist under the snap angle's code, the circle
// zoom under the twist's, and the id under the status's code with no id at all.
function repairDxf(text) {
  const eol = text.includes('\r\n') ? '\r\n' : '\n';
  const lines = text.split(eol);
  const out = [];
  let inViewport = false;
  let twist = '0';
  for (let i = 0; i + 1 < lines.length; i += 2) {
    const code = Number(lines[i]);
    if (code === 0) inViewport = false;
    if (code === 100) inViewport = lines[i + 1].trim() === 'AcDbViewport';
    if (inViewport && code === 68) {
      out.push(lines[i], lines[i + 1], ' 69', lines[i + 1]); // on, stacked by id
      continue;
    }
    if (inViewport && code === 50) {
      twist = lines[i + 1];
      out.push(lines[i], '0');
      continue;
    }
    if (inViewport && code === 51) {
      out.push(lines[i], twist);
      continue;
    }
    out.push(lines[i], lines[i + 1]);
    const missing = pointCodes.get(code);
    if (missing && Number(lines[i + 2]) !== code + 10) {
      if (code === 111 && Number(lines[i + 1]) === 0) out[out.length - 1] = '1.0';
      out.push(String(code + 10), missing[0], String(code + 20), missing[1]);
    }
  }
  if (lines.length % 2 === 1) out.push(lines[lines.length - 1]);
  return out.join(eol);
}

// Entities that DWG before 2010 cannot hold as the engine writes them. Leaving them out
// keeps the rest of the drawing readable; the caller is told how many were left out.
const newerThanDwg2010 = new Set(['MESH', 'MULTILEADER', 'PDFUNDERLAY']);

// Solids, regions and bodies hold their shape in a binary form in DXF of 2013 and later
// and in most DWG of 2004 and later; the releases before 2013 hold it only as text.
const binaryBodyTypes = new Set(['3DSOLID', 'REGION', 'BODY']);

function hasBinaryBody(entity) {
  return binaryBodyTypes.has(entity.objectName) && entity.isBinaryAcisData === true;
}

// Gives every binary shape its text form, for a release that holds shapes only as text;
// a shape whose text form is not known here leaves its entity out, with a note.
function shapesAsText(doc, kind) {
  leaveOut(
    doc,
    (entity) => {
      if (!hasBinaryBody(entity)) return false;
      const text = shapeAsText(entity.binaryData);
      if (!text) return true;
      entity.binaryData = new Uint8Array(text.buffer, text.byteOffset, text.byteLength);
      entity.modelerFormatVersion = 1; // the text form's number
      return false;
    },
    `${kind} holds shapes only as text, and none is known for the shapes of`,
  );
}

// DWG of 2013 and later keeps these shapes in a section of its own, which the engine does
// not write: there they would stand empty.
function hasBody(entity) {
  return binaryBodyTypes.has(entity.objectName) && entity.binaryData?.length > 0;
}

// Leaves out every entity that `cannotHold` names and tells the caller how many of each
// type were left out, in a note after `what`.
function leaveOut(doc, cannotHold, what) {
  const left = new Map();
  for (const block of doc.blockRecords) {
    for (const entity of [...block.entities]) {
      if (cannotHold(entity)) {
        block.entities.remove(entity);
        const name = dxfNames.get(entity.objectName) ?? entity.objectName;
        left.set(name, (left.get(name) ?? 0) + 1);
      }
    }
  }
  if (left.size > 0) {
    const list = [...left].map(([name, count]) => `${count} ${name}`).join(', ');
    say(`note: ${what} ${list}; they were left out\n`);
  }
}

// DWG 2010 and later keep a table's rows, columns and cells in an object of their own, which
// the engine does not write: there a table would stand without its content. Each table
// becomes an insert of the block that draws it, so that it looks the same and only its cells
// can no longer be edited; one without such a block is left out. The caller is told how many.
function tablesAsTheirDrawing(doc, kind) {
  let drawn = 0;
  let left = 0;
  for (const block of doc.blockRecords) {
    for (const table of [...block.entities]) {
      if (!(table instanceof TableEntity)) continue;
      block.entities.remove(table);
      if (table.block == null || table.block.entities.count === 0) {
        left++;
        continue;
      }
      const insert = new Insert(table.block);
      insert.matchProperties(table);
      insert.insertPoint = table.insertPoint;
      insert.normal = table.normal;
      insert.rotation = table.rotation;
      insert.xScale = table.xScale;
      insert.yScale = table.yScale;
      insert.zScale = table.zScale;
      block.entities.add(insert);
      drawn++;
    }
  }
  if (drawn > 0) {
    say(`note: ${kind} cannot hold the cells of ${drawn} ACAD_TABLE; each became the block that draws it\n`);
  }
  if (left > 0) say(`note: ${kind} cannot hold ${left} ACAD_TABLE without its drawing; they were left out\n`);
}

// The text of a multiline attribute stands in a paragraph of its own, which the engine
// writes only to DWG 2018 and later; elsewhere the attribute kept an empty value. There it
// becomes the attribute's one line of text, without the paragraph's formatting.
function flattenMultilineAttributes(doc) {
  const plain = (text) =>
    text
      .replace(/\\P/g, ' ')
      .replace(/\\[ACFHQSTWacfhpqtw][^;]*;/g, '')
      .replace(/\\[LlOoKkNn]/g, '')
      .replace(/[{}]/g, '');
  for (const object of everyObject(doc)) {
    const paragraph = object instanceof AttributeBase ? object.mText : null;
    if (paragraph == null) continue;
    if (paragraph.value) object.value = plain(paragraph.value);
    object.attributeType = AttributeType.SingleLine;
    object.mText = null;
  }
}

// Releases before 2000 hold names of up to 31 characters; the engine left longer ones out
// of their tables while entities kept using them. They are shortened, each to a name of
// its own, and the caller is told how many.
function shortenLongNames(doc) {
  let shortened = 0;
  for (const table of [doc.layers, doc.lineTypes, doc.textStyles, doc.dimensionStyles]) {
    const taken = new Set([...table].map((entry) => entry.name.toUpperCase()));
    for (const entry of [...table]) {
      if (entry.name.length <= 31) continue;
      let name = entry.name.slice(0, 31);
      for (let n = 1; taken.has(name.toUpperCase()); n++) name = `${entry.name.slice(0, 30 - String(n).length)}~${n}`;
      taken.add(name.toUpperCase());
      entry.name = name;
      shortened++;
    }
  }
  if (shortened > 0) {
    say(`note: ${shortened} names longer than 31 characters were shortened for this release\n`);
  }
}

// DWG before 2004 names only an insert's first and last attribute; readers take the
// objects between them in handle order, up to the end marker. An insert whose attributes
// and end marker are not numbered one after another, as DXF and newer DWG allow, gets new
// consecutive handles for them.
function numberAttributesInOrder(doc) {
  const renumber = (object) => {
    const indexed = doc._cadObjects.get(object.handle) === object;
    if (indexed) doc._cadObjects.delete(object.handle);
    object.handle = doc.header.handleSeed;
    doc.header.handleSeed += 1;
    if (indexed) doc._cadObjects.set(object.handle, object);
  };
  for (const block of doc.blockRecords) {
    for (const entity of block.entities) {
      if (!(entity instanceof Insert) || entity.attributes.length === 0) continue;
      const run = [...entity.attributes, entity.attributes.seqend].filter((object) => object != null);
      if (run.every((object, i) => i === 0 || object.handle === run[i - 1].handle + 1)) continue;
      run.forEach(renumber);
    }
  }
}

// The engine writes the angles of a hatch pattern's lines to DXF as it holds them, in
// radians, where DXF counts degrees: a line family meant at 90 degrees came out at about 1.6
// and was drawn as a dense near-horizontal fill. They are given in degrees for the writing;
// the document is not used after it.
function patternLinesInDegrees(doc) {
  const turned = new Set(); // a pattern that hatches share is turned once
  for (const object of doc._cadObjects.values()) {
    if (!(object instanceof Hatch) || object.isSolid) continue;
    for (const line of object.pattern?.lines ?? []) {
      if (turned.has(line)) continue;
      turned.add(line);
      line.angle = (line.angle * 180) / Math.PI;
    }
  }
}

// Geographic data is an object of 2009 and later. Readers of DWG 2010 on take it in the form
// of 2010, whatever the form of the source, and readers of older releases take that form
// apart: there it is left out, with a note.
function fitGeographicData(doc, release, kind) {
  if (ACadVersion[release] >= ACadVersion.AC1024) {
    const form = ACadVersion[release] >= ACadVersion.AC1027 ? GeoDataVersion.R2013 : GeoDataVersion.R2010;
    for (const object of doc._cadObjects.values()) {
      if (object.objectName === 'GEODATA' && object.version === GeoDataVersion.R2009) object.version = form;
    }
    return;
  }
  let left = 0;
  for (const object of doc._cadObjects.values()) {
    if (object.objectName !== 'DICTIONARY') continue;
    for (const name of object.entryNames) {
      if (object.get(name)?.objectName === 'GEODATA' && object.remove(name)) left++;
    }
  }
  if (left > 0) say(`note: ${kind} cannot hold the drawing's geographic location; it was left out\n`);
}

// The shapes of a compiled shape file by name and by number, read from its index and the
// name that starts each shape's record; null when the file is missing or of another kind.
function readShapeFile(file) {
  let bytes;
  try {
    bytes = fs.readFileSync(file);
  } catch {
    return null;
  }
  const signature = 'AutoCAD-86 shapes 1.';
  if (bytes.length < 0x1e || bytes.subarray(0, signature.length).toString('latin1') !== signature || bytes[0x17] !== 0x1a) {
    return null;
  }
  const count = bytes.readUInt16LE(0x1c);
  let record = 0x1e + 4 * count;
  const byName = new Map();
  const byNumber = new Map();
  for (let entry = 0; entry < count; entry++) {
    const number = bytes.readUInt16LE(0x1e + 4 * entry);
    const length = bytes.readUInt16LE(0x20 + 4 * entry);
    if (record + length > bytes.length) return null;
    const end = bytes.indexOf(0, record);
    if (end < 0 || end >= record + length) return null;
    const name = bytes.subarray(record, end).toString('latin1').toUpperCase();
    // Number 0 of a shape file describes the file, not a shape.
    if (number !== 0) {
      byName.set(name, number);
      byNumber.set(number, name);
    }
    record += length;
  }
  return { byName, byNumber };
}

// DXF names a shape and leaves its shape file to be found by that name; DWG numbers it in
// the shape file of a style. Each is found from the other in the styles' shape files, which
// are looked for in `folder` under their own names. Without its file a shape is named by its
// number, as a DWG of release 11 or 12 gives it, and such a name is taken as the number in
// the drawing's one shape file. A shape that DWG cannot hold so is left out, and the caller
// is told.
function resolveShapes(doc, folder, type) {
  const shapes = [];
  for (const block of doc.blockRecords) {
    for (const entity of block.entities) if (entity instanceof Shape) shapes.push([entity, block]);
  }
  if (shapes.length === 0) return;
  const files = new Map();
  for (const style of doc.textStyles) {
    if (!style.isShapeFile || !style.filename) continue;
    const name = path.basename(style.filename.replace(/\\/g, '/'));
    const file = readShapeFile(path.join(folder, name)) ?? readShapeFile(path.join(folder, `${name}.shx`));
    if (file) files.set(style, file);
  }
  const shapeFiles = [...doc.textStyles].filter((style) => style.isShapeFile);
  let lost = 0;
  for (const [shape, block] of shapes) {
    if (shape.shapeName && !shape.shapeStyle) {
      const name = shape.shapeName.toUpperCase();
      const found = [...files].find(([, file]) => file.byName.has(name));
      if (found) {
        shape.shapeStyle = found[0];
        shape.shapeIndex = found[1].byName.get(name);
      } else if (/^\d+$/.test(name) && Number(name) <= 0xffff && shapeFiles.length === 1) {
        shape.shapeStyle = shapeFiles[0];
        shape.shapeIndex = Number(name);
      }
    } else if (!shape.shapeName && shape.shapeStyle) {
      const found = files.get(shape.shapeStyle)?.byNumber.get(shape.shapeIndex);
      shape.shapeName = found ?? String(shape.shapeIndex);
    }
    const complete = type === 'dwg' ? shape.shapeStyle != null : shape.shapeName != null;
    if (!complete) {
      block.entities.remove(shape);
      lost++;
    }
  }
  if (lost > 0) {
    say(`note: the shape file of the drawing's ${lost} SHAPE was not found beside it; they were left out\n`);
  }
}

function writeDrawing(doc, path, release, type) {
  const kind = `${type.toUpperCase()} ${release}`;
  if (type === 'dwg' && ACadVersion[release] < ACadVersion.AC1024) {
    leaveOut(doc, (entity) => newerThanDwg2010.has(entity.objectName), `${kind} cannot hold`);
  }
  if (type === 'dwg' && ACadVersion[release] < ACadVersion.AC1018) numberAttributesInOrder(doc);
  if (type === 'dwg') fitGeographicData(doc, release, kind);
  if (type === 'dwg' && ACadVersion[release] >= ACadVersion.AC1024) tablesAsTheirDrawing(doc, kind);
  // Section planes come with DWG 2007; before 2004 the colour of their indicator has no
  // agreed form. In DXF their entity name reads as the start of a section of the file.
  const isSection = (entity) => entity.objectName === 'SECTIONOBJECT';
  if (type === 'dxf') {
    leaveOut(doc, isSection, `${kind} readers mistake section planes for sections of the file:`);
  } else if (ACadVersion[release] < ACadVersion.AC1018) {
    leaveOut(doc, isSection, `${kind} has no form for`);
  }
  if (ACadVersion[release] < ACadVersion.AC1015) shortenLongNames(doc);
  if (type === 'dxf' || ACadVersion[release] < ACadVersion.AC1032) flattenMultilineAttributes(doc);
  if (ACadVersion[release] < ACadVersion.AC1027) {
    shapesAsText(doc, kind);
  } else if (type === 'dwg') {
    leaveOut(doc, hasBody, `${kind} cannot hold the shapes of`);
  }
  doc.header.version = ACadVersion[release];
  if (!unicodeReleases.has(release)) escapeForCodePage(doc);
  let bytes;
  if (type === 'dwg') {
    bytes = DwgWriter.writeToBuffer(doc);
  } else {
    patternLinesInDegrees(doc);
    const parts = [];
    DxfWriter.writeToStream({ write: (text) => parts.push(text) }, doc, false);
    bytes = Buffer.from(repairDxf(parts.join('')), 'utf8');
  }
  if (!bytes || bytes.length === 0) fail('the engine wrote nothing');
  fs.writeFileSync(path, bytes);
  announceWritten();
  // The engine's own reader catches a file that came out broken.
  readDrawing(path);
}

function main(argv) {
  const [source, target, release, type, folder = path.dirname(source)] = argv;
  if (!target || !(release in ACadVersion) || !['dwg', 'dxf'].includes(type)) {
    fail('usage: cadio.mjs <source> <target> <release code> <dwg|dxf> [<folder of shape files>]');
  }
  const doc = readDrawing(source);
  reportUnread(doc);
  repairForWriting(doc);
  resolveShapes(doc, folder, type);
  try {
    writeDrawing(doc, target, release, type);
  } catch (error) {
    if (error instanceof ConversionError) throw error;
    fail(`the drawing could not be written as ${type.toUpperCase()} ${release} (${String(error.message ?? error).split('\n')[0]})`);
  }
}

function runJob(argv) {
  unreadObjects.clear();
  try {
    main(argv);
    return 0;
  } catch (error) {
    say(`${error instanceof ConversionError ? error.message : String(error.stack ?? error).split('\n')[0]}\n`);
    return 1;
  }
}

// Runs the readers and writers once over a small drawing made here, so that the first job
// an engine serves runs about as fast as the later ones.
function warmUp() {
  const doc = new CadDocument(ACadVersion.AC1032);
  for (let i = 0; i < 50; i++) {
    doc.entities.add(new Line(new XYZ(i, 0, 0), new XYZ(i, 10, 0)));
    doc.entities.add(new Circle(new XYZ(i, 5, 0), 2));
    doc.entities.add(new TextEntity(`Plotwise ${i}`));
    const vertices = [new LwPolylineVertex(new XY(0, i)), new LwPolylineVertex(new XY(5, i + 1))];
    vertices[0].bulge = 0.5;
    doc.entities.add(new LwPolyline(vertices));
  }
  const dwg = DwgWriter.writeToBuffer(doc);
  const read = DwgReader.readFromStream(dwg.buffer.slice(dwg.byteOffset, dwg.byteOffset + dwg.byteLength));
  const parts = [];
  DxfWriter.writeToStream({ write: (text) => parts.push(text) }, read, false);
  const dxf = Buffer.from(repairDxf(parts.join('')), 'utf8');
  const configuration = new DxfReaderConfiguration();
  configuration.createDefaults = true;
  DxfReader.readFromStreamWithConfig(new Uint8Array(dxf.buffer, dxf.byteOffset, dxf.byteLength), configuration, () => {});
}

// Started ahead of its jobs by the warm engine service, which keeps the engine loaded for
// one job after another. Each job arrives on standard input as one line of JSON ({"id":
// ..., "cwd": ..., "argv": [...]}) from the converter that the service handed this engine;
// its result goes to descriptor 3 as one line ({"id": ..., "code": ..., "stderr": ...}),
// after a line ({"id": ..., "written": true}) once the target is written and is being read
// back, which lets the converter start reading it too. The converter confirms that it has
// its result with "done <id>"; only then may the engine serve another, for they share the
// descriptor. Descriptor 4 tells the service "busy" when a job is taken and "idle" once
// its converter has confirmed, and answers its "ping" with "pong": lines are taken in
// order, so a "pong" means that nothing of an earlier holder waits here. Anything else
// ends the engine.
function serveJobs(jobsBeforeRetiring) {
  try {
    warmUp();
  } catch {
    // only the first job is slower then
  }
  const tell = (line) => fs.writeSync(4, `${line}\n`);
  let served = 0;
  let pending = '';
  let unconfirmed = null; // the job whose converter has yet to take its result
  const take = (line) => {
    if (unconfirmed !== null) {
      if (line !== `done ${unconfirmed}`) process.exit(2);
      unconfirmed = null;
      tell('idle');
      return;
    }
    if (line === 'ping') {
      tell('pong');
      return;
    }
    let job;
    try {
      job = JSON.parse(line);
    } catch {
      process.exit(2);
    }
    tell('busy');
    const messages = [];
    say = (text) => messages.push(text);
    announceWritten = () => fs.writeSync(3, `${JSON.stringify({ id: job.id, written: true })}\n`);
    let code = 1;
    try {
      process.chdir(job.cwd);
      code = runJob(job.argv);
    } catch (error) {
      messages.push(`cannot run the job: ${error.message}\n`);
    }
    // Between jobs the engine holds no job's folder, which its user may remove.
    process.chdir('/');
    fs.writeSync(3, `${JSON.stringify({ id: job.id, code, stderr: messages.join('') })}\n`);
    served += 1;
    if (served >= jobsBeforeRetiring) process.exit(0); // the service starts a fresh one
    unconfirmed = job.id;
  };
  process.stdin.setEncoding('utf8');
  process.stdin.on('data', (chunk) => {
    pending += chunk;
    let end;
    while ((end = pending.indexOf('\n')) >= 0) {
      const line = pending.slice(0, end);
      pending = pending.slice(end + 1);
      take(line);
    }
  });
  process.stdin.on('end', () => process.exit(0));
}

if (process.argv[2] === '--serve-jobs') {
  serveJobs(Number(process.argv[3]) || 100);
} else {
  process.exitCode = runJob(process.argv.slice(2));
}
