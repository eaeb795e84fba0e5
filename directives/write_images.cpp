// Writers of the image directives (TAXON IMAGES, CHARACTER IMAGES) with the
// overlays of each image, and of OVERLAY FONTS. What they write reads back
// to the same overlays: file names with blanks are quoted, and '<', '>' and
// '@' inside overlay texts, comments and sound names carry the overlay
// syntax's '|' escape.
#include "directives/dir_writer.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "store/char_base_desc.h"
#include "store/image_desc.h"
#include "store/image_info_desc.h"
#include "store/overlay.h"
#include "util/text_util.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra {

namespace {

// Point sizes and font heights at 120 units per inch.
constexpr int32_t kFontUnitsPerInch = 120;
// Font heights are stored in 120ths of an inch and written as points, so a height converts by
// 72/120: a height of -20 gives 12 points.
constexpr int32_t kPointsPerInch = 72;

// a * b / c rounded half away from zero.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  // The product is taken in 64 bits so that a * b cannot overflow before the division.
  const int64_t p = static_cast<int64_t>(a) * b;
  const int64_t half = c / 2;
  // Negative products are rounded on their magnitude and negated, so halves go away from zero: 180
  // / 120 gives 2, -180 / 120 gives -2, and -150 / 120 gives -1.
  return static_cast<int32_t>(p >= 0 ? (p + half) / c : -((-p + half) / c));
}

// An overlay text, comment or sound name as written: '|' goes before every
// '<', '>' and '@' so that the overlay parser takes them as text (and drops
// the bar again). A text that ends in '|' gets a blank after it, or the bar
// would take the meaning from the closing bracket.
std::string OverlayText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    // Escaping each of these characters, e.g. "a<b" becomes "a|<b", keeps the overlay parser from
    // reading it as a bracket or keyword marker.
    if (c == '<' || c == '>' || c == '@')
      out += '|';
    out += c;
  }
  // Example: "x|" becomes "x| ", so the closing '>' appended by the caller stays a bracket.
  if (!out.empty() && out.back() == '|')
    out += ' ';
  return out;
}

}  // namespace

void TDirectivesWriter::AppendFileName(const std::string& name) {
  std::string& b = lines_.Buffer();
  // Only a blank triggers quoting; any other name is appended as is.
  if (name.find(' ') != std::string::npos) {
    b += '"';
    b += name;
    b += '"';
  } else {
    b += name;
  }
}

void TDirectivesWriter::WriteTaxonImages() {
  TLineBuilder& L = lines_;
  std::string& b = L.Buffer();
  for (int32_t itemId : Items()) {
    TVOItemDesc* item = doc_.Item(itemId);
    std::vector<int32_t> images;
    // An item without images writes nothing, not even its name line.
    if (!item->GetImages(images))
      continue;
    b += '\n';
    L.FlushLine(0, 0, true, false);
    std::string name;
    TAttribute attr;
    // The heading uses the first chunk of the item's name attribute, or an empty name when the
    // item has none.
    if (item->GetAttribute(attr, kItemNameCharId) && !attr.AtEnd(attr.Begin()))
      name = TAttrChunk::Decode(attr.Begin()).text;
    b += "# ";
    b += RunningText(name);
    b += '/';
    L.FlushLine(0, 0, true, false);
    for (int32_t imageId : images) {
      TVOImageDesc* image = doc_.Image(imageId, false);
      // An image that is missing or belongs to another item is an internal error that aborts the
      // write.
      if (image == nullptr || image->OwnerId() != itemId)
        throw TDirInOutEx(kDirInternal);
      AppendFileName(image->FileName());
      L.FlushLine(5, 2, true, false);
      std::vector<TImageOverlay> overlays;
      image->ReadOverlays(overlays);
      WriteImageEntries(overlays, 10, image->OwnerId());
    }
  }
}

void TDirectivesWriter::WriteCharacterImages() {
  TLineBuilder& L = lines_;
  std::string& b = L.Buffer();
  const auto& chars = Characters();
  for (size_t i = 0; i < chars.size(); ++i) {
    TVOCharBaseDesc* ch = doc_.Character(chars[i]);
    std::vector<int32_t> images;
    if (!ch->GetImages(images))
      continue;
    L.FlushLine(0, 10, true, false);
    b += '#';
    L.AppendUnsigned(static_cast<uint32_t>(i + 1));
    b += ". ";
    // e is the width of the "#n. " prefix, e.g. 5 for "#12. ". Second and later file names are
    // flushed at this indent so they line up under the first, and overlays go at e + 5.
    const int32_t e = static_cast<int32_t>(b.size());
    L.FlushLine(0, 0, false, false);
    bool first = true;
    for (int32_t imageId : images) {
      TVOImageDesc* image = doc_.Image(imageId, true);
      if (image->OwnerId() != chars[i])
        throw TDirInOutEx(kDirInternal, chars[i]);
      AppendFileName(image->FileName());
      L.FlushLine(first ? 0 : e, 2, true, false);
      first = false;
      std::vector<TImageOverlay> overlays;
      image->ReadOverlays(overlays);
      WriteImageEntries(overlays, e + 5, image->OwnerId());
    }
  }
}

void TDirectivesWriter::WriteOverlayFonts() {
  TLineBuilder& L = lines_;
  std::string& b = L.Buffer();
  // Anything pending is flushed first, so it is written even when there is no image info and the
  // loop does not run.
  L.FlushLine(0, 0, true, false);
  TVOImageInfoDesc* info = doc_.Store().imageInfo;
  if (info == nullptr)
    return;
  for (int k = 0; k < kFontCount; ++k) {
    b += '#';
    L.AppendUnsigned(static_cast<uint32_t>(k + 1));
    b += ". ";
    std::string comment;
    TLogFont font;
    info->GetOverlayFont(k, comment, font);
    // The font values start at indent 2 on the heading line, or at 10 on a line of their own once
    // a comment has taken that line.
    int32_t f = 2;
    if (!comment.empty()) {
      b += " <";
      b += comment;
      b += '>';
      L.FlushLine(2, 2, true, false);
      f = 10;
    }
    // The face name is at most 32 bytes in the record; never more here.
    std::string face = font.faceName.substr(0, TLogFont::kFaceSize);
    // The face ends at its first NUL; without one, find yields npos and the whole truncated name
    // is kept.
    face = face.substr(0, face.find('\0'));
    if (!face.empty()) {
      // Example: a height of -20 gives MulDiv = -12, written as 12.
      L.AppendNumber(-MulDiv(font.height, kPointsPerInch, kFontUnitsPerInch));
      b += ' ';
      // A weight of 700 is written as 7.
      L.AppendNumber(font.weight / 100);
      b += ' ';
      L.AppendNumber(font.italic != 0 ? 1 : 0);
      b += ' ';
      // The low two bits give the pitch, and the upper nibble, written two numbers later, gives
      // the family.
      L.AppendNumber(font.pitchAndFamily & 3);
      b += ' ';
      L.AppendNumber(font.pitchAndFamily >> 4);
      b += ' ';
      L.AppendNumber(font.charSet);
      b += ' ';
      b += face;
      L.FlushLine(f, 10, true, false);
    } else {
      // Without a face the pending "#k. " prefix is dropped, so a font with neither face nor
      // comment writes no line. A comment line has already been flushed.
      b.clear();
    }
  }
}

void TDirectivesWriter::WriteImageEntries(const std::vector<TImageOverlay>& overlays,
                                          int32_t indent, int32_t ownerId) {
  TLineBuilder& L = lines_;
  std::string& b = L.Buffer();
  const int32_t a = indent;
  for (const TImageOverlay& ov : overlays) {
    // Each overlay starts a fresh buffer, so text left pending by the caller is dropped here.
    b.clear();
    b += '<';
    if (ov.kind != kOverlayComment) {
      b += '@';
      b += OverlayKindKeyword(ov.kind);
      b += ' ';
    }
    // These three kinds carry only text. Sound names skip RunningText but are still escaped.
    if (ov.kind == kOverlaySubject || ov.kind == kOverlayComment || ov.kind == kOverlaySound) {
      b += OverlayText(ov.kind == kOverlaySound ? ov.text : RunningText(ov.text));
      b += '>';
      L.FlushLine(a, a + 5, true, false);
      continue;
    }
    // Every other kind needs at least one location, the first of which holds its own position.
    if (ov.locations.empty())
      throw TDirInOutEx(kDirInternal);
    const TOverlayLoc& l1 = ov.locations[0];
    if (ov.kind == kOverlayKeyword) {
      b += '"';
      b += ov.keywordText;
      b += "\" ";
    } else if (ov.kind == kOverlayValue) {
      TVOCharBaseDesc* ch = doc_.Character(ownerId);
      // Value overlays are only valid on integer or real characters, and state overlays below only
      // on multistate ones with a state number from 1 to stateCount.
      if (ch->hdr.type != kCharInteger && ch->hdr.type != kCharReal)
        throw TDirInOutEx(kDirInternal, ownerId);
      L.AppendReal(ov.lowValue, ov.lowDecimals);
      if (ov.highValue != ov.lowValue) {
        b += '-';
        L.AppendReal(ov.highValue, ov.highDecimals);
      }
      b += ' ';
    } else if (ov.kind == kOverlayState) {
      TVOCharBaseDesc* ch = doc_.Character(ownerId);
      if (!IsMultistateType(ch->hdr.type))
        throw TDirInOutEx(kDirInternal, ownerId);
      const uint32_t n = ch->StateNumber(ov.state);
      if (n == 0 || n > static_cast<uint32_t>(ch->hdr.stateCount))
        throw TDirInOutEx(kDirInternal, ownerId);
      L.AppendUnsigned(n);
      b += ' ';
    }
    // h is the column of the prefix's trailing blank: with indent 10 and a 10-character prefix, h
    // = 19. Extra hotspot lines are indented to it.
    const int32_t h = a + static_cast<int32_t>(b.size()) - 1;
    if (!ov.comment.empty()) {
      b += '<';
      b += OverlayText(RunningText(ov.comment));
      b += "> ";
    }
    auto coordinate = [&](int16_t v, bool tildeWhenUnset) {
      // Only units overlays may leave a coordinate unset; they write it as '~'.
      if (tildeWhenUnset && v == kUnsetCoordinate)
        b += '~';
      else
        L.AppendNumber(v);
    };
    const bool units = ov.kind == kOverlayUnits;
    b += "x=";
    coordinate(l1.x, units);
    b += " y=";
    coordinate(l1.y, units);
    // OK, Cancel and Notes buttons take only a position and close straight away.
    if (ov.kind == kOverlayOk || ov.kind == kOverlayCancel || ov.kind == kOverlayNotes) {
      b += '>';
      L.FlushLine(a, a, true, false);
      continue;
    }
    if (ov.kind != kOverlayImageNotes) {
      b += " w=";
      L.AppendNumber(l1.width);
      b += " h=";
      L.AppendNumber(l1.height);
    }
    int32_t g = a;
    // Each location after the first is a hotspot on its own line. The first break uses the
    // overlay's indent, later ones use h.
    for (size_t k = 1; k < ov.locations.size(); ++k) {
      const TOverlayLoc& loc = ov.locations[k];
      L.FlushLine(g, g, true, false);
      g = h;
      b += " x=";
      L.AppendNumber(loc.x);
      b += " y=";
      L.AppendNumber(loc.y);
      b += " w=";
      L.AppendNumber(loc.width);
      b += " h=";
      L.AppendNumber(loc.height);
      if (loc.shape == kShapeEllipse)
        b += " e";
      if ((loc.options & kHotspotPopup) != 0)
        b += " p";
      if ((loc.options & kHotspotOwnColour) != 0) {
        static const char kHex[] = "0123456789ABCDEF";
        const uint32_t colour = loc.options & kHotspotColourMask;
        b += " f=";
        // Six hex digits from bits 23 down to 0, e.g. a colour of 0xFF0000 writes "FF0000".
        for (int shift = 20; shift >= 0; shift -= 4)
          b += kHex[(colour >> shift) & 0xF];
      }
    }
    // These flags are read from the first location only.
    if ((l1.options & kOptOmitText) != 0)
      b += " n";
    if ((l1.options & kOptKeepComments) != 0)
      b += " c";
    if ((l1.options & kOptCentre) != 0)
      b += " m";
    if (!ov.text.empty()) {
      // The text starts a new line at the current indent before it is escaped.
      L.FlushLine(g, g, true, false);
      b += " t=";
      b += OverlayText(RunningText(ov.text));
    }
    b += '>';
    L.FlushLine(g, g, true, false);
  }
}

}  // namespace nivra
