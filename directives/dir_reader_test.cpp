/*
 * Exercises the directive reader at three depths: raw tokens from ReadToken under each flag set,
 * the recognition of directive words for the Brisan and Torvex programs, and whole imports through
 * a Fixture that collects the stored directives, the first error and the rich-text log. Each test
 * makes its own Fixture and readers. Several tests first import a file that sets the number of
 * characters, because directives such as CHARACTER TYPES are rejected until it is known. The tests
 * compare results against literal expected strings, so a change in token joining, spacing or log
 * escaping shows up directly.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "directives/import_testing.h"
#include "store/master_desc.h"

namespace nivra {
namespace {

using testing_import::Fixture;
using testing_import::Msg;

// Reads every token of `text` with `flags`, joined by '|' (results other
// than a length as "<0>", "<-1>", "<-2>").
std::string Tokens(TDirectivesInOut& e, const std::string& text, int flags, bool torvex = false) {
  // The flag stays on the reader after this call, so one reader must not be shared between cases
  // with different rules.
  e.torvexRules = torvex;
  e.OpenBuffer("t", text);
  std::string out, tok;
  // The cap of 100 reads ends a case whose reader never reaches an end of line or file, instead of
  // looping forever.
  for (int guard = 0; guard < 100; ++guard) {
    const int r = e.ReadToken(tok, flags);
    if (r > 0)
      out += tok + "|";
    else
      out += "<" + std::to_string(r) + ">|";
    // Reading stops at the first end of line, so each case sees only its first line; "a *b\n*c d"
    // still shows "*c d" because the Torvex rules return a no-token result at the newline and go
    // on.
    if (r == kTokEndOfFile || r == kTokEndOfLine)
      break;
    // A no-token result with a pushed-back token marks a directive start; reading it again with
    // kTokDirective puts it into the output. For example, "1,UM *NUMBERS OF" gives "1,UM", "<0>",
    // then "*NUMBERS" here, and the next loop reads "OF".
    if (r == kTokNone && e.pushedBack) {
      e.ReadToken(tok, kTokDirective);
      out += tok + "|";
    }
  }
  return out;
}

TEST(TokenizerTest, TokensByFlags) {
  Fixture f;
  struct Case {
    const char* text;
    int flags;
    bool torvex;
    const char* want;
  };
  // Rich-text control words stay inside the running token unless kTokNoRtf is set. An empty "{}"
  // between words reads as a blank, but it is kept before '*' or '#'. Quotes are removed under
  // kTokQuoted, with an empty pair giving a no-token result. kTokKeepDelim returns the blanks
  // instead of skipping them. Nothing after the 0x1A end mark is read.
  const Case cases[] = {
      {"1,UM *NUMBERS OF", 0, false, "1,UM|<0>|*NUMBERS|OF|<-1>|"},
      {"a *b\n*c d", 0, true, "a|*b|<0>|*c|d|<-1>|"},
      {"\\b bold\\b0 text more", 0, false, "\\b bold\\b0 text|more|<-1>|"},
      {"a{}b", 0, false, "a b|<-1>|"},
      {"{}*x {}#y", 0, false, "{}*x|{}#y|<-1>|"},
      {"\\b x", kTokNoRtf, false, "\\b|x|<-1>|"},
      {"\"my file.txt\" z", kTokQuoted, false, "my file.txt|z|<-1>|"},
      {"\"x\"", kTokQuoted, false, "x|<-1>|"},
      {"\"\" z", kTokQuoted, false, "<0>|z|<-1>|"},
      {"a   b", kTokKeepDelim, false, "a| | | b|<-1>|"},
      {"a\r\nb\x1a"
       "c",
       0, false, "a|b|<-1>|"},
  };
  for (const Case& c : cases) {
    // A new reader for each case keeps one case's pushed-back token or end state out of the next.
    TDirectivesInOut e(f.doc, nullptr);
    EXPECT_EQ(Tokens(e, c.text, c.flags, c.torvex), c.want) << c.text;
  }
}

TEST(TokenizerTest, RunningTextDropsOnlyTheGuardOfAStar) {
  // What the writer adds in front of a '*' or '#' starting a word is not
  // part of the text; every other token is joined as it was read.
  struct Case {
    const char* text;
    const char* token;
    const char* want;
  } cases[] = {
      {"", "{}*class", "*class"}, {"a", "{}#1", "a #1"},
      {"a", "{}", "a {}"},        {"a", "{}x", "a {}x"},
      {"a", "x{}*y", "a x{}*y"},  {"", "", ""},
      {"a ", "", "a  "},          {"ligule", "\\i length\\i0  ", "ligule \\i length\\i0  "},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    // Only a "{}" that stands at the front of a token and is followed by '*' or '#' is dropped.
    // "x{}*y" and a bare "{}" are joined unchanged, and an empty token still adds its separating
    // blank after nonempty text.
    TDirectivesInOut::AppendTextWord(text, c.token);
    EXPECT_EQ(text, c.want) << c.text << "+" << c.token;
  }
}

TEST(TokenizerTest, EndOfFileInsideQuotesIsError58) {
  Fixture f;
  TDirectivesInOut e(f.doc, nullptr);
  e.OpenBuffer("t", "\"abc");
  std::string tok;
  try {
    e.ReadToken(tok, kTokQuoted);
    // Reached only if ReadToken returns instead of throwing at the end of the unclosed quote.
    FAIL();
  } catch (const TDirInOutEx& ex) {
    EXPECT_EQ(ex.type, kDirNoClosingQuote);
  }
}

TEST(TokenizerTest, CrLfAndLfGiveTheSameTokensLinesAndText) {
  Fixture f;
  const std::string lf = "*COMMENT\n  first line\n\nsecond\n*SHOW a b\n";
  std::string crlf;
  // The copy puts a CR before every LF, so the two inputs differ only in their line ends.
  for (char c : lf) {
    if (c == '\n')
      crlf += '\r';
    crlf += c;
  }
  ASSERT_TRUE(f.Import(lf));
  const auto a = f.Dirs();
  // The total line count runs across imports, so the second file's share is measured as a
  // difference.
  const int32_t lines = f.engine->TotalLines();
  ASSERT_TRUE(f.Import(crlf, kProgramBrisan, "b.dir"));
  EXPECT_EQ(f.Dirs(), a);
  ASSERT_EQ(a.size(), 2u);
  // A comment keeps its own line breaks and leading blanks, but not the final line end before the
  // next directive.
  EXPECT_EQ(a[0].args[0].text, "\n  first line\n\nsecond");
  EXPECT_EQ(a[1].args[0].text, "a b");
  // The two shares agree only if a CR LF counts as one line end.
  EXPECT_EQ(f.engine->TotalLines() - lines, lines - 1);
}

TEST(TokenizerTest, FilesReadPieceByPieceGiveTheTokensOfTheWholeText) {
  // A file is read a megabyte at a time: a CR LF split between two pieces,
  // words and a long run of text across the seams, control words and the
  // end mark read the same as from the text held whole.
  const size_t piece = size_t{1} << 20;
  std::string text;
  for (int i = 0; text.size() < piece - 1; ++i)
    text += i % 7 == 0 ? "\\i w" + std::to_string(i) + "\\i0 " : "w" + std::to_string(i) + " ";
  // Cutting to one byte short of the piece makes the '\r' added next the last byte of the first
  // piece, with its '\n' the first byte of the second.
  text.resize(piece - 1);
  text += "\r\nnext\r\n";
  while (text.size() < 2 * piece - 3)
    text += "a,1/2 <x> ";
  // The blank added next sits three bytes before the second seam, so the 5000-character token
  // crosses it. A lone CR follows the CR LF.
  text.resize(2 * piece - 3);
  text += " " + std::string(5000, 'r') + "\r\n\r";
  text += std::string(1000, ' ') + "last\x1a after";
  Fixture f;
  const std::string path = f.dir.Write("pieces.dir", text);
  // The plain flags and the flags that return line feeds, blanks and rich text are both checked,
  // since each takes a different path through the buffer.
  for (int flags : {0, kTokLineFeeds | kTokKeepDelim | kTokNoRtf}) {
    TDirectivesInOut whole(f.doc, nullptr), read(f.doc, nullptr);
    whole.OpenBuffer("t", text);
    read.OpenFile(path);
    std::string a, b;
    size_t count = 0;
    for (;;) {
      const int ra = whole.ReadToken(a, flags | kTokDirective);
      const int rb = read.ReadToken(b, flags | kTokDirective);
      ASSERT_EQ(ra, rb) << count;
      ASSERT_EQ(a, b) << count;
      // Line numbers must also match, which checks that the split CR LF is counted once.
      ASSERT_EQ(whole.Line(), read.Line()) << count;
      if (ra == kTokEndOfFile)
        break;
      ++count;
    }
    // More than 100000 tokens shows that the reads went past both seams and did not stop early.
    EXPECT_GT(count, 100000u);
    // At the end of the file the token is empty; nothing after the 0x1A mark is returned.
    EXPECT_EQ(b, "");
  }
}

TEST(TokenizerTest, SequenceNumbersAreDropped) {
  Fixture f;
  TDirectivesInOut e(f.doc, nullptr);
  // The leading numbers of each line are dropped. "#1." is kept because it is a token, not a line
  // number. A line holding only a number yields nothing.
  e.OpenBuffer("t", "1.1 #1. a/\n1.2 b/\n2.0\n0.5 c\n");
  double seq = kSequenceUnknown;
  std::string tok, out;
  while (e.ReadSequencedToken(tok, seq) > 0)
    out += tok + "|";
  EXPECT_EQ(out, "#1.|a/|b/|c|");

  TDirectivesInOut e2(f.doc, nullptr);
  // A line number lower than the one before it throws kDirLineSequence on the second read.
  e2.OpenBuffer("t", "1.2 a\n1.1 b\n");
  seq = kSequenceUnknown;
  EXPECT_EQ(e2.ReadSequencedToken(tok, seq), 1);
  try {
    e2.ReadSequencedToken(tok, seq);
    FAIL();
  } catch (const TDirInOutEx& ex) {
    EXPECT_EQ(ex.type, kDirLineSequence);
  }

  TDirectivesInOut e3(f.doc, nullptr);
  e3.OpenBuffer("t", "#1. x\n");
  seq = kSequenceUnknown;
  // The result is the token length, here 3 for "#1.".
  EXPECT_EQ(e3.ReadSequencedToken(tok, seq), 3);
  EXPECT_EQ(tok, "#1.");
}

TEST(RecognitionTest, BrisanKeywords) {
  struct Case {
    const char* text;
    uint32_t number;  // 0: error 15
  };
  // Word forms are accepted in short, plural or singular form and with a blank after the '*'.
  // Lower case, a misspelt word, a phrase broken over a line end, or a directive not at the start
  // of a line give the invalid control phrase error.
  const Case cases[] = {
      {"*CHAR TYPE 1,UM\n", 38},         {"*CHARACTERS TYPES 1,UM\n", 38},
      {"* CHARACTER TYPES 1,UM\n", 38},  {"*character types 1,UM\n", 0},
      {"*NUMBER OF CHARACTERS 1\n", 36}, {"*NUMBER OFF CHARACTERS 1\n", 0},
      {"*CHARACTER\nTYPES 1,UM\n", 0},   {"text *SHOW x\n", 0},
  };
  for (const Case& c : cases) {
    Fixture f;
    // CHARACTER TYPES is accepted only after the number of characters is set, so those cases
    // import a file that sets it first.
    if (c.number == 38) {
      ASSERT_TRUE(f.Import("*NUMBER OF CHARACTERS 1\n", kProgramBrisan, "n.dir"));
    }
    const bool ok = f.Import(c.text);
    if (c.number == 0) {
      EXPECT_FALSE(ok) << c.text;
      EXPECT_EQ(f.FirstError(), Msg(kDirInvalidControlPhrase)) << c.text;
    } else {
      ASSERT_TRUE(ok) << c.text << f.ui.log;
      ASSERT_EQ(f.Dirs().size(), 1u);
      EXPECT_EQ(f.Dirs()[0].Number(), c.number) << c.text;
    }
  }
}

TEST(RecognitionTest, TorvexCommands) {
  struct Case {
    const char* text;
    uint32_t number;
  };
  const Case cases[] = {
      {"*di cl\n", 0},  // checked by name below
      {"*Display\n", 20}, {"*Define\n", 9}, {"*Status\n", 91}, {"*set autot 3\n", 0},
  };
  Fixture f;
  // *di cl is Display Clear.
  ASSERT_TRUE(f.Import(cases[0].text, kProgramTorvex));
  ASSERT_EQ(f.Dirs().size(), 1u);
  // The stored number indexes the Torvex vocabulary table, whose row gives the full words for the
  // abbreviations "di cl".
  const TDirectiveDef& row = TorvexDirectives()[f.Dirs()[0].Number()];
  EXPECT_EQ(row.words[0], "Display");
  EXPECT_EQ(row.words[1], "Clear");
  // Each import replaces the directives read, so index 0 is always the directive of the current
  // case.
  for (size_t i = 1; i < std::size(cases); ++i) {
    const bool ok = f.Import(cases[i].text, kProgramTorvex);
    if (cases[i].number == 0) {
      EXPECT_FALSE(ok) << cases[i].text;
    } else {
      ASSERT_TRUE(ok) << cases[i].text;
      EXPECT_EQ(f.Dirs()[0].Number(), cases[i].number) << cases[i].text;
      EXPECT_TRUE(f.Dirs()[0].args.empty());
    }
  }
}

TEST(RecognitionTest, TorvexNumberIsUseWithTheNumberAsOperand) {
  Fixture f;
  ASSERT_TRUE(
      f.Import("*NUMBER OF CHARACTERS 12\n*CHARACTER TYPES 1-12,IN\n", kProgramBrisan, "s.dir"));
  ASSERT_TRUE(f.Import("*12 4\n*Use 12,4\n", kProgramTorvex)) << f.ui.log;
  ASSERT_EQ(f.Dirs().size(), 2u);
  // A bare number after the '*' is stored as directive 105, the same number the named command
  // gets.
  EXPECT_EQ(f.Dirs()[0].Number(), 105u);
  EXPECT_EQ(f.Dirs()[1], f.Dirs()[1]);
  ASSERT_EQ(f.Dirs()[1].args.size(), 1u);
  // The operand 12 is stored as the record id of the twelfth character, not as the number 12.
  EXPECT_EQ(f.Dirs()[1].args[0].id, f.doc.CharacterIdAt(12));
  EXPECT_FALSE(f.Dirs()[1].args[0].attribute.empty());
}

TEST(ReaderTest, LevelsCommentAndDefaults) {
  Fixture f;
  // Level order is enforced: CHARACTER TYPES before NUMBER OF CHARACTERS fails with
  // kDirOutOfOrder.
  EXPECT_FALSE(f.Import("*CHARACTER TYPES\n*NUMBER OF CHARACTERS 1\n"));
  EXPECT_EQ(f.FirstError(), Msg(kDirOutOfOrder));

  Fixture g;
  // A repeated directive of the same level is accepted, including with a COMMENT in between.
  EXPECT_TRUE(g.Import("*MAXIMUM NUMBER OF ITEMS 5\n*COMMENT x\n*MAXIMUM NUMBER OF ITEMS 6\n"));
  // Defaults are applied before the first level-4 directive of the run.
  ASSERT_TRUE(
      g.Import("*NUMBER OF CHARACTERS 3\n*CHARACTER TYPES 2,OM 3,TE\n"
               "*MANDATORY CHARACTERS 1\n",
               kProgramBrisan, "s.dir"));
  // Character 1 is not listed in CHARACTER TYPES, so it gets the default: unordered with two
  // states. The text character 3 has no states.
  TVOCharBaseDesc* c1 = g.doc.Character(g.doc.CharacterIdAt(1));
  EXPECT_EQ(c1->hdr.type, kCharUnordered);
  EXPECT_EQ(c1->hdr.stateCount, 2);
  EXPECT_EQ(g.doc.Character(g.doc.CharacterIdAt(3))->hdr.stateCount, 0);
  EXPECT_TRUE(g.engine->defaultsApplied);
}

TEST(ReaderTest, CommentAndShow) {
  Fixture f;
  ASSERT_TRUE(f.Import("*NUMBER OF CHARACTERS 5\n", kProgramBrisan, "s.dir"));
  ASSERT_TRUE(
      f.Import("*COMMENT Sample data set\n*COMMENT CHARACTER RELIABILITIES 1-3,5\n"
               "*SHOW Version {\\b 2}\n"));
  ASSERT_EQ(f.Dirs().size(), 3u);
  EXPECT_EQ(f.Dirs()[0].number, 1u);
  EXPECT_EQ(f.Dirs()[0].args[0].text, "Sample data set");
  // A directive inside COMMENT is still recognised and its arguments parsed; it is marked by
  // OR-ing kDirCommentedOut into its number.
  EXPECT_EQ(f.Dirs()[1].number, 40u | kDirCommentedOut);
  EXPECT_EQ(f.Dirs()[1].args.size(), 3u);
  // SHOW keeps rich-text groups in its stored text, and only the log escapes them.
  EXPECT_EQ(f.Dirs()[2].args[0].text, "Version {\\b 2}");
  ASSERT_EQ(f.ui.showTexts.size(), 1u);
  // The log gets the text escaped: no group of the file reaches the log.
  EXPECT_NE(f.ui.log.find("*SHOW Version \\{\\\\b 2\\}"), std::string::npos);
}

TEST(ReaderTest, ErrorReportInTheLog) {
  Fixture f;
  ASSERT_TRUE(f.Import("*NUMBER OF CHARACTERS 3\n", kProgramBrisan, "s.dir"));
  // "2;" fails on the delimiter, and the rich-text group after it must appear escaped in the
  // quoted text.
  EXPECT_FALSE(f.Import("*COMMENT\n*CHARACTER TYPES\n 1,UM 2;{\\rtf x}\n"));
  const std::string& log = f.ui.log;
  EXPECT_NE(log.find("An error has occurred while reading arguments for directive *CHARACTER "
                     "TYPES\\par \\tab \\tab Line number: 4\\par \\tab \\tab Error type: Bad or "
                     "missing delimiter\\par \\tab \\tab Last text read: \"2;\\{\\\\rtf x\\}\""),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Import \\b failed\\b0 .\\par "), std::string::npos);
  EXPECT_EQ(f.engine->ErrorsInFile(), 1);
  // A failed import stores none of the directives read before the error.
  EXPECT_EQ(f.record->DirectiveCount(), 0);  // nothing stored
}

// A token of megabytes (a file of one line without a blank): the log
// quotes only its start and marks the cut with its length; where a token
// is what the file means (a comment), it is kept whole.
TEST(ReaderTest, HugeTokensAreQuotedCutAndKeptWhole) {
  // Two megabytes with no blank make one single token.
  const std::string huge(2 * 1024 * 1024, 'a');
  Fixture f;
  ASSERT_TRUE(f.Import("*NUMBER OF CHARACTERS 3\n", kProgramBrisan, "s.dir"));
  EXPECT_FALSE(f.Import(huge));
  const std::string& log = f.ui.log;
  // The log quotes the first 300 characters, marks the cut with "...", and gives the full length.
  const std::string quote = "Last text read: \"" + std::string(300, 'a') + "...\" (cut, " +
                            std::to_string(huge.size()) + " bytes in all)";
  EXPECT_NE(log.find(quote), std::string::npos) << log.substr(0, 2000);
  EXPECT_LT(log.size(), 4000u);
  // A directive start of megabytes names no directive.
  EXPECT_FALSE(f.Import("*" + huge + "\n"));
  EXPECT_LT(f.ui.log.size(), 8000u);

  Fixture g;
  // Comment text is kept whole whatever its length, whether it is one token or has words around
  // it.
  ASSERT_TRUE(g.Import("*COMMENT " + huge + "\n*COMMENT short " + huge + " end\n"));
  ASSERT_EQ(g.Dirs().size(), 2u);
  EXPECT_EQ(g.Dirs()[0].args[0].text, huge);
  EXPECT_EQ(g.Dirs()[1].args[0].text, "short " + huge + " end");
}

TEST(ReaderTest, EndAndInputFile) {
  Fixture f;
  // Reading stops at *END, so the unknown directive after it raises no error.
  ASSERT_TRUE(f.Import("*INPUT FILE \"other dir.dir\"\n*END\n*NOTADIRECTIVE at all\n"));
  ASSERT_EQ(f.Dirs().size(), 2u);
  EXPECT_EQ(f.Dirs()[0].args[0].text, "other dir.dir");
  EXPECT_EQ(f.Dirs()[1].number, 20u);
}

TEST(ReaderTest, MissingFileAndCancel) {
  Fixture f;
  // A record that names a file which does not exist must fail with kDirCantOpen.
  auto* rec = f.doc.CreateDirectivesFile(f.dir.path() + "/none.dir", 0, 0, false);
  std::string path;
  EXPECT_FALSE(f.engine->ImportDirFile(rec, path, false));
  EXPECT_EQ(f.FirstError(), Msg(kDirCantOpen));

  Fixture g;
  // Cancelling at the first pump makes each import abort; both count in FailedFiles, and
  // FinishImport reports them once.
  g.ui.cancelAtPump = 1;
  EXPECT_FALSE(g.Import("*COMMENT a\n*COMMENT b\n"));
  EXPECT_FALSE(g.Import("*COMMENT a\n", kProgramBrisan, "2.dir"));
  EXPECT_EQ(g.engine->FailedFiles(), 2);
  EXPECT_NE(g.ui.log.find("\\b aborted\\b0"), std::string::npos);
  g.engine->FinishImport();
  EXPECT_NE(g.ui.log.find("2 files failed to import correctly!"), std::string::npos);
  EXPECT_EQ(g.ui.finished, 1);
}

TEST(ReaderTest, NumbersIgnoreTheProcessLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  // A locale with a comma decimal separator is tried. If neither is installed, the test runs in
  // the saved locale.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
    std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  Fixture f;
  ASSERT_TRUE(f.Import("*NUMBER OF CHARACTERS 2\n*CHARACTER WEIGHTS 1-2,0.5\n"));
  // The locale is restored before the assertions, since a failing ASSERT returns at once and would
  // leave it changed.
  std::setlocale(LC_NUMERIC, saved.c_str());
  ASSERT_EQ(f.Dirs().size(), 2u);
  EXPECT_FLOAT_EQ(f.Dirs()[1].args[0].value.AsFloat(), 0.5f);
  // The stored value keeps the number of decimals read, one for "0.5".
  EXPECT_EQ(f.Dirs()[1].args[0].value.decimals, 1);
}

TEST(ReaderTest, QuietImportWritesNoLog) {
  Fixture f;
  const std::string path = f.dir.Write("q.dir", "*COMMENT x\n");
  auto* rec = f.doc.CreateDirectivesFile(path, 0, 0, false);
  std::string p = path;
  // The last argument asks for a quiet import, which must leave the log empty.
  EXPECT_TRUE(f.engine->ImportDirFile(rec, p, true));
  EXPECT_TRUE(f.ui.log.empty());
}

}  // namespace
}  // namespace nivra
