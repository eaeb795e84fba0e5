// Import handlers of TAXON IMAGES, CHARACTER IMAGES and OVERLAY FONTS.
#include "directives/c_locale.h"
#include "directives/directives_inout.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "store/char_base_desc.h"
#include "store/image_desc.h"
#include "store/image_info_desc.h"
#include "util/text_util.h"

namespace nivra {

// Reads image entries up to the next '#' or the end. A token outside angle brackets is a file name
// that starts a new image, and bracketed words after it become its overlay text. Each image is
// created when the next name arrives or when reading stops. Returns whether any image was made.
bool TDirectivesInOut::ReadImageEntries(std::vector<int32_t>& ids, int ownerKind, int32_t ownerId) {
  ids.clear();
  std::string fileName, overlay, tok;
  int depth = 0;
  auto create = [&]() {
    TVOImageDesc* img = document.AddImage(fileName, overlay, ownerKind, ownerId, kImageUnlisted);
    if (img != nullptr)
      ids.push_back(img->UniqueId());
  };
  for (;;) {
    // Quoted tokens are allowed only outside brackets, so that a file name with blanks stays one
    // token.
    const int r = ReadToken(tok, depth == 0 ? (kTokQuoted | kTokNoRtf) : 0);
    // Stops on an error or end, on a pushed-back token, or at the end of a bracketed overlay.
    if (r < 0 || (r == 0 && pushedBack) || (r == 0 && depth > 0))
      break;
    if (r == 0 && tok.empty() && depth == 0) {
      continue;  // an empty quoted name
    }
    if (tok.starts_with('#')) {
      PushBack(tok);
      if (depth > 0)
        throw TDirInOutEx(kDirNoClosingBracket);
      break;
    }
    // An overlay before any file name has no image to attach to.
    if (tok.starts_with('<')) {
      if (fileName.empty())
        throw TDirInOutEx(kDirCommentPosition);
      ++depth;
    }
    if (depth == 0) {
      if (!fileName.empty())
        create();
      overlay.clear();
      fileName = tok;
    } else {
      AppendTextWord(overlay, tok);
    }
    // A '>' after the overlay syntax's '|' is text, not a closing bracket.
    const bool closes =
        !tok.empty() && tok.back() == '>' && !(tok.size() > 1 && tok[tok.size() - 2] == '|');
    if (closes && --depth < 0)
      throw TDirInOutEx(kDirUnmatchedBracket);
  }
  if (!fileName.empty())
    create();
  return !ids.empty();
}

// Each '#' entry names its subjects. For characters this is always a number list closed by '.'.
// For taxa it is a number list when the token starts with a digit and ends in '.', and a name
// otherwise. Example: "#1:3." covers items 1 and 3.
void TDirectivesInOut::ReadImagesFor(bool taxa) {
  std::string tok;
  for (;;) {
    if (ReadToken(tok, 0) <= 0)
      break;
    if (!tok.starts_with('#'))
      throw TDirInOutEx(kDirBadDelimiter);
    std::string rest = tok.substr(1);
    std::vector<uint32_t> numbers;
    const uint32_t count = taxa ? ItemCount() : CharacterCount();
    const bool isList =
        !rest.empty() && cloc::IsDigit(static_cast<unsigned char>(rest[0])) && tok.back() == '.';
    if (!taxa || isList) {
      // A lone "#" takes the number list from the next token, as in "# 2.".
      if (rest.empty() && ReadToken(rest, 0) <= 0)
        throw TDirInOutEx(kDirBadRange);
      if (!ParseRangeList(rest, numbers, '.', count))
        throw TDirInOutEx(kDirBadRange);
      // After ParseRangeList, only the closing full stop may be left.
      if (rest != ".")
        throw TDirInOutEx(kDirBadDelimiter);
    } else {
      std::string name;
      ReadItemNameTokens(name, rest);
      numbers.push_back(ItemNumberByName(name));
    }
    std::vector<int32_t> entry;
    bool first = true;
    for (uint32_t num : numbers) {
      const int32_t ownerId = IdByNumber(num, taxa ? 2 : 1);
      TVOImageHolderDesc* owner =
          taxa ? static_cast<TVOImageHolderDesc*>(document.Item(ownerId, true))
               : static_cast<TVOImageHolderDesc*>(document.Character(ownerId, true));
      // Images this subject already owns are deleted first, so an import replaces its images
      // rather than adding to them.
      std::vector<int32_t> old;
      owner->GetImages(old);
      for (int32_t id : old) {
        TVOImageDesc* img = document.Image(id, false);
        if (img != nullptr && img->OwnerId() == ownerId)
          document.DeleteImage(id);
      }
      if (taxa) {
        std::string plain;
        document.GetItemName(plain, ownerId, 0, 0);
        ShowProgress("Adding image for taxon \"" + plain + "\"", false);
      } else {
        ShowProgress("Adding image for character " + std::to_string(num), false);
      }
      UpdateStatus(false);
      // The entries are read from the file only for the first subject; each later subject gets
      // copies owned by itself.
      if (first) {
        ReadImageEntries(entry, taxa ? kOwnerItem : kOwnerCharacter, ownerId);
        owner->SetImages(entry);
        first = false;
      } else {
        std::vector<int32_t> copies;
        for (int32_t id : entry) {
          TVOImageDesc* img = document.Image(id, true);
          TVOImageDesc* copy = img->CopyForOwner(ownerId);
          if (copy != nullptr)
            copies.push_back(copy->UniqueId());
        }
        owner->SetImages(copies);
      }
      if (taxa)
        document.SetProperty(kPropItemId, ownerId);
      else
        document.SetProperty(kPropCharId, ownerId);
      document.SetProperty(kPropImageType, taxa ? kOwnerItem : kOwnerCharacter);
      document.SetProperty(kPropImageId, 0);
      document.NotifyViews(vnImageAdded, TViewNotifyArg{});
    }
    if (first) {
      // No subject: pass over the entries so that they are not taken as a
      // stray directive.
      ReadImageEntries(entry, 0, 0);
    }
  }
  ReadDefault();
}

void TDirectivesInOut::ReadTaxonImages() {
  ReadImagesFor(true);
}

void TDirectivesInOut::ReadCharacterImages() {
  ReadImagesFor(false);
}

// All overlay fonts are reset first, so any font the file does not name is left empty.
void TDirectivesInOut::ReadOverlayFonts() {
  TVOImageInfoDesc* info = document.GetImageSettings();
  if (info == nullptr)
    throw TDirInOutEx(kDirInternal);
  for (int i = 0; i < kFontCount; ++i)
    info->SetOverlayFont(i, "", TLogFont{});
  std::string tok;
  int r = ReadToken(tok, 0);
  while (r > 0) {
    if (!tok.starts_with('#'))
      throw TDirInOutEx(kDirBadDelimiter);
    std::string rest = tok.substr(1);
    std::vector<uint32_t> numbers;
    if (rest.empty() && ReadToken(rest, 0) <= 0)
      throw TDirInOutEx(kDirBadRange);
    // The bound 3 + 1 lets font 4 through here, so it is refused by the 1-3 check below with
    // kDirValueOutOfRange.
    if (!ParseRangeList(rest, numbers, '.', 3 + 1))
      throw TDirInOutEx(kDirBadRange);
    if (rest != ".")
      throw TDirInOutEx(kDirBadDelimiter);
    TLogFont font;
    std::string comment, face;
    bool haveComment = false;
    int j = 0;
    for (;;) {
      r = ReadToken(tok, 0);
      if (r <= 0 || tok.starts_with('#'))
        break;
      if (tok.starts_with('<')) {
        if (haveComment)
          throw TDirInOutEx(kDirCommentPosition);
        PushBack(tok);
        ReadBracketedText(comment);
        haveComment = true;
        continue;
      }
      // After six numbers, or at any token that does not start with a digit, words join the face
      // name with single blanks.
      if (!cloc::IsDigit(static_cast<unsigned char>(tok[0])) || j >= 6) {
        if (!face.empty())
          face.push_back(' ');
        face += tok;
        continue;
      }
      uint32_t v = 0;
      std::string num = tok;
      if (!ParseNumber(num, v) || !num.empty())
        throw TDirInOutEx(kDirBadNumber);
      switch (j) {
        case 0:
          // Converts points to negative pixel height at 120 per 72, rounding: 10 gives
          // -(1200+36)/72 = -17. The cap of 100000 keeps the product within range.
          font.height = -static_cast<int32_t>(
              (static_cast<int64_t>(std::min<uint32_t>(v, 100000)) * 120 + 36) / 72);
          break;
        case 1:
          font.weight = static_cast<int32_t>(std::min<uint32_t>(v, 100000) * 100);
          break;
        case 2:
          font.italic = v != 0 ? 1 : 0;
          break;
        case 3:
          // Numbers 3 and 4 share one byte: the pitch takes the low two bits and the family takes
          // the high nibble.
          font.pitchAndFamily = static_cast<uint8_t>((font.pitchAndFamily & 0xF0) | (v & 3));
          break;
        case 4:
          font.pitchAndFamily =
              static_cast<uint8_t>((font.pitchAndFamily & 0x0F) | ((v & 15) * 16));
          break;
        case 5:
          font.charSet = static_cast<uint8_t>(v & 0xFF);
          break;
      }
      ++j;
    }
    // Face names longer than 31 characters are refused before any font is set.
    if (face.size() > 31)
      throw TDirInOutEx(kDirValueOutOfRange);
    font.faceName = face;
    for (uint32_t num : numbers) {
      if (num < 1 || num > 3)
        throw TDirInOutEx(kDirValueOutOfRange);
      info->SetOverlayFont(static_cast<int>(num - 1), comment, font);
    }
  }
  ReadDefault();
}

}  // namespace nivra
