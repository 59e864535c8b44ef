#!/usr/bin/python3
"""Makes the sample drawing that ships with the converters: a small floor plan with
layers in several colours, Latin and Chinese text, and two layouts.

usage: make-sample.py [<folder>]   (default: beside this script)

Writes sample.dxf, and sample.dwg (release 2018) through the converters' DWG engine, which
needs the node engines installed (npm ci in the folder above)."""

import subprocess
import sys
from pathlib import Path

import ezdxf

folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent
doc = ezdxf.new("R2018", setup=True)
doc.header["$INSUNITS"] = 4  # millimetres
for name, color in (("Walls", 1), ("Doors", 3), ("Furniture", 5), ("Text", 7), ("标注", 6)):
    doc.layers.add(name, color=color)
doc.styles.add("CJK", font="NotoSansCJK-Regular.ttc")

model = doc.modelspace()
model.add_lwpolyline([(0, 0), (12000, 0), (12000, 8000), (0, 8000)], close=True, dxfattribs={"layer": "Walls"})
model.add_line((6000, 0), (6000, 5000), dxfattribs={"layer": "Walls"})
model.add_line((6000, 6200), (6000, 8000), dxfattribs={"layer": "Walls"})
model.add_arc((6000, 5000), 1200, 0, 90, dxfattribs={"layer": "Doors"})
model.add_line((6000, 5000), (7200, 5000), dxfattribs={"layer": "Doors"})
model.add_circle((3000, 4000), 900, dxfattribs={"layer": "Furniture"})
model.add_lwpolyline([(8500, 1500), (10500, 1500), (10500, 3000), (8500, 3000)], close=True, dxfattribs={"layer": "Furniture"})
model.add_text("Plotwise sample", dxfattribs={"layer": "Text", "height": 500}).set_placement((600, 7000))
model.add_text("一层平面图 客厅 卧室", dxfattribs={"layer": "标注", "height": 450, "style": "CJK"}).set_placement((600, 600))
model.add_mtext("设计说明\\P第二行 Second line", dxfattribs={"layer": "Text", "char_height": 300, "style": "CJK"}).set_location((7000, 7400))

sheet = doc.layouts.new("Sheet")
sheet.page_setup(size=(297, 210), margins=(10, 10, 10, 10), units="mm")
sheet.add_viewport(center=(148.5, 110), size=(260, 170), view_center_point=(6000, 4000), view_height=9000)
sheet.add_text("图纸 Sheet 1", dxfattribs={"layer": "标注", "height": 6, "style": "CJK"}).set_placement((20, 15))

doc.saveas(folder / "sample.dxf")
engine = Path(__file__).resolve().parent.parent / "engines" / "cadio.mjs"
subprocess.run(["node", engine, folder / "sample.dxf", folder / "sample.dwg", "AC1032", "dwg"], check=True)
