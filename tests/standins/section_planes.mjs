// Makes a DWG 2018 drawing with one section plane, or lists the section planes of a DWG as
// the DWG engine reads them back, one line each: name, state and flags, top and bottom
// heights, the indicator's colour, then the plane's points.
//
// usage: node section_planes.mjs make <program folder's tools> <drawing.dwg>
//        node section_planes.mjs list <program folder's tools> <drawing.dwg>

import { webcrypto } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

// The engine takes the GUIDs of a new document from the global Web Crypto object, which
// Node.js has only from release 19 on.
globalThis.crypto ??= webcrypto;

const [, , mode, tools, drawing] = process.argv;
const dist = path.join(tools, 'node_modules/@node-projects/acad-ts/dist');
const engine = await import(pathToFileURL(path.join(dist, 'index.js')).href);
const { Section } = await import(pathToFileURL(path.join(dist, 'Entities/Section.js')).href);
const { ACadVersion, CadDocument, Color, DwgReader, DwgWriter, Line, XYZ } = engine;

if (mode === 'make') {
  const doc = new CadDocument(ACadVersion.AC1032);
  doc.entities.add(new Line(new XYZ(0, 0, 0), new XYZ(20, 10, 0)));
  const section = new Section();
  section.name = 'Cut A';
  section.flags = 5;
  section.topHeight = 5;
  section.bottomHeight = 15;
  section.indicatorColor = Color.fromTrueColor(0x3366cc);
  section.vertices = [new XYZ(2, 1, 0), new XYZ(12, 8, 0), new XYZ(18, 2, 0)];
  doc.entities.add(section);
  fs.writeFileSync(drawing, DwgWriter.writeToBuffer(doc));
} else {
  const bytes = fs.readFileSync(drawing);
  const doc = DwgReader.readFromStream(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
  for (const entity of doc.entities) {
    if (!(entity instanceof Section)) continue;
    const colour = entity.indicatorColor.isTrueColor
      ? entity.indicatorColor.trueColor.toString(16) : String(entity.indicatorColor.index);
    const points = entity.vertices.map((point) => `${point.x},${point.y},${point.z}`).join(' ');
    console.log([entity.name, `${entity.state} ${entity.flags}`, `${entity.topHeight} ${entity.bottomHeight}`,
      colour, points].join(' | '));
  }
}
