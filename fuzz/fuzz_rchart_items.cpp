// The chart's item file (TCustomRChart LoadData, replacing and appending): any file loads whole
// records or leaves the list as it was, never raises, and whatever it loads can be drawn.
#include "FuzzDriver.h"
#include "Graphics.h"
#include "Qelta_rchart.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qelta::String file = qelta::fuzz::ScratchFileWith(data, size);
  qelta::TRChart chart(nullptr);
  chart.MarkAt(1, 1, 3);
  chart.LoadData(file, true);
  chart.LoadData(file, false);
  chart.AutoRange(0, 5);
  qelta::TBitmap picture;
  chart.CopyToBitmap(&picture, false);
  return 0;
}

// The run as records between two text items the chart wrote (the bytes past whole records dropped): records
// of one letter or digit name no item kind and are skipped, the item after them is read.
QELTA_FUZZ_SWEEP(
    [](std::string_view run) {
      qelta::TRChart chart(nullptr);
      chart.Text(1, 2, 10, u"before");
      chart.Text(3, 4, 10, u"after");
      chart.SaveData(qelta::fuzz::ScratchName());
      std::string bytes = qelta::fuzz::ScratchBytes();
      return bytes.insert(bytes.size() / 2, run.substr(0, run.size() / 104 * 104));
    },
    [](std::string_view input, std::string_view) {
      qelta::TRChart chart(nullptr);
      chart.LoadData(qelta::fuzz::ScratchOf(input), false);
      return chart.NumItems() == 2 && chart.GetChartItem(1).Text == "after";
    })
