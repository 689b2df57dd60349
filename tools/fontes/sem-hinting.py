#!/usr/bin/python3
# Writes a copy of a TrueType font without its hinting programs (Debian: python3-fonttools).
# The extract is drawn to PDF and to printers, never rasterised small on a screen, and the PDF
# writer runs a glyph's hinting program for every glyph it embeds: the outlines, metrics and
# character map stay as they are.
#   tools/fontes/sem-hinting.py /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
#       src/recursos/fontes/DejaVuSans.ttf
import sys

from fontTools.ttLib import TTFont

origem, destino = sys.argv[1], sys.argv[2]
fonte = TTFont(origem)
for tabela in ("fpgm", "prep", "cvt ", "hdmx", "LTSH", "VDMX", "gasp"):
    if tabela in fonte:
        del fonte[tabela]
glifos = fonte["glyf"]
for nome in fonte.getGlyphOrder():
    glifo = glifos[nome]
    if hasattr(glifo, "program"):
        glifo.program.fromBytecode(b"")
maxp = fonte["maxp"]
for campo in ("maxFunctionDefs", "maxInstructionDefs", "maxStackElements",
              "maxSizeOfInstructions", "maxTwilightPoints", "maxStorage"):
    setattr(maxp, campo, 0)
maxp.maxZones = 1
fonte.save(destino)
