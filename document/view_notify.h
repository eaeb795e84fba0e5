// The views of a data-set document and the notifications the document sends
// them after each change.
//
// Every view registers with its document. After an editing operation has
// changed the records and set the document's "most recently used"
// properties, the document broadcasts a notification code to every view;
// each view reads the properties it needs and refreshes itself. A broadcast
// tolerates a view that unregisters itself (or another view), registers a
// new view, or causes a further notification while it is being notified.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nivra {

// Notification codes. Views and the window layer match on these numbers:
// never renumber them.
enum NivraViewNotification : int32_t {
  // The window layer's own document notifications.
  vnCommit = 5,
  vnRevert = 6,
  vnIsDirty = 7,
  vnIsWindow = 8,

  vnItemInserted = 100,
  vnItemDeleted = 101,
  vnItemMoved = 102,
  vnCharInserted = 103,
  vnCharDeleted = 104,
  vnCharMoved = 105,
  vnCharTypeChanged = 106,
  vnFeatureChanged = 107,
  vnCharNotesChanged = 108,
  vnStateAdded = 109,
  vnStateDeleted = 110,
  vnStateMoved = 111,
  vnStateTextChanged = 112,
  vnImplicitStateChanged = 113,
  vnContAttrCreated = 114,
  vnContAttrDeleted = 115,
  vnContAttrMoved = 116,
  vnContAttrStatesChanged = 117,
  vnContAttrLabelChanged = 118,
  vnDependencyAdded = 119,
  vnDependencyRemoved = 120,
  vnAttributeChanged = 121,
  vnDirFileAdded = 122,
  vnDirFileDeleted = 123,
  vnDirFilesChanged = 124,
  vnImageAdded = 125,
  vnImageDeleted = 126,
  vnImageMoved = 127,
  vnImageFileChanged = 128,
  vnOverlayFontChanged = 129,
  vnImagePathChanged = 130,
  vnOverlayWritten = 131,
  vnOverlayAdded = 132,
  vnOverlayDeleted = 133,
  vnOverlayLocationChanged = 134,
  vnOverlayMoved = 135,
  vnOverlayAlignmentChanged = 136,
  vnImageSettingsFlagsChanged = 137,
  vnImageSettingsColourChanged = 138,
};

// The argument of a notification: the new change cookie, -1 for
// attribute-level changes, or the value a caller passed. An editor that
// causes a notification names itself as sender, so that its own view can
// skip the notification it caused.
struct TViewNotifyArg {
  int32_t value = -1;
  const void* sender = nullptr;  // not owned; only compared

  bool operator==(const TViewNotifyArg&) const = default;
};

// A view of a data-set document.
class TNivraView {
 public:
  virtual ~TNivraView() = default;
  // Called for every notification of the document the view is registered
  // with. May register or unregister views and call the document.
  virtual void VnNotify(int32_t code, const TViewNotifyArg& arg) = 0;
  // Whether the view's window agrees that the document closes.
  virtual bool CanClose() { return true; }

  // The document's own questions (vnCommit, vnRevert, vnIsDirty), asked
  // directly rather than broadcast, because the document needs the answers.
  //
  // Before a save: the view stores what the user typed and has not stored
  // yet. False refuses the save (the view has told the user why); nothing
  // is written then.
  virtual bool VnCommit(bool /*force*/) { return true; }
  // Before the store drops every change: the records still exist during the
  // call, and no longer afterwards. The view forgets every record it holds
  // and stores nothing from now on. False keeps the changes.
  virtual bool VnRevert(bool /*clear*/) { return true; }
  // True while the view holds typing that is not stored yet (the data set
  // then counts as changed).
  virtual bool VnIsDirty() { return false; }
};

// The views of one document, in registration order.
class TViewList {
 public:
  TViewList() = default;
  TViewList(const TViewList&) = delete;
  TViewList& operator=(const TViewList&) = delete;

  // Adds the view (once); nothing for null or a view already listed.
  void Add(TNivraView* view);
  // Removes the view; false when it was not listed. Safe during a broadcast:
  // a removed view that has not been notified yet is skipped.
  bool Remove(TNivraView* view);
  bool Contains(const TNivraView* view) const;
  size_t Count() const { return views_.size(); }
  // A copy of the list, for walks that may change it.
  std::vector<TNivraView*> Snapshot() const { return views_; }

  // Sends the notification to every view listed when the broadcast starts
  // and still listed when its turn comes. Views added during the broadcast
  // get the next one.
  void Broadcast(int32_t code, const TViewNotifyArg& arg);

 private:
  std::vector<TNivraView*> views_;  // not owned
};

}  // namespace nivra
