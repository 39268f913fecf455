// A program with a main form in a desktop window, for the scripts that do to it what a person, a desktop
// tool or the X server does (DisplayLossTest.sh, WindowTakenTest.sh). It says what it is at on stdout, a
// line at a time:
//   window_probe run    "running" once its main form ("Probe") shows, then Application->Run();
//   window_probe ask    "asking" and a question over the form ("Delete?", caption "Confirm"), then
//                       "answered N" and as run;
//   window_probe save   "asking" and the save dialog over the form ("Save As"), then "answered 0|1" and as
//                       run.
// It says "Run ended" when Run returns, and ends with 0.

#include <cstdio>
#include <cstring>

#include "Dialogs.h"
#include "Forms.h"

namespace {

void Say(const char* what, int value = -1) {
  if (value < 0) std::printf("%s\n", what);
  else std::printf("%s %d\n", what, value);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qelta;
  const char* mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "run") != 0 && std::strcmp(mode, "ask") != 0 && std::strcmp(mode, "save") != 0) {
    std::fprintf(stderr, "usage: window_probe run|ask|save\n");
    return 2;
  }
  Application->UseWindowBackend();
  TForm* form = Application->CreateForm<TForm>();
  form->SetBounds(40, 40, 320, 200);
  form->SetCaption(u"Probe");
  form->Show();
  Application->ProcessMessages();
  if (std::strcmp(mode, "ask") == 0) {
    Say("asking");
    Say("answered", MessageDlg(u"Delete?", mtConfirmation, {mbYes, mbNo}, 0));
  } else if (std::strcmp(mode, "save") == 0) {
    TSaveDialog dialog(nullptr);
    Say("asking");
    Say("answered", dialog.Execute() ? 1 : 0);
  }
  Say("running");
  Application->Run();
  Say("Run ended");
  return 0;
}
