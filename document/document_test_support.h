// Test support for the data-set document: a view that records every
// notification with the properties it would read, and a fixture holding a
// new, set-up data set.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "document/char_record_attr.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "store/char_base_desc.h"
#include "store/controlling_desc.h"
#include "store/master_desc.h"

namespace nivra::testing {

// One notification as a view saw it.
struct SeenNotification {
  int32_t code = 0;
  int32_t arg = 0;
  std::array<int32_t, kLastDocProperty + 1> props{};

  int32_t Prop(int index) const { return props[index]; }
};

class SpyView : public TNivraView {
 public:
  explicit SpyView(TNivraDocument& doc) : doc_(doc) {}
  void VnNotify(int32_t code, const TViewNotifyArg& arg) override {
    SeenNotification n;
    n.code = code;
    n.arg = arg.value;
    for (int i = kFirstDocProperty; i <= kLastDocProperty; ++i)
      n.props[i] = *doc_.GetProperty(i);
    seen.push_back(n);
  }
  std::vector<int32_t> Codes() const {
    std::vector<int32_t> codes;
    for (const auto& n : seen)
      codes.push_back(n.code);
    return codes;
  }
  void Clear() { seen.clear(); }

  std::vector<SeenNotification> seen;

 private:
  TNivraDocument& doc_;
};

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(doc.SetUpDataset());
    doc.AddView(&spy);
  }
  void TearDown() override { doc.RemoveView(&spy); }

  // A multistate character of `type` with `states` states, not announced.
  TVOCharBaseDesc* MakeChar(int type = kCharUnordered, uint32_t states = 0) {
    const int32_t id = doc.InsertCharacter(0);
    TVOCharBaseDesc* ch = doc.Character(id);
    ch->hdr.type = type;
    ch->SetChanged(true);
    for (uint32_t i = 0; i < states; ++i)
      doc.AddState(doc.Character(id), 0);
    spy.Clear();
    return doc.Character(id);
  }
  TVOItemDesc* MakeItem(const std::string& name) {
    const int32_t id = doc.InsertItem(name, 0);
    spy.Clear();
    return doc.Item(id);
  }
  // Codes the item's attribute for the character from attribute text.
  void Code(TVOItemDesc* item, TVOCharBaseDesc* ch, const std::string& text) {
    doc.SetAttributeText(item, ch, text);
    spy.Clear();
  }
  // The item's attribute for the character as attribute text; "(none)".
  std::string Text(int32_t itemId, int32_t charId) {
    TAttribute a;
    if (!doc.Item(itemId)->GetAttribute(a, charId))
      return "(none)";
    TAttrCharRecord info(*doc.Character(charId));
    return a.Format(&info);
  }

  TNivraDocument doc;
  SpyView spy{doc};
};

}  // namespace nivra::testing
