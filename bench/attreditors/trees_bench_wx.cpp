// Benchmark of the item tree and the character tree, run by hand under a
// display (xvfb-run):  trees_bench [items] [characters] [rounds]
//
// Generates a data set in memory (default 5,000 items and 1,000 characters,
// every fifth numeric with units, the others with four states), then, for
// each round, makes both trees in a shown frame and measures the time to
// the first node and to the full fill (the fill runs in idle steps, as in
// the program), and the relabelling of the item tree after an item is
// inserted at position 1. Prints min / median / max of each.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "attreditors/char_tree_wx.h"
#include "attreditors/item_tree_wx.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "document/view_notify.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace nivra;

double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

void Pump() {
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();
}

void Generate(TNivraDocument& doc, int items, int chars) {
  for (int c = 0; c < chars; ++c) {
    const int32_t id = doc.InsertCharacter(0);
    TVOCharBaseDesc* ch = doc.Character(id);
    const bool numeric = c % 5 == 0;
    ch->hdr.type = numeric ? kCharReal : kCharUnordered;
    ch->SetChanged(true);
    const int states = numeric ? 1 : 4;
    for (int s = 0; s < states; ++s)
      doc.AddState(doc.Character(id), 0);
    ch = doc.Character(id);
    TTextPair pair;
    TVOCharTextDesc* text = ch->GetTextDesc(pair, &doc, 0, 0);
    text->SetFeature("character " + std::to_string(c + 1));
    for (int s = 1; s <= states; ++s)
      text->SetStateText(numeric ? "mm" : "state " + std::to_string(s),
                         ch->StateId(static_cast<uint32_t>(s)));
  }
  for (int i = 0; i < items; ++i)
    doc.InsertItem("Generated taxon " + std::to_string(i + 1), 0);
}

struct Figures {
  std::vector<double> first, full;
};

void Report(const char* what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::printf("%-34s min %8.1f  median %8.1f  max %8.1f ms\n", what, v.front(), v[v.size() / 2],
              v.back());
}

// Makes `T` in a new frame and measures its fill.
template <typename T>
T* Fill(wxFrame*& frame, TNivraDocument& doc, Figures& f) {
  frame = new wxFrame(nullptr, wxID_ANY, "trees", wxPoint(0, 0), wxSize(400, 700));
  const auto start = Clock::now();
  auto* tree = new T(frame, wxID_ANY, &doc);
  frame->Show();
  while (tree->TopLevelCount() == 0 && tree->IsFilling())
    Pump();
  f.first.push_back(Ms(start));
  while (tree->IsFilling())
    Pump();
  f.full.push_back(Ms(start));
  return tree;
}

class TBenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
  const int items = argc > 1 ? std::atoi(argv[1]) : 5000;
  const int chars = argc > 2 ? std::atoi(argv[2]) : 1000;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  wxApp::SetInstance(new TBenchApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  RegisterDataSetRecordClasses();
  TNivraDocument doc;
  if (!doc.SetUpDataset())
    return 1;
  Generate(doc, items, chars);
  std::printf("%d items, %d characters, %d rounds\n", items, chars, rounds);

  Figures itemFill, charFill;
  std::vector<double> relabel;
  for (int r = 0; r < rounds; ++r) {
    wxFrame* frame = nullptr;
    TItemTree* tree = Fill<TItemTree>(frame, doc, itemFill);
    doc.InsertItem("Inserted", 1);
    const auto start = Clock::now();
    tree->FollowDocument(vnItemInserted);
    frame->Update();
    relabel.push_back(Ms(start));
    doc.DeleteItem(doc.ItemIdAt(1), true);
    frame->Destroy();
    Pump();
    Fill<TCharTree>(frame, doc, charFill);
    frame->Destroy();
    Pump();
  }
  Report("item tree: first node", itemFill.first);
  Report("item tree: full fill", itemFill.full);
  Report("item tree: relabel after insert at 1", relabel);
  Report("character tree: first node", charFill.first);
  Report("character tree: full fill", charFill.full);
  wxEntryCleanup();
  return 0;
}
