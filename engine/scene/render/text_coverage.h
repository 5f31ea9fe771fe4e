// How completely the text renderer can draw a text: shapes it exactly as images from text are
// drawn (the named font, then stand-in fonts per character run) and counts the glyphs that
// come out as the empty box, so a caller can check a language before showing it.
#pragma once

namespace gx {

// The number of characters of `text` (UTF-8) no font reached by the renderer can draw; 0 when
// every one has a glyph, -1 when no font opens at all.
int gxMissingGlyphCount(const char* text, const char* fontName, float fontSize);

}  // namespace gx
