// TCanvas raster rules, pixel for pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Assertions.h"
#include "ColorRects.h"
#include "DirectPaths.h"
#include "Graphics.h"

using namespace qelta;

namespace {

// A white W x H surface with a canvas on it.
struct Paper {
  // Every pixel starts as 0xFFFFFFFF, so its low 24 bits read as white to Ink and Count. The
  // canvas is pointed at this object's own buffer, so the buffer must not be reallocated while the
  // canvas draws into it.
  explicit Paper(int w = 40, int h = 40) : W(w), H(h), Pixels(size_t(w) * h, 0xFFFFFFFFu) {
    Canvas.SetSurface({Pixels.data(), w, h, w});
  }
  // Only the low 24 bits are compared, so the top byte never counts as ink. The index is y * W + x
  // with no range check, so callers must keep 0 <= x < W and 0 <= y < H.
  bool Ink(int x, int y) const { return (Pixels[size_t(y) * W + x] & 0xFFFFFF) != 0xFFFFFF; }
  // Counts the non-white pixels of the whole surface, whatever the canvas clip is.
  int Count() const {
    int n = 0;
    for (uint32_t p : Pixels) n += (p & 0xFFFFFF) != 0xFFFFFF;
    return n;
  }
  // Rows of the rectangle as '#' (not white) and '.' (white).
  std::string Art(int x0, int y0, int x1, int y1) const {
    // The rectangle is half-open, [x0, x1) by [y0, y1), and every row ends in '\n'. So Art(5, 5,
    // 7, 7) of two inked rows is "##\n##\n".
    std::string s;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) s += Ink(x, y) ? '#' : '.';
      s += '\n';
    }
    return s;
  }
  // Width and height of the surface in pixels. Scribble and the scans in the tests index Pixels
  // with them.
  int W, H;
  // Row-major pixel words, pixel (x, y) at y * W + x. Tests compare whole vectors to check
  // pixel-for-pixel equality.
  std::vector<uint32_t> Pixels;
  // Declared after Pixels, so the canvas is built after the buffer exists and destroyed before it
  // goes away.
  TCanvas Canvas;
};

// A picture with some structure, for reversibility checks.
void Scribble(Paper& p) {
  // Gives each pixel an opaque colour from x and y, so neighbours differ and any change shows up.
  // The unsigned product wraps modulo 2^32, and the shift by 8 leaves 24 bits that never reach the
  // 0xFF top byte. Pixel (0, 0) becomes 0xFF000000.
  for (int y = 0; y < p.H; ++y)
    for (int x = 0; x < p.W; ++x) p.Pixels[size_t(y) * p.W + x] = 0xFF000000u | uint32_t((x * 37 + y * 101) * 2654435761u >> 8);
}

}  // namespace

// One pixel per step along the major axis, with the end point left out. For example, (2, 5) to
// (12, 5) paints x = 2..11, which is 10 pixels. The zero-length case (7, 7) to (7, 7) paints
// nothing but still moves the pen.
TEST(TCanvasLines, LineToNeverPaintsTheEndPoint) {
  struct Case {
    int x0, y0, x1, y1;
  } cases[] = {{2, 5, 12, 5}, {12, 5, 2, 5}, {5, 2, 5, 20}, {3, 3, 13, 13}, {20, 3, 4, 9}, {4, 30, 9, 2}, {7, 7, 7, 7}};
  // Each case gets a fresh white paper, so Count sees only this line.
  for (const Case& c : cases) {
    Paper p;
    p.Canvas.MoveTo(c.x0, c.y0);
    p.Canvas.LineTo(c.x1, c.y1);
    const int steps = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
    EXPECT_EQ(p.Count(), steps) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    EXPECT_FALSE(p.Ink(c.x1, c.y1));
    // A zero-length line paints nothing, so its start pixel can only be expected when there is at
    // least one step.
    if (steps > 0) {
      EXPECT_TRUE(p.Ink(c.x0, c.y0));
    }
    // LineTo leaves the pen at the end point even though that pixel stays unpainted. The next
    // LineTo starts there.
    EXPECT_EQ(p.Canvas.PenPos(), Point(c.x1, c.y1));
  }
}

// (0, 0) to (8, 3) takes 8 steps in x and rises 3 rows, giving 2, 2, 3 and 1 pixels per row.
// Column 8 stays blank because the end point is excluded.
TEST(TCanvasLines, BresenhamPixelsOfAShallowLine) {
  Paper p;
  p.Canvas.MoveTo(0, 0);
  p.Canvas.LineTo(8, 3);
  EXPECT_EQ(p.Art(0, 0, 9, 4),
            "##.......\n"
            "..##.....\n"
            "....###..\n"
            ".......#.\n");
}

// Each segment leaves out its own end point, but the next segment starts on it, so the corners are
// filled. The last vertex (1, 4) stays white because Polyline does not close the path. Polyline
// neither reads nor moves the pen position that MoveTo set.
TEST(TCanvasLines, PolylineJoinsWithoutGapsAndKeepsPenPos) {
  Paper p;
  p.Canvas.MoveTo(30, 30);
  p.Canvas.Polyline({{1, 1}, {6, 1}, {6, 4}, {1, 4}});
  EXPECT_EQ(p.Art(0, 0, 8, 6),
            "........\n"
            ".######.\n"
            "......#.\n"
            "......#.\n"
            "..#####.\n"
            "........\n");
  EXPECT_EQ(p.Canvas.PenPos(), Point(30, 30));
}

// Width-1 patterns in pixels: dash is 18 on and 6 off; dot is 3 on and 3 off; dash-dot is 9, 6, 3,
// 6; dash-dot-dot is 9, 3, 3, 3, 3, 3; alternate is 1 on and 1 off. The first four repeat every 24
// pixels, so 48 pixels show two periods.
TEST(TCanvasLines, CosmeticDashPatterns) {
  struct Case {
    TPenStyle style;
    std::string row;
  } cases[] = {
      {psDash, std::string(18, '#') + std::string(6, '.') + std::string(18, '#') + std::string(6, '.')},
      {psDot, "###...###...###...###...###...###...###...###..."},
      {psDashDot, std::string(9, '#') + "......###......" + std::string(9, '#') + "......###......"},
      {psDashDotDot, std::string(9, '#') + "...###...###..." + std::string(9, '#') + "...###...###..."},
      {psAlternate, "#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#."},
  };
  for (const Case& c : cases) {
    // The line runs along row 1 of a 60 x 3 paper. Its 48 pixels are x = 0..47, because the end at
    // 48 is excluded.
    Paper p(60, 3);
    // With a clear brush the gaps between dashes keep the paper's white. The next test shows what
    // a solid brush does instead.
    p.Canvas.Brush()->SetStyle(bsClear);
    p.Canvas.Pen()->SetStyle(c.style);
    p.Canvas.MoveTo(0, 1);
    p.Canvas.LineTo(48, 1);
    // Compares only row 1 over the line's 48 columns.
    EXPECT_EQ(p.Art(0, 1, 48, 2), c.row + "\n") << int(c.style);
  }
}

// The pen is black by default. x = 3 is the first pixel of the first dot gap, so it takes the
// solid brush's red. x = 12 is the excluded end point and stays white.
TEST(TCanvasLines, DashGapsTakeTheBrushColourWhenTheBrushIsSolid) {
  Paper p(30, 3);
  p.Canvas.Brush()->SetColor(clRed);
  p.Canvas.Pen()->SetStyle(psDot);
  p.Canvas.MoveTo(0, 1);
  p.Canvas.LineTo(12, 1);
  EXPECT_EQ(p.Canvas.Pixels(0, 1), clBlack);
  EXPECT_EQ(p.Canvas.Pixels(3, 1), clRed);
  EXPECT_EQ(p.Canvas.Pixels(12, 1), clWhite);
}

// The first call paints x = 0..3 and leaves the pattern at phase 4. The second call goes on from
// there: 4 and 5 off, 6..8 on, 9..11 off. If the pattern restarted at 4, x = 4..6 would be inked.
TEST(TCanvasLines, DashPatternContinuesAcrossLineToCalls) {
  Paper p(60, 3);
  p.Canvas.Brush()->SetStyle(bsClear);
  p.Canvas.Pen()->SetStyle(psDot);
  p.Canvas.MoveTo(0, 1);
  p.Canvas.LineTo(4, 1);
  p.Canvas.LineTo(12, 1);
  EXPECT_EQ(p.Art(0, 1, 12, 2), "###...###...\n");
}

// A horizontal stroke at y = 20 is sampled in column 20. The number of inked rows there must equal
// the pen width, for odd and even widths alike.
TEST(TCanvasLines, WidePensAreExactlyAsWideAsTheirWidth) {
  for (int w : {2, 3, 4, 5, 8}) {
    Paper p;
    p.Canvas.Pen()->SetWidth(w);
    p.Canvas.MoveTo(10, 20);
    p.Canvas.LineTo(30, 20);
    int rows = 0;
    for (int y = 0; y < p.H; ++y) rows += p.Ink(20, y);
    EXPECT_EQ(rows, w) << w;
    // Unlike a one-pixel line, a wide stroke covers its end point.
    EXPECT_TRUE(p.Ink(30, 20)) << "round cap covers the end point";
  }
}

// The diagonal from INT_MIN to INT_MAX has slope exactly 1, so clipped to the paper it is the 40
// pixels (i, i). The calls on q mostly just have to return. Only the horizontal line at y = 5 is
// checked, by one of its pixels.
TEST(TCanvasLines, HugeCoordinatesAreClippedAndFinish) {
  Paper p;
  p.Canvas.MoveTo(INT_MIN, INT_MIN);
  p.Canvas.LineTo(INT_MAX, INT_MAX);
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(p.Ink(i, i)) << i;
  EXPECT_EQ(p.Count(), 40);
  Paper q;
  q.Canvas.MoveTo(INT_MIN, 5);
  q.Canvas.LineTo(INT_MAX, 5);
  q.Canvas.MoveTo(7, INT_MAX);
  q.Canvas.LineTo(7, INT_MIN);
  q.Canvas.Brush()->SetStyle(bsClear);
  q.Canvas.Pen()->SetWidth(3);
  q.Canvas.Polyline({{INT_MIN, INT_MIN}, {INT_MAX, 30}, {INT_MIN, INT_MAX}});
  q.Canvas.Polygon({{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}});
  q.Canvas.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  q.Canvas.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  q.Canvas.Arc(INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, 0, 0, INT_MIN);
  // The extreme origin is added to extreme coordinates in the LineTo that follows. Only its
  // finishing is tested.
  q.Canvas.SetOrigin(Point(INT_MAX, INT_MIN));
  q.Canvas.LineTo(INT_MIN, INT_MAX);
  EXPECT_TRUE(q.Ink(20, 5));
}

// All four corner orders describe the same box: a black outline in columns and rows 10..19 with
// red inside, 100 pixels in all. Row and column 20 stay untouched.
TEST(TCanvasShapes, RectangleCoversTheLeftTopCornerToOneBeforeTheRightBottom) {
  struct Case {
    int x1, y1, x2, y2;
  } cases[] = {{10, 10, 20, 20}, {20, 20, 10, 10}, {20, 10, 10, 20}, {10, 20, 20, 10}};
  for (const Case& c : cases) {
    Paper p;
    p.Canvas.Brush()->SetColor(clRed);
    p.Canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(p.Count(), 100);
    EXPECT_EQ(p.Canvas.Pixels(10, 10), clBlack);
    EXPECT_EQ(p.Canvas.Pixels(19, 19), clBlack);
    EXPECT_EQ(p.Canvas.Pixels(15, 15), clRed);
    EXPECT_EQ(p.Canvas.Pixels(20, 20), clWhite);
  }
}

// With no outline, the fill alone covers 10..18 in each direction, which is 9 x 9 = 81 pixels.
TEST(TCanvasShapes, RectangleWithAClearPenFillsOnePixelShort) {
  Paper p;
  p.Canvas.Pen()->SetStyle(psClear);
  p.Canvas.Brush()->SetColor(clRed);
  p.Canvas.Rectangle(10, 10, 20, 20);
  EXPECT_EQ(p.Count(), 81);
  EXPECT_EQ(p.Canvas.Pixels(18, 18), clRed);
  EXPECT_EQ(p.Canvas.Pixels(19, 19), clWhite);
}

// The reversed rectangle (5, 5, 2, 2) fills 2..4 by 2..4, which is 9 pixels in plain brush colour
// even though the pen mode is XOR. FrameRect draws a one-pixel border in the brush colour. For
// (10, 10, 14, 13) that is columns 10..13 and rows 10..12.
TEST(TCanvasShapes, FillRectCopiesTheBrushWhateverThePenMode) {
  Paper p;
  p.Canvas.Brush()->SetColor(clBlue);
  p.Canvas.Pen()->SetMode(pmXor);
  p.Canvas.FillRect(Rect(5, 5, 2, 2));
  EXPECT_EQ(p.Count(), 9);
  EXPECT_EQ(p.Canvas.Pixels(4, 4), clBlue);
  p.Canvas.Brush()->SetColor(clRed);
  p.Canvas.FrameRect(Rect(10, 10, 14, 13));
  EXPECT_EQ(p.Art(10, 10, 15, 14),
            "####.\n"
            "#..#.\n"
            "####.\n"
            ".....\n");
}

// The 7 x 7 box holds the outline in columns and rows 0..6. Column 7 and row 7 stay empty.
TEST(TCanvasShapes, SmallEllipseShape) {
  Paper p;
  p.Canvas.Brush()->SetStyle(bsClear);
  p.Canvas.Ellipse(0, 0, 7, 7);
  EXPECT_EQ(p.Art(0, 0, 8, 8),
            "..###...\n"
            ".#...#..\n"
            "#.....#.\n"
            "#.....#.\n"
            "#.....#.\n"
            ".#...#..\n"
            "..###...\n"
            "........\n");
}

// Regression: thin ellipses did not reach their box: Ellipse(5, 5, 7, 13) painted rows 6..11, not
// 5..12 (84 of the 1,600 sizes up to 40 x 40 missed a row or a column).
TEST(TCanvasShapes, EveryRowAndColumnOfAnEllipsesBoxHoldsOutline) {
  // Every box size from 1 x 1 to 40 x 40 is tried, placed at (5, 5) on a 50 x 50 paper, so a spill
  // to any side is caught.
  for (int w = 1; w <= 40; ++w)
    for (int h = 1; h <= 40; ++h) {
      Paper p(50, 50);
      p.Canvas.Brush()->SetStyle(bsClear);
      p.Canvas.Ellipse(5, 5, 5 + w, 5 + h);
      // One flag per row and per column of the box. Each is set when an ink pixel lies on it.
      std::vector<bool> row(h), col(w);
      for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) {
          if (!p.Ink(x, y)) continue;
          // ASSERT stops at the first pixel outside the box, before its offsets could index past
          // row or col.
          ASSERT_TRUE(x >= 5 && x < 5 + w && y >= 5 && y < 5 + h) << w << " x " << h << ": (" << x << ", " << y << ")";
          row[y - 5] = col[x - 5] = true;
        }
      for (int y = 0; y < h; ++y) EXPECT_TRUE(row[y]) << w << " x " << h << ": row " << 5 + y;
      for (int x = 0; x < w; ++x) EXPECT_TRUE(col[x]) << w << " x " << h << ": column " << 5 + x;
    }
  // A box two pixels wide is all outline: 8 rows of "##".
  Paper thin;
  thin.Canvas.Brush()->SetStyle(bsClear);
  thin.Canvas.Ellipse(5, 5, 7, 13);
  EXPECT_EQ(thin.Art(5, 5, 7, 13), "##\n##\n##\n##\n##\n##\n##\n##\n");
  // A box two pixels high is all outline too: both rows are filled across all 20 columns.
  Paper flat;
  flat.Canvas.Brush()->SetStyle(bsClear);
  flat.Canvas.Ellipse(2, 2, 22, 4);
  EXPECT_EQ(flat.Art(2, 2, 22, 4), "####################\n####################\n");
}

// Regression: the pie's outline met in a rounded centre while its fill went by the exact one, so a
// fill pixel could lie outside the outline. No fill pixel ever touches the background now.
TEST(TCanvasShapes, APiesFillStaysInsideItsOutline) {
  const int sizes[][2] = {{7, 7}, {8, 8}, {9, 14}, {20, 13}, {33, 24}, {40, 40}};
  int pies = 0;
  for (const auto& sz : sizes)
    for (int a = 0; a < 16; ++a)
      for (int b = 0; b < 16; ++b) {
        if (a == b) continue;
        // Ray angles step by 2π/16 and are offset by 0.1 rad. Because 0.1 is no multiple of π/8,
        // no ray lies exactly on an axis or a diagonal.
        const double pa = a * 2 * M_PI / 16 + 0.1, pb = b * 2 * M_PI / 16 + 0.1;
        Paper p(60, 60);
        p.Canvas.Brush()->SetColor(clRed);
        // The ray points lie 40 pixels out from the rounded-down centre, past the box for every
        // size used. The sine is subtracted because y grows downwards.
        const int cx = 5 + sz[0] / 2, cy = 5 + sz[1] / 2;
        p.Canvas.Pie(5, 5, 5 + sz[0], 5 + sz[1], cx + int(40 * std::cos(pa)), cy - int(40 * std::sin(pa)),
                     cx + int(40 * std::cos(pb)), cy - int(40 * std::sin(pb)));
        ++pies;
        // The scan skips the paper's border, so every neighbour it reads lies on the paper.
        for (int y = 1; y < 59; ++y)
          for (int x = 1; x < 59; ++x) {
            // Only pixels in the brush's red are examined. None of their four neighbours may still
            // be white, so the black outline or more fill must surround every fill pixel.
            if (p.Canvas.Pixels(x, y) != clRed) continue;
            for (const auto& d : {std::pair(1, 0), std::pair(-1, 0), std::pair(0, 1), std::pair(0, -1)})
              ASSERT_NE(p.Canvas.Pixels(x + d.first, y + d.second), clWhite)
                  << sz[0] << " x " << sz[1] << ", rays " << a << " " << b << ": fill (" << x << ", " << y << ")";
          }
      }
  EXPECT_EQ(pies, 6 * 16 * 15);
}

// Rays through opposite corners of the box run through its centre: the pie between them is half the
// ellipse, the same pixels as the chord. (The rays used to start half a pixel off the centre, so the
// pie had a kink and differed from the chord.)
TEST(TCanvasShapes, APieBetweenOppositeCornersIsTheChordsHalf) {
  // Both pen styles are run, because a clear pen changes where the fill ends.
  for (TPenStyle pen : {psSolid, psClear}) {
    Paper pie(120, 110), chord(120, 110), other(120, 110);
    for (Paper* p : {&pie, &chord, &other}) {
      p->Canvas.Pen()->SetStyle(pen);
      p->Canvas.Brush()->SetColor(clRed);
    }
    pie.Canvas.Pie(10, 10, 110, 100, 110, 10, 10, 100);
    chord.Canvas.Chord(10, 10, 110, 100, 110, 10, 10, 100);
    other.Canvas.Pie(10, 10, 110, 100, 10, 100, 110, 10);
    // The pie and the chord along the same diameter must agree in every pixel word.
    EXPECT_EQ(pie.Pixels, chord.Pixels) << pen;
    int upper = 0, lower = 0;
    for (size_t i = 0; i < pie.Pixels.size(); ++i) {
      // Counts the pixels whose stored word is 0xFFFF0000u, first on the pie and then on the
      // swapped pie.
      upper += pie.Pixels[i] == 0xFFFF0000u;
      lower += other.Pixels[i] == 0xFFFF0000u;
    }
    // The two halves of one ellipse (a clear pen fills one pixel short on the right and bottom).
    if (pen == psSolid) {
      EXPECT_NEAR(upper, lower, 3);
    }
  }
}

// The box 5..25 by 5..15 has its outline in columns 5 and 24 and rows 5 and 14 at the centre
// lines. Column 25 is outside, and the corner (5, 5) lies outside the curve.
TEST(TCanvasShapes, FilledEllipseFillsInsideItsOutline) {
  Paper p;
  p.Canvas.Brush()->SetColor(clRed);
  p.Canvas.Ellipse(5, 5, 25, 15);
  EXPECT_EQ(p.Canvas.Pixels(15, 10), clRed);
  EXPECT_EQ(p.Canvas.Pixels(5, 10), clBlack);
  EXPECT_EQ(p.Canvas.Pixels(24, 10), clBlack);
  EXPECT_EQ(p.Canvas.Pixels(25, 10), clWhite);
  EXPECT_EQ(p.Canvas.Pixels(15, 5), clBlack);
  EXPECT_EQ(p.Canvas.Pixels(15, 14), clBlack);
  EXPECT_EQ(p.Canvas.Pixels(5, 5), clWhite);
}

// Corner ellipses 4 x 4 cut one pixel off each corner. As with Rectangle, the right column is 9
// and the bottom row is 5.
TEST(TCanvasShapes, RoundRectCutsTheCorners) {
  Paper p;
  p.Canvas.Brush()->SetStyle(bsClear);
  p.Canvas.RoundRect(0, 0, 10, 6, 4, 4);
  EXPECT_EQ(p.Art(0, 0, 11, 7),
            ".########..\n"
            "#........#.\n"
            "#........#.\n"
            "#........#.\n"
            "#........#.\n"
            ".########..\n"
            "...........\n");
}

TEST(TCanvasShapes, ArcsRunCounterClockwiseFromStartToEndRay) {
  // Start ray to the right (a hair below), end ray upwards (a hair left): the upper-right quarter
  // only. Rays run from the box's centre, the lattice point (10.5, 10.5).
  Paper p;
  // The rays point to (30, 11) and (10, -5), both beyond the box, so only their directions from
  // the centre matter.
  p.Canvas.Arc(0, 0, 21, 21, 30, 11, 10, -5);
  EXPECT_TRUE(p.Ink(20, 10));
  EXPECT_TRUE(p.Ink(10, 0));
  EXPECT_TRUE(p.Ink(17, 3));
  EXPECT_FALSE(p.Ink(3, 3));
  EXPECT_FALSE(p.Ink(17, 17));
  EXPECT_FALSE(p.Ink(3, 17));
  // Swapped rays: the other three quarters.
  Paper q;
  // Swapping the rays draws the complement of the arc above, because arcs always run
  // counterclockwise from start to end.
  q.Canvas.Arc(0, 0, 21, 21, 10, -5, 30, 11);
  EXPECT_FALSE(q.Ink(17, 3));
  EXPECT_TRUE(q.Ink(3, 3));
  EXPECT_TRUE(q.Ink(17, 17));
  EXPECT_TRUE(q.Ink(3, 17));
}

// From the centre (16, 14), the points give (24, 1) and (72, 3), which is the same direction times
// 3. Arc never fills, so it is compared with an unfilled Ellipse.
TEST(TCanvasShapes, EqualRaysDrawTheWholeEllipse) {
  Paper a, b;
  a.Canvas.Arc(2, 3, 30, 25, 40, 15, 88, 17);  // both on one ray from the box's centre (16, 14)
  b.Canvas.Brush()->SetStyle(bsClear);
  b.Canvas.Ellipse(2, 3, 30, 25);
  EXPECT_EQ(a.Pixels, b.Pixels);
}

// The pie's sector reaches from the centre. So (14, 6) is filled, (15, 10) lies on the radius to
// the start, and the other quarters stay white. The chord fills only the segment beyond the
// straight line between the arc's ends: (17, 4) is filled, (15, 5) is on that line, and (12, 8)
// lies on the centre's side.
TEST(TCanvasShapes, PieFillsTheSectorAndChordTheSegment) {
  Paper pie, chord;
  pie.Canvas.Brush()->SetColor(clRed);
  pie.Canvas.Pie(0, 0, 21, 21, 30, 11, 10, -5);  // upper-right quarter
  EXPECT_EQ(pie.Canvas.Pixels(14, 6), clRed);
  EXPECT_EQ(pie.Canvas.Pixels(6, 14), clWhite);
  EXPECT_EQ(pie.Canvas.Pixels(6, 6), clWhite);
  EXPECT_EQ(pie.Canvas.Pixels(15, 10), clBlack) << "radius to the start";
  chord.Canvas.Brush()->SetColor(clRed);
  chord.Canvas.Chord(0, 0, 21, 21, 30, 11, 10, -5);
  EXPECT_EQ(chord.Canvas.Pixels(17, 4), clRed);
  EXPECT_EQ(chord.Canvas.Pixels(12, 8), clWhite) << "centre side of the chord";
  EXPECT_EQ(chord.Canvas.Pixels(15, 5), clBlack) << "on the chord";
}

// A five-pointed star whose middle pentagon is crossed twice by its edges. Alternate fill leaves
// that pentagon empty, winding fill covers it, and a tip such as (20, 6) is filled either way.
TEST(TCanvasShapes, PolygonAlternateLeavesTheStarCentreEmptyWindingFillsIt) {
  const std::vector<TPoint> star{{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
  Paper alt, wind;
  for (Paper* p : {&alt, &wind}) {
    p->Canvas.Pen()->SetStyle(psClear);
    p->Canvas.Brush()->SetColor(clRed);
  }
  // Only wind switches modes. alt keeps the canvas default that the test name calls alternate.
  wind.Canvas.SetPolyFillMode(fmWinding);
  alt.Canvas.Polygon(star);
  wind.Canvas.Polygon(star);
  EXPECT_EQ(alt.Canvas.Pixels(20, 20), clWhite);
  EXPECT_EQ(wind.Canvas.Pixels(20, 20), clRed);
  EXPECT_EQ(alt.Canvas.Pixels(20, 6), clRed);
}

// The square with vertices (2, 2) and (6, 5) fills x = 2..5 and y = 2..4. Its right and bottom
// edges are left out, so two abutting polygons would not overlap.
TEST(TCanvasShapes, PolygonFillFollowsTheTopLeftRule) {
  Paper p;
  p.Canvas.Pen()->SetStyle(psClear);
  p.Canvas.Brush()->SetColor(clRed);
  p.Canvas.Polygon({{2, 2}, {6, 2}, {6, 5}, {2, 5}});
  EXPECT_EQ(p.Art(0, 0, 8, 7),
            "........\n"
            "........\n"
            "..####..\n"
            "..####..\n"
            "..####..\n"
            "........\n"
            "........\n");
  // With a pen, the outline passes through each vertex, including (6, 5), which the fill alone
  // left out.
  p.Canvas.Pen()->SetStyle(psSolid);
  p.Canvas.Polygon({{2, 2}, {6, 2}, {6, 5}, {2, 5}});
  EXPECT_TRUE(p.Ink(6, 5)) << "the outline closes through every vertex";
}

// The cross hatch draws lines on row 0 and column 0 of each 8 x 8 cell. On 16 x 16 that gives rows
// 0 and 8 and columns 0 and 8: 2 * 16 + 2 * 16 pixels minus the 4 crossings counted twice, which
// is 60.
TEST(TCanvasShapes, HatchBrushesPaintAnEightByEightPattern) {
  Paper p(16, 16);
  p.Canvas.Pen()->SetStyle(psClear);
  p.Canvas.Brush()->SetStyle(bsCross);
  p.Canvas.Brush()->SetColor(clBlack);
  p.Canvas.FillRect(Rect(0, 0, 16, 16));
  EXPECT_EQ(p.Art(0, 0, 9, 2), "#########\n#.......#\n");
  EXPECT_EQ(p.Count(), 2 * 16 + 2 * 16 - 4);
  // The pattern is anchored to the canvas origin. So the fill at canvas (0, 0), surface (3, 5),
  // shows the same first two rows as the plain paper.
  Paper q(16, 16);  // the pattern starts at the canvas origin, so an offset canvas looks the same
  q.Canvas.SetOrigin(Point(3, 5));
  q.Canvas.Brush()->SetStyle(bsCross);
  q.Canvas.Brush()->SetColor(clBlack);
  q.Canvas.FillRect(Rect(0, 0, 9, 2));
  EXPECT_EQ(q.Art(3, 5, 12, 7), "#########\n#.......#\n");
}

// SetPixels puts the destination colour at (1, 1). The one-step line from (1, 1) to (2, 1) paints
// only that pixel, with the pen colour mixed in. Results are masked to 24 bits because ~ also sets
// the top byte. For pmXor, 0x0FAAAA ^ 0x00F0CC = 0x0F5A66.
TEST(TCanvasModes, PenMixesOnRgbBits) {
  const uint32_t d = 0x00F0CC, pen = 0x0FAAAA;  // TColor values
  struct Case {
    TPenMode mode;
    uint32_t result;
  } cases[] = {
      {pmBlack, 0},           {pmWhite, 0xFFFFFF},           {pmNop, d},
      {pmNot, ~d},            {pmCopy, pen},                 {pmNotCopy, ~pen},
      {pmMergePenNot, pen | ~d}, {pmMaskPenNot, pen & ~d},   {pmMergeNotPen, ~pen | d},
      {pmMaskNotPen, ~pen & d}, {pmMerge, pen | d},          {pmNotMerge, ~(pen | d)},
      {pmMask, pen & d},      {pmNotMask, ~(pen & d)},       {pmXor, pen ^ d},
      {pmNotXor, ~(pen ^ d)},
  };
  for (const Case& c : cases) {
    Paper p(4, 4);
    p.Canvas.SetPixels(1, 1, TColor(d));
    p.Canvas.Pen()->SetColor(TColor(pen));
    p.Canvas.Pen()->SetMode(c.mode);
    p.Canvas.MoveTo(1, 1);
    p.Canvas.LineTo(2, 1);
    EXPECT_EQ(uint32_t(p.Canvas.Pixels(1, 1)), c.result & 0xFFFFFF) << int(c.mode);
  }
}

// XOR with white undoes itself, so the second pass has to hit exactly the same pixels as the
// first. That covers outlines, a 5-wide polyline and a polygon. The NE check makes sure the first
// pass changed something.
TEST(TCanvasModes, XorDrawnTwiceRestoresThePictureBitForBit) {
  Paper p, original;
  Scribble(p);
  original.Pixels = p.Pixels;
  auto draw = [](TCanvas& c) {
    c.Pen()->SetMode(pmXor);
    c.Pen()->SetColor(clWhite);
    c.Brush()->SetStyle(bsClear);
    c.Rectangle(3, 4, 30, 25);
    c.MoveTo(0, 0);
    c.LineTo(39, 17);
    c.Ellipse(5, 5, 35, 30);
    c.Pen()->SetWidth(5);
    c.Polyline({{2, 30}, {20, 10}, {38, 30}, {20, 38}});
    c.Pen()->SetWidth(1);
    c.Brush()->SetColor(clAqua);
    c.Polygon({{10, 10}, {30, 12}, {12, 33}});
    c.Brush()->SetStyle(bsClear);
  };
  draw(p.Canvas);
  EXPECT_NE(p.Pixels, original.Pixels);
  draw(p.Canvas);
  EXPECT_EQ(p.Pixels, original.Pixels);
}

// Reads outside the clip give -1, even at coordinates as extreme as INT_MIN and INT_MAX. Writes
// there change no pixel, while (9, 9) on the 10 x 10 paper is inside and writes.
TEST(TCanvasPixels, OutsideTheClipReadsMinusOneAndWritesNothing) {
  Paper p(10, 10);
  EXPECT_EQ(p.Canvas.Pixels(-1, 0), -1);
  EXPECT_EQ(p.Canvas.Pixels(10, 3), -1);
  p.Canvas.SetPixels(10, 3, clRed);
  p.Canvas.SetPixels(INT_MIN, INT_MAX, clRed);
  EXPECT_EQ(p.Count(), 0);
  p.Canvas.SetPixels(9, 9, clRed);
  EXPECT_EQ(p.Canvas.Pixels(9, 9), clRed);
}

// The rectangle's outline covers 2..11. The diagonal runs through (13, 19) up to (19, 13), and its
// end (20, 12) is left out. Its pixels touch only at corners, which a fill moving in four
// directions cannot pass. fsBorder fills up to black. fsSurface fills only the connected pixels of
// the given colour.
TEST(TCanvasPixels, FloodFillStopsAtTheBorderAndStaysFourConnected) {
  Paper p(20, 20);
  p.Canvas.Brush()->SetStyle(bsClear);
  p.Canvas.Rectangle(2, 2, 12, 12);
  p.Canvas.MoveTo(12, 20);  // a diagonal line cuts off the corner: 4-connected fill does not pass it
  p.Canvas.LineTo(20, 12);
  p.Canvas.Brush()->SetColor(clRed);
  p.Canvas.FloodFill(5, 5, clBlack, fsBorder);
  EXPECT_EQ(p.Canvas.Pixels(3, 3), clRed);
  EXPECT_EQ(p.Canvas.Pixels(10, 10), clRed);
  EXPECT_EQ(p.Canvas.Pixels(2, 2), clBlack);
  EXPECT_EQ(p.Canvas.Pixels(0, 0), clWhite);
  p.Canvas.Brush()->SetColor(clBlue);
  p.Canvas.FloodFill(0, 0, clWhite, fsSurface);
  EXPECT_EQ(p.Canvas.Pixels(13, 0), clBlue);
  EXPECT_EQ(p.Canvas.Pixels(19, 19), clWhite) << "behind the diagonal";
  EXPECT_EQ(p.Canvas.Pixels(5, 5), clRed);
  p.Canvas.FloodFill(5, 5, clBlack, fsSurface);  // start pixel does not match: nothing
  EXPECT_EQ(p.Canvas.Pixels(5, 5), clRed);
}

// The fill colour equals the surface colour it replaces, so filled pixels still match. The call
// must return, and the paper stays white.
TEST(TCanvasPixels, FloodFillWithTheSurfaceColourTerminates) {
  Paper p(30, 30);
  p.Canvas.Brush()->SetColor(clWhite);
  p.Canvas.FloodFill(3, 3, clWhite, fsSurface);
  EXPECT_EQ(p.Count(), 0);
}

// With origin (10, 5), canvas (0, 0) is surface (10, 5), and the clip is given in canvas
// coordinates. The oversized rectangle is cut to 8 x 8 = 64 pixels at surface 10..17 by 5..12. A
// clip larger than the surface is cut to it: surface 0..30 becomes canvas (-10, -5, 20, 25).
TEST(TCanvasClip, OriginAndClipMakeAnOffsetCanvas) {
  Paper p(30, 30);
  p.Canvas.SetOrigin(Point(10, 5));
  p.Canvas.SetClipRect(Rect(0, 0, 8, 8));
  EXPECT_EQ(p.Canvas.ClipRect(), Rect(0, 0, 8, 8));
  p.Canvas.Brush()->SetColor(clRed);
  p.Canvas.Rectangle(-5, -5, 100, 100);
  EXPECT_EQ(p.Count(), 64);
  EXPECT_EQ(p.Canvas.Pixels(0, 0), clRed);
  EXPECT_EQ(p.Canvas.Pixels(-1, 0), -1);
  EXPECT_TRUE(p.Ink(10, 5));
  EXPECT_TRUE(p.Ink(17, 12));
  EXPECT_FALSE(p.Ink(18, 12));
  p.Canvas.SetClipRect(Rect(-100, -100, 1000, 1000));
  EXPECT_EQ(p.Canvas.ClipRect(), Rect(-10, -5, 20, 25));
}

// The limit is given in surface coordinates and bounds every clip. With origin (5, 5), clips come
// out within canvas (0, 0, 10, 10), and ResetClipRect returns to that. The limit itself is cut to
// the surface: (-10, 20, 100, 100) becomes (0, 20, 30, 30).
TEST(TCanvasClip, TheClipLimitBoundsEveryClipRectangle) {
  Paper p(30, 30);
  p.Canvas.SetClipLimit(Rect(5, 5, 15, 15));  // the part of the surface that belongs to a control
  p.Canvas.SetOrigin(Point(5, 5));
  p.Canvas.SetClipRect(Rect(-100, -100, 100, 100));
  EXPECT_EQ(p.Canvas.ClipRect(), Rect(0, 0, 10, 10));
  p.Canvas.Brush()->SetColor(clRed);
  p.Canvas.FillRect(Rect(-50, -50, 50, 50));
  EXPECT_EQ(p.Count(), 100);
  p.Canvas.SetClipRect(Rect(2, 2, 4, 4));
  EXPECT_EQ(p.Canvas.ClipRect(), Rect(2, 2, 4, 4));
  p.Canvas.ResetClipRect();
  EXPECT_EQ(p.Canvas.ClipRect(), Rect(0, 0, 10, 10));
  p.Canvas.SetClipLimit(Rect(-10, 20, 100, 100));
  EXPECT_EQ(p.Canvas.ClipLimit(), Rect(0, 20, 30, 30));
}

// Each mode combines source s, destination d and brush pattern pat on a single pixel, masked to 24
// bits. For cmSrcAnd, 0x33CC0F & 0x55AAF0 = 0x118800.
TEST(TCanvasCopy, CopyModesFollowTheirTruthTables) {
  const uint32_t s = 0x33CC0F, d = 0x55AAF0, pat = 0x0F0F3C;
  struct Case {
    TCopyMode mode;
    uint32_t result;
  } cases[] = {
      {cmSrcCopy, s},          {cmSrcAnd, s & d},            {cmSrcPaint, s | d},
      {cmSrcInvert, s ^ d},    {cmDstInvert, ~d},            {cmBlackness, 0},
      {cmWhiteness, 0xFFFFFF}, {cmMergeCopy, pat & s},       {cmMergePaint, ~s | d},
      {cmNotSrcCopy, ~s},      {cmNotSrcErase, ~(s | d)},    {cmPatCopy, pat},
      {cmPatInvert, pat ^ d},  {cmPatPaint, pat | ~s | d},   {cmSrcErase, s & ~d},
  };
  for (const Case& c : cases) {
    Paper src(2, 2), dst(2, 2);
    src.Canvas.SetPixels(0, 0, TColor(s));
    dst.Canvas.SetPixels(0, 0, TColor(d));
    dst.Canvas.Brush()->SetColor(TColor(pat));
    dst.Canvas.SetCopyMode(c.mode);
    dst.Canvas.CopyRect(Rect(0, 0, 1, 1), &src.Canvas, Rect(0, 0, 1, 1));
    // The mode is printed in hex to identify a failing case.
    EXPECT_EQ(uint32_t(dst.Canvas.Pixels(0, 0)), c.result & 0xFFFFFF) << std::hex << c.mode;
  }
}

// A 2 x 2 source stretched to the 4 x 4 box at (1, 1) makes each source pixel a 2 x 2 block. Red
// covers 1..2, and (3, 2) maps to source (1, 0), which is white. Blue covers 3..4, and (5, 5) lies
// outside the box.
TEST(TCanvasCopy, StretchNearestDoublesEachPixel) {
  Paper src(2, 2), dst(6, 6);
  src.Canvas.SetPixels(0, 0, clRed);
  src.Canvas.SetPixels(1, 1, clBlue);
  dst.Canvas.CopyRect(Rect(1, 1, 5, 5), &src.Canvas, Rect(0, 0, 2, 2));
  EXPECT_EQ(dst.Canvas.Pixels(1, 1), clRed);
  EXPECT_EQ(dst.Canvas.Pixels(2, 2), clRed);
  EXPECT_EQ(dst.Canvas.Pixels(3, 2), clWhite);
  EXPECT_EQ(dst.Canvas.Pixels(4, 4), clBlue);
  EXPECT_EQ(dst.Canvas.Pixels(5, 5), clWhite);
}

// A destination whose left is greater than its right mirrors the copy horizontally, so source x =
// 0 lands at x = 2.
TEST(TCanvasCopy, ReversedDestinationMirrors) {
  Paper src(3, 1), dst(3, 1);
  src.Canvas.SetPixels(0, 0, clRed);
  dst.Canvas.CopyRect(Rect(3, 0, 0, 1), &src.Canvas, Rect(0, 0, 3, 1));
  EXPECT_EQ(dst.Canvas.Pixels(2, 0), clRed);
  EXPECT_EQ(dst.Canvas.Pixels(0, 0), clWhite);
}

// Each destination pixel averages a 2 x 2 source block. The first block is two black and two white
// pixels, a mean of 127.5, which comes out as 128.
TEST(TCanvasCopy, HalftoneAveragesTheCoveredArea) {
  Paper src(4, 2), dst(2, 1);
  src.Canvas.Brush()->SetColor(clBlack);
  src.Canvas.FillRect(Rect(0, 0, 1, 2));  // left column of the first 2x2 block black
  dst.Canvas.SetStretchMode(HALFTONE);
  dst.Canvas.CopyRect(Rect(0, 0, 2, 1), &src.Canvas, Rect(0, 0, 4, 2));
  EXPECT_EQ(dst.Canvas.Pixels(0, 0), RGB(128, 128, 128));
  EXPECT_EQ(dst.Canvas.Pixels(1, 0), clWhite);
}

// Shifting the row right by one on the same canvas must give each pixel its left neighbour's value
// from before the copy, not one already overwritten. Pixel 0 keeps its own value.
TEST(TCanvasCopy, OverlappingCopyOnOneCanvasReadsTheOldPixels) {
  Paper p(6, 1);
  for (int x = 0; x < 6; ++x) p.Canvas.SetPixels(x, 0, RGB(uint8_t(x), 0, 0));
  p.Canvas.CopyRect(Rect(1, 0, 6, 1), &p.Canvas, Rect(0, 0, 5, 1));
  for (int x = 1; x < 6; ++x) EXPECT_EQ(p.Canvas.Pixels(x, 0), RGB(uint8_t(x - 1), 0, 0));
}

// A canvas with no surface takes drawing calls without effect and reads -1. Copying from it leaves
// the destination white.
TEST(TCanvasCopy, WithoutASurfaceNothingIsDrawnAndNothingFails) {
  TCanvas c;
  c.Rectangle(0, 0, 10, 10);
  c.LineTo(5, 5);
  c.FloodFill(1, 1, clBlack, fsBorder);
  EXPECT_EQ(c.Pixels(0, 0), -1);
  Paper p(3, 3);
  p.Canvas.CopyRect(Rect(0, 0, 3, 3), &c, Rect(0, 0, 3, 3));
  EXPECT_EQ(p.Count(), 0);
}

// HORZRES and VERTRES report the surface size. The resolution and aspect figures are fixed, and an
// unknown index gives 0.
TEST(TCanvas, DeviceCapsOfTheScreen) {
  Paper p(30, 20);
  EXPECT_EQ(GetDeviceCaps(&p.Canvas, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(&p.Canvas, ASPECTX), 36);
  EXPECT_EQ(GetDeviceCaps(&p.Canvas, ASPECTY), 36);
  EXPECT_EQ(GetDeviceCaps(&p.Canvas, HORZRES), 30);
  EXPECT_EQ(GetDeviceCaps(&p.Canvas, VERTRES), 20);
  EXPECT_EQ(GetDeviceCaps(&p.Canvas, 12345), 0);
}

// [SECTION] direct paths

namespace {

// One random scene: shapes, lines and copies with random pens, brushes, modes, clips and origins,
// drawn onto a scribbled paper (and copies from a second paper and from the paper itself).
void DrawRandomScene(Paper& p, const Paper& other, uint32_t seed) {
  // The same seed yields the same sequence of calls, provided every gen() draw happens in the same
  // order on both runs. Both papers depend on that to see identical scenes.
  std::mt19937 gen(seed);
  // Returns a value in [-12, size + 11], so shapes often cross or miss the edges.
  auto coord = [&](int size) { return static_cast<int>(gen() % (size + 24)) - 12; };
  // Entries listed twice are drawn twice as often. The same holds for the modes, brushes and copy
  // modes below.
  const TPenStyle styles[] = {psSolid, psSolid, psClear, psInsideFrame, psDash, psDot};
  const TPenMode modes[] = {pmCopy, pmCopy, pmXor, pmNot, pmMerge, pmMaskPenNot};
  const TBrushStyle brushes[] = {bsSolid, bsSolid, bsClear, bsCross, bsBDiagonal};
  const TCopyMode copies[] = {cmSrcCopy, cmSrcCopy, cmSrcInvert, cmSrcAnd, cmPatCopy, cmDstInvert};
  TCanvas& c = p.Canvas;
  for (int k = 0; k < 12; ++k) {
    c.Pen()->SetStyle(styles[gen() % std::size(styles)]);
    c.Pen()->SetMode(modes[gen() % std::size(modes)]);
    // About one scene in five uses a 3-pixel pen, which takes the wide-stroke path.
    c.Pen()->SetWidth(gen() % 5 == 0 ? 3 : 1);
    c.Pen()->SetColor(static_cast<TColor>(gen() & 0xFFFFFF));
    c.Brush()->SetColor(static_cast<TColor>(gen() & 0xFFFFFF));
    c.Brush()->SetStyle(brushes[gen() % std::size(brushes)]);
    c.SetCopyMode(copies[gen() % std::size(copies)]);
    c.SetOrigin(Point(static_cast<int>(gen() % 7) - 3, static_cast<int>(gen() % 7) - 3));
    // Half the scenes get a random clip, which may be reversed or empty. The rest get one larger
    // than the surface.
    c.SetClipRect(gen() % 2 ? Rect(coord(p.W), coord(p.H), coord(p.W), coord(p.H)) : Rect(-50, -50, 500, 500));
    const int x1 = coord(p.W), y1 = coord(p.H), x2 = coord(p.W), y2 = coord(p.H);
    switch (gen() % 9) {
      case 0: c.Rectangle(x1, y1, x2, y2); break;
      case 1: c.Ellipse(x1, y1, x2, y2); break;
      case 2: c.RoundRect(x1, y1, x2, y2, static_cast<int>(gen() % 12), static_cast<int>(gen() % 12)); break;
      case 3:
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
        c.LineTo(gen() % 2 ? coord(p.W) : x2, gen() % 2 ? coord(p.H) : y2);  // rows and columns too
        break;
      // x2 / 2 and y2 / 2 may be zero or negative, so the boxes can be empty or reversed. The
      // const_cast is needed only because CopyRect takes a non-const canvas pointer.
      case 4: c.CopyRect(Rect(x1, y1, x1 + x2 / 2, y1 + y2 / 2), const_cast<TCanvas*>(&other.Canvas), Rect(x2, y2, x2 + x2 / 2, y2 + y2 / 2)); break;
      // The source is the canvas itself, so the two boxes can overlap.
      case 5: c.CopyRect(Rect(x1, y1, x1 + 20, y1 + 15), &c, Rect(x2, y2, x2 + 20, y2 + 15)); break;
      case 6: c.Pie(x1, y1, x2, y2, coord(p.W), coord(p.H), coord(p.W), coord(p.H)); break;
      case 7: c.Chord(x1, y1, x2, y2, coord(p.W), coord(p.H), coord(p.W), coord(p.H)); break;
      default: c.FillRect(Rect(x1, y1, x2, y2)); break;
    }
  }
}

}  // namespace

// The faster paths are compared with the general ones over 3000 seeds. The general paths are used
// only between the two SetDirectPaths calls.
TEST(TCanvasDirectPaths, EqualTheGeneralPathsOnRandomScenes) {
  // Rectangles as blocks, round shapes in one walk, solid lines by address steps, unscaled copies by
  // rows and the rows of pie and chord fills as runs, against the general paths, pixel for pixel.
  Paper other(37, 29);
  Scribble(other);
  for (uint32_t seed = 0; seed < 3000; ++seed) {
    Paper direct(41, 33), general(41, 33);
    Scribble(direct);
    Scribble(general);
    DrawRandomScene(direct, other, seed);
    // SetDirectPaths returns the previous setting. It is restored before the ASSERT, so a failing
    // scene does not leave the general paths switched on for later tests.
    const bool saved = platform_detail::SetDirectPaths(false);
    DrawRandomScene(general, other, seed);
    platform_detail::SetDirectPaths(saved);
    ASSERT_EQ(direct.Pixels, general.Pixels) << "scene " << seed;
  }
}

// FillColorRects on one paper is compared with a brush-and-FillRect loop on the other, under the
// same origin, clip and scribbled start.
TEST(TCanvasDirectPaths, ColourRectanglesFillAsFillRectWithEachColour) {
  // Boxes in any corner order, off the surface, one pixel or empty, under random clips and origins,
  // in system colours too: the batch equals the plain brush-and-FillRect calls pixel for pixel.
  for (uint32_t seed = 0; seed < 500; ++seed) {
    std::mt19937 gen(seed);
    auto coord = [&](int size) { return static_cast<int>(gen() % (size + 24)) - 12; };
    // Between 0 and 39 boxes, so an empty batch must leave the paper unchanged.
    std::vector<TColorRect> rects(gen() % 40);
    const TColor colours[] = {clRed, clBtnFace, 0x123456, clBlack, clWindow};
    for (TColorRect& r : rects) {
      const int x = coord(41), y = coord(33);
      // Three boxes in four get a width and height of -1..3, giving reversed, empty or tiny boxes.
      // The rest get an arbitrary second corner.
      r.Rect = gen() % 4 ? Rect(x, y, x + static_cast<int>(gen() % 5) - 1, y + static_cast<int>(gen() % 5) - 1)
                         : Rect(x, y, coord(41), coord(33));
      r.Color = gen() % 3 ? static_cast<TColor>(gen() & 0xFFFFFF) : colours[gen() % std::size(colours)];
    }
    // Sometimes a box spanning all int coordinates comes last, so it paints over everything inside
    // the clip.
    if (!rects.empty() && gen() % 2) rects.back().Rect = Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    Paper direct(41, 33), plain(41, 33);
    Scribble(direct);
    Scribble(plain);
    const TPoint origin = Point(static_cast<int>(gen() % 7) - 3, static_cast<int>(gen() % 7) - 3);
    const TRect clip = Rect(coord(41), coord(33), coord(41), coord(33));
    for (Paper* p : {&direct, &plain}) {
      p->Canvas.SetOrigin(origin);
      p->Canvas.SetClipRect(clip);
      p->Canvas.Brush()->SetColor(clAqua);
      p->Canvas.Brush()->SetStyle(bsCross);
    }
    FillColorRects(direct.Canvas, rects);
    for (const TColorRect& r : rects) {
      // The reference path sets a solid brush in each box's colour, one box at a time in order, so
      // later boxes cover earlier ones.
      plain.Canvas.Brush()->SetColor(r.Color);
      plain.Canvas.Brush()->SetStyle(bsSolid);
      plain.Canvas.FillRect(r.Rect);
    }
    ASSERT_EQ(direct.Pixels, plain.Pixels) << "seed " << seed;
    EXPECT_EQ(direct.Canvas.Brush()->Color(), clAqua);
    EXPECT_EQ(direct.Canvas.Brush()->Style(), bsCross);
  }
}

// On a traced canvas the batch is recorded as one FillRect per box, with the arguments as given.
// The second box's (9, 2, 3, 7) is recorded unsorted. All three papers must come out with the same
// pixels.
TEST(TCanvasDirectPaths, ColourRectanglesOnATracedCanvasAreTheirFillRects) {
  Paper traced, general;
  TCanvasTrace trace;
  traced.Canvas.SetTrace(&trace);
  const std::vector<TColorRect> rects = {{Rect(1, 1, 5, 5), clRed}, {Rect(9, 2, 3, 7), clBlue}, {Rect(4, 4, 5, 5), clRed}};
  FillColorRects(traced.Canvas, rects);
  EXPECT_EQ(trace.Count("FillRect"), 3);
  EXPECT_EQ(trace.Find("FillRect")[1].Args, (std::vector<int64_t>{9, 2, 3, 7}));
  const bool saved = platform_detail::SetDirectPaths(false);
  FillColorRects(general.Canvas, rects);
  platform_detail::SetDirectPaths(saved);
  Paper direct;
  FillColorRects(direct.Canvas, rects);
  EXPECT_EQ(traced.Pixels, direct.Pixels);
  EXPECT_EQ(general.Pixels, direct.Pixels);
  // The first box covers 1..4 by 1..4 (16 pixels), and the second covers 3..8 by 2..6 (30 pixels).
  // The third lies inside both.
  EXPECT_EQ(direct.Count(), 4 * 4 + 6 * 5 - 2 * 3);  // the first two boxes share columns 3..4 of rows 2..4
  // The third box is drawn last, so (4, 4) is red over the second box's blue.
  EXPECT_EQ(direct.Canvas.Pixels(4, 4), clRed);
  // (3, 2) lies in both of the first two boxes and takes the later one's blue.
  EXPECT_EQ(direct.Canvas.Pixels(3, 2), clBlue);
}

// SetPixelRow must equal SetPixels called per pixel, including under origins, clips and rows that
// run off either side.
TEST(TCanvasDirectPaths, APixelRowEqualsSetPixelsOneByOne) {
  // Rows starting left of, inside and beyond the surface, under random clips and origins, with runs
  // of one colour and system colours: the row equals SetPixels pixel by pixel; a traced canvas
  // records those calls.
  for (uint32_t seed = 0; seed < 300; ++seed) {
    std::mt19937 gen(seed);
    auto coord = [&](int size) { return static_cast<int>(gen() % (size + 24)) - 12; };
    // Rows of 0 to 59 colours. The colours repeat often: clBtnFace or one of four multiples of
    // 0x102030.
    std::vector<TColor> row(gen() % 60);
    for (TColor& c : row) c = gen() % 3 == 0 ? clBtnFace : static_cast<TColor>(gen() % 4 * 0x102030);
    Paper direct(41, 33), plain(41, 33);
    Scribble(direct);
    Scribble(plain);
    const TPoint origin = Point(static_cast<int>(gen() % 7) - 3, static_cast<int>(gen() % 7) - 3);
    const TRect clip = Rect(coord(41), coord(33), coord(41), coord(33));
    // x lies in [-32, 32], so rows can start well left of the surface and, being up to 59 long,
    // run past its right edge.
    const int x = coord(41) - 20, y = coord(33);
    for (Paper* p : {&direct, &plain}) {
      p->Canvas.SetOrigin(origin);
      p->Canvas.SetClipRect(clip);
    }
    SetPixelRow(direct.Canvas, x, y, row);
    for (std::size_t i = 0; i < row.size(); ++i) plain.Canvas.SetPixels(x + static_cast<int>(i), y, row[i]);
    ASSERT_EQ(direct.Pixels, plain.Pixels) << "seed " << seed;
  }
  Paper traced;
  TCanvasTrace trace;
  traced.Canvas.SetTrace(&trace);
  const std::vector<TColor> row = {clRed, clRed, clBlue};
  SetPixelRow(traced.Canvas, 3, 4, row);
  // A traced canvas sees one Pixel call per entry, three here, and the row is still drawn.
  EXPECT_EQ(trace.Count("Pixel"), 3);
  EXPECT_EQ(traced.Canvas.Pixels(5, 4), clBlue);
}

// [SECTION] wide pens

namespace {

// The wide stroke as first written, kept as the twin of the faster fill: per row, the runs of every
// capsule (the points closer than width / 2 to a segment) crossing it, sorted and merged.
struct TwinCapsule {
  // A segment's end points A and B, with the even-pen shift applied, and the rows it can reach.
  // YMin and YMax are the end points' extent grown by the radius, so rows outside it are skipped.
  double Ax, Ay, Bx, By, YMin, YMax;
};

// Widens [lo, hi] to include [a, b]. For a single capsule this is exact: a capsule is convex, so
// its cut with a row is one interval, which its end discs and band together make up.
void TwinWiden(double& lo, double& hi, double a, double b) {
  lo = std::min(lo, a);
  hi = std::max(hi, b);
}

// Half chord of the disc of radius rad at row y, h = sqrt(rad² - d²). The test is strict, so a row
// at exactly the radius adds nothing. With rad 2.5 and d 1.5, h = 2.
void TwinDiscRow(double cx, double cy, double rad, double y, double& lo, double& hi) {
  const double d = y - cy;
  if (d * d >= rad * rad) return;
  const double h = std::sqrt(rad * rad - d * d);
  TwinWiden(lo, hi, cx - h, cx + h);
}

// The band is the points whose projection on the segment falls between its ends and whose distance
// from its line is below rad. Each condition bounds x on the row. A zero-length segment has no
// band and is covered by its end discs.
void TwinBandRow(const TwinCapsule& c, double rad, double y, double& lo, double& hi) {
  const double dx = c.Bx - c.Ax, dy = c.By - c.Ay, len2 = dx * dx + dy * dy;
  if (len2 <= 0) return;
  const double len = std::sqrt(len2), inf = std::numeric_limits<double>::infinity();
  double l = -inf, h = inf;
  // t = (y - Ay) * dy is the row's part of the projection (x - Ax) * dx + (y - Ay) * dy. Keeping
  // that within [0, len2] gives the two x bounds below.
  const double t = (y - c.Ay) * dy;
  if (dx != 0) {
    const double x1 = c.Ax - t / dx, x2 = c.Ax + (len2 - t) / dx;
    l = std::min(x1, x2);
    h = std::max(x1, x2);
  } else if (t < 0 || t > len2) {
    return;
  }
  // e = (y - Ay) * dx. The cross product (x - Ax) * dy - e must stay within ±rad * len, which
  // bounds x from both sides.
  const double e = (y - c.Ay) * dx;
  if (dy != 0) {
    const double x1 = c.Ax + (e - rad * len) / dy, x2 = c.Ax + (e + rad * len) / dy;
    l = std::max(l, std::min(x1, x2));
    h = std::min(h, std::max(x1, x2));
  } else if (std::fabs(e) >= rad * len) {
    return;
  }
  if (l < h) TwinWiden(lo, hi, l, h);
}

// The runs {y, x0, x1} (x1 exclusive) of a stroke along the points (the canvas origin at 0), left to
// right in each row, for the rows of the clip.
std::vector<std::array<int64_t, 3>> TwinWideStroke(const std::vector<TPoint>& pts, bool closed, int width,
                                                   const TRect& clip) {
  std::vector<std::array<int64_t, 3>> out;
  // No points or an empty clip gives no runs.
  if (pts.empty() || clip.Left >= clip.Right || clip.Top >= clip.Bottom) return out;
  const double rad = width / 2.0, shift = (width % 2) ? 0.0 : -0.5;
  std::vector<TwinCapsule> caps;
  auto add = [&](const TPoint& a, const TPoint& b) {
    TwinCapsule c{a.X + shift, a.Y + shift, b.X + shift, b.Y + shift, 0, 0};
    c.YMin = std::min(c.Ay, c.By) - rad;
    c.YMax = std::max(c.Ay, c.By) + rad;
    caps.push_back(c);
  };
  const size_t n = pts.size();
  // A single point becomes a zero-length segment, drawn as a disc.
  if (n == 1) add(pts[0], pts[0]);
  for (size_t i = 0; i + 1 < n; ++i) add(pts[i], pts[i + 1]);
  // A closed path gets its closing segment only when it has at least three points. Two points
  // would only repeat the single segment.
  if (closed && n > 2) add(pts[n - 1], pts[0]);
  // Sorting by YMin lets caps.front() supply the lowest row. The row loop still looks at every
  // capsule.
  std::sort(caps.begin(), caps.end(), [](const TwinCapsule& a, const TwinCapsule& b) { return a.YMin < b.YMin; });
  double ymax = -std::numeric_limits<double>::infinity();
  for (const auto& c : caps) ymax = std::max(ymax, c.YMax);
  // The bounds are computed in double and stored in int64_t, because INT_MIN or INT_MAX
  // coordinates plus the radius do not fit in int. The result is cut to the clip: the first row is
  // the clip's top, the last is Bottom - 1 inclusive.
  const int64_t y0 = static_cast<int64_t>(std::max<double>(clip.Top, std::floor(caps.front().YMin)));
  const int64_t y1 = static_cast<int64_t>(std::min<double>(clip.Bottom - 1, std::ceil(ymax)));
  std::vector<std::pair<int64_t, int64_t>> runs;
  for (int64_t y = y0; y <= y1; ++y) {
    const double yy = static_cast<double>(y);
    runs.clear();
    for (const TwinCapsule& c : caps) {
      // Skips capsules whose rows do not include this one.
      if (c.YMin > yy || c.YMax < yy) continue;
      double lo = std::numeric_limits<double>::infinity(), hi = -lo;
      TwinDiscRow(c.Ax, c.Ay, rad, yy, lo, hi);
      TwinDiscRow(c.Bx, c.By, rad, yy, lo, hi);
      TwinBandRow(c, rad, yy, lo, hi);
      // Clamping to 2 pixels past the clip keeps huge x values convertible to int64_t. After
      // rounding, a run reaches at most one pixel outside each side of the clip, which the drawing
      // then clips away.
      lo = std::max(lo, clip.Left - 2.0);
      hi = std::min(hi, clip.Right + 2.0);
      if (!(lo < hi)) continue;
      // Takes the pixels strictly inside (lo, hi). With lo = x - 2.5 and hi = x + 1.5, that is a =
      // x - 2 and b = x + 1. A bound exactly on an integer leaves that pixel out.
      const int64_t a = static_cast<int64_t>(std::floor(lo)) + 1, b = static_cast<int64_t>(std::ceil(hi)) - 1;
      if (a <= b) runs.emplace_back(a, b);
    }
    // The runs are sorted by start, and then overlapping or touching runs are merged. Each pixel
    // then lies in one run, so the twin paints it once even in XOR. For example, 3..5 and 6..8
    // become {y, 3, 9}.
    std::sort(runs.begin(), runs.end());
    for (size_t i = 0; i < runs.size();) {
      int64_t a = runs[i].first, b = runs[i].second;
      for (++i; i < runs.size() && runs[i].first <= b + 1; ++i) b = std::max(b, runs[i].second);
      // Stored with an exclusive end, b + 1.
      out.push_back({y, a, b + 1});
    }
  }
  return out;
}

// x steps evenly. y is top + ((i * 37) % 100) * height / 100, which jumps about within [top, top +
// height * 99 / 100] and gives a jagged path.
std::vector<TPoint> Zigzag(int count, int step, int top, int height) {
  std::vector<TPoint> pts;
  for (int i = 0; i < count; ++i) pts.push_back({i * step, top + (i * 37) % 100 * height / 100});
  return pts;
}

// The stroke along the points on a scribbled w x h paper against the twin's runs drawn as one-pixel
// lines in the same pen mode on another: true when every pixel agrees.
bool StrokeEqualsTwin(int w, int h, const std::vector<TPoint>& pts, bool closed, int width, const TRect& clip,
                      TPenMode mode) {
  // Both papers get the same scribble, clip, mode and colour. Only stroke uses the wide pen. The
  // clear brush keeps Polygon from filling, so only the outline is compared.
  Paper stroke(w, h), twin(w, h);
  for (Paper* p : {&stroke, &twin}) {
    Scribble(*p);
    p->Canvas.SetClipRect(clip);
    p->Canvas.Brush()->SetStyle(bsClear);
    p->Canvas.Pen()->SetMode(mode);
    p->Canvas.Pen()->SetColor(static_cast<TColor>(0x3366CC));
  }
  stroke.Canvas.Pen()->SetWidth(width);
  // A closed case uses Polygon so the outline includes its closing edge, matching the twin's extra
  // segment.
  if (closed) stroke.Canvas.Polygon(pts);
  else stroke.Canvas.Polyline(pts);
  // The runs use the twin canvas's own ClipRect, already cut to the surface. Each run is drawn as
  // a one-pixel LineTo, whose unpainted end point matches the run's exclusive x1.
  for (const auto& [y, x0, x1] : TwinWideStroke(pts, closed, width, twin.Canvas.ClipRect())) {
    // x0 lies within a few pixels of the clip, so the cast to int cannot overflow.
    twin.Canvas.MoveTo(static_cast<int>(x0), static_cast<int>(y));
    twin.Canvas.LineTo(static_cast<int>(x1), static_cast<int>(y));
  }
  return stroke.Pixels == twin.Pixels;
}

}  // namespace

// Every case is tried in each of the 16 pen modes. ASSERT stops at the first mismatch, named by
// case and mode.
TEST(TCanvasWidePens, EqualTheTwinPixelForPixelInEveryPenMode) {
  // Each pixel of the union painted once with the pen's mix: the stroke against the twin's runs, each
  // drawn as a one-pixel line in the same mode on the same scribbled paper.
  const TRect all = Rect(0, 0, 200, 90);
  struct Case {
    const char* name;
    std::vector<TPoint> pts;
    bool closed;
    int width;
    TRect clip;
  } cases[] = {
      {"long zigzag", Zigzag(98, 2, 5, 80), false, 5, all},
      {"long zigzag, even pen", Zigzag(98, 2, 5, 80), false, 4, all},
      {"zigzag, one clip column", Zigzag(60, 3, 0, 90), false, 3, Rect(64, 0, 65, 90)},
      {"near-parallel segments", {{-5, 20}, {205, 21}, {-5, 22}, {205, 24}, {-5, 25}, {205, 25}}, false, 3, all},
      {"near-parallel, even pen", {{-5, 40}, {205, 41}, {-5, 43}, {205, 44}}, true, 6, all},
      {"huge coordinates clipped", {{INT_MIN, INT_MIN}, {INT_MAX, 30}, {INT_MIN, INT_MAX}, {INT_MAX - 3, -7}}, false, 7,
       Rect(10, 5, 190, 80)},
      {"huge, closed, even pen", {{INT_MIN, 50}, {INT_MAX, 52}, {100, INT_MAX}}, true, 8, all},
      {"dot", {{30, 40}, {30, 40}}, false, 9, all},
      {"dot, smallest pen", {{30, 40}, {30, 40}}, false, 2, all},
      {"repeated points and backtracking", {{10, 10}, {10, 10}, {150, 70}, {20, 15}, {150, 70}}, false, 4, all},
      {"very wide, closed", {{20, 20}, {170, 70}, {40, 80}}, true, 61, all},
      {"wider than the paper", {{100, 45}, {101, 45}}, false, 300, all},
      {"steep, smallest pen", Zigzag(40, 5, 2, 86), true, 2, Rect(3, 4, 197, 88)},
  };
  // All 16 pen modes, including the ones that ignore the pen colour or the destination.
  const TPenMode modes[] = {pmBlack,       pmWhite,      pmNop,         pmNot,        pmCopy,  pmNotCopy,
                            pmMergePenNot, pmMaskPenNot, pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge,
                            pmMask,        pmNotMask,    pmXor,         pmNotXor};
  for (const Case& k : cases)
    for (TPenMode mode : modes)
      ASSERT_TRUE(StrokeEqualsTwin(200, 90, k.pts, k.closed, k.width, k.clip, mode))
          << k.name << ", mode " << int(mode);
}

TEST(TCanvasWidePens, EqualTheTwinOnRandomPolylines) {
  // Random paths in and around the paper, pens 2..14 wide, random clips, XOR so that a pixel painted
  // twice shows.
  for (uint32_t seed = 0; seed < 400; ++seed) {
    std::mt19937 gen(seed);
    auto coord = [&](int size) { return static_cast<int>(gen() % (size + 40)) - 20; };
    // Paths of 2 to 9 points with coordinates in [-20, size + 19], so they often leave the paper.
    // One in three is closed.
    std::vector<TPoint> pts(2 + gen() % 8);
    for (TPoint& p : pts) p = {coord(70), coord(50)};
    const bool closed = gen() % 3 == 0;
    const int width = 2 + static_cast<int>(gen() % 13);
    // Half the seeds use a random clip, possibly reversed or empty. The rest clip to the whole
    // paper.
    const TRect clip = gen() % 2 ? Rect(coord(70), coord(50), coord(70), coord(50)) : Rect(0, 0, 70, 50);
    ASSERT_TRUE(StrokeEqualsTwin(70, 50, pts, closed, width, clip, pmXor)) << "seed " << seed;
  }
}
