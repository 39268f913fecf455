// The gallery's registry: PNG files and a static index page.

#include "Gallery.h"

#include <cstdio>
#include <fstream>
#include <map>

#include "Encoding.h"
#include "Forms.h"
#include "Testing.h"

namespace qelta::gallery {
namespace {

// Text for HTML element content and attribute values.
std::string Escaped(const std::string& text) {
  // Replaces each of & < > " with its entity and copies every other byte unchanged, so UTF-8 text
  // passes through whole; for example, a<"b" becomes a&lt;&quot;b&quot;.
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += ch;
    }
  }
  return out;
}

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:2em;background:#fafafa;color:#222}"
    "h2{border-bottom:1px solid #ccc;padding-bottom:.2em;margin-top:2em}"
    ".entry{display:flex;flex-wrap:wrap;gap:1.5em;align-items:flex-start;margin:0 0 2.5em 0}"
    "figure{margin:0;max-width:100%}"
    "img{border:1px solid #ddd;background:#fff;max-width:100%}"
    "figcaption{max-width:60em;margin-top:.4em;font-size:.95em}"
    // min-width:0 lets the flex item be narrower than its longest line, which then wraps inside the panel.
    "pre{margin:0;padding:.8em;background:#f0f0f0;border:1px solid #ddd;font-size:.8em;max-width:100%;"
    "min-width:0;box-sizing:border-box;white-space:pre-wrap;overflow-wrap:anywhere;overflow:auto;flex:1 1 32em}"
    ".earlier{color:#999}";

}  // namespace

GalleryPage::GalleryPage(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_);
}

void GalleryPage::Section(std::string title) { sections_.push_back({std::move(title), {}}); }

void GalleryPage::Add(const TBitmap& picture, const std::string& file, const std::string& caption, CallSite where) {
  // Live, nothing is saved or listed, so PictureCount stays 0 and WriteIndex lists only section
  // headings.
  if (live_) return;
  // A picture added before any Section gets a "Pictures" heading, so sections_.back() always has a
  // section to take it.
  if (sections_.empty()) Section("Pictures");
  // The PNG is saved before the entry is listed, so a save that throws leaves no entry pointing at
  // a missing file.
  picture.SaveToFile(Utf8ToString((folder_ / file).string()));
  sections_.back().pictures.push_back({file, caption, where});
}

void GalleryPage::SetLive(bool live, std::string only) {
  live_ = live;
  only_ = std::move(only);
}

int GalleryPage::PictureCount() const {
  int n = 0;
  for (const PageSection& s : sections_) n += static_cast<int>(s.pictures.size());
  return n;
}

std::filesystem::path GalleryPage::WriteIndex(const std::string& title) const {
  const std::filesystem::path index = folder_ / "index.html";
  // Binary mode writes each "\n" as one byte on every platform.
  std::ofstream html(index, std::ios::binary);
  html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" << Escaped(title)
       << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n<h1>" << Escaped(title) << "</h1>\n";
  // Keyed by the enclosing function, so several Adds in one function each show only their own
  // part.
  std::map<std::string, unsigned> lastAdd;  // function -> line of its previous Add
  for (const PageSection& s : sections_) {
    html << "<h2>" << Escaped(s.title) << "</h2>\n";
    for (const GalleryPicture& p : s.pictures) {
      // A helper that adds one picture per call, or a loop, reaches the same Add again: its whole code.
      unsigned& last = lastAdd[FunctionOf(p.where)];
      const ShownCode code = CodeOf(p.where, last < p.where.line() ? last : 0);
      last = p.where.line();
      html << "<div class=\"entry\"><figure><img src=\"" << Escaped(p.file) << "\" alt=\"" << Escaped(p.caption)
           << "\"><figcaption>" << Escaped(p.caption) << "</figcaption></figure>\n";
      // CodeOf leaves own empty when the source is not known; the entry is then the picture alone.
      if (!code.own.empty()) {
        html << "<pre><code>" << Escaped(code.uses);
        if (!code.earlier.empty()) html << "<span class=\"earlier\">" << Escaped(code.earlier) << "</span>";
        html << Escaped(code.own) << "</code></pre>\n";
      }
      html << "</div>\n";
    }
  }
  html << "</body>\n</html>\n";
  // flush returns the stream, whose state also reflects any earlier failed write, so a failed
  // write anywhere in the page ends in this exception.
  if (!html.flush()) throw EFCreateError("Cannot write " + index.string());
  return index;
}

// With zoom 4, a 60 x 40 picture becomes 240 x 160.
std::unique_ptr<TBitmap> Enlarged(TBitmap& picture, int zoom) {
  auto big = std::make_unique<TBitmap>(picture.Width() * zoom, picture.Height() * zoom);
  big->Canvas()->SetStretchMode(COLORONCOLOR);  // nearest pixel: every source pixel a sharp block
  big->Canvas()->StretchDraw(Rect(0, 0, big->Width(), big->Height()), &picture);
  return big;
}

void Label(TCanvas* canvas, int x, int y, const String& text, TColor color) {
  // The brush is copied and restored so that bsClear, which leaves the background behind the text
  // unpainted, does not stay on the canvas.
  TBrush kept;
  kept.Assign(canvas->Brush());
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetColor(color);
  canvas->TextOut(x, y, text);
  canvas->Brush()->Assign(&kept);
}

namespace {

/// The form as a desktop window, until the person closes it (or the program is asked to end).
void ShowLive(TForm& form, const std::string& file, const std::string& caption) {
  if (Application->Terminated()) return;
  form.SetCaption(Utf8ToString(caption));
  form.Show();
  // Messages are processed first so the printed position and size are the ones the window manager
  // gave.
  Application->ProcessMessages();
  std::printf("live: %s at %d,%d size %dx%d\n", file.c_str(), form.Left(), form.Top(), form.Width(), form.Height());
  std::fflush(stdout);
  while (form.Visible() && !Application->Terminated()) Application->HandleMessage();
  form.Hide();
}

}  // namespace

void AddShownForm(GalleryPage& page, TForm& form, const std::string& file, const std::string& caption,
                  CallSite where) {
  // Recorded before the live check, so FormPages lists every form page whether or not it is shown.
  page.AddFormPage(file);
  if (page.Live()) {
    if (page.Shows(file)) ShowLive(form, file, caption);
    return;
  }
  TScriptedUser user;
  user.Show(&form);
  // Passes the caller's `where`, so the index shows the topic function's code rather than this
  // helper's.
  page.Add(*user.Grab(&form), file, caption, where);
}

}  // namespace qelta::gallery
