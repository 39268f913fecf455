// TGraphic, TBitmap, TJPEGImage and TPicture, and the whole-file helpers of the image codecs.
//
// A bitmap keeps its pixels as 0xAARRGGBB in one vector (rows top to bottom, stride = width) and binds
// its canvas to that vector whenever the size changes. Files are recognised by content: "BM" (BMP),
// the PNG signature, or FF D8 FF (JPEG).

#include <algorithm>

#include "Encoding.h"
#include "Graphics.h"
#include "GraphicsRaster.h"
#include "Streams.h"
#include "SysUtils.h"

namespace qelta {
namespace platform_detail {

// Opens the file for reading while blocking other writers, and returns every byte ReadRest yields
// from the new stream.
std::vector<uint8_t> ReadFileBytes(const String& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  return ReadRest(file);
}

// The write goes through SaveWholeFile, which hands the lambda the stream to fill; group is passed
// on to it unchanged.
void WriteFileBytes(const String& fileName, std::span<const uint8_t> bytes, TSaveGroup* group) {
  SaveWholeFile(fileName, [&](TStream& file) { WriteStreamBytes(file, bytes); }, group);
}

// The span length is widened to int64_t because that is the count type WriteBuffer takes.
void WriteStreamBytes(TStream& stream, std::span<const uint8_t> bytes) {
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

}  // namespace platform_detail

namespace {

// Bits per pixel of the BMP written for a pixel format.
int BmpBits(TPixelFormat format) { return format == pf32bit ? 32 : format == pf4bit ? 4 : 24; }

// Lower-case extension with its dot, "" when there is none.
std::string Extension(const String& fileName) {
  // The search runs on the UTF-8 bytes; only '/' counts as a directory separator here.
  const std::string name = StringToUtf8(fileName);
  const size_t dot = name.find_last_of('.'), slash = name.find_last_of('/');
  // A dot that comes before the last slash belongs to a directory name, so "a.b/c" gives "" while
  // "a/b.PNG" goes on to give ".png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = name.substr(dot);
  // Only ASCII A to Z are lowered; bytes of multi-byte UTF-8 characters are 0x80 or above and pass
  // through unchanged.
  for (char& ch : ext) ch = (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch;
  return ext;
}

// Runs the load of a file; an image that does not decode names the file ("x.png": PNG image ...).
template <typename Load>
void LoadNamingFile(const String& fileName, Load load) {
  // Only EInvalidGraphic is rewrapped; any other exception, such as one from opening the file,
  // propagates with its own message.
  try {
    load();
  } catch (const EInvalidGraphic& e) {
    throw EInvalidGraphic(u"\"" + fileName + u"\": " + e.Message());
  }
}

// The decoder of a format and its header reader.
struct Codec {
  platform_detail::RawImage (*Decode)(std::span<const uint8_t>);
  TImageSize (*HeaderSize)(std::span<const uint8_t>);
};

// The three codecs are function-local statics, built once, and a reference to one is returned. The
// format comes from the content alone, so a PNG named .bmp still decodes as PNG.
const Codec& CodecFor(std::span<const uint8_t> bytes) {
  static const Codec png{platform_detail::DecodePng, platform_detail::PngHeaderSize};
  static const Codec jpeg{platform_detail::DecodeJpeg, platform_detail::JpegHeaderSize};
  static const Codec bmp{platform_detail::DecodeBmp, platform_detail::BmpHeaderSize};
  switch (platform_detail::SniffImage(bytes)) {
    case platform_detail::ImageKind::Png: return png;
    case platform_detail::ImageKind::Jpeg: return jpeg;
    case platform_detail::ImageKind::Bmp: return bmp;
    default: throw EInvalidGraphic("Bitmap image is not valid: neither BMP, PNG nor JPEG");
  }
}

// The size a header reader answers, or none where the decoder would refuse the header.
template <typename Read>
std::optional<TImageSize> Declared(Read read) {
  // Turns a header refusal into nullopt, so a caller can ask for the size without handling the
  // exception; exceptions of any other type still propagate.
  try {
    return read();
  } catch (const EInvalidGraphic&) {
    return std::nullopt;
  }
}

}  // namespace

// [SECTION] TGraphic

void TGraphic::SetTransparent(bool value) {
  // Returning early keeps OnChange from firing when the flag does not change.
  if (value == FTransparent) return;
  FTransparent = value;
  Changed();
}

void TGraphic::Changed() {
  if (OnChange) OnChange(this);
}

// Progress is reported at 0 before the work and 100 after it; if work throws, the ending event is
// never sent.
void TGraphic::WithProgress(const String& Msg, const std::function<void()>& work) const {
  auto* self = const_cast<TGraphic*>(this);  // the event names the image as its sender
  if (OnProgress) OnProgress(self, psStarting, 0, Msg);
  work();
  if (OnProgress) OnProgress(self, psEnding, 100, Msg);
}

// [SECTION] TBitmap

TBitmap::TBitmap() : FCanvas(std::make_unique<TCanvas>()) {}

// Delegating first creates the canvas, so the Rebind inside SetSize has a canvas to bind.
TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() = default;

// The canvas gets a null pointer for an empty bitmap and a row stride equal to the width, matching
// the packed layout of FPixels.
void TBitmap::Rebind() { FCanvas->SetSurface({FPixels.empty() ? nullptr : FPixels.data(), FWidth, FHeight, FWidth}); }

// Negative sizes clamp to 0. Asking for the current size returns before any allocation and fires
// no change.
void TBitmap::SetSize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == FWidth && height == FHeight) return;
  const auto tooLarge = [&] {  // the message names the size asked for
    return EOutOfMemory(u"Bitmap of " + IntToStr(width) + u" x " + IntToStr(height) + u" pixels too large: out of memory");
  };
  // The product is formed in 64 bits so a size such as 100000 x 100000 (1e10 pixels) is caught
  // here rather than wrapping in int.
  if (int64_t(width) * height > platform_detail::kMaxImagePixels) throw tooLarge();
  std::vector<uint32_t> pixels;
  try {
    // New pixels start as opaque white; an allocation failure becomes the same EOutOfMemory as the
    // size check.
    pixels.assign(size_t(width) * height, 0xFFFFFFFFu);
  } catch (const std::bad_alloc&) {
    throw tooLarge();
  }
  // The overlapping top-left block is kept row by row: resizing 4x3 to 2x5 copies 2 pixels from
  // each of the 3 old rows, and the other new pixels stay white.
  const int w = std::min(width, FWidth), h = std::min(height, FHeight);
  for (int y = 0; y < h; ++y)
    std::copy_n(FPixels.begin() + size_t(y) * FWidth, w, pixels.begin() + size_t(y) * width);
  // The swap comes after every step that can throw, so a failed resize leaves the old pixels, size
  // and canvas binding untouched.
  FPixels.swap(pixels);
  FWidth = width;
  FHeight = height;
  Rebind();
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat value) {
  // Every format other than 32-bit and 4-bit is stored as 24-bit, the same three depths BmpBits
  // writes.
  const TPixelFormat f = value == pf32bit || value == pf4bit ? value : pf24bit;
  if (f == FPixelFormat) return;
  FPixelFormat = f;
  Changed();
}

uint32_t* TBitmap::ScanLine(int row) {
  // The returned pointer points into FPixels, so a resize, Assign or load that replaces the vector
  // may leave it dangling.
  if (row < 0 || row >= FHeight) throw EInvalidGraphicOperation("Scan line index out of range");
  return FPixels.data() + size_t(row) * FWidth;
}

// Forwards to the non-const overload, which only computes an address and changes nothing.
const uint32_t* TBitmap::ScanLine(int row) const { return const_cast<TBitmap*>(this)->ScanLine(row); }

TColor TBitmap::TransparentColor() const {
  // In auto mode the colour is taken from the bottom-left pixel, the first one in the last row.
  if (FTransparentMode == tmFixed) return FTransparentColor;
  if (Empty()) return clDefault;
  return platform_detail::PixelToColor(FPixels[size_t(FHeight - 1) * FWidth]);
}

void TBitmap::SetTransparentColor(TColor value) {
  // clDefault switches back to auto mode; any other colour fixes the mode. Changed fires even when
  // the value is the same.
  FTransparentMode = value == clDefault ? tmAuto : tmFixed;
  FTransparentColor = value;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode value) {
  if (value == FTransparentMode) return;
  FTransparentMode = value;
  if (value == tmAuto) FTransparentColor = clDefault;
  else FTransparentColor = TransparentColor();
  Changed();
}

void TBitmap::Assign(TPersistent* Source) {
  // A null source empties the bitmap. A JPEG source hands over its inner bitmap, so its pixels and
  // transparency settings are what get copied.
  if (Source == nullptr) return SetSize(0, 0);
  if (auto* jpeg = dynamic_cast<TJPEGImage*>(Source)) return Assign(const_cast<TBitmap*>(jpeg->Bitmap()));
  auto* src = dynamic_cast<TBitmap*>(Source);
  if (src == nullptr) return TGraphic::Assign(Source);
  if (src == this) return;
  // FPixels is replaced, so Rebind must run next to point the canvas at the new buffer.
  FPixels = src->FPixels;
  FWidth = src->FWidth;
  FHeight = src->FHeight;
  FPixelFormat = src->FPixelFormat;
  FTransparentMode = src->FTransparentMode;
  FTransparentColor = src->FTransparentColor;
  Rebind();
  // SetTransparent fires its own change when the flag differs, so listeners can be notified twice
  // for one Assign.
  SetTransparent(src->Transparent());
  Changed();
}

void TBitmap::LoadFromBytes(std::span<const uint8_t> bytes) {
  // The decoder is chosen from the content; an unrecognised signature throws before anything is
  // decoded.
  platform_detail::RawImage img = CodecFor(bytes).Decode(bytes);
  TakeDecoded(img);
}

std::optional<TImageSize> TBitmap::DeclaredSize(std::span<const uint8_t> bytes) {
  return Declared([&] { return CodecFor(bytes).HeaderSize(bytes); });
}

void TBitmap::TakeDecoded(platform_detail::RawImage& img) {
  // The pixels are swapped in, not copied, so img ends up holding the old pixels. Decoded depths
  // of 1 to 24 bits all become pf24bit unless the image carries alpha.
  FPixels.swap(img.Pixels);
  FWidth = img.Width;
  FHeight = img.Height;
  FPixelFormat = (img.Bits == 32 || img.HasAlpha) ? pf32bit : pf24bit;
  Rebind();
  Changed();
}

void TBitmap::LoadFromFile(const String& fileName) {
  // LoadNamingFile puts the file name into decode errors; loads from a stream below report without
  // a name.
  WithProgress(u"Loading", [&] { LoadNamingFile(fileName, [&] { LoadFromBytes(platform_detail::ReadFileBytes(fileName)); }); });
}

void TBitmap::LoadFromStream(TStream& stream) {
  WithProgress(u"Loading", [&] { LoadFromBytes(platform_detail::ReadRest(stream)); });
}

void TBitmap::SaveToStream(TStream& stream) const {
  WithProgress(u"Saving", [&] { platform_detail::WriteStreamBytes(stream, SaveToBytes()); });
}

std::vector<uint8_t> TBitmap::SaveToBytes() const {
  // The BMP bit depth follows the pixel format through BmpBits: 32, 4 or 24.
  return platform_detail::EncodeBmp({FWidth, FHeight, FPixels, false, 24}, BmpBits(FPixelFormat));
}

void TBitmap::SaveToFile(const String& fileName) const {
  WithProgress(u"Saving", [&] {
    const std::string ext = Extension(fileName);
    const platform_detail::RawImage img{FWidth, FHeight, FPixels, false, 24};
    std::vector<uint8_t> bytes;
    // A PNG keeps alpha only for pf32bit, JPEG is written at quality 90, and any other extension,
    // or none, gets BMP bytes.
    if (ext == ".png") bytes = platform_detail::EncodePng(img, FPixelFormat == pf32bit);
    else if (ext == ".jpg" || ext == ".jpeg") bytes = platform_detail::EncodeJpeg(img, 90);
    else bytes = SaveToBytes();
    platform_detail::WriteFileBytes(fileName, bytes);
  });
}

void TBitmap::DrawOn(TCanvas* canvas, const TRect& r) {
  if (canvas == nullptr || Empty()) return;
  // -1 means no key colour. A real pixel value is zero-extended to int64_t, so no 32-bit pixel can
  // equal -1.
  const int64_t key = Transparent() ? int64_t(platform_detail::ColorToPixel(TransparentColor())) : -1;
  canvas->BlitPixels(r, FCanvas->Surface(), Rect(0, 0, FWidth, FHeight), key);
}

// [SECTION] TJPEGImage

TJPEGImage::TJPEGImage() : FBitmap(std::make_unique<TBitmap>()) {}

TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::Width() const { return FBitmap->Width(); }
int TJPEGImage::Height() const { return FBitmap->Height(); }

// Out-of-range values are clamped, so 0 becomes 1 and 150 becomes 100.
void TJPEGImage::SetCompressionQuality(int value) { FQuality = std::clamp(value, 1, 100); }

void TJPEGImage::Assign(TPersistent* Source) {
  if (auto* jpeg = dynamic_cast<TJPEGImage*>(Source)) {
    if (jpeg == this) return;
    FBitmap->Assign(jpeg->FBitmap.get());
    FData = jpeg->FData;
    FQuality = jpeg->FQuality;
    return Changed();
  }
  if (auto* bmp = dynamic_cast<TBitmap*>(Source)) {
    FBitmap->Assign(bmp);
    // Dropping the stored bytes makes SaveToBytes encode the new pixels instead of writing back
    // old data.
    FData.clear();
    return Changed();
  }
  TGraphic::Assign(Source);
}

void TJPEGImage::AssignTo(TPersistent* Dest) {
  if (auto* bmp = dynamic_cast<TBitmap*>(Dest)) return bmp->Assign(FBitmap.get());
  TGraphic::AssignTo(Dest);
}

// The decoded pixels go straight into the bitmap (a copy through a second bitmap held the image
// three times at once); its transparency starts afresh, as a new bitmap's.
void TJPEGImage::LoadFromBytes(std::span<const uint8_t> bytes) {
  // Decoding and copying the bytes happen before any member changes, so a decode failure leaves
  // the image as it was.
  platform_detail::RawImage img = platform_detail::DecodeJpeg(bytes);
  std::vector<uint8_t> data(bytes.begin(), bytes.end());
  FBitmap->SetTransparentMode(tmAuto);
  FBitmap->SetTransparent(false);
  FBitmap->TakeDecoded(img);
  // The original bytes are kept so that saving writes them back unchanged instead of re-encoding.
  FData.swap(data);
  Changed();
}

std::optional<TImageSize> TJPEGImage::DeclaredSize(std::span<const uint8_t> bytes) {
  // Only the JPEG header reader is tried, whatever the content's signature.
  return Declared([&] { return platform_detail::JpegHeaderSize(bytes); });
}

void TJPEGImage::LoadFromFile(const String& fileName) {
  WithProgress(u"Loading", [&] { LoadNamingFile(fileName, [&] { LoadFromBytes(platform_detail::ReadFileBytes(fileName)); }); });
}

void TJPEGImage::LoadFromStream(TStream& stream) {
  WithProgress(u"Loading", [&] { LoadFromBytes(platform_detail::ReadRest(stream)); });
}

void TJPEGImage::SaveToStream(TStream& stream) const {
  WithProgress(u"Saving", [&] { platform_detail::WriteStreamBytes(stream, SaveToBytes()); });
}

std::vector<uint8_t> TJPEGImage::SaveToBytes() const {
  // Stored file bytes take priority, so FQuality only matters for images assigned from a bitmap.
  if (!FData.empty()) return FData;
  std::vector<uint32_t> pixels(FBitmap->Empty() ? 0 : size_t(Width()) * Height());
  // One copy from row 0 covers the whole image because rows are packed with stride equal to width;
  // the empty check avoids ScanLine(0) throwing on a bitmap with no rows.
  if (!pixels.empty()) std::copy_n(FBitmap->ScanLine(0), pixels.size(), pixels.begin());
  return platform_detail::EncodeJpeg({Width(), Height(), std::move(pixels), false, 24}, FQuality);
}

void TJPEGImage::SaveToFile(const String& fileName) const {
  WithProgress(u"Saving", [&] { platform_detail::WriteFileBytes(fileName, SaveToBytes()); });
}

// The inner bitmap's own transparency settings decide the key colour.
void TJPEGImage::DrawOn(TCanvas* canvas, const TRect& r) { FBitmap->DrawOn(canvas, r); }

// [SECTION] TPicture

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

void TPicture::SetGraphic(TGraphic* value) {
  // The picture always keeps its own copy: a JPEG stays a JPEG, any other non-null graphic becomes
  // a TBitmap through Assign, and null clears. The copy is made before FGraphic is replaced, so
  // passing the picture's own Graphic() still works.
  std::unique_ptr<TGraphic> copy;
  if (dynamic_cast<TJPEGImage*>(value) != nullptr) copy = std::make_unique<TJPEGImage>();
  else if (value != nullptr) copy = std::make_unique<TBitmap>();
  if (copy) copy->Assign(value);
  FGraphic = std::move(copy);
  Changed();
}

void TPicture::Assign(TPersistent* Source) {
  if (Source == nullptr) return SetGraphic(nullptr);
  if (auto* pic = dynamic_cast<TPicture*>(Source)) return SetGraphic(pic->Graphic());
  if (auto* g = dynamic_cast<TGraphic*>(Source)) return SetGraphic(g);
  TPersistent::Assign(Source);
}

TBitmap* TPicture::Bitmap() {
  // Any other held graphic is replaced by a bitmap carrying its pixels, so the returned pointer is
  // owned by the picture and stays valid until the next replacement.
  if (auto* bmp = dynamic_cast<TBitmap*>(FGraphic.get())) return bmp;
  auto bmp = std::make_unique<TBitmap>();
  if (FGraphic) bmp->Assign(FGraphic.get());  // keep the picture: the held image becomes a bitmap
  FGraphic = std::move(bmp);
  Changed();
  return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::LoadFromFile(const String& fileName) {
  LoadNamingFile(fileName, [&] { LoadPictureFile(fileName); });
}

void TPicture::LoadPictureFile(const String& fileName) {
  const std::vector<uint8_t> bytes = platform_detail::ReadFileBytes(fileName);
  const std::string ext = Extension(fileName);
  platform_detail::ImageKind kind = platform_detail::SniffImage(bytes);
  // The extension is consulted only when the content has no known signature. For .bmp or .png, the
  // bitmap path then raises CodecFor's "neither BMP, PNG nor JPEG"; for .jpg or .jpeg, the JPEG
  // decoder raises its own error.
  if (kind == platform_detail::ImageKind::Unknown) {
    if (ext == ".jpg" || ext == ".jpeg") kind = platform_detail::ImageKind::Jpeg;
    else if (ext == ".bmp" || ext == ".png") kind = platform_detail::ImageKind::Bmp;
    else throw EInvalidGraphic(u"Unknown picture file extension (" + Utf8ToString(ext) + u")");
  }
  std::unique_ptr<TGraphic> g;
  if (kind == platform_detail::ImageKind::Jpeg) {
    auto jpeg = std::make_unique<TJPEGImage>();
    jpeg->LoadFromBytes(bytes);
    g = std::move(jpeg);
  } else {
    auto bmp = std::make_unique<TBitmap>();
    bmp->LoadFromBytes(bytes);
    g = std::move(bmp);
  }
  // FGraphic is replaced only after the load succeeded, so a failed load keeps the previous
  // picture.
  FGraphic = std::move(g);
  Changed();
}

void TPicture::SaveToFile(const String& fileName) const {
  if (!FGraphic) throw EInvalidGraphicOperation("Cannot save an empty picture");
  // A bitmap picks its format from the extension; a JPEG image always writes JPEG bytes.
  FGraphic->SaveToFile(fileName);
}

}  // namespace qelta
