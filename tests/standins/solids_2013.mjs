// Reads solids of DWG 2013 and later as the DWG engine reads them, and prints one line per
// finding: a solid written to DWG 2018 by the engine and read back (its type and the point
// of its wireframe), then each shape found in a data section made here (handle, bytes).
//
// DWG 2013 and later keep no shape in the solid itself, and its shape stands in a data
// section of its own under the solid's handle; the engine writes no such section, so one is
// made here in the layout that those files use.
//
// usage: node solids_2013.mjs <program folder's tools>

import { webcrypto } from 'node:crypto';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

globalThis.crypto ??= webcrypto;

const [, , tools] = process.argv;
const dist = path.join(tools, 'node_modules/@node-projects/acad-ts/dist');
const load = (file) => import(pathToFileURL(path.join(dist, file)).href);
const { ACadVersion, CadDocument, DwgReader, DwgWriter, Solid3D, XYZ } = await load('index.js');

const doc = new CadDocument(ACadVersion.AC1032);
const solid = new Solid3D();
solid.point = new XYZ(3, 4, 5);
doc.entities.add(solid);
const written = DwgWriter.writeToBuffer(doc);
const read = DwgReader.readFromStream(written.buffer.slice(written.byteOffset, written.byteOffset + written.byteLength));
for (const entity of read.entities) {
  console.log(`${entity.objectName} ${entity.point.x},${entity.point.y},${entity.point.z}`);
}

// A data segment: its head (0xD5AC, its name, padded to 48 bytes), the list of its records
// (size 20, count 1, handle, offset of the data), 'b' up to 16 bytes, then each record's
// data as its length and its bytes. The segment stands at a multiple of 128 bytes.
const segment = (records) => {
  const head = Buffer.alloc(0x30);
  head.writeUInt16LE(0xd5ac, 0);
  head.write('_data_', 2, 'latin1');
  const list = Buffer.alloc(20 * records.length);
  const datas = [];
  let offset = 0;
  records.forEach(([handle, bytes], i) => {
    list.writeUInt32LE(20, 20 * i);
    list.writeUInt32LE(1, 20 * i + 4);
    list.writeBigUInt64LE(BigInt(handle), 20 * i + 8);
    list.writeUInt32LE(offset, 20 * i + 16);
    const length = Buffer.alloc(4);
    length.writeUInt32LE(bytes.length);
    datas.push(length, bytes);
    offset += 4 + bytes.length;
  });
  const listed = 0x30 + list.length;
  const padding = Buffer.alloc(Math.ceil(listed / 16) * 16 - listed, 'b');
  return Buffer.concat([head, list, padding, ...datas]);
};
const shape = Buffer.from('ACIS BinaryFile and the rest of a shape', 'latin1');
const picture = Buffer.from('\x89PNG of a preview', 'latin1');
const other = Buffer.alloc(0x80, 'p'); // a segment of another kind
const first = segment([[0x59, picture], [0x2e1, shape]]);
const section = Buffer.concat([other, first, Buffer.alloc(0x100 - first.length, 'p'), segment([[0x37d, shape]])]);
for (const [handle, bytes] of DwgReader._shapesOfDataSection(new Uint8Array(section))) {
  console.log(`${handle.toString(16)} ${Buffer.from(bytes).toString('latin1')}`);
}
