// The rules of the figure windows without a window: the checks of a
// figure's overlays against the data set and the figure's kind, the texts
// the overlays show, the captions and "&Subject" entries, the search for the
// next character or item, the window's own copy of a subject's figures with
// its edits (figures, subject, sound, overlays, hotspots) and storing it
// back into the data set, and the layout of the push buttons.
//
// Message boxes go through the program's prompt (platform/prompt.h) with the
// caption "KELVARON". Overlays are tied to a window's controls by their ids
// (TOverlay::id) and hotspot boxes by their link ids; nothing keeps a
// pointer into the vectors across an edit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "annotator/core/dataset_files.h"
#include "annotator/core/figure_model.h"
#include "annotator/core/overlay_dialog_rules.h"

namespace kelvarn {

// The caption of the annotation editor's error boxes.
inline constexpr const char* kKelvaronCaption = "KELVARON";
// Shows |text| in a "KELVARON" box with the exclamation icon.
void ShowKelvaronBox(const std::string& text);

// Figure kinds (the kinds of the directives that hold them).
inline constexpr int kFigureCharacter = kKindCharacterImages;
inline constexpr int kFigureItem = kKindTaxonImages;
inline constexpr int kFigureStartup = kKindStartupImages;
inline constexpr int kFigureCharacterKeywords = kKindCharacterKeywordImages;
inline constexpr int kFigureTaxonKeywords = kKindTaxonKeywordImages;

// Ids of the "&Subject" entries: the figure at position p of the list has
// kCmFirstFigure + p. Never renumber.
inline constexpr int kCmFirstFigure = 350;
inline constexpr int kCmLastFigure = 399;

// --- Checks ---

// What the checks read besides the overlays.
struct TCheckContext {
  FileInfoBlock* dataSet = nullptr;
  int figureKind = kFigureCharacter;
  int32_t subject = 0;  // 0-based character or item
  // The push buttons' size in pixels; |measure| is called when the height
  // is 0 and returns the measured size.
  int32_t buttonWidth = 0;
  int32_t buttonHeight = 0;
  std::function<std::pair<int32_t, int32_t>()> measure;
};

// Checks every overlay of |list| (CheckOverlay): each failure shows its box
// and makes the result false; with |remove| a failed overlay becomes type
// -1 without text. Completes @units places from the @enter box (marking the
// derived coordinates in the second box), turns @notes into @imagenotes on
// figures other than a character's and gives unset button sizes the
// window's size.
bool CheckOverlays(std::vector<TOverlay>& list, bool remove, TCheckContext& context);

// --- Display texts (null: no control is made) ---

// A @heading overlay: the data set's heading, or its own text (flag N).
std::optional<std::string> HeadingText(const FileInfoBlock& dataSet, const TOverlay& overlay);
// A @keyword overlay: its keyword string, or its own text (flag N).
std::optional<std::string> KeywordText(const TOverlay& overlay);
// An @item overlay of item |item| (0-based): the item name (with comments
// and without their brackets under flag C), or its own text (flag N).
std::optional<std::string> ItemText(FileInfoBlock& dataSet, int32_t item, const TOverlay& overlay);
// A @feature (n 0), @state (n its state), @value or @units overlay of
// character |character|. "State number is too big!" and null for a state
// beyond the character's.
std::optional<std::string> DescriptionText(FileInfoBlock& dataSet, int32_t character,
                                           const TOverlay& overlay, int32_t n);
// Drops the comment brackets '<' and '>' that stand as marks of their own.
void RemoveCommentBrackets(std::string& text);

// The first state of character |character| after (|forward|) or before
// |state| that no @state overlay of |figure| uses, wrapping round; 0 when
// every state is used, for figure kinds other than a character's and for a
// character that is not multistate.
int32_t NextFreeState(FileInfoBlock& dataSet, int figureKind, int32_t character,
                      const TFigureInfo* figure, int32_t state, bool forward);

// The "Full Text of Character" text: number, feature and the states.
std::string FullText(FileInfoBlock& dataSet, int32_t character);

// --- Captions and the "&Subject" menu ---

// A figure's first @subject text shown without line breaks and with its
// '&' marks removed (a doubled one leaves one); empty when none.
std::string SubjectCaptionText(const TFigureInfo& figure);
// The caption of a figure shown in the window.
std::string FigureCaption(FileInfoBlock& dataSet, int figureKind, int32_t subject,
                          const TFigureInfo& figure, const std::string& imagePathName);
// The caption of a window without a figure to show: |excluded| names the
// character excluded, else "NO IMAGE". Empty for kinds without a subject.
std::string EmptyCaption(FileInfoBlock& dataSet, int figureKind, int32_t subject, bool excluded);

struct TSubjectEntry {
  int id = 0;  // kCmFirstFigure + the figure's position
  std::string text;
};
// The entries of the "&Subject" menu: each figure's @subject text, else its
// file name; a figure with neither has none. A second @subject in a figure
// shows its box.
std::vector<TSubjectEntry> SubjectMenuEntries(const TFigureList& figures);

// --- Navigation ---

// Whether subject |index| passes the chooser's filter (0 all, 1 with a
// first figure that has a file name, 2 without).
bool SubjectPassesFilter(const std::vector<TFigureList>& lists, int32_t index, int filter);
// The next (|forward|) or previous subject from |from| that passes
// |filter|, or -1.
int32_t FindSubject(const std::vector<TFigureList>& lists, int32_t count, int32_t from,
                    bool forward, int filter);
// The subject lists of a figure kind (characters or items), or null.
const std::vector<TFigureList>* SubjectLists(const FileInfoBlock& dataSet, int figureKind);
// The number of characters or items of a figure kind (0 for other kinds).
int32_t SubjectCount(const FileInfoBlock& dataSet, int figureKind);
// Whether character |subject| is excluded by the data set's character map.
bool IsExcludedCharacter(const FileInfoBlock& dataSet, int figureKind, int32_t subject);

// --- The window's figures ---

// Where an overlay is put relative to the selection.
struct TSelection {
  int32_t overlayId = 0;      // the selected overlay (or the hotspot's owner)
  int32_t hotspotLinkId = 0;  // the selected hotspot's link id, 0 for none
};

// The extra value the overlay property dialog gets.
using TModifyExtra = TOverlayDialogContext;

// A window's copy of a subject's figures, with the figure shown.
class TFigureSet {
 public:
  TFigureSet(FileInfoBlock* dataSet, TFigureList figures, int figureKind, int32_t subject,
             int startFigure);

  FileInfoBlock& DataSet() const { return *dataSet_; }
  const TFigureList& Figures() const { return figures_; }
  int FigureKind() const { return kind_; }
  int32_t Subject() const { return subject_; }
  // The figure shown, or null when the list is empty.
  TFigureInfo* Current();
  const TFigureInfo* Current() const;
  // Its position in the list (the "&Subject" entry's id less 350).
  int FigureNumber() const { return current_; }
  bool Changed() const { return changed_; }
  // Sets the changed mark; returns the previous one.
  bool SetChanged(bool changed);

  bool HasNextFigure() const;
  bool HasPreviousFigure() const;
  // Moves to the next or previous figure, or to position |number|; false
  // when there is none.
  bool StepFigure(bool forward);
  bool GoToFigure(int number);

  // Stores the figures into the data set when changed (and marks the
  // directive kind changed), then moves to subject |subject|: a copy of its
  // list when it has a figure with a file name, else an empty list.
  void MoveToSubject(int32_t subject);
  // Copies the figures into the data set when they changed; the counts of
  // subjects with figures are counted again.
  void StoreFigures();

  // The overlay of the figure shown with |id| (ids 1..n: push buttons), or
  // null.
  TOverlay* FindOverlay(int32_t id);
  // The overlay that owns the hotspot box |linkId|, or null.
  TOverlay* FindHotspotOwner(int32_t linkId);

  // Figure edits. Inserting before or after the figure shown (a shown figure
  // without a file name is replaced); the new figure is shown.
  void InsertFigure(TFigureInfo figure, bool before);
  // Removes the figure shown; its successor (or predecessor) is shown.
  std::optional<TFigureInfo> CutFigure();
  std::optional<std::string> GetText(int32_t type) const;
  // Sets the first overlay of |type| (@subject or @sound) to |text|,
  // removing it for an empty or missing text. False without a figure.
  bool SetText(int32_t type, const std::optional<std::string>& text);

  // The ids handed to overlays and hotspot boxes of the figure shown.
  int32_t& IdCounter() { return idCounter_; }

 private:
  FileInfoBlock* dataSet_;
  TFigureList figures_;
  int kind_;
  int32_t subject_;
  int current_ = -1;
  bool changed_ = false;
  int32_t idCounter_ = 2000;
};

// The first overlay after |after| (from the start when null) of |figure|
// whose type is 0 to 6 or 9 to 14, or null.
TOverlay* NextEditableOverlay(TFigureInfo& figure, const TOverlay* after);

// --- Inserting and deleting overlays ---

// What InsertOverlay did.
struct TInsertResult {
  enum Kind { kRefused, kSubject, kSound, kOverlay, kHotspot } kind = kRefused;
  int index = -1;         // the inserted overlay's position in the figure's list
  int32_t overlayId = 0;  // the hotspot's owner
  int32_t linkId = 0;     // the new hotspot box
  int32_t beside = 0;     // the hotspot the new one was put next to (0 none)
  bool before = false;
  bool firstHotspot = false;  // no hotspot box existed in the figure before
};

// Puts |overlay| into the figure shown of |set| next to the selection
// (InsertOverlay). The inserted overlay gets no id: the window gives it one
// when it realises it. @subject and @sound set the figure's subject or sound; a
// hotspot (type -2) becomes a hotspot box of the selected @state, @value or
// @keyword overlay; another overlay is checked with the whole list and
// refused (the list unchanged) when the check fails. On success the overlay
// is taken (|overlay| reset; a hotspot box's link id is the next of the
// set's counter); refused, it stays with the caller.
TInsertResult InsertOverlay(TFigureSet& set, std::unique_ptr<TOverlay>& overlay, bool before,
                            bool keepAnchor, const TSelection& selection, TCheckContext& context);

// Removes the hotspot box |linkId| from its owner. Returns a placing overlay
// (type -2) holding its box when it was a hotspot box, and in |ownerId| the
// owner's id; null when there is no such box.
std::unique_ptr<TOverlay> RemoveHotspotBox(TFigureInfo& figure, int32_t linkId, int32_t& ownerId);
// Removes the overlay at |overlay| (an element of |figure|'s list) and
// returns it; an @enter takes the derived marks of the @units boxes with
// it. Null when it is not in the list.
std::unique_ptr<TOverlay> RemoveOverlay(TFigureInfo& figure, const TOverlay* overlay);
// Whether |figure| has any hotspot box.
bool HasHotspotBoxes(const TFigureInfo& figure);

// The extra value for the property dialog of |overlay| (a copy of the
// figure's, or for a hotspot its owner's values).
TModifyExtra ModifyExtra(FileInfoBlock& dataSet, int figureKind, int32_t subject,
                         const TFigureInfo& figure, const TOverlay& overlay);

// --- Push buttons ---

// Lays out the figure's first OK, Cancel and Notes (character figures) or
// Image notes buttons in a column (|alignment| 1) or a row (2), |wU| and
// |hU| one button's size in image units. Returns the ids of the buttons
// moved (empty when fewer than two exist or the alignment is off).
std::vector<int32_t> AlignButtons(TFigureInfo& figure, int figureKind, int alignment, int32_t wU,
                                  int32_t hU, bool keepSpacing);

}  // namespace kelvarn
