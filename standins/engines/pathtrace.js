// Prints the vector content of PDF pages as polylines, for writers of simple vector formats.
//
// usage: mutool run pathtrace.js <file.pdf> [info]
//
// Output, one record a line, coordinates in points with y downwards:
//   page <number> <width> <height>
//   fill|stroke <red> <green> <blue> <line width> <1 when filled even-odd>
//   poly <0|1 closed> <x> <y> <x> <y> ...
//   mark text|image       text or a picture on the page, which has no polylines here
// Curves are flattened into short lines; every poly belongs to the last fill or stroke.
// With "info" only the document's creator and title are printed, each on a line of its
// own: creator <text>, title <text>.

var CURVE_STEPS = 8;

function transform(ctm, x, y) {
  return [ctm[0] * x + ctm[2] * y + ctm[4], ctm[1] * x + ctm[3] * y + ctm[5]];
}

function toRgb(color) {
  var c = color || [0];
  if (c.length === 1) return [c[0], c[0], c[0]];
  if (c.length === 4) return [(1 - c[0]) * (1 - c[3]), (1 - c[1]) * (1 - c[3]), (1 - c[2]) * (1 - c[3])];
  return [c[0], c[1], c[2]];
}

function fixed(value) {
  return Math.round(value * 100) / 100;
}

function emit(kind, path, ctm, color, width, evenOdd) {
  var rgb = toRgb(color);
  var scale = Math.sqrt(Math.abs(ctm[0] * ctm[3] - ctm[1] * ctm[2]));
  print(kind + " " + Math.round(rgb[0] * 255) + " " + Math.round(rgb[1] * 255) + " " +
        Math.round(rgb[2] * 255) + " " + fixed(width * scale) + " " + (evenOdd ? 1 : 0));
  var points = [];
  var current = [0, 0];
  function flush(closed) {
    if (points.length >= 2) print("poly " + (closed ? 1 : 0) + " " + points.join(" "));
    points = [];
  }
  function add(x, y) {
    var p = transform(ctm, x, y);
    points.push(fixed(p[0]) + " " + fixed(p[1]));
    current = [x, y];
  }
  path.walk({
    moveTo: function (x, y) { flush(false); add(x, y); },
    lineTo: function (x, y) { add(x, y); },
    curveTo: function (x1, y1, x2, y2, x3, y3) {
      var x0 = current[0], y0 = current[1];
      for (var i = 1; i <= CURVE_STEPS; i++) {
        var t = i / CURVE_STEPS, u = 1 - t;
        add(u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3,
            u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3);
      }
    },
    closePath: function () { flush(true); },
  });
  flush(false);
}

function oneLine(text) {
  return String(text || "").replace(/[\r\n]+/g, " ");
}

function traceAll(doc) {
  var count = doc.countPages();
  for (var number = 0; number < count; number++) {
    var page = doc.loadPage(number);
    var bounds = page.bound();
    print("page " + (number + 1) + " " + fixed(bounds[2] - bounds[0]) + " " + fixed(bounds[3] - bounds[1]));
    page.run({
      fillPath: function (path, evenOdd, ctm, colorspace, color) { emit("fill", path, ctm, color, 0, evenOdd); },
      strokePath: function (path, stroke, ctm, colorspace, color) { emit("stroke", path, ctm, color, stroke.lineWidth, false); },
      fillText: function () { print("mark text"); },
      strokeText: function () { print("mark text"); },
      fillImage: function () { print("mark image"); },
      fillImageMask: function () { print("mark image"); },
      fillShade: function () { print("mark image"); },
    }, Identity);
  }
}

var doc = new Document(scriptArgs[0]);
if (scriptArgs[1] === "info") {
  print("creator " + oneLine(doc.getMetaData("info:Creator")));
  print("title " + oneLine(doc.getMetaData("info:Title")));
} else {
  traceAll(doc);
}
