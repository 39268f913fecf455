// Colour scales (qeltaplot): TColorScale placed on a form and shown, horizontal and vertical, with
// and without ExtendColors, and on a descending axis; the colour interval beside the axis range.
// Doubles as a usage example of TColorScale.
#include "Gallery.h"

#include "Forms.h"
#include "Qelta_ColorScale.h"
#include "Testing.h"

namespace qelta::gallery {
namespace {

TColorScale* Place(TForm& form, int x, int y, int w, int h, const char16_t* caption) {
  auto* s = new TColorScale(&form);
  s->SetBounds(x, y, w, h);
  s->SetParent(&form);
  s->SetCaption(caption);
  s->SetCaptionSize(9);
  s->SetCaptionPosY(3);
  s->SetMarginTop(20);
  return s;
}

// The colour interval (ColorLow..ColorHigh) is set apart from the axis range (ScaleRangeLow..High): an axis
// moved to 0..100 keeps the colours of a new scale on -10..10.
void ColorsAndAxis(GalleryPage& page) {
  TScriptedUser user;
  TForm form(nullptr);
  form.SetBounds(0, 0, 350, 250);
  const char16_t* captions[] = {u"axis 0..100, colours still -10..10", u"axis 0..100, colours 0..100",
                                u"axis 0..100, colours 20..60, ExtendColors"};
  for (int i = 0; i < 3; ++i) {
    TColorScale* s = Place(form, 10, 10 + i * 80, 330, 75, captions[i]);
    s->SetScaleRangeLow(0);
    s->SetScaleRangeHigh(100);
    if (i > 0) {
      s->SetColorHigh(i == 1 ? 100 : 60);
      s->SetColorLow(i == 1 ? 0 : 20);
    }
    s->SetExtendColors(i == 2);
  }
  user.Show(&form);
  page.Add(*user.Grab(&form), "colorscale-ranges.png",
           "The colour interval beside the axis range: moving the axis leaves the colours where they were");
}

}  // namespace

void ColorScaleGallery(GalleryPage& page) {
  page.Section("Colour scale (qeltaplot)");
  TScriptedUser user;
  TForm form(nullptr);
  form.SetBounds(0, 0, 560, 420);
  Place(form, 10, 10, 330, 75, u"temperature / K: the palette over the axis");
  TColorScale* part = Place(form, 10, 95, 330, 75, u"colours on -5..5 only");
  part->SetColorLow(-5);
  part->SetColorHigh(5);
  TColorScale* extended = Place(form, 10, 180, 330, 75, u"-5..5, ExtendColors");
  extended->SetColorLow(-5);
  extended->SetColorHigh(5);
  extended->SetExtendColors(true);
  TColorScale* falling = Place(form, 10, 265, 330, 75, u"descending axis, ExtendColors");
  falling->SetScaleRangeLow(10);
  falling->SetScaleRangeHigh(-10);
  falling->SetColorLow(-5);
  falling->SetColorHigh(5);
  falling->SetExtendColors(true);
  falling->SetColorSclBkgd(clWhite);
  falling->SetFrameStyle(fsSimple);
  TColorScale* grey = Place(form, 10, 350, 330, 60, u"");  // a grey palette
  const TColor ends[] = {clBlack, clWhite};
  grey->ColorArray()->FillByInterpolation(8, ends);  // eight flat bands
  grey->SetMarginTop(4);
  for (int i = 0; i < 2; ++i) {
    TColorScale* v = Place(form, 360 + i * 95, 10, 90, 400, i == 0 ? u"plain" : u"extended");
    v->SetOrientation(csoVertical);
    v->SetMarginTop(30);
    v->SetMarginRight(45);
    v->SetMarginLeft(10);
    v->SetColorLow(-5);
    v->SetColorHigh(5);
    v->SetExtendColors(i == 1);
    v->SetCaptionPosX(6);
    v->SetCaptionPosY(8);
  }
  user.Show(&form);
  const auto picture = user.Grab(&form);
  page.Add(*picture, "colorscale.png",
           "Colour scales: the whole palette, a colour interval inside the axis without and with ExtendColors, "
           "a descending axis (the mirror), a grey palette of eight bands; vertical without and with ExtendColors");
  ColorsAndAxis(page);
}

}  // namespace qelta::gallery
