/*
 * Checks TViewList's broadcast while views leave, join and notify again during it. Also checks
 * TDocProperties: names, flags, which properties Set may change, and how the change cookie
 * advances.
 */
#include "document/view_notify.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "document/doc_properties.h"

namespace nivra {
namespace {

// Records each code as it arrives and only then runs the script. A nested broadcast's codes
// therefore land in whichever view is reached first.
struct ScriptedView : TNivraView {
  std::vector<int32_t> codes;
  std::function<void(int32_t)> onNotify;
  void VnNotify(int32_t code, const TViewNotifyArg&) override {
    codes.push_back(code);
    if (onNotify)
      onNotify(code);
  }
};

TEST(ViewListTest, BroadcastSurvivesViewsLeavingJoiningAndNotifyingAgain) {
  TViewList list;
  ScriptedView a, b, c, late;
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  list.Add(&a);  // once only
  // a removes itself and b, adds `late` and causes a nested notification.
  a.onNotify = [&](int32_t code) {
    if (code != 1)
      return;
    list.Remove(&a);
    list.Remove(&b);
    list.Add(&late);
    // The nested broadcast reaches only c and late, because a and b are gone. So c records 2
    // before its own turn in the outer broadcast comes.
    list.Broadcast(2, {});
  };
  list.Broadcast(1, {});
  EXPECT_EQ(a.codes, (std::vector<int32_t>{1}));
  EXPECT_TRUE(b.codes.empty());  // removed before its turn
  EXPECT_EQ(c.codes, (std::vector<int32_t>{2, 1}));
  // late is not in the outer broadcast's copy, so it gets only the nested notification.
  EXPECT_EQ(late.codes, (std::vector<int32_t>{2}));  // joined during the first broadcast
  EXPECT_EQ(list.Count(), 2u);
}

TEST(DocPropertiesTest, NamesFlagsSettersAndCookie) {
  TDocProperties p;
  EXPECT_EQ(p.Cookie(), 0);
  EXPECT_EQ(*p.Get(kPropStateId), -1);
  EXPECT_FALSE(p.Get(5).has_value());
  EXPECT_FALSE(p.Get(21).has_value());
  // The cookie cannot be set through Set, which returns false; Put below writes it directly.
  EXPECT_FALSE(p.Set(kPropCookie, 9));
  EXPECT_TRUE(p.Set(kPropItemId, 5));
  EXPECT_EQ(*p.Get(kPropItemId), 5);
  EXPECT_EQ(TDocProperties::Find("Most recently used image type"), kPropImageType);
  EXPECT_EQ(TDocProperties::Find("most recently used image type"), 0);
  EXPECT_EQ(TDocProperties::Name(kPropCookie), "Current cookie");
  EXPECT_EQ(TDocProperties::Flags(kPropCookie), 2);
  EXPECT_EQ(TDocProperties::Flags(kPropOverlayType), 10);
  EXPECT_EQ(TDocProperties::Flags(4), 0);
  EXPECT_EQ(p.NextCookie(), 1);
  p.Put(kPropCookie, -1);
  EXPECT_EQ(p.NextCookie(), 1);  // -1 counts as 0
  p.Put(kPropCookie, INT32_MAX);
  // At the top of the range, the next cookie must not come out as -1.
  EXPECT_NE(p.NextCookie(), -1);
}

}  // namespace
}  // namespace nivra
