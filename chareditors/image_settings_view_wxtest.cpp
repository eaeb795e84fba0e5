// The image settings as a view of a copy of the sample data set, opened from
// the View menu of the editor's real shell; the folder and colour pickers
// are answered by the test, the boxes by the scripted prompt.
#include "chareditors/image_settings_view_wx.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include "chareditors/char_editors_install_wx.h"
#include "shell/color_control_wx.h"
#include "shell/command_ids.h"
#include "shell/template_table.h"
#include "tests/support/sample_shell_wx.h"
#include "tests/support/screenshot_wx.h"

namespace nivra::testing {
namespace {

class ImageSettingsView : public SampleShellTest {
 protected:
  void InstallLayers() override {
    InstallCharacterEditors();
    SampleShellTest::InstallLayers();
  }
  void TearDown() override {
    if (listening_ != nullptr)
      listening_->RemoveView(&listener);
    SampleShellTest::TearDown();
  }

  // Opens the view from the View menu of the main window.
  TImageSettingsDlg* OpenFromMenu(TNivraWxDocument* doc) {
    if (wxView* first = doc->GetFirstView())
      first->Activate(true);
    wxCommandEvent menu(wxEVT_MENU, cmd::kViewImageSettings);
    Shell().Frame()->GetEventHandler()->ProcessEvent(menu);
    PumpEvents();
    for (auto node = doc->GetViews().GetFirst(); node != nullptr; node = node->GetNext())
      if (auto* v = dynamic_cast<TImageSettingsView*>(static_cast<wxView*>(node->GetData())))
        return v->Dialog();
    return nullptr;
  }
  void Click(TImageSettingsDlg* dialog, int id) {
    auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id));
    ASSERT_NE(box, nullptr);
    box->SetValue(!box->GetValue());
    wxCommandEvent e(wxEVT_CHECKBOX, id);
    e.SetEventObject(box);
    e.SetInt(box->GetValue() ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(e);
    PumpEvents();
  }
  std::string Folder() const {
    const std::string path = DataSetPath();
    return path.substr(0, path.rfind('/'));
  }

  NoteTaker listener;
  TNivraDocument* listening_ = nullptr;
};

TEST_F(ImageSettingsView, EditedAppliedSavedAndSeenAgain) {
  EXPECT_FALSE(WxDoc()->IsModified());
  TImageSettingsDlg* dialog = OpenFromMenu(WxDoc());
  ASSERT_NE(dialog, nullptr);
  Data().AddView(&listener);
  listening_ = &Data();
  const std::string before(dialog->PathField()->GetValue().utf8_str());

  // The data set's folder joins the path as "."; a second time it is
  // refused.
  dialog->SetFolderPicker([this](const std::string& start, std::string& chosen) {
    EXPECT_EQ(start, Folder());
    chosen = Folder();
    return true;
  });
  dialog->Browse();
  const std::string added(dialog->PathField()->GetValue().utf8_str());
  EXPECT_EQ(added, before.empty() ? "." : before + ";.");
  Prompt().Expect(kAlreadyOnPathCaption, PromptAnswer::kOk);
  dialog->Browse();
  EXPECT_EQ(std::string(dialog->PathField()->GetValue().utf8_str()), added);
  EXPECT_TRUE(dialog->HoldsUnstoredText());

  // A custom pop-up colour.
  Click(dialog, kSettingsCustomId);
  EXPECT_TRUE(dialog->FindWindow(kSettingsChooseColourId)->IsEnabled());
  dialog->SetColourPicker([](uint32_t& rgb) {
    rgb = 0x00A05A;
    return true;
  });
  dialog->ChooseColour();
  EXPECT_EQ(dialog->Swatch()->Colour() & 0x04FFFFFF, 0x0400A05Au);

  // A face and a size for the default font; the feature row follows it.
  ASSERT_GT(dialog->FaceList(kFontDefault)->GetCount(), 1u);
  EXPECT_EQ(dialog->FaceList(kFontDefault)->GetString(0), kSystemFontEntry);
  const wxString face = dialog->FaceList(kFontDefault)->GetString(1);
  dialog->FaceList(kFontDefault)->SetSelection(1);
  dialog->SizeList(kFontDefault)->SetSelection(12 - kFirstFontPoints);
  dialog->FontRowChanged(kFontDefault);
  EXPECT_EQ(dialog->FaceList(kFontFeature)->GetStringSelection(), face);
  EXPECT_EQ(dialog->Sample()->GetValue(),
            wxString::FromUTF8(dialog->Model().SampleText(kFontDefault)));

  // Apply: the path goes out with the editor as its sender.
  listener.codes.clear();
  listener.senders.clear();
  dialog->Apply();
  ASSERT_FALSE(listener.codes.empty());
  EXPECT_EQ(listener.codes.front(), vnImagePathChanged);
  EXPECT_EQ(listener.senders.front(), dialog);
  EXPECT_FALSE(dialog->HoldsUnstoredText());
  TVOImageInfoDesc* record = Data().GetImageSettings();
  EXPECT_EQ(record->hdr.hotspot & 0x04FFFFFF, 0x0400A05Au);
  std::string path;
  record->GetImagePath(path);
  EXPECT_EQ(path, added);
  testsupport::Screenshot("image_settings.png");

  // Another window's path change shows here.
  Data().SetImagePath("elsewhere", TViewNotifyArg{-1, nullptr});
  PumpEvents();
  EXPECT_EQ(dialog->PathField()->GetValue(), "elsewhere");
  Data().SetImagePath(added, TViewNotifyArg{-1, nullptr});

  // Saved, closed and opened again: everything is there.
  Data().RemoveView(&listener);
  listening_ = nullptr;
  ASSERT_TRUE(Shell().Manager()->SaveDocument(WxDoc()));
  EXPECT_FALSE(WxDoc()->IsModified());
  ASSERT_TRUE(Shell().Manager()->CloseDataSet(WxDoc()));
  PumpEvents();
  TNivraWxDocument* again = Shell().Manager()->OpenDataSet(DataSetPath());
  ASSERT_NE(again, nullptr);
  PumpEvents();
  dialog = OpenFromMenu(again);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(std::string(dialog->PathField()->GetValue().utf8_str()), added);
  EXPECT_EQ(dialog->FaceList(kFontDefault)->GetStringSelection(), face);
  EXPECT_EQ(dialog->SizeList(kFontDefault)->GetStringSelection(), "12");
  EXPECT_TRUE(dynamic_cast<wxCheckBox*>(dialog->FindWindow(kSettingsCustomId))->GetValue());
  EXPECT_EQ(dialog->Swatch()->Colour() & 0xFFFFFF, 0x00A05Au);
  EXPECT_FALSE(dialog->HoldsUnstoredText());
  // A data set with stored overlay fonts reads as changed once opened (the
  // store's doing, not this view's): it is closed without saving.
  if (again->IsModified())
    Prompt().Expect(kAppName, PromptAnswer::kNo);
  ASSERT_TRUE(Shell().Manager()->CloseDataSet(again));
  PumpEvents();
}

}  // namespace
}  // namespace nivra::testing
