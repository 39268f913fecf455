// Common dialogs through the headless dialog service, scripted by the scripted user.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dialogs.h"
#include "FileTestKit.h"
#include "Testing.h"

namespace qelta {
namespace {

// A dialog of another kind, built on the same base as the save dialog: it chooses a number.
class TNumberDialog : public TCommonDialog {
 public:
  using TCommonDialog::TCommonDialog;
  // Set only by Accept, so it keeps its last confirmed value through cancelled or unscripted runs.
  int64_t Number = 0;
  String DialogKind() const override { return u"TNumberDialog"; }
  // The text this dialog contributes to its log entry, as a save dialog's entry carries its file
  // name.
  String ProposedText() const override { return u"#"; }

 protected:
  // Called only for a confirmed answer: after a cancel or an empty queue the tests below see
  // Number unchanged.
  void Accept(const TCommonDialogAnswer& answer) override { Number = answer.Value; }
};

// The members are built in declaration order, so the scripted user exists before the fixture's
// dialog and is destroyed after it.
class CommonDialogsTest : public ::testing::Test {
 protected:
  TScriptedUser user;
  TSaveDialog dialog{nullptr};
};

// With nothing scripted, Execute cancels without an error code and still logs one entry: the
// dialog's kind, its proposed name as the text, its title as the caption and mrCancel.
TEST_F(CommonDialogsTest, AnUnansweredSaveDialogCancelsAndKeepsTheProposedName) {
  dialog.SetFileName(u"data.txt");
  dialog.SetTitle(u"Save data");
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), u"data.txt");
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  ASSERT_EQ(user.MessageLog().size(), 1u);
  const TDialogLogEntry& e = user.MessageLog()[0];
  EXPECT_EQ(e.Kind, u"TSaveDialog");
  EXPECT_EQ(e.Text, u"data.txt");
  EXPECT_EQ(e.Caption, u"Save data");
  EXPECT_EQ(e.Answer, mrCancel);
}

// Answers are queued per dialog kind: the save answers and the scripted cancel are consumed in the
// order queued, while the number dialog draws only on its own queue.
TEST_F(CommonDialogsTest, ScriptedAnswersAreUsedInOrderPerKind) {
  TNumberDialog numbers(nullptr);
  user.AnswerNextSaveDialog(u"/tmp/a.txt");
  user.AnswerNextDialog(u"TNumberDialog", TCommonDialogAnswer::Confirm(String(), 42));
  user.AnswerNextDialog(u"TSaveDialog", TCommonDialogAnswer::Cancel());
  user.AnswerNextSaveDialog(u"/tmp/c.txt");

  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), u"/tmp/a.txt");
  EXPECT_FALSE(dialog.Execute());  // the scripted cancel
  EXPECT_EQ(dialog.FileName(), u"/tmp/a.txt");
  EXPECT_TRUE(numbers.Execute());  // its own queue, untouched by the save dialogs
  EXPECT_EQ(numbers.Number, 42);
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), u"/tmp/c.txt");
  EXPECT_FALSE(numbers.Execute());  // nothing left: cancels
  EXPECT_EQ(numbers.Number, 42);
}

// A Fail answer makes Execute return false, leaves the file name unchanged and sets
// CommDlgExtendedError; the code stays until the next Execute, which resets it.
TEST_F(CommonDialogsTest, AFailedDialogReportsItsErrorCodeUntilTheNextDialog) {
  dialog.SetFileName(u"x");
  user.AnswerNextDialog(u"TSaveDialog", TCommonDialogAnswer::Fail(0x3002));
  user.AnswerNextDialog(u"TSaveDialog", TCommonDialogAnswer::Fail(0));
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(CommDlgExtendedError(), 0x3002u);
  EXPECT_EQ(dialog.FileName(), u"x");
  // The failure code is also recorded in the logged entry's Flags.
  EXPECT_EQ(user.MessageLog().back().Flags, 0x3002u);
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(CommDlgExtendedError(), 0xFFFFu);  // a failure always carries a code
  EXPECT_FALSE(dialog.Execute());              // unscripted: cancelled, no error
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// While a second scripted user is in scope, the test expects the dialog to cancel even though an
// answer was queued on the first.
TEST_F(CommonDialogsTest, ANewSessionForgetsDialogAnswersNotUsed) {
  user.AnswerNextSaveDialog(u"left over");
  {
    TScriptedUser next;
    EXPECT_FALSE(dialog.Execute());
  }
  Application->UseVirtualClock(45292.5);
}

// Regression: a scripted name was taken as it stood, relative and unasked, so no headless run met the
// overwrite question (or the missing folder's message) that the dialog's form asks before it answers.
TEST_F(CommonDialogsTest, AScriptedNameIsAFullPathAndPassesTheChecksOfTheForm) {
  test::TempDir dir;
  dir.Put("old.csv", "kept");
  struct Case {
    const char* what;
    TOpenOptions options;
    // Each case's file names are consumed in order; a refused or declined name moves on to the
    // next one.
    std::vector<std::string> names;  // scripted, relative to InitialDir
    std::vector<int> boxAnswers;
    std::string fileName;            // relative to InitialDir; "" when Execute answers false
    // Any message box's answer is logged before the dialog's own result, e.g. IDNO then mrCancel
    // when the only name is declined.
    std::vector<int> logged;         // the answers logged, the dialog's last
  };
  // An overwrite question left unanswered logs IDNO, its default; a missing folder's message logs
  // IDOK and lets the next scripted name be tried.
  const Case cases[] = {
      {"Yes replaces", {ofOverwritePrompt}, {"old.csv"}, {mrYes}, "old.csv", {IDYES, mrOk}},
      {"No takes the next name", {ofOverwritePrompt}, {"old.csv", "new.csv"}, {mrNo}, "new.csv", {IDNO, mrOk}},
      {"No with no name left answers false", {ofOverwritePrompt}, {"old.csv"}, {mrNo}, "", {IDNO, mrCancel}},
      {"unanswered, the box's default No", {ofOverwritePrompt}, {"old.csv"}, {}, "", {IDNO, mrCancel}},
      {"a new name asks nothing", {ofOverwritePrompt}, {"new.csv"}, {}, "new.csv", {mrOk}},
      {"without the option nothing is asked", {}, {"old.csv"}, {}, "old.csv", {mrOk}},
      {"a missing folder is refused", {ofPathMustExist}, {"nosuch/a.csv", "b.csv"}, {}, "b.csv", {IDOK, mrOk}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSaveDialog d(nullptr);
    d.SetInitialDir(Utf8ToString(dir.Native()));
    d.SetFileName(u"proposed.csv");
    d.SetOptions(c.options);
    for (const std::string& name : c.names) user.AnswerNextSaveDialog(Utf8ToString(name));
    for (int answer : c.boxAnswers) user.AnswerNextBox(answer);
    // The log accumulates across cases, so only the entries added after this point belong to the
    // current case.
    const std::size_t before = user.MessageLog().size();
    EXPECT_EQ(d.Execute(), !c.fileName.empty());
    // A relative scripted name comes back as a full path under InitialDir; on false the proposed
    // name is kept.
    EXPECT_EQ(d.FileName(), c.fileName.empty() ? String(u"proposed.csv") : dir / c.fileName);
    std::vector<int> logged;
    for (std::size_t i = before; i < user.MessageLog().size(); ++i) logged.push_back(user.MessageLog()[i].Answer);
    EXPECT_EQ(logged, c.logged);
  }
  EXPECT_EQ(user.MessageLog().back().Kind, u"TSaveDialog");
  // After the last case, the final entry is the dialog itself and the one before it is the
  // missing-folder message.
  EXPECT_EQ(user.MessageLog().end()[-2].Text, u"The folder \"" + dir / "nosuch" + u"\" does not exist.");
  // Execute only chooses a name, so the existing file's contents are untouched even when it was
  // "replaced".
  EXPECT_EQ(dir.Get("old.csv"), "kept");
}

TEST_F(CommonDialogsTest, InStrictModeAnUnansweredOverwriteQuestionFails) {
  test::TempDir dir;
  dir.Put("old.csv", "");
  dialog.SetOptions({ofOverwritePrompt});
  dialog.SetTitle(u"Export");
  // In strict mode an unanswered question throws EUnscripted instead of taking its default.
  user.SetStrict(true);
  user.AnswerNextSaveDialog(dir / "old.csv");
  EXPECT_THROW(dialog.Execute(), EUnscripted);
  const auto& log = user.MessageLog();
  ASSERT_EQ(log.size(), 2u);  // the question, then the dialog it left unanswered
  EXPECT_EQ(log[0].Text, u"old.csv already exists.\nDo you want to replace it?");
  EXPECT_EQ(log[0].Caption, u"Export");
  // Both entries are logged with mrNone, since neither the question nor the dialog got an answer.
  EXPECT_EQ(log[0].Answer, mrNone);
  EXPECT_EQ(log[1].Kind, u"TSaveDialog");
  EXPECT_EQ(log[1].Answer, mrNone);
  EXPECT_EQ(dialog.FileName(), u"");
}

// A service that overrides only the box methods still makes common dialogs cancel.
TEST(CommonDialogs, AServiceWithoutDialogsCancelsThem) {
  struct TBoxesOnly : TDialogService {
    int MessageBox(const String&, const String&, uint32_t) override { return IDOK; }
    TModalResult MessageDlg(const String&, TMsgDlgType, TMsgDlgButtons, int) override { return mrOk; }
    void ShowMessage(const String&) override {}
    void Beep(uint32_t) override {}
  };
  // SetDialogService returns the service it replaces; the EXPECT below does not abort the test, so
  // the restore always runs.
  auto previous = SetDialogService(std::make_unique<TBoxesOnly>());
  TSaveDialog dialog(nullptr);
  EXPECT_FALSE(dialog.Execute());
  SetDialogService(std::move(previous));
}

}  // namespace
}  // namespace qelta
