// TNivraDocument: directives-file records, image settings, images and
// their overlays.
#include <algorithm>
#include <filesystem>

#include "document/item_desc.h"
#include "document/master_lists.h"
#include "document/nivra_document.h"
#include "store/char_base_desc.h"
#include "store/desc_ref.h"
#include "store/dir_file_desc.h"
#include "store/image_desc.h"
#include "store/image_info_desc.h"
#include "store/master_desc.h"

namespace nivra {

namespace {

// Manages records that point at directives files, the data set's image settings, images attached
// to items or characters, and the overlays drawn on each image. Directives-file names are stored
// relative to the data set's folder when they lie under it and are resolved back to full paths on
// use; MoveDocPath converts them through full paths when the data set's file moves. Images are
// created as store objects and then listed on their owner, whose image list gives their order.
// Overlays live inside an image as an ordered list, each with one or more locations: the first
// location identifies the overlay and any further ones are hotspots. Most successful changes fill
// props_ and notify the views.
constexpr size_t kMaxImageFileName = 259;

// Overlay kinds an image holds once (state overlays once per state).
bool IsSingleKind(int32_t kind) {
  switch (kind) {
    case kOverlayState:
    case kOverlayEnter:
    case kOverlaySubject:
    case kOverlayOk:
    case kOverlayCancel:
    case kOverlayNotes:
    case kOverlayImageNotes:
      return true;
    default:
      return false;
  }
}

// What follows the last "\\", "/" or ":" of a stored path.
std::string FileNamePart(const std::string& path) {
  // For C:\data\specs this gives "specs"; a name without any separator is returned whole.
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  // Only the ASCII letters A to Z are folded, and strings of different length never match.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// The folder of the data set's file as an absolute, normal path; empty
// for a data set without a file.
std::string DataSetFolder(const std::string& docPath) {
  namespace fs = std::filesystem;
  if (docPath.empty())
    return {};
  std::error_code ec;
  // A path that cannot be made absolute gives an empty folder, the same result as a data set
  // without a file.
  const fs::path full = fs::absolute(docPath, ec);
  if (ec)
    return {};
  // Normalising before parent_path drops "." parts, so "/d/./set/x.dat" gives "/d/set".
  return full.lexically_normal().parent_path().string();
}

}  // namespace

// ---- Directives-file records -----------------------------------------------------

TVODirFileDesc* TNivraDocument::CreateDirectivesFile(const std::string& name, uint32_t position,
                                                     uint32_t kind, bool announce) {
  TVONivraMasterDesc& master = RequireMaster();
  TVODirFileHeader h;
  h.Init();
  std::string raw(TVODirFileHeader::kSize, '\0');
  h.EncodeTo(raw.data());
  auto* rec = dynamic_cast<TVODirFileDesc*>(
      Store().CreateObject(raw.data(), TVODirFileHeader::kSize, nullptr, 0, 0, 0));
  if (rec == nullptr)
    return nullptr;
  // The name is stored in its folder-relative form where possible and cut to kMaxImageFileName
  // characters, so a 300-character name keeps 259.
  rec->SetFileName(StoredDirectivesPath(name).substr(0, kMaxImageFileName));
  rec->SetKind(kind);
  // The keyword table is chosen by ProgramOfKind from the same kind value.
  rec->SetKeywordTable(ProgramOfKind(kind));
  InsertInList(master.dir_files(), rec->UniqueId(), position);
  master.SetChanged(true);
  // With announce false, the caller can send the same notice later through DirectivesFileAdded.
  if (announce)
    DirectivesFileAdded(rec);
  return rec;
}

void TNivraDocument::DirectivesFileAdded(TVODirFileDesc* record) {
  props_.Put(kPropDirFileId, record->UniqueId());
  props_.Put(kPropDirFileFlags, static_cast<int32_t>(record->Kind()));
  NotifyWithCookie(vnDirFileAdded);
}

bool TNivraDocument::DeleteDirectivesFile(int32_t id, bool announce) {
  TVONivraMasterDesc& master = RequireMaster();
  // Id 0 and records that are not in the master list are refused, even when the object itself
  // still exists.
  if (id == 0 || NumberInList(master.dir_files(), id) == 0)
    return false;
  TVODirFileDesc* rec = DirFile(id);
  // The kind is read before the object is deleted, because the notification still reports it.
  const uint32_t kind = rec->Kind();
  RemoveFromList(master.dir_files(), id);
  master.SetChanged(true);
  Store().DeleteObject(rec);
  if (announce) {
    props_.Put(kPropDirFileId, id);
    props_.Put(kPropDirFileFlags, static_cast<int32_t>(kind));
    NotifyWithCookie(vnDirFileDeleted);
  }
  return true;
}

TVODirFileDesc* TNivraDocument::FindDirectivesFile(const std::string& name) {
  TVONivraMasterDesc* master = Master();
  if (master == nullptr)
    return nullptr;
  for (int32_t id : master->dir_files()) {
    TVODirFileDesc* rec = DirFile(id);
    // Only the part after the last separator is compared, case-insensitively, and the first match
    // in list order wins.
    if (EqualNoCase(FileNamePart(rec->FileName()), name))
      return rec;
  }
  return nullptr;
}

std::string TNivraDocument::StoredDirectivesPath(const std::string& path) const {
  namespace fs = std::filesystem;
  // Relative and empty paths are already in stored form.
  if (path.empty() || fs::path(path).is_relative())
    return path;
  const std::string folder = DataSetFolder(GetDocPath());
  if (folder.empty())
    return path;
  const std::string full = fs::path(path).lexically_normal().string();
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  // With folder "/d/set", the path "/d/set/x/dir.txt" is stored as "x/dir.txt"; the folder itself,
  // or a path elsewhere, stays as given.
  if (full.size() > prefix.size() && full.compare(0, prefix.size(), prefix) == 0)
    return full.substr(prefix.size());
  return path;
}

std::string TNivraDocument::DirectivesFilePath(const std::string& stored) const {
  namespace fs = std::filesystem;
  // Absolute names are used as stored; relative ones are joined to the data set's folder.
  if (stored.empty() || fs::path(stored).is_absolute())
    return stored;
  std::string folder = DataSetFolder(GetDocPath());
  if (folder.empty()) {
    std::error_code ec;
    // A data set without a file resolves relative names against the process's current directory,
    // and if that lookup fails the stored form is returned.
    folder = fs::current_path(ec).string();
    if (ec)
      return stored;
  }
  return (fs::path(folder) / stored).lexically_normal().string();
}

void TNivraDocument::SetDirectivesFilePath(TVODirFileDesc* record, const std::string& path) {
  if (record != nullptr)
    record->SetFileName(StoredDirectivesPath(path).substr(0, kMaxImageFileName));
}

void TNivraDocument::MoveDocPath(const std::string& path) {
  TVONivraMasterDesc* master = Master();
  // hadFolder tells whether relative names were tied to a data-set folder before the move.
  const bool hadFolder = !GetDocPath().empty();
  std::vector<std::pair<int32_t, std::string>> files;
  if (master != nullptr) {
    for (int32_t id : master->dir_files()) {
      TVODirFileDesc* rec = DirFile(id, false);
      if (rec == nullptr)
        continue;
      const std::string stored = rec->FileName();
      // With no previous file, relative names had no folder, so they are left as they are and
      // later resolve against the new folder.
      if (!hadFolder && std::filesystem::path(stored).is_relative())
        continue;
      // Full paths are worked out under the old document path, before SetDocPath changes what
      // relative names mean.
      files.emplace_back(id, DirectivesFilePath(stored));
    }
  }
  SetDocPath(path);
  for (const auto& [id, full] : files) {
    TVODirFileDesc* rec = DirFile(id, false);
    if (rec == nullptr)
      continue;
    // Each full path is made relative to the new folder where possible, and only names that differ
    // are written back.
    const std::string stored = StoredDirectivesPath(full).substr(0, kMaxImageFileName);
    if (stored != rec->FileName())
      rec->SetFileName(stored);
  }
}

void TNivraDocument::DirectivesFilesChanged(TVODirFileDesc* record) {
  // A null record still sends the notice, with the record properties left as they were.
  if (record != nullptr) {
    props_.Put(kPropDirFileId, record->UniqueId());
    props_.Put(kPropDirFileFlags, static_cast<int32_t>(record->Kind()));
  }
  NotifyWithCookie(vnDirFilesChanged);
}

// ---- Image settings ---------------------------------------------------------------

TVOImageInfoDesc* TNivraDocument::GetImageSettings() {
  // Settings are created on first use. The new object is reached through Store().imageInfo rather
  // than through the return value of CreateObject, so if the store leaves that field null the
  // result is null.
  if (Store().imageInfo == nullptr) {
    TVOImageInfoHeader h;
    h.Init();
    std::string raw(TVOImageInfoHeader::kSize, '\0');
    h.EncodeTo(raw.data());
    Store().CreateObject(raw.data(), TVOImageInfoHeader::kSize, nullptr, 0, 0, 0);
  }
  return Store().imageInfo;
}

void TNivraDocument::SetImagePath(const std::string& path, const TViewNotifyArg& arg) {
  TVOImageInfoDesc* info = GetImageSettings();
  if (info == nullptr)
    return;
  info->SetImagePath(path);
  NotifyViews(vnImagePathChanged, arg);
}

// Unlike GetImageSettings, this never creates the settings, so readers get null or empty results
// from a data set that has none.
TVOImageInfoDesc* TNivraDocument::FindImageSettings() {
  return Store().imageInfo;
}

void TNivraDocument::GetImagePath(std::string& out) {
  out.clear();
  if (TVOImageInfoDesc* info = FindImageSettings())
    info->GetImagePath(out);
}

void TNivraDocument::SetOverlayFont(int index, const std::string& face, const TLogFont& font,
                                    const TViewNotifyArg& arg) {
  TVOImageInfoDesc* info = GetImageSettings();
  if (info == nullptr)
    return;
  info->SetOverlayFont(index, face, font);
  // The font index is passed to views in kPropItemNumber.
  props_.Put(kPropItemNumber, index);
  NotifyViews(vnOverlayFontChanged, arg);
}

bool TNivraDocument::GetOverlayFont(int index, std::string& face, TLogFont& font) {
  TVOImageInfoDesc* info = FindImageSettings();
  return info != nullptr && info->GetFontDescription(index, face, font);
}

bool TNivraDocument::SetOverlayAlignment(int alignment, int32_t imageId) {
  bool stored = false;
  // A non-zero imageId sets that image's own alignment; 0 sets the data-set default held in the
  // image settings.
  if (imageId != 0) {
    TVOImageDesc* image = Image(imageId, false);
    // A missing image, or one already at this alignment, stores nothing and returns false without
    // notifying.
    if (image != nullptr && image->ButtonAlignment() != alignment) {
      image->SetButtonAlignment(static_cast<int16_t>(alignment));
      stored = true;
    }
  } else if (TVOImageInfoDesc* info = GetImageSettings()) {
    // The stored default is unsigned: -1 never equals it and is stored as 0.
    if (alignment == -1 || info->hdr.buttonAlign != alignment) {
      info->hdr.buttonAlign = static_cast<uint16_t>(alignment == -1 ? 0 : alignment);
      info->SetChanged(true);
      stored = true;
    }
  }
  if (!stored)
    return false;
  props_.Put(kPropImageId, imageId);
  NotifyWithCookie(vnOverlayAlignmentChanged);
  return true;
}

// ---- Images -------------------------------------------------------------------------

TVOImageDesc* TNivraDocument::AddImage(const std::string& fileName, std::string_view annotation,
                                       int ownerKind, int32_t ownerId, int32_t beforeId) {
  if (fileName.empty())
    return nullptr;
  TVOImageHeader h;
  h.Init();
  h.ownerId = ownerId;
  h.ownerKind = ownerKind;
  std::string raw(TVOImageHeader::kSize, '\0');
  h.EncodeTo(raw.data());
  auto* image = dynamic_cast<TVOImageDesc*>(
      Store().CreateObject(raw.data(), TVOImageHeader::kSize, nullptr, 0, 0, 0));
  if (image == nullptr)
    return nullptr;
  image->SetFileName(fileName);
  image->ParseAnnotation(annotation);  // TImageParseEx: the record stays unlisted
  // An unlisted image is returned without joining an owner list and without a notification.
  if (beforeId == kImageUnlisted)
    return image;
  // With an owner kind other than item or character, or with a missing owner, the image stays off
  // every list but is still announced.
  TVOImageHolderDesc* owner = nullptr;
  if (ownerKind == kImageOwnerItem)
    owner = Item(ownerId);
  else if (ownerKind == kImageOwnerCharacter)
    owner = Character(ownerId);
  if (owner != nullptr) {
    std::vector<int32_t> images;
    owner->GetImages(images);
    // A beforeId of 0, or one not found in the list, appends the image; otherwise the image goes
    // right before that entry.
    auto at = beforeId != 0 ? std::find(images.begin(), images.end(), beforeId) : images.end();
    images.insert(at, image->UniqueId());
    owner->SetImages(images);
  }
  SetImageProps(image);
  NotifyWithCookie(vnImageAdded);
  return image;
}

bool TNivraDocument::DeleteImage(int32_t id) {
  if (id == 0)
    return false;
  TVOImageDesc* image = Image(id, false);
  if (image == nullptr)
    return false;
  // Owner id and kind are read before deletion so that views can still tell which list lost the
  // image.
  const int32_t ownerId = image->OwnerId();
  const int32_t ownerKind = image->OwnerKind();
  if (ownerId != 0) {
    TVOImageHolderDesc* owner = nullptr;
    if (ownerKind == kImageOwnerItem)
      owner = Item(ownerId, false);
    else if (ownerKind == kImageOwnerCharacter)
      owner = Character(ownerId, false);
    if (owner != nullptr)
      owner->RemoveImage(id);
  }
  Store().DeleteObject(Image(id));
  props_.Put(kPropImageId, id);
  props_.Put(kPropImageType, ownerKind);
  props_.Put(kPropItemId, ownerId);
  NotifyWithCookie(vnImageDeleted);
  return true;
}

bool TNivraDocument::MoveImage(const std::vector<int32_t>& list, uint32_t from, uint32_t to) {
  // Positions are 1-based in the caller's list, which replaces the owner's image list after the
  // move.
  if (from == 0 || to == 0 || from > list.size() || to > list.size())
    return false;
  // Moving to the same position counts as success but changes nothing and sends no notice.
  if (from == to)
    return true;
  std::vector<int32_t> moved = list;
  MoveInList(moved, from, to);
  // The moved image is the one at the old position: for {a, b, c}, moving 1 to 3 gives {b, c, a}
  // and reports a.
  TVOImageDesc* image = Image(list[from - 1]);
  TVOImageHolderDesc* owner = nullptr;
  if (image->OwnerKind() == kImageOwnerItem)
    owner = Item(image->OwnerId());
  else if (image->OwnerKind() == kImageOwnerCharacter)
    owner = Character(image->OwnerId());
  if (owner != nullptr)
    owner->SetImages(moved);
  SetImageProps(image);
  NotifyWithCookie(vnImageMoved);
  return true;
}

bool TNivraDocument::SetImageFileName(TVOImageDesc* image, const std::string& fileName) {
  if (image == nullptr)
    return false;
  image->SetFileName(fileName);
  SetImageProps(image);
  NotifyWithCookie(vnImageFileChanged);
  return true;
}

// ---- Overlays -------------------------------------------------------------------------

uint32_t TNivraDocument::AddOverlay(TVOImageDesc* image, TImageOverlay overlay, uint32_t followId) {
  if (image == nullptr)
    return 0;
  // An overlay given with no location gets one default location.
  if (overlay.locations.empty())
    overlay.locations.emplace_back();
  // Kinds that an image holds once are replaced. Each stored overlay of the same kind is deleted
  // first and announced as vnOverlayDeleted; for state overlays, only one with the same state is
  // deleted.
  if (IsSingleKind(overlay.kind)) {
    std::vector<TImageOverlay> stored;
    image->ReadOverlays(stored);
    for (const TImageOverlay& o : stored) {
      if (o.kind != overlay.kind || o.locations.empty())
        continue;
      if (overlay.kind == kOverlayState && o.state != overlay.state)
        continue;
      DeleteOverlay(image, o.locations.front().id, o.kind);
    }
  }
  uint32_t result = 0;
  // A hotspot is not an overlay of its own but an extra location, inserted after followId.
  if (overlay.kind == kOverlayHotspot)
    result = image->InsertLocation(overlay.locations.front(), followId);
  else
    result = image->InsertOverlay(overlay, followId);
  // A failed insert returns 0, and any predecessor deleted above stays deleted.
  if (result == 0)
    return 0;
  SetOverlayProps(image, overlay.kind, result);
  // The follow id is passed to views in kPropItemNumber.
  props_.Put(kPropItemNumber, static_cast<int32_t>(followId));
  NotifyWithCookie(vnOverlayAdded);
  return result;
}

bool TNivraDocument::DeleteOverlay(TVOImageDesc* image, uint32_t locationId, int32_t kind) {
  if (image == nullptr)
    return false;
  // Hotspots are removed as single locations and other kinds as whole overlays, so deleting an
  // overlay's first location with the hotspot kind fails.
  const bool deleted = kind == kOverlayHotspot ? image->DeleteLocation(locationId)
                                               : image->DeleteOverlay(locationId);
  if (!deleted)
    return false;
  SetOverlayProps(image, kind, locationId);
  NotifyWithCookie(vnOverlayDeleted);
  return true;
}

bool TNivraDocument::WriteOverlay(TVOImageDesc* image, uint32_t overlayId, TImageOverlay overlay,
                                  bool keep, const TViewNotifyArg& arg) {
  if (image == nullptr)
    return false;
  // With no location given, one is made carrying overlayId so that the check below passes.
  if (overlay.locations.empty()) {
    overlay.locations.emplace_back();
    overlay.locations.front().id = overlayId;
  }
  // The first location must name the overlay being written.
  if (overlay.locations.front().id != overlayId)
    return false;
  if (!image->ReplaceOverlay(overlay, keep))
    return false;
  SetOverlayProps(image, overlay.kind, overlayId);
  // keep is passed on to ReplaceOverlay and to views, through kPropCharNumber, as 1 or 0.
  props_.Put(kPropCharNumber, keep ? 1 : 0);
  NotifyViews(vnOverlayWritten, arg);
  return true;
}

bool TNivraDocument::UpdateOverlayLocation(TVOImageDesc* image, uint32_t locationId,
                                           TOverlayLoc location, int32_t kind) {
  if (image == nullptr)
    return false;
  // A zero id is taken to mean the target id; any other id must match it.
  if (location.id == 0)
    location.id = locationId;
  if (location.id != locationId)
    return false;
  if (!image->UpdateLocation(location))
    return false;
  SetOverlayProps(image, kind, locationId);
  NotifyWithCookie(vnOverlayLocationChanged);
  return true;
}

bool TNivraDocument::MoveOverlay(TVOImageDesc* image, uint32_t locationId, uint32_t followId) {
  // Moving a location behind itself is refused.
  if (image == nullptr || !image->HasLocation(locationId) || followId == locationId)
    return false;
  TImageOverlay holder;
  if (!image->ReadOverlay(locationId, holder) || holder.locations.empty())
    return false;
  int32_t kind = 0;
  uint32_t following = 0;
  // If the location is the overlay's first one, the whole overlay moves within the image's list;
  // otherwise it is a hotspot moving among that overlay's locations.
  if (holder.locations.front().id == locationId) {
    std::vector<TImageOverlay> all;
    image->ReadOverlays(all);
    auto firstId = [](const TImageOverlay& o) {
      return o.locations.empty() ? 0 : o.locations[0].id;
    };
    auto from = std::find_if(all.begin(), all.end(),
                             [&](const TImageOverlay& o) { return firstId(o) == locationId; });
    if (from == all.end())
      return false;
    const size_t fromIndex = static_cast<size_t>(from - all.begin());
    size_t target = 0;  // the index the overlay gets in the list without it
    if (followId != 0) {
      auto after = std::find_if(all.begin(), all.end(),
                                [&](const TImageOverlay& o) { return firstId(o) == followId; });
      if (after == all.end())
        return false;
      // The moving overlay is removed before it is inserted, so a follow overlay that sits after
      // it shifts down by one.
      size_t afterIndex = static_cast<size_t>(after - all.begin());
      if (afterIndex > fromIndex)
        --afterIndex;
      target = afterIndex + 1;
    }
    // With [t0, t1, t2], moving t2 with follow id 0 gives target 0 and the list [t2, t0, t1];
    // repeating the same move gives a target equal to its current index and returns false.
    if (target == fromIndex)
      return false;
    TImageOverlay moving = *from;
    all.erase(from);
    all.insert(all.begin() + static_cast<std::ptrdiff_t>(target), moving);
    image->WriteOverlays(all);
    // following is the id now right after the moved overlay (t0 in the example above), or 0 at the
    // end of the list.
    following = target + 1 < all.size() ? firstId(all[target + 1]) : 0;
    kind = moving.kind;
  } else {
    kind = kOverlayHotspot;
    std::vector<TOverlayLoc>& locs = holder.locations;
    // An overlay with a single location has no hotspot to move.
    if (locs.size() < 2)
      return false;
    auto from = std::find_if(locs.begin(), locs.end(),
                             [&](const TOverlayLoc& l) { return l.id == locationId; });
    const size_t fromIndex = static_cast<size_t>(from - locs.begin());
    size_t afterIndex = 0;  // follow id 0: behind the own box
    if (followId != 0) {
      auto after = std::find_if(locs.begin(), locs.end(),
                                [&](const TOverlayLoc& l) { return l.id == followId; });
      if (after == locs.end())
        return false;
      afterIndex = static_cast<size_t>(after - locs.begin());
    }
    if (afterIndex > fromIndex)
      --afterIndex;
    // target is never below 1, so the first location stays in front: [t1, h1, h2], moving h2 with
    // follow id 0, becomes [t1, h2, h1] and reports h1 as following.
    const size_t target = afterIndex + 1;
    if (target == fromIndex)
      return false;
    TOverlayLoc moving = *from;
    locs.erase(from);
    locs.insert(locs.begin() + static_cast<std::ptrdiff_t>(target), moving);
    // The reordered locations are written back as the whole overlay; a refused write returns false
    // before any notice.
    if (!image->ReplaceOverlay(holder, false))
      return false;
    following = target + 1 < locs.size() ? locs[target + 1].id : 0;
  }
  SetOverlayProps(image, kind, locationId);
  props_.Put(kPropItemNumber, static_cast<int32_t>(following));
  NotifyWithCookie(vnOverlayMoved);
  return true;
}

}  // namespace nivra
