// The annotation editor's main window on a fixture data set, with the
// prompt and the dialogs scripted: opening the data set from the command
// line, the menus, Illustrate, the image-path questions, the clipboards,
// fonts, emulated sizes, "Clear &All" and a click on the empty client area;
// the sample data set as the run command opens it, and its saving.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "annotator/core/file_chooser.h"
#include "annotator/core/test_util.h"
#include "annotator/core/torvex_fixture.h"
#include "annotator/shell/main_window_wx.h"
#include "annotator/shell/moving_controls_wx.h"
#include "annotator/shell/overlay_controls_wx.h"
#include "annotator/shell/save_commands_wx.h"
#include "annotator/shell/small_dialogs_wx.h"
#include "images/codec_test_util.h"
#include "images/in_buffer.h"
#include "platform/scripted_prompt.h"
#include "tests/support/image_window_test_wx.h"
#include "tests/support/screenshot_wx.h"
#include "tests/support/window_test_wx.h"

namespace kelvarn {
namespace {

using nivra::PromptAnswer;
using nivra::testutil::Pump;
using testing::TempDir;

void WriteGif(const std::string& path, int width, int height) {
  const auto gif = nivra::testutil::BandsGif(width, height);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
}

// Character 1 (three states) has a figure "leaf.gif" with a feature and a
// state; character 2 has none; the startup images hold "start.gif". The
// image path is the folder "pics" of the data set.
class KelvaronWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallFigureControls();
    TTorvexFixture f;
    f.characters = {{"leaf", {"round", "oval", "lobed"}, std::nullopt, 1},
                    {"length", {"mm"}, std::nullopt, 3}};
    f.items = {"Acacia", "Banksia"};
    ASSERT_TRUE(f.WriteFiles(dir.path()));
    std::filesystem::create_directories(dir.File("pics"));
    std::filesystem::create_directories(dir.File("elsewhere"));
    WriteGif(dir.File("pics/leaf.gif"), 320, 240);
    WriteGif(dir.File("pics/start.gif"), 200, 150);
    WriteGif(dir.File("elsewhere/leaf.gif"), 100, 100);
    WriteGif(dir.File("elsewhere/Other.GIF"), 100, 100);
    dir.Write("torvex.ini",
              "*FILE CHARACTERS qchars\r\n*FILE TAXA qitems\r\n*SET IMAGEPATH pics\r\n");
    dir.Write("tovex",
              "*CHARACTER IMAGES #1. leaf.gif <@feature x=50 y=40 w=400 h=0 "
              "@state 1 x=50 y=300 w=300 h=0>\r\n"
              "*STARTUP IMAGES start.gif\r\n");
  }
  void TearDown() override {
    if (window != nullptr) {
      EXPECT_EQ(files->Pending(), 0u) << "file choices left";
      EXPECT_EQ(files->Unexpected(), 0) << "file dialogs not scripted";
      window->Destroy();
    }
    Pump(5);
    nivra::SetStreamSettings(nivra::TStreamSettings{});
    EXPECT_TRUE(prompt.Unexpected().empty()) << "unexpected box: " << prompt.Unexpected()[0].caption
                                             << ": " << prompt.Unexpected()[0].text;
  }

  // The main window on the command line INI DIRECTIVES (or none), shown,
  // after its first focus.
  TKelvaronWindow* Start(bool withArguments = true) {
    TKelvaronStart start;
    if (withArguments) {
      start.dataSetArgument = dir.File("torvex.ini");
      start.directivesArgument = dir.File("tovex");
    }
    start.indexFileName = dir.File("torvex.ind");
    return StartWith(start);
  }

  TKelvaronWindow* StartWith(TKelvaronStart start) {
    start.settingsFileName = dir.File("nivra.ini");
    window = new TKelvaronWindow(start);
    TKelvaronDialogs& d = window->Dialogs();
    d.files = std::unique_ptr<TFileChooser>(files);
    d.chooseSubject = [this](bool items) {
      subjectsAsked.push_back(items);
      return subject;
    };
    d.propertyDialog = [](TEditFigureWindow&, TOverlay&, const TOverlayDialogContext&, bool) {
      return true;
    };
    window->Show();
    Pump();
    window->FirstFocus();
    Pump();
    return window;
  }

  TEditFigureWindow* Illustrate(int id) {
    const size_t before = window->FigureWindows().size();
    EXPECT_TRUE(window->RunCommand(id)) << id;
    EXPECT_TRUE(nivra::testing::PumpEventsUntil([&] {
      TEditFigureWindow* w = window->CurrentEditWindow();
      return w != nullptr && w->IsShown() && !w->IsBusy() &&
             window->FigureWindows().size() >= before;
    }));
    Pump();
    return window->CurrentEditWindow();
  }

  std::string MenuLabel(int id) {
    wxMenuItem* item = window->GetMenuBar()->FindItem(id);
    return item != nullptr ? item->GetItemLabel().utf8_string() : std::string("<none>");
  }

  TempDir dir;
  nivra::ScriptedPrompt prompt;
  nivra::ScopedPrompt scope{prompt};
  TKelvaronWindow* window = nullptr;
  // Owned by the window once it exists.
  TScriptedFileChooser* files = new TScriptedFileChooser;
  const std::vector<TFileChooserRequest>& requests() const { return files->Requests(); }
  std::vector<bool> subjectsAsked;
  int32_t subject = 0;
};

TEST_F(KelvaronWindowTest, StartsOnTheCommandLineDataSetWithItsMenus) {
  Start();
  EXPECT_EQ(window->GetTitle().utf8_string(), kDefaultMainTitle);
  EXPECT_EQ(window->DirectivesFileName(), dir.File("tovex"));
  EXPECT_TRUE(window->DataSet().charsOpen && window->DataSet().itemsOpen);
  EXPECT_EQ(window->DataSet().charsWithFigures, 1);
  wxMenuBar* bar = window->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetMenuCount(), 5u);
  const char* tops[] = {"&File", "&Illustrate", "I&mage", "&Overlay", "&Help"};
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(bar->GetMenuLabel(i).utf8_string(), tops[i]);
  // The menu's updates reach its items only: the bar, the client area and
  // the popups without an id of their own stay enabled.
  window->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  bar->UpdateMenus();
  EXPECT_TRUE(bar->IsEnabled());
  EXPECT_TRUE(window->ClientArea()->IsEnabled());
  for (const char* popup : {"Pushbutton ali&gnment", "&Emulate resolution", "Choose &font"}) {
    wxMenuItem* item = nullptr;
    for (size_t i = 0; i < bar->GetMenuCount() && item == nullptr; ++i)
      for (wxMenuItem* it : bar->GetMenu(i)->GetMenuItems())
        if (it->GetItemLabel() == popup)
          item = it;
    ASSERT_NE(item, nullptr) << popup;
    EXPECT_TRUE(item->IsEnabled()) << popup;
  }
  EXPECT_TRUE(bar->IsEnabledTop(1));
  // Items by their command ids, the popups by the id below their first.
  const std::pair<int, const char*> items[] = {
      {103, "&Open Directives..."},  {107, "Save a &Directive"},
      {113, "Save *OVERLAY &FONTS"}, {114, "Save a Directive &As..."},
      {121, "Ne&w Data Set..."},     {24310, "E&xit"},
      {155, "&Taxon Keywords"},      {227, "&Other resolution..."},
      {410, "&Insert new above"},    {445, "I&mage notes"},
      {408, "Clear &All"},           {291, "&About KELVARON..."}};
  for (const auto& [id, label] : items)
    EXPECT_EQ(MenuLabel(id), label) << id;
  // Without the saving commands installed their entries stay grey.
  for (int id : {105, 106, 107, 108, 114, 120})
    EXPECT_FALSE(window->CommandEnabled(id)) << id;
  for (int id : {103, 121, 122, 151, 152, 153, 211, 240, 402, 291})
    EXPECT_TRUE(window->CommandEnabled(id)) << id;
  // Without an edit window the figure and overlay commands are grey.
  for (int id : {212, 213, 216, 401, 403, 408, 410, 430})
    EXPECT_FALSE(window->CommandEnabled(id)) << id;
}

TEST_F(KelvaronWindowTest, IllustrateCharacterWithoutFiguresAndTheFileDialogCancelled) {
  Start();
  subject = 2;
  files->Cancel();
  TEditFigureWindow* w = Illustrate(151);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(subjectsAsked, std::vector<bool>{false});
  ASSERT_EQ(requests().size(), 1u);
  EXPECT_EQ(requests()[0].title, "Open Image to Insert");
  EXPECT_EQ(w->GetFigureKind(), kFigureCharacter);
  EXPECT_EQ(w->GetCurrentIndex(), 1);
  EXPECT_EQ(w->GetCurrentFigure(), nullptr);
  EXPECT_TRUE(window->DataSet().charFigures[1].empty());
  EXPECT_EQ(window->DataSet().charsWithFigures, 1);
  // A chooser cancelled opens nothing.
  subject = 0;
  window->RunCommand(151);
  Pump();
  EXPECT_EQ(window->FigureWindows().size(), 1u);
}

TEST_F(KelvaronWindowTest, IllustrateStartupTwiceActivatesTheOpenWindow) {
  Start();
  TEditFigureWindow* first = Illustrate(153);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetFigureKind(), kFigureStartup);
  subject = 1;
  TEditFigureWindow* character = Illustrate(151);
  ASSERT_NE(character, first);
  EXPECT_EQ(window->CurrentEditWindow(), character);
  window->RunCommand(153);
  Pump();
  EXPECT_EQ(window->FigureWindows().size(), 2u);
  EXPECT_EQ(window->CurrentEditWindow(), first);
}

// A file on the image path is stored by its name as on disk; a file
// elsewhere that has a name the path finds asks "Duplicate name on
// IMAGEPATH", and No shows the dialog again; one the path does not know
// asks "Not on IMAGEPATH" and is stored with its full path.
TEST_F(KelvaronWindowTest, ChosenImagesAreCheckedAgainstTheImagePath) {
  Start();
  subject = 2;
  files->Answer(dir.File("pics/leaf.gif"));
  TEditFigureWindow* w = Illustrate(151);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->GetCurrentFigure(), nullptr);
  EXPECT_EQ(w->GetCurrentFigure()->fileName, "leaf.gif");
  EXPECT_TRUE(window->DataSet().changed[kKindCharacterImages]);
  EXPECT_EQ(window->DataSet().charsWithFigures, 2);

  files->Answer(dir.File("elsewhere/leaf.gif"));
  files->Answer(dir.File("elsewhere/leaf.gif"));
  prompt.Expect("Duplicate name on IMAGEPATH", PromptAnswer::kNo);
  prompt.Expect("Duplicate name on IMAGEPATH", PromptAnswer::kYes);
  auto name = window->ChooseImageFile();
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(*name, dir.File("elsewhere/leaf.gif"));
  // The dialog opens where the last file was chosen.
  EXPECT_EQ(requests().back().folder, dir.File("elsewhere"));

  files->Answer(dir.File("elsewhere/Other.GIF"));
  prompt.Expect("Not on IMAGEPATH", PromptAnswer::kYes);
  EXPECT_TRUE(window->ChooseImageFile().has_value());
  ASSERT_EQ(prompt.Shown().size(), 3u);
  EXPECT_NE(prompt.Shown()[2].text.find("does not lie on the current IMAGEPATH"),
            std::string::npos);
}

TEST_F(KelvaronWindowTest, FiguresAndOverlaysGoThroughTheClipboards) {
  Start();
  subject = 1;
  TEditFigureWindow* w = Illustrate(151);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->GetCurrentFigure(), nullptr);
  EXPECT_FALSE(window->CommandEnabled(219));  // nothing to paste yet
  // The insert commands follow the figure's kind: no item name on a
  // character's figure, no second feature.
  EXPECT_TRUE(window->CommandEnabled(411));
  EXPECT_FALSE(window->CommandEnabled(412));
  EXPECT_FALSE(window->CommandEnabled(413));
  ASSERT_TRUE(window->RunCommand(217));  // copy the figure
  ASSERT_TRUE(window->ClipboardFigure().has_value());
  ASSERT_TRUE(window->RunCommand(218));  // paste after
  Pump();
  EXPECT_EQ(w->FigureSet().Figures().size(), 2u);

  // Select the feature, cut it, paste it below and above again.
  const int32_t feature = w->GetCurrentFigure()->overlays.at(0).id;
  w->SelectOverlay(feature);
  Pump();
  ASSERT_TRUE(window->CommandEnabled(403));
  ASSERT_TRUE(window->RunCommand(403));
  Pump();
  ASSERT_NE(window->ClipboardOverlay(), nullptr);
  EXPECT_EQ(window->ClipboardOverlay()->type, kOverlayFeature);
  EXPECT_EQ(w->GetCurrentFigure()->overlays.size(), 1u);
  ASSERT_TRUE(window->RunCommand(405));  // paste above
  Pump();
  EXPECT_EQ(w->GetCurrentFigure()->overlays.size(), 2u);
  ASSERT_NE(window->ClipboardOverlay(), nullptr);  // pasting keeps the clipboard
  // Copy: the clipboard takes the copy; the figure keeps its overlay.
  w->SelectOverlay(w->GetCurrentFigure()->overlays.back().id);
  Pump();
  ASSERT_TRUE(window->RunCommand(404));
  EXPECT_EQ(w->GetCurrentFigure()->overlays.size(), 2u);

  // Cut the figure: the window holds one again, the clipboard the cut one.
  ASSERT_TRUE(window->RunCommand(216));
  Pump();
  EXPECT_EQ(w->FigureSet().Figures().size(), 1u);
  ASSERT_TRUE(window->ClipboardFigure().has_value());
  // Closing the window stores its figures.
  w->Close();
  EXPECT_TRUE(nivra::testing::PumpEventsUntil([&] { return window->FigureWindows().empty(); }));
  EXPECT_EQ(window->DataSet().charFigures[0].size(), 1u);
  EXPECT_TRUE(window->DataSet().changed[kKindCharacterImages]);
}

// "S&ound": a sound on the image path is stored by its name as it is; the
// "De&lete sound" answer removes it; Cancel changes nothing.
TEST_F(KelvaronWindowTest, TheSoundCommandSetsAndDeletesTheFiguresSound) {
  dir.Write("pics/Chirp.wav", "RIFF");
  Start();
  subject = 1;
  TEditFigureWindow* w = Illustrate(151);
  ASSERT_NE(w, nullptr);
  std::deque<std::pair<int, std::string>> answers = {
      {wxID_OK, dir.File("pics/Chirp.wav")}, {wxID_CANCEL, ""}, {kIdDeleteSound, ""}};
  std::vector<bool> hadSound;
  window->Dialogs().chooseSound = [&](const TFileChooserRequest& request, bool hasSound,
                                      std::string& name) {
    EXPECT_EQ(request.title, "Select sound file");
    hadSound.push_back(hasSound);
    auto [result, chosen] = answers.front();
    answers.pop_front();
    if (result == wxID_OK)
      name = chosen;
    return result;
  };
  ASSERT_TRUE(window->RunCommand(215));
  EXPECT_EQ(w->GetSound(), "Chirp.wav");
  ASSERT_TRUE(window->RunCommand(215));
  EXPECT_EQ(w->GetSound(), "Chirp.wav");
  ASSERT_TRUE(window->RunCommand(215));
  EXPECT_EQ(w->GetSound(), std::nullopt);
  EXPECT_EQ(hadSound, (std::vector<bool>{false, true, true}));
}

// "Clear &All" removes every editable overlay, also of a figure whose
// picture is missing (no control stands for its overlays).
TEST_F(KelvaronWindowTest, ClearAllRemovesEveryOverlayEvenWithoutControls) {
  std::filesystem::remove(dir.File("pics/leaf.gif"));
  Start();
  subject = 1;
  prompt.Expect("leaf.gif", PromptAnswer::kOk);  // the picture is not found
  TEditFigureWindow* w = Illustrate(151);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->GetCurrentFigure(), nullptr);
  ASSERT_EQ(w->GetCurrentFigure()->overlays.size(), 2u);
  ASSERT_TRUE(window->CommandEnabled(408));
  prompt.Expect("Clear All Overlays", PromptAnswer::kYes);
  ASSERT_TRUE(window->RunCommand(408));
  Pump();
  EXPECT_TRUE(w->GetCurrentFigure()->overlays.empty());
  EXPECT_FALSE(window->CommandEnabled(408));
}

TEST_F(KelvaronWindowTest, DefaultFontChangesTheTextInEveryOpenWindow) {
  Start();
  subject = 1;
  TEditFigureWindow* character = Illustrate(151);
  TEditFigureWindow* startup = Illustrate(153);
  ASSERT_TRUE(character && startup);
  const int32_t before = character->GetOverlayTextHeight(kFontDefault);
  window->Dialogs().chooseFont = [](TOverlayFont& font) {
    font = TOverlayFont{};
    font.height = -3 * 40;  // a large font, so the change shows on any screen
    font.weight = 400;
    return true;
  };
  ASSERT_TRUE(window->RunCommand(240));
  Pump();
  ASSERT_TRUE(window->DataSet().fonts[kFontDefault].has_value());
  EXPECT_TRUE(window->DataSet().changed[kKindOverlayFonts]);
  for (TEditFigureWindow* w : {character, startup}) {
    EXPECT_GT(w->GetOverlayTextHeight(kFontDefault), before);
    EXPECT_EQ(w->OverlayFontOf(kFontDefault), window->DataSet().fonts[kFontDefault]);
  }
  // A cancelled dialog changes nothing.
  const auto kept = window->DataSet().fonts[kFontDefault];
  window->Dialogs().chooseFont = [](TOverlayFont& font) {
    font.height = -10;
    return false;
  };
  window->RunCommand(240);
  EXPECT_EQ(window->DataSet().fonts[kFontDefault], kept);
}

TEST_F(KelvaronWindowTest, EmulatedSizesOnAScreen800PixelsWide) {
  Start();
  window->SetScreenSize(800, 600);
  ASSERT_TRUE(window->RunCommand(222));
  bool checked = false;
  EXPECT_TRUE(window->CommandEnabled(222, &checked));
  EXPECT_TRUE(checked);
  EXPECT_TRUE(window->CommandEnabled(223, &checked));
  EXPECT_FALSE(checked);
  EXPECT_FALSE(window->CommandEnabled(224));  // 1024 x 768
  EXPECT_TRUE(window->CommandEnabled(227, &checked));
  EXPECT_FALSE(checked);
  EXPECT_EQ(window->EmulatedScreenSize(), (TLayoutSize{640, 480}));
  window->Dialogs().emulateResolution = [](uint16_t& w, uint16_t& h) {
    w = 700;
    h = 500;
    return true;
  };
  ASSERT_TRUE(window->RunCommand(227));
  EXPECT_TRUE(window->CommandEnabled(227, &checked));
  EXPECT_TRUE(checked);
  // The emulated width of the screen itself means the real screen.
  ASSERT_TRUE(window->RunCommand(223));
  EXPECT_EQ(window->EmulatedScreenSize(), (TLayoutSize{0, 0}));
}

TEST_F(KelvaronWindowTest, StartWithoutArgumentsOffersTheChooser) {
  std::vector<std::string> indexes;
  TKelvaronStart start;
  start.indexFileName = dir.File("torvex.ind");
  start.settingsFileName = dir.File("nivra.ini");
  window = new TKelvaronWindow(start);
  window->Dialogs().chooseDataSet = [&](const std::string& index, std::string& path,
                                        std::string& description) {
    indexes.push_back(index);
    path = dir.File("torvex.ini");
    description = "Fixture plants";
    return true;
  };
  window->Dialogs().files = std::unique_ptr<TFileChooser>(files);
  files->Cancel();
  window->Show();
  Pump();
  window->FirstFocus();
  window->FirstFocus();  // only the first does anything
  Pump();
  EXPECT_EQ(indexes, std::vector<std::string>{dir.File("torvex.ind")});
  EXPECT_EQ(window->GetTitle().utf8_string(), "KELVARON - Fixture plants");
  // No directives named: "&Open Directives..." proposes "tovex" in the
  // data set's folder.
  ASSERT_EQ(requests().size(), 1u);
  EXPECT_EQ(requests()[0].title, "Open Directives File");
  EXPECT_EQ(requests()[0].name, "tovex");
  EXPECT_EQ(requests()[0].folder, dir.path());
  EXPECT_FALSE(window->IllustrateEnabled());
}

// An initialisation file with only *FILE CHARACTERS: the items file is
// asked for first, and after No the data set has no directives and
// "&Illustrate" stays grey.
TEST_F(KelvaronWindowTest, AnIniFileWithoutItemsAsksForThemFirst) {
  dir.Write("torvex.ini", "*FILE CHARACTERS qchars\r\n");
  prompt.Expect("File not specified", PromptAnswer::kNo);
  Start();
  ASSERT_EQ(prompt.Shown().size(), 1u);
  EXPECT_NE(prompt.Shown()[0].text.find("No *FILE TAXA directive"), std::string::npos);
  EXPECT_FALSE(window->DataSet().itemsOpen);
  EXPECT_TRUE(window->DirectivesFileName().empty());
  EXPECT_FALSE(window->IllustrateEnabled());
  EXPECT_FALSE(window->GetMenuBar()->IsEnabledTop(1));
  EXPECT_FALSE(window->CommandEnabled(103));
}

// "&Open Directives..." with a file that cannot be read leaves the data
// set and its windows as they were; a file in another folder replaces the
// figures, closes the edit windows and becomes the folder of the dialogs.
TEST_F(KelvaronWindowTest, OpenDirectivesReplacesTheFiguresOrChangesNothing) {
  Start();
  subject = 1;
  ASSERT_NE(Illustrate(151), nullptr);
  files->Answer(dir.File("missing"));
  prompt.Expect("KELVARON", PromptAnswer::kOk);
  ASSERT_TRUE(window->RunCommand(103));
  Pump();
  EXPECT_EQ(requests().back().name, "tovex");
  EXPECT_EQ(window->FigureWindows().size(), 1u);
  EXPECT_EQ(window->DataSet().charsWithFigures, 1);
  EXPECT_EQ(window->DirectivesFileName(), dir.File("tovex"));

  std::filesystem::create_directories(dir.File("other"));
  dir.Write("other/more", "*TAXON IMAGES\r\n# Banksia/ start.gif\r\n");
  files->Answer(dir.File("other/more"));
  ASSERT_TRUE(window->RunCommand(103));
  EXPECT_TRUE(nivra::testing::PumpEventsUntil([&] { return window->FigureWindows().empty(); }));
  EXPECT_EQ(window->DirectivesFileName(), dir.File("other/more"));
  EXPECT_EQ(window->DataSetDir(), dir.File("other"));
  EXPECT_EQ(window->DataSet().charsWithFigures, 0);
  EXPECT_EQ(window->DataSet().itemsWithFigures, 1);
  EXPECT_TRUE(window->DataSet().startupFigures.empty());
  EXPECT_TRUE(window->IllustrateEnabled());
  files->Cancel();
  window->RunCommand(103);
  EXPECT_EQ(requests().back().folder, dir.File("other"));
  EXPECT_EQ(requests().back().name, "more");
}

// Closing asks the data set's hook first; its No keeps the program and
// its figure windows.
TEST_F(KelvaronWindowTest, ClosingAsksWhetherTheDataMayGo) {
  Start();
  subject = 1;
  TEditFigureWindow* w = Illustrate(151);
  ASSERT_NE(w, nullptr);
  int asked = 0;
  window->SetCanCloseData([&](TKelvaronWindow&) { return ++asked > 1; });
  EXPECT_FALSE(window->Close());
  Pump();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(window->IsBeingDeleted());
  EXPECT_EQ(window->CurrentEditWindow(), w);
  EXPECT_TRUE(window->Close());
  window = nullptr;
  Pump();
  EXPECT_EQ(asked, 2);
}

// A click on the main window's empty client area brings the edit window
// forward, also when another figure window was activated since; the
// screenshot shows the main window with the edit window.
TEST_F(KelvaronWindowTest, ClickOnTheClientAreaActivatesTheEditWindow) {
  Start();
  subject = 1;
  TEditFigureWindow* w = Illustrate(151);
  ASSERT_NE(w, nullptr);
  files->Answer(dir.File("pics/start.gif"));
  ASSERT_TRUE(window->RunCommand(211));  // Browse
  ASSERT_EQ(window->FigureWindows().size(), 2u);
  TFigureWindow* browse =
      window->FigureWindows()[0] == w ? window->FigureWindows()[1] : window->FigureWindows()[0];
  EXPECT_EQ(dynamic_cast<TEditFigureWindow*>(browse), nullptr);
  EXPECT_TRUE(browse->GetTitle().StartsWith("Browsing: start.gif"));
  EXPECT_TRUE(nivra::testing::PumpEventsUntil([&] { return !browse->IsBusy(); }));
  window->FigureWindowActivated(*browse, true);
  ASSERT_EQ(window->FigureWindows()[0], browse);
  window->Raise();
  Pump();
  wxUIActionSimulator sim;
  const wxRect area = window->ClientArea()->GetScreenRect();
  sim.MouseMove(area.GetLeft() + 10, area.GetTop() + 10);
  sim.MouseClick();
  EXPECT_TRUE(nivra::testing::PumpEventsUntil([&] { return window->FigureWindows()[0] == w; }));
  browse->Close();
  Pump();
  EXPECT_EQ(nivra::testsupport::Screenshot("kv_main_window.png"), 0);
}

// The sample data set copied as the run command copies it, with its index.
class KelvaronSampleTest : public KelvaronWindowTest {
 protected:
  void SetUp() override {
    KelvaronWindowTest::SetUp();
    std::filesystem::copy(NIVRA_SOURCE_DIR "/samples/torvex-ants", sample.path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    sample.Write("torvex.ind", "Sample data sets .\r\nAnts of the heath \"" +
                                   sample.File("torvex.ini") + "\"\r\n");
  }

  // The main window on the files the run command names, with the saving
  // commands installed.
  TSaveCommands& StartSample() {
    TKelvaronStart start;
    start.dataSetArgument = sample.File("torvex.ini");
    start.directivesArgument = sample.File("antimages");
    start.indexFileName = sample.File("torvex.ind");
    StartWith(start);
    return InstallSaveCommands(*window);
  }

  TempDir sample;
};

// Every character and item with figures and the three other lists open in
// the edit window without a single box; the screenshot shows the first
// character's figure.
TEST_F(KelvaronSampleTest, OpensAndIllustratesEverythingWithoutABox) {
  StartSample();
  ASSERT_EQ(window->DirectivesFileName(), sample.File("antimages"));
  FileInfoBlock& ds = window->DataSet();
  ASSERT_TRUE(ds.charsOpen && ds.itemsOpen);
  EXPECT_GT(ds.charsWithFigures, 0);
  EXPECT_GT(ds.itemsWithFigures, 0);
  for (int id : {105, 106, 107, 108, 113, 114, 115, 120})
    EXPECT_TRUE(window->CommandEnabled(id)) << id;
  for (const bool items : {true, false}) {
    const std::vector<TFigureList>& lists = items ? ds.itemFigures : ds.charFigures;
    for (size_t i = lists.size(); i-- > 0;) {
      if (lists[i].empty())
        continue;
      SCOPED_TRACE((items ? "item " : "character ") + std::to_string(i + 1));
      subject = static_cast<int32_t>(i + 1);
      TEditFigureWindow* w = Illustrate(items ? 152 : 151);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->GetCurrentIndex(), static_cast<int32_t>(i));
      ASSERT_NE(w->GetCurrentFigure(), nullptr);
      EXPECT_FALSE(w->GetCurrentFigure()->overlays.empty());
    }
  }
  TEditFigureWindow* character = window->CurrentEditWindow();
  for (int id : {153, 154, 155}) {
    SCOPED_TRACE(id);
    TEditFigureWindow* w = Illustrate(id);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->GetCurrentFigure(), nullptr);
  }
  ASSERT_NE(character, nullptr);
  character->Raise();
  window->FigureWindowActivated(*character, true);
  Pump(20);
  EXPECT_EQ(nivra::testsupport::Screenshot("kv_sample_run.png"), 0);
  // Nothing was changed: closing asks nothing.
  EXPECT_TRUE(window->Close());
  window = nullptr;
}

// An overlay moved and Save All: the directive is rewritten in place, the
// backup holds the file as it was, every byte outside the directive stays.
// Closing with unsaved changes: Cancel keeps the program, No leaves the
// file as it is.
TEST_F(KelvaronSampleTest, SaveAllRewritesTheDirectiveAndClosingAsksFirst) {
  StartSample();
  const std::string before = sample.Read("antimages");
  const TDirectiveLoc old = window->Parser().Location(0);
  ASSERT_TRUE(old.fileName.has_value());
  FileInfoBlock& ds = window->DataSet();
  ASSERT_FALSE(ds.charFigures[0].empty());
  TBox& box = ds.charFigures[0][0].overlays[0].boxes[0];
  const int32_t movedX = box.x + 37;
  box.x = movedX;
  ds.changed[0] = true;
  ASSERT_TRUE(window->RunCommand(106));
  EXPECT_FALSE(ds.changed[0]);
  EXPECT_EQ(sample.Read("antimages.BAK"), before);
  const std::string after = sample.Read("antimages");
  const TDirectiveLoc now = window->Parser().Location(0);
  const size_t head = static_cast<size_t>(old.start - 1);
  ASSERT_EQ(static_cast<size_t>(now.start - 1), head);
  EXPECT_EQ(after.substr(0, head), before.substr(0, head));
  EXPECT_EQ(after.substr(static_cast<size_t>(now.end)),
            before.substr(static_cast<size_t>(old.end)));
  EXPECT_NE(after.substr(head, static_cast<size_t>(now.end) - head),
            before.substr(head, static_cast<size_t>(old.end) - head));
  // Read again, the figure holds the new place.
  ASSERT_TRUE(window->LoadDirectives(sample.File("antimages")));
  EXPECT_EQ(window->DataSet().charFigures[0][0].overlays[0].boxes[0].x, movedX);

  window->DataSet().charFigures[0][0].overlays[0].boxes[0].x += 5;
  window->DataSet().changed[0] = true;
  prompt.Expect("Data changed", PromptAnswer::kCancel);
  EXPECT_FALSE(window->Close());
  Pump();
  EXPECT_FALSE(window->IsBeingDeleted());
  EXPECT_TRUE(window->DataSet().changed[0]);
  prompt.Expect("Data changed", PromptAnswer::kNo);
  EXPECT_TRUE(window->Close());
  window = nullptr;
  Pump();
  EXPECT_EQ(sample.Read("antimages"), after);
  EXPECT_EQ(prompt.Pending(), 0u);
}

}  // namespace
}  // namespace kelvarn
