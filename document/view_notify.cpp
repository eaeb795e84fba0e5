#include "document/view_notify.h"

#include <algorithm>

namespace nivra {

void TViewList::Add(TNivraView* view) {
  if (view == nullptr || Contains(view))
    return;
  views_.push_back(view);
}

bool TViewList::Remove(TNivraView* view) {
  auto it = std::find(views_.begin(), views_.end(), view);
  if (it == views_.end())
    return false;
  views_.erase(it);
  return true;
}

bool TViewList::Contains(const TNivraView* view) const {
  return std::find(views_.begin(), views_.end(), view) != views_.end();
}

void TViewList::Broadcast(int32_t code, const TViewNotifyArg& arg) {
  // Walk a copy: a view may change the list while it is notified. A view
  // removed meanwhile may already be destroyed, so it is checked against the
  // live list before each call.
  const std::vector<TNivraView*> copy = views_;
  for (TNivraView* view : copy) {
    if (Contains(view))
      view->VnNotify(code, arg);
  }
}

}  // namespace nivra
