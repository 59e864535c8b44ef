// Prints the associations of a DWG's dimensions as the DWG engine reads them back, one line
// each: the dimension's type, the flags, then every point's snap type, the type of the
// object snapped to, the parameter on it and the point.
//
// usage: node dimension_links.mjs <program folder's tools> <drawing.dwg>

import { webcrypto } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

// The engine takes the GUIDs of a new document from the global Web Crypto object, which
// Node.js has only from release 19 on.
globalThis.crypto ??= webcrypto;

const [, , tools, drawing] = process.argv;
const engine = path.join(tools, 'node_modules/@node-projects/acad-ts/dist/index.js');
const { DwgReader } = await import(pathToFileURL(engine).href);
const bytes = fs.readFileSync(drawing);
const doc = DwgReader.readFromStream(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
const number = (value) => String(Math.round(value * 1000) / 1000);
for (const object of doc._cadObjects.values()) {
  if (object.objectName !== 'DIMASSOC') continue;
  const points = [object.firstPointRef, object.secondPointRef, object.thirdPointRef, object.fourthPointRef]
    .filter((point) => point != null)
    .map((point) => [point.objectOsnapType, point.geometry?.objectName ?? '-', number(point.geometryParameter),
      `${number(point.osnapPoint.x)},${number(point.osnapPoint.y)}`].join(' '));
  console.log([object.dimension?.objectName ?? '-', object.associativityFlags, ...points].join(' | '));
}
