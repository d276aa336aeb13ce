/*
 * Does the arithmetic behind the diagram's coordinates, colours, fonts and pictures. Real-valued
 * results return to 32-bit integers through one saturating conversion, so oversized values stop at
 * the limits instead of wrapping. Halves go to even, except in font heights. System colours pass
 * through one shared resolver that is consulted on each lookup, so installing another affects only
 * later lookups. Pictures check coordinates before touching their pixels.
 */
#include "DCTypes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Converting an out-of-range double to an integer is undefined in C++, so both limits are tested
// before the cast. NaN fails both comparisons and therefore needs its own test.
std::int32_t Saturate(double Value) {
  if (std::isnan(Value))
    return 0;
  if (Value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (Value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(Value);
}

// The resolver is created empty on first use, which also makes it usable during static
// initialisation. Empty means the classic palette applies.
TDCSystemColorResolver &SystemColorResolver() {
  static TDCSystemColorResolver resolver;
  return resolver;
}

// Classic default palette for the system colour numbers 0..30.
TDCColor ClassicSystemColor(std::uint8_t Number) {
  static constexpr TDCColor palette[] = {
      0xC8D0D4, // 0 scroll bar
      0xA56E3A, // 1 background
      0x6A240A, // 2 active caption
      0x808080, // 3 inactive caption
      0xC8D0D4, // 4 menu
      0xFFFFFF, // 5 window
      0x000000, // 6 window frame
      0x000000, // 7 menu text
      0x000000, // 8 window text
      0xFFFFFF, // 9 caption text
      0xC8D0D4, // 10 active border
      0xC8D0D4, // 11 inactive border
      0x808080, // 12 application workspace
      0x6A240A, // 13 highlight
      0xFFFFFF, // 14 highlight text
      0xC8D0D4, // 15 button face
      0x808080, // 16 button shadow
      0x808080, // 17 grey text
      0x000000, // 18 button text
      0xC8D0D4, // 19 inactive caption text
      0xFFFFFF, // 20 button highlight
      0x404040, // 21 3D dark shadow
      0xC8D0D4, // 22 3D light
      0x000000, // 23 info text
      0xE1FFFF, // 24 info background
      0xB5B5B5, // 25
      0x800000, // 26 hot light
      0xF0CAA6, // 27 gradient active caption
      0xC0C0C0, // 28 gradient inactive caption
      0x6A240A, // 29 menu highlight
      0xC8D0D4, // 30 menu bar
  };
  return Number < std::size(palette) ? palette[Number] : clBlack;
}

} // namespace

std::int32_t DCRound(double Value) {
  if (std::isnan(Value))
    return 0;
  double r = std::floor(Value);
  // After floor the difference is never negative, so one test serves both signs: 2.5 stays 2,
  // while -2.5 floors to the odd -3 and moves up to -2. For an infinity the difference is NaN, no
  // step is added, and Saturate picks the limit.
  const double diff = Value - r;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0))
    r += 1.0;
  return Saturate(r);
}

std::int32_t DCTrunc(double Value) {
  return Saturate(std::trunc(Value));
}

TDCRect TDCRect::Normalized() const {
  return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right),
          std::max(Top, Bottom)};
}

// Empty rectangles are not skipped: uniting a default one with (10, 10, 20, 20) gives (0, 0, 20,
// 20).
TDCRect TDCRect::United(const TDCRect &R) const {
  return {std::min(Left, R.Left), std::min(Top, R.Top), std::max(Right, R.Right),
          std::max(Bottom, R.Bottom)};
}

TDCRect TDCRect::United(TDCPoint P) const {
  return {std::min(Left, P.X), std::min(Top, P.Y), std::max(Right, P.X), std::max(Bottom, P.Y)};
}

std::int32_t PercentOf(std::int32_t V, std::int32_t N) {
  return DCRound(static_cast<double>(V) * N / 100.0);
}

double PercentRatio(double A, double B) {
  return A / (B / 100.0);
}

std::int32_t PrinterFactor(std::int32_t X, std::int32_t PrinterDpi, std::int32_t ScreenPpi) {
  return DCRound(static_cast<double>(X) * PrinterDpi / ScreenPpi);
}

std::int32_t TDCRelCoord::Resolve(std::int32_t A, std::int32_t B) const {
  // Widened first, since the distance between two 32-bit ends may not fit in 32 bits.
  const std::int64_t length = static_cast<std::int64_t>(B) - A;
  std::int64_t base;
  switch (Origin) {
  case orNear:
    base = A;
    break;
  case orCentre:
    base = A + length / 2; // integer division truncates toward zero
    break;
  default:
    base = B;
    break;
  }
  // The length keeps its sign, so a percentage reverses direction when B is below A; a plain value
  // does not. Offsets are added at the far edge too: 25 percent of [10, 50] from there gives 50 +
  // 10 = 60, and staying inside takes a negative value.
  const double offset =
      Percent ? static_cast<double>(DCRound(static_cast<double>(Value) * length / 100.0))
              : static_cast<double>(Value);
  return Saturate(static_cast<double>(base) + offset);
}

std::int32_t TDCRelCoord::ItemValue(std::int32_t N) const {
  return Percent ? DCRound(static_cast<double>(Value) * N / 100.0) : Value;
}

std::int32_t TDCRelCoord::ItemOffset(std::int32_t N) const {
  const std::int32_t v = ItemValue(N);
  switch (Origin) {
  case orNear:
    return v;
  case orCentre:
    // The half length is rounded here together with v, unlike in Resolve: with v = 0 and N = 7
    // this gives 4, where Resolve(0, 7) gives 3.
    return DCRound(static_cast<double>(v) + static_cast<double>(N) / 2.0);
  default:
    return Saturate(static_cast<double>(N) + v);
  }
}

void SetSystemColorResolver(TDCSystemColorResolver Resolver) {
  // Passing an empty function brings the classic palette back.
  SystemColorResolver() = std::move(Resolver);
}

TDCColor ResolveColor(TDCColor C) {
  if (!IsSystemColor(C))
    return C;
  const auto number = static_cast<std::uint8_t>(C & 0xFF);
  const TDCColor resolved =
      SystemColorResolver() ? SystemColorResolver()(number) : ClassicSystemColor(number);
  // Masking guarantees a plain colour even if the resolver returns one with the system bit set.
  return resolved & 0x00FFFFFF;
}

std::int32_t TDCFont::PixelHeight(std::int32_t Ppi) const {
  const double h = static_cast<double>(Size) * Ppi / 72.0;
  // 9 points at 100 pixels per inch is 12.5 and becomes 13, where DCRound would give 12.
  return Saturate(h < 0 ? std::ceil(h - 0.5) : std::floor(h + 0.5));
}

void TDCPicture::SetSize(std::int32_t W, std::int32_t H) {
  // Clamped before the unsigned casts below, which would turn a negative size into a huge one.
  Width = std::max(W, 0);
  Height = std::max(H, 0);
  Pixels.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), clBlack);
}

TDCColor TDCPicture::Pixel(std::int32_t X, std::int32_t Y) const {
  if (X < 0 || Y < 0 || X >= Width || Y >= Height)
    return clBlack;
  const std::size_t index = static_cast<std::size_t>(Y) * Width + X;
  // The size fields and the vector are public and can disagree, so the index is checked against
  // the real buffer as well.
  return index < Pixels.size() ? Pixels[index] : clBlack;
}

void TDCPicture::SetPixel(std::int32_t X, std::int32_t Y, TDCColor C) {
  if (X < 0 || Y < 0 || X >= Width || Y >= Height)
    return;
  const std::size_t index = static_cast<std::size_t>(Y) * Width + X;
  if (index < Pixels.size())
    Pixels[index] = C;
}
