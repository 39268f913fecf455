// The colour scale: bar layout, values and colours, setters, pixels of a shown control, mouse moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "Assertions.h"
#include "Forms.h"
#include "Qelta_ColorScale.h"
#include "Testing.h"

using namespace qelta;

namespace {

// The colour index each pixel of a bar ends with (later lines paint over earlier ones).
std::map<int, int> Rendered(const std::vector<TColorBarLine>& lines) {
  // Later lines overwrite earlier ones at the same Pos, so each position keeps the last index
  // drawn there. The map is ordered by position, and an empty line list gives an empty map.
  std::map<int, int> out;
  for (const TColorBarLine& l : lines) out[l.Pos] = l.Index;
  return out;
}

// A colour scale that shows its off-screen picture.
class TProbeColorScale : public TColorScale {
 public:
  using TColorScale::Picture;
  using TColorScale::TColorScale;
  // Reads a pixel from the off-screen picture, which `using TColorScale::Picture` makes public. No
  // window or parent is needed.
  TColor At(int x, int y) const { return Picture().Canvas()->Pixels(x, y); }
};

// --- bar layout --------------------------------------------------------------------------------

TEST(ColorBarLines, PixelsBetweenTheColourEndsAndTheExtendedRest) {
  // start..end are the bar's pixels, low and high the pixels of ColorLow and ColorHigh, n the
  // palette size. lowFirst tells whether low's pixel precedes high's along the bar.
  struct Case {
    const char* name;
    int start, end, low, high, n;
    bool extend, lowFirst;
    // For the ascending case, position 4 lies halfway from 2 to 6, so it gets 8 x 2/4 = 4.
    // Position 2 still gets 1, not 0.
    std::map<int, int> pixels;  // position -> index
  };
  // clang-format off
  const Case cases[] = {
      {"ascending", 0, 9, 2, 6, 8, false, true, {{2, 1}, {3, 2}, {4, 4}, {5, 6}, {6, 8}}},
      {"ascending, extended", 0, 9, 2, 6, 8, true, true,
       {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 4}, {5, 6}, {6, 8}, {7, 8}, {8, 8}, {9, 8}}},
      {"descending", 0, 9, 7, 3, 8, false, false, {{3, 8}, {4, 6}, {5, 4}, {6, 2}, {7, 1}}},
      {"descending, extended", 0, 9, 7, 3, 8, true, false,
       {{0, 8}, {1, 8}, {2, 8}, {3, 8}, {4, 6}, {5, 4}, {6, 2}, {7, 1}, {8, 1}, {9, 1}}},
      {"clamped to the bar", 0, 9, -10, 30, 40, false, true,
       {{0, 10}, {1, 11}, {2, 12}, {3, 13}, {4, 14}, {5, 15}, {6, 16}, {7, 17}, {8, 18}, {9, 19}}},
      {"interval beyond the end: colour 1", 0, 3, 10, 20, 8, true, true, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
      {"interval before the start: colour N", 0, 3, -20, -10, 8, true, true, {{0, 8}, {1, 8}, {2, 8}, {3, 8}}},
      {"one pixel: the middle colour", 0, 3, 1, 1, 9, false, true, {{1, 4}}},
      {"one pixel, ColorLow towards the end", 0, 3, 1, 1, 9, true, false, {{0, 9}, {1, 9}, {2, 1}, {3, 1}}},
      {"empty bar", 5, 4, 0, 9, 8, true, true, {}},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(Rendered(ColorBarLines(c.start, c.end, c.low, c.high, c.n, c.extend, c.lowFirst)), c.pixels) << c.name;
}

// Mirroring the pixels turns a descending bar into an ascending one, so both must paint the same
// indices at mirrored positions.
TEST(ColorBarLines, TheDescendingBarIsTheMirrorOfTheAscendingOne) {
  // Regression: a descending axis put ColorLow's pixel after ColorHigh's and the bar loop never ran.
  for (const bool extend : {false, true}) {
    // The pairs cover an interval inside the bar, one starting before it, one running past its
    // end, and a single pixel (77..77).
    for (const auto& [low, high] : {std::pair{40, 210}, std::pair{-30, 120}, std::pair{100, 400}, std::pair{77, 77}}) {
      const std::map<int, int> up = Rendered(ColorBarLines(16, 283, low, high, 1000, extend, true));
      // The bar runs over 16..283, and 16 + 283 = 299, so 299 - p is the mirror of pixel p.
      const std::map<int, int> down = Rendered(ColorBarLines(16, 283, 299 - low, 299 - high, 1000, extend, false));
      std::map<int, int> mirrored;
      // Maps each descending position back to its mirror so that the two maps can be compared key
      // by key.
      for (const auto& [pos, index] : down) mirrored[299 - pos] = index;
      EXPECT_EQ(up, mirrored) << low << ".." << high << (extend ? " extended" : "");
    }
  }
}

// --- values and colours ------------------------------------------------------------------------

TEST(TColorScale, ValueToColorRoundsAndClampsIntoThePalette) {
  // A default scale has a palette of 1000 colours and a colour interval of -10..10, as the cases
  // below show.
  TColorScale s(nullptr);
  const TColorArray* p = s.ColorArray();
  ASSERT_EQ(p->Size(), 1000);
  // For example, 0.037 lies at (0.037 + 10) / 20 x 1000 = 501.85 and rounds to 502. Values outside
  // the interval clamp to 1 or 1000, NAN takes colour 1 and INFINITY colour 1000.
  const std::pair<double, int> cases[] = {{-10, 1},   {0, 500},     {10, 1000},   {-50, 1}, {50, 1000},
                                          {-9.99, 1}, {0.004, 500}, {0.037, 502}, {NAN, 1}, {INFINITY, 1000}};
  for (const auto& [v, index] : cases) EXPECT_EQ(s.ValueToColor(v), p->GetColorElem(index)) << v;
  TColorScale unit(nullptr);  // one value per colour: halves go to the even index
  unit.SetColorHigh(1000);
  unit.SetColorLow(0);
  for (const auto& [v, index] : {std::pair{2.5, 2}, std::pair{3.5, 4}, std::pair{999.5, 1000}})
    EXPECT_EQ(unit.ValueToColor(v), p->GetColorElem(index)) << v;
  s.SetColorLow(20);  // above ColorHigh: both become 20, every value the middle colour
  EXPECT_EQ(s.ColorHigh(), 20);
  // With ColorLow equal to ColorHigh there is no span to divide, so every value, inside or out,
  // maps to index 500.
  for (const double v : {-100.0, 20.0, 100.0}) EXPECT_EQ(s.ValueToColor(v), p->GetColorElem(500)) << v;
  // -30 is below the ColorLow of 20, so ColorLow is pulled down with it rather than the setter
  // being refused.
  s.SetColorHigh(-30);  // below ColorLow: both follow
  EXPECT_EQ(s.ColorLow(), -30);
  EXPECT_EQ(s.ColorHigh(), -30);
}

TEST(TColorScale, ColorToValueGoesThroughTheNearestPaletteColour) {
  TColorScale s(nullptr);
  const TColorArray* p = s.ColorArray();
  // Index i reads back as ColorLow + i x (ColorHigh - ColorLow) / 1000. Index 500 gives 0, and
  // index 250 gives -10 + 250 x 0.02 = -5.
  EXPECT_DOUBLE_EQ(s.ColorToValue(p->GetColorElem(500)), 0.0);
  EXPECT_DOUBLE_EQ(s.ColorToValue(p->GetColorElem(250)), -5.0);
  TColorArray* palette = s.ColorArray();
  palette->SetColorElem(999, clLime);
  palette->SetColorElem(1000, clLime);
  // Both 999 and 1000 now hold clLime. The match at 999 wins and reads -10 + 999 x 0.02 = 9.98.
  EXPECT_DOUBLE_EQ(s.ColorToValue(clLime), 9.98) << "ties go to the lowest index";
  // Not an exact inverse: -10 shows colour 1, which reads back as one palette step above -10.
  EXPECT_DOUBLE_EQ(s.ColorToValue(s.ValueToColor(-10)), -10 + 20.0 / 1000);
  s.SetColorLow(0);
  s.SetColorHigh(100);
  // On 0..100 each palette step is 0.1, so index 10 reads back as 1.0.
  EXPECT_DOUBLE_EQ(s.ColorToValue(p->GetColorElem(10)), 1.0);
}

// --- setters -----------------------------------------------------------------------------------

TEST(TColorScale, MarginsAreClampedAgainstTheSizeAndTheOtherMargin) {
  TColorScale s(nullptr);  // 300 x 75, margins 8, 22, 16, 16
  struct Case {
    void (TColorScale::*set)(int);
    int (TColorScale::*get)() const;
    int value, kept;
  };
  // Each kept value is the size less the opposite margin less 1. For the top, 75 - 22 - 1 = 52;
  // for the bottom, 75 - 8 - 1 = 66; for left and right, 300 - 16 - 1 = 283. Negative values clamp
  // to 0.
  const Case cases[] = {{&TColorScale::SetMarginTop, &TColorScale::MarginTop, 1000, 52},
                        {&TColorScale::SetMarginTop, &TColorScale::MarginTop, -5, 0},
                        {&TColorScale::SetMarginBottom, &TColorScale::MarginBottom, 80, 66},
                        {&TColorScale::SetMarginLeft, &TColorScale::MarginLeft, 300, 283},
                        {&TColorScale::SetMarginRight, &TColorScale::MarginRight, 299, 283}};
  for (const Case& c : cases) {
    // A fresh scale for each case keeps one clamped margin from changing the limit of the next
    // case.
    TColorScale t(nullptr);
    (t.*c.set)(c.value);
    EXPECT_EQ((t.*c.get)(), c.kept) << c.value;
  }
}

TEST(TColorScale, EqualAxisEndsAreMovedApartAsTheAxisShowsThem) {
  TColorScale s(nullptr);
  // The default ScaleRangeHigh is 10. The end that is not being written moves by one, so low 10
  // pushes high to 11 and high 10 pulls low to 9.
  s.SetScaleRangeLow(10);  // equal to ScaleRangeHigh
  EXPECT_EQ(s.ScaleRangeLow(), 10);
  EXPECT_EQ(s.ScaleRangeHigh(), 11);
  s.SetScaleRangeHigh(10);
  EXPECT_EQ(s.ScaleRangeLow(), 9);
  EXPECT_EQ(s.ScaleRangeHigh(), 10);
}

TEST(TColorScale, AssignCopiesTheFrameAndItsColoursOnly) {
  TColorScale a(nullptr), b(nullptr);
  b.SetFrameStyle(fsRaised);
  b.SetColorScheme(csSystem);
  // ColorLow is changed on the source to show that Assign leaves it behind: a keeps its default of
  // -10.
  b.SetColorLow(3);
  a.Assign(&b);
  EXPECT_EQ(a.FrameStyle(), fsRaised);
  EXPECT_EQ(a.ColorScheme(), csSystem);
  EXPECT_EQ(a.ColorLow(), -10);
  TComponent other(nullptr);
  // Any source that is not a TColorScale is refused with EConvertError, whose message names both
  // classes.
  EXPECT_THROW_MSG(a.Assign(&other), EConvertError, "Cannot assign a TComponent to a TColorScale");
}

TEST(TColorScale, RegisterPutsItOnThePalettePageQelta) {
  // After registration, the class must appear among the components listed for the page "Qelta".
  Qelta_ColorScale::Register();
  const std::vector<TComponentClass> classes = RegisteredComponents(u"Qelta");
  EXPECT_TRUE(std::any_of(classes.begin(), classes.end(),
                          [](const TComponentClass& c) { return c.ClassName == u"TColorScale"; }));
}

// --- pixels ------------------------------------------------------------------------------------

TEST(TColorScale, WithoutAParentItPaintsItsPictureAtOnceAndNeverRaises) {
  TProbeColorScale s(nullptr);
  EXPECT_NO_THROW(s.SetColorLow(-5));
  EXPECT_NO_THROW(s.SetColorHigh(5));
  // The default control is 300 pixels wide, and the picture has that size even though the scale
  // has no parent.
  EXPECT_EQ(s.Picture().Width(), 300);
  const TColor rainbow = s.ColorArray()->GetColorElem(1000);
  EXPECT_EQ(s.At(216, 30), rainbow);           // the pixel of 5, ColorHigh
  // Changing a palette element repaints the picture at once. No explicit repaint call comes
  // between this write and the read below.
  s.ColorArray()->SetColorElem(1000, clLime);  // the palette repaints
  EXPECT_EQ(s.At(216, 30), clLime);
  // A zero size and then a change of orientation must also leave the setters without exceptions.
  EXPECT_NO_THROW(s.SetBounds(0, 0, 0, 0));
  EXPECT_NO_THROW(s.SetOrientation(csoVertical));
  EXPECT_NO_THROW(s.SetBounds(0, 0, 1 << 20, 1 << 20));  // too large for a bitmap: nothing drawn
  EXPECT_NO_THROW(s.SetCaption(u"too large"));
}

// A 400 x 500 form holds a scale with the colour interval -5..5, half of the default axis -10..10.
// Tests change settings before or after showing the form.
class ColorScalePixels : public ::testing::Test {
 protected:
  TScriptedUser user;
  TForm form{nullptr};
  TColorScale* scale = nullptr;
  void SetUp() override {
    form.SetBounds(0, 0, 400, 500);
    scale = new TColorScale(&form);
    scale->SetParent(&form);
    scale->SetColorLow(-5);
    scale->SetColorHigh(5);
  }
  // Takes the control's pixels from a screenshot grabbed through the scripted user, so the form
  // must be shown first.
  TColor At(int x, int y) { return user.Grab(scale)->Canvas()->Pixels(x, y); }
  TColor Colour(int index) const { return scale->ColorArray()->GetColorElem(index); }
};

TEST_F(ColorScalePixels, TheColourIntervalCoversTheMiddleHalfOfTheBar) {
  // Axis pixels: 16 + 267 (v + 10) / 20, so -5 lies at 83 and 5 at 216; the bar runs over rows 8..52.
  user.Show(&form);
  // Pixel 83 is ColorLow (-5), where the interval starts with colour 1.
  EXPECT_EQ(At(83, 30), Colour(1));
  EXPECT_EQ(At(150, 30), Colour(504));  // Round(67 / 133 x 1000)
  EXPECT_EQ(At(216, 30), Colour(1000));
  EXPECT_EQ(At(50, 30), clSilver) << "no colour before ColorLow";
  EXPECT_EQ(At(250, 30), clSilver) << "no colour after ColorHigh";
  EXPECT_EQ(At(100, 8), clBlack) << "the rectangle round the bar";
  EXPECT_EQ(At(16, 30), clBlack);
  EXPECT_EQ(At(283, 30), clBlack);
  EXPECT_EQ(At(100, 53), clBlack) << "its lower edge, on the axis line";
}

TEST_F(ColorScalePixels, ExtendColorsFillsTheQuartersWithTheEndColoursUpToTheBarsEnd) {
  scale->SetExtendColors(true);
  scale->SetFramedColorScale(false);
  user.Show(&form);
  // With the frame off, the bar's first column shows colour 1 instead of the black rectangle.
  EXPECT_EQ(At(16, 30), Colour(1));
  EXPECT_EQ(At(50, 30), Colour(1));
  EXPECT_EQ(At(250, 30), Colour(1000));
  EXPECT_EQ(At(283, 30), Colour(1000));
  // Regression: the fill went one column further, outside the bar's rectangle.
  EXPECT_EQ(At(284, 30), clSilver);
  EXPECT_EQ(At(15, 30), clSilver);
}

TEST_F(ColorScalePixels, ADescendingAxisDrawsTheMirroredBar) {
  // Regression: with ScaleRangeLow above ScaleRangeHigh no bar was drawn at all.
  scale->SetExtendColors(true);
  user.Show(&form);
  std::vector<TColor> up;
  for (int x = 16; x <= 283; ++x) up.push_back(At(x, 30));
  // Swapping the axis ends reverses the bar. Reading the columns right to left must then give the
  // same colour sequence as before.
  scale->SetScaleRangeLow(10);
  scale->SetScaleRangeHigh(-10);
  std::vector<TColor> down;
  for (int x = 283; x >= 16; --x) down.push_back(At(x, 30));
  EXPECT_EQ(up, down);
}

TEST_F(ColorScalePixels, AVerticalBarHasItsLowColourAtTheBottom) {
  scale->SetBounds(0, 0, 90, 300);
  scale->SetOrientation(csoVertical);
  scale->SetExtendColors(true);
  user.Show(&form);
  // Rows 8..277 (300 - 22 - 1); columns 16..73 (90 - 16 - 1); the rectangle's right edge at 74.
  EXPECT_EQ(At(40, 270), Colour(1));
  EXPECT_EQ(At(40, 15), Colour(1000));
  EXPECT_EQ(At(74, 100), clBlack);
  // Row 278 is one past the bar's last row, 277, so it shows the background.
  EXPECT_EQ(At(40, 278), clSilver);
  std::vector<TColor> up;
  for (int y = 9; y <= 276; ++y) up.push_back(At(40, y));
  scale->SetScaleRangeLow(10);
  scale->SetScaleRangeHigh(-10);
  std::vector<TColor> down;
  for (int y = 276; y >= 9; --y) down.push_back(At(40, y));
  EXPECT_EQ(up, down);
}

TEST_F(ColorScalePixels, AColourIntervalBeyondADescendingAxisShowsTheColourValueToColorGives) {
  // Regression: with the colour interval wholly beyond one end of a descending axis the extended bar
  // took the other end colour (axis 10..-10, colours -20..-15: colour 1 where ValueToColor gives N).
  scale->SetExtendColors(true);
  scale->SetFramedColorScale(false);
  scale->SetScaleRangeLow(10);
  scale->SetScaleRangeHigh(-10);
  user.Show(&form);
  struct TCase {
    TColScaleOrientation orientation;
    int width, height, first, last;  // the bar's pixels along its axis
  };
  for (const TCase& c : {TCase{csoHorizontal, 300, 75, 16, 283}, TCase{csoVertical, 90, 300, 8, 277}}) {
    scale->SetBounds(0, 0, c.width, c.height);
    scale->SetOrientation(c.orientation);
    for (const auto& [low, high] : {std::pair{-20.0, -15.0}, std::pair{15.0, 20.0}}) {
      scale->SetColorHigh(high);
      scale->SetColorLow(low);
      // Both intervals lie wholly beyond one end of the axis. The value 0, in the middle of the
      // axis, already clamps to an end colour.
      const TColor want = scale->ValueToColor(0);
      // Each axis end must clamp to the same colour as 0, so the extended bar is to be one colour
      // from start to end.
      ASSERT_EQ(want, scale->ValueToColor(low < 0 ? 10 : -10)) << "one colour over the whole axis";
      for (int e = c.first; e <= c.last; ++e) {
        const bool horizontal = c.orientation == csoHorizontal;
        // Any pixel with a different colour stops the loop at once, with the orientation, interval
        // and position in the message.
        ASSERT_EQ(horizontal ? At(e, 30) : At(40, e), want) << c.orientation << " " << low << " at " << e;
      }
    }
  }
}

// --- mouse -------------------------------------------------------------------------------------

TEST_F(ColorScalePixels, MouseMovesReportTheValueWhetherInsideTheBarAndTheKeys) {
  struct TReport {
    bool inScale;
    TShiftState shift;
    double value;
  };
  std::vector<TReport> reports;
  // Each report also checks that the scale itself is the sender.
  scale->OnMouseMoveInScale = [&](TObject* sender, bool inScale, TShiftState shift, double value) {
    EXPECT_EQ(sender, scale);
    reports.push_back({inScale, shift, value});
  };
  user.Show(&form);
  user.MoveTo(scale, 150, 30);
  user.MoveTo(scale, 5, 30, {ssShift});  // in the left margin
  user.MoveTo(scale, 150, 60);           // below the bar
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_TRUE(reports[0].inScale);
  // The value is linear over the bar's columns: -10 at pixel 16 and 10 at pixel 283, 267 pixels
  // apart. Pixel 150 gives -10 + 134 x 20 / 267.
  EXPECT_NEAR(reports[0].value, -10 + (150 - 16) * 20.0 / 267, 1e-9);
  EXPECT_FALSE(reports[1].inScale);
  EXPECT_TRUE(reports[1].shift.Contains(ssShift));
  // Outside the bar the same line is extended, so pixel 5 reports a value below -10.
  EXPECT_NEAR(reports[1].value, -10 + (5 - 16) * 20.0 / 267, 1e-9);
  EXPECT_FALSE(reports[2].inScale);
  scale->SetBounds(0, 0, 90, 300);
  scale->SetOrientation(csoVertical);
  reports.clear();
  // Row 8 is the first row of the vertical bar, where its axis ends at ScaleRangeHigh.
  user.MoveTo(scale, 40, 8);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].inScale);
  EXPECT_NEAR(reports[0].value, 10, 1e-9);  // the top of a vertical bar is ScaleRangeHigh
}

}  // namespace
