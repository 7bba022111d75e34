"""Prints what openpyxl reads from an exported workbook, as JSON: its cells with their types and
number formats, the frozen pane, the filter, the column widths and the document's properties."""
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
cells = {}
for row in sheet.iter_rows():
    for cell in row:
        value = cell.value
        if value is None:
            continue
        cells[cell.coordinate] = {
            "value": value.isoformat() if hasattr(value, "isoformat") else value,
            "type": type(value).__name__,
            "format": cell.number_format,
        }
print(json.dumps({
    "sheet": sheet.title,
    "cells": cells,
    "freeze": sheet.freeze_panes,
    "filter": sheet.auto_filter.ref,
    "widths": {key: dimension.width for key, dimension in sheet.column_dimensions.items()},
    "title": book.properties.title,
    "creator": book.properties.creator,
}, ensure_ascii=False))
