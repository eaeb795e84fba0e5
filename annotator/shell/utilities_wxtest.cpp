// The annotation editor's small utilities: the colour swatch, the image-path
// validator and the centred dialog.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <filesystem>

#include "annotator/core/test_util.h"
#include "annotator/shell/centered_dialog_wx.h"
#include "annotator/shell/file_chooser_wx.h"
#include "annotator/shell/overlay_fonts_wx.h"
#include "annotator/shell/path_validator_wx.h"
#include "images/open_dialogs_wx.h"
#include "platform/scripted_prompt.h"
#include "shell/color_control_wx.h"
#include "tests/support/window_test_wx.h"

namespace kelvarn {
namespace {

using nivra::PromptAnswer;
using nivra::TColorControl;
using nivra::TPlainColourRule;

wxColour At(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST(UtilitiesTest, ColourSwatchShowsTheColourOrTheInverse) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "swatch");
  auto* swatch =
      new TColorControl(frame, wxID_ANY, 0x0000FF, TPlainColourRule::kTopByteClear);  // red
  const wxRect r(0, 0, 40, 10);
  auto paint = [&] {
    wxBitmap bitmap(r.width, r.height, 24);
    {
      wxMemoryDC dc(bitmap);
      swatch->PaintSwatch(dc, r);
    }
    return bitmap.ConvertToImage();
  };
  wxImage image = paint();
  EXPECT_EQ(At(image, 2, 1), *wxWHITE);
  EXPECT_EQ(At(image, 30, 1), *wxBLACK);
  EXPECT_EQ(At(image, 2, 4), *wxRED);  // rows 4 and 5 of 10
  EXPECT_EQ(At(image, 30, 5), *wxRED);
  EXPECT_EQ(At(image, 30, 6), *wxBLACK);
  // Something in the top byte: no plain colour, the inverse of the halves.
  swatch->SetColor(0x01000000);
  image = paint();
  EXPECT_EQ(At(image, 2, 4), *wxBLACK);
  EXPECT_EQ(At(image, 30, 4), *wxWHITE);
  // The editor's rule: bit 26 marks a colour of its own.
  EXPECT_TRUE(nivra::IsPlainColour(0x040000FF, TPlainColourRule::kOwnColourBit));
  EXPECT_FALSE(nivra::IsPlainColour(0x000000FF, TPlainColourRule::kOwnColourBit));
  EXPECT_FALSE(nivra::IsPlainColour(0x040000FF, TPlainColourRule::kTopByteClear));
  EXPECT_EQ(swatch->GetName(), "ColorStatic");
  frame->Destroy();
  nivra::testing::PumpEvents();
}

TEST(UtilitiesTest, PathValidatorShowsTheFirstBadEntry) {
  nivra::ScriptedPrompt prompt;
  nivra::ScopedPrompt scope(prompt);
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/pics");
  auto* frame = new wxFrame(nullptr, wxID_ANY, "path");
  auto* field = new wxTextCtrl(frame, wxID_ANY, "pics;http://h/x/");
  field->SetValidator(TPathValidator(dir.path()));
  EXPECT_TRUE(field->GetValidator()->Validate(frame));
  field->SetValue("pics;missing;also");
  prompt.Expect("BAD PATH", PromptAnswer::kOk);
  EXPECT_FALSE(field->GetValidator()->Validate(frame));
  ASSERT_EQ(prompt.Shown().size(), 1u);
  EXPECT_EQ(prompt.Shown()[0].text,
            "Temporary image path string is invalid or contains the name of a directory which "
            "does not exist: missing");
  EXPECT_TRUE(prompt.Unexpected().empty());
  frame->Destroy();
  nivra::testing::PumpEvents();
}

TEST(UtilitiesTest, CentredDialogAndTextHeights) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(100, 100), wxSize(600, 400));
  frame->Show();
  nivra::testing::PumpEvents();
  auto* dialog = new TCenteredDialog(frame, "");
  dialog->SetSize(200, 100);
  dialog->Show();
  nivra::testing::PumpEvents();
  const wxRect f = frame->GetRect();
  const wxRect d = dialog->GetRect();
  EXPECT_NEAR(d.x + d.width / 2, f.x + f.width / 2, 2);
  EXPECT_NEAR(d.y + d.height / 2, f.y + f.height / 2, 2);
  dialog->Destroy();
  frame->Destroy();
  nivra::testing::PumpEvents();

  // A font of the data set 30 pixels high is taller on the screen than one
  // of 12, whatever the display's resolution.
  TOverlayFont big;
  big.height = -30;
  TOverlayFont small;
  small.height = -12;
  TScreenTextHeights heights(TWindowMetrics{});
  EXPECT_GT(heights.TextHeight(&big), heights.TextHeight(&small));
  EXPECT_GE(heights.TextHeight(&big), 30);
  EXPECT_GT(heights.TextHeight(nullptr), 0);
  EXPECT_EQ(heights.BorderHeight(), 1);
}

TEST(UtilitiesTest, FileChooserPassesTheRequestToTheCentredDialogs) {
  nivra::TOpenFileData seen;
  wxString seenTitle;
  nivra::TCenteredFileOpenDialog::SetAnswerer(
      [&](nivra::TOpenFileData& data, const wxString& title) {
        seen = data;
        seenTitle = title;
        nivra::SetChosenFile(data, "/pics/Leaf.GIF", 2);
        return int(wxID_OK);
      });
  TWxFileChooser chooser(nullptr);
  TFileChooserRequest request;
  request.title = "Open Image to Insert";
  request.folder = "/data/set";
  request.filter = kImageFileFilter;
  request.filterIndex = 6;
  auto chosen = chooser.Choose(request);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->path, "/pics/Leaf.GIF");  // as on disk
  EXPECT_EQ(chosen->filterIndex, 2);
  EXPECT_EQ(seenTitle, "Open Image to Insert");
  EXPECT_EQ(seen.initialDir, "/data/set");
  EXPECT_EQ(seen.filterIndex, 6);
  EXPECT_TRUE(seen.flags & nivra::kOpenFileMustExist);
  EXPECT_TRUE(seen.filter.ends_with("*.AVI|All files (*.*)|*")) << seen.filter;

  nivra::TCenteredFileOpenDialog::SetAnswerer(
      [](nivra::TOpenFileData&, const wxString&) { return int(wxID_CANCEL); });
  EXPECT_FALSE(chooser.Choose(request));
  nivra::TCenteredFileOpenDialog::SetAnswerer(nullptr);

  TFileChooserRequest saw;
  TCenteredFileSaveDialog::SetAnswerer([&](const TFileChooserRequest& r) {
    saw = r;
    return std::optional<TFileChooserResult>({"/data/set/cimages", 1});
  });
  request.save = true;
  request.title = "Save *CHARACTER IMAGES Directive As";
  request.name = "cimages.";
  chosen = chooser.Choose(request);
  TCenteredFileSaveDialog::SetAnswerer(nullptr);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->path, "/data/set/cimages");
  EXPECT_EQ(saw.title, "Save *CHARACTER IMAGES Directive As");
  EXPECT_EQ(saw.name, "cimages.");
}

}  // namespace
}  // namespace kelvarn
