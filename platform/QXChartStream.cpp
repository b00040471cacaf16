// Save format of TQXChart: "QXCHART", uint16 version, then the description, little-endian.
#include "QXChart.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// The array also holds a terminating zero, which is not part of the format; kSignatureLen keeps
// both saving and loading to the seven letters.
constexpr char kSignature[] = "QXCHART";
constexpr size_t kSignatureLen = 7;
// 2: the drawing order of the curves at the end; 3: then the chart's size; 1 and 2 are read too.
constexpr uint16_t kVersion = 3;
// Reader::Count applies this cap before any list is filled; ChartInRange applies the tighter
// limits per list once everything is read.
constexpr uint32_t kMaxItems = 100000;    // tools or palette colours in one chart
constexpr uint32_t kMaxString = 1 << 20;  // one text
// Bounds of what a chart of ours holds; anything beyond them is a damaged chart.
constexpr size_t kMaxAxes = 256;           // value axes (one per curve)
constexpr size_t kMaxSeries = 256;
constexpr size_t kMaxTools = 20000;        // markers and the fixed tools
constexpr size_t kMaxPalette = 1024;
constexpr size_t kMaxFormat = 256;         // number format of an axis
constexpr int32_t kMaxPixels = 32767;      // positions, offsets and callouts, both signs
constexpr int32_t kMaxPenWidth = 100;

// Appends values to out byte by byte through shifts, so the result does not depend on the
// machine's byte order or on struct padding. U32(300), for example, gives the bytes 2C 01 00 00.
class Writer {
 public:
  Bytes out;
  void U8(uint8_t v) { out.push_back(static_cast<char>(v)); }
  void B(bool v) { U8(v ? 1 : 0); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  // The bit pattern is copied as it is, so a NaN that marks a gap in a curve survives saving and
  // loading.
  void F64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    U64(u);
  }
  // The length in bytes goes first and no terminator follows, so a text may hold any byte, zero
  // included.
  void Str(const std::string& s) {
    U32(static_cast<uint32_t>(s.size()));
    out += s;
  }
};

// Failure is sticky: once ok is false, Take refuses everything and the number readers return 0.
// Callers can therefore read a long run of fields and test ok once at the end. The bytes are held
// by reference and must outlive the reader.
class Reader {
 public:
  explicit Reader(const Bytes& b) : b_(b) {}
  bool ok = true;
  size_t Remaining() const { return b_.size() - pos_; }
  // Only checks that n bytes are left; the caller advances pos_ itself. As pos_ moves only after a
  // successful check, it stays within the buffer and Remaining cannot wrap around.
  bool Take(size_t n) {
    if (!ok || Remaining() < n) return ok = false;
    return true;
  }
  uint8_t U8() {
    if (!Take(1)) return 0;
    return static_cast<uint8_t>(b_[pos_++]);
  }
  // Only 0 and 1 are accepted, so a byte that has slipped out of step is often noticed here.
  bool B() {
    const uint8_t v = U8();
    if (v > 1) ok = false;
    return v == 1;
  }
  uint32_t U32() {
    if (!Take(4)) return 0;
    uint32_t v = 0;
    // The inner cast to uint8_t matters where char is signed: a byte of 0x80 or more would
    // otherwise be sign-extended and set all the higher bits.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(b_[pos_++])) << (8 * i);
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  uint64_t U64() {
    if (!Take(8)) return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(b_[pos_++])) << (8 * i);
    return v;
  }
  double F64() {
    const uint64_t u = U64();
    double v;
    std::memcpy(&v, &u, 8);
    return v;
  }
  // The length is tested against the limit and the bytes left before substr allocates anything.
  std::string Str() {
    const uint32_t n = U32();
    if (n > kMaxString || !Take(n)) {
      ok = false;
      return {};
    }
    std::string s = b_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  // A count of items each at least minBytes long.
  uint32_t Count(size_t minBytes) {
    // The bytes left must be able to hold n items of the least size, which keeps a damaged count
    // from causing a huge allocation: 10 items of 16 bytes need 160 bytes. The product is formed
    // in 64 bits so it cannot overflow. On failure the result is 0, so the caller's loop does not
    // run.
    const uint32_t n = U32();
    if (n > kMaxItems || static_cast<uint64_t>(n) * minBytes > Remaining()) ok = false;
    return ok ? n : 0;
  }
  template <class E>
  E Enum(uint8_t lo, uint8_t hi) {
    // An out-of-range value is still cast and returned; only ok tells that it must not be used.
    const uint8_t v = U8();
    if (v < lo || v > hi) ok = false;
    return static_cast<E>(v);
  }

 private:
  const Bytes& b_;
  size_t pos_ = 0;
};

// Fields have neither tags nor lengths, so this order must match ReadAxis exactly. ReadAxis is not
// told the version either: a field added to both would shift everything after it in charts already
// saved.
void WriteAxis(Writer& w, const TQXAxisSettings& a) {
  w.B(a.AutomaticMaximum);
  w.B(a.AutomaticMinimum);
  w.F64(a.Maximum);
  w.F64(a.Minimum);
  w.B(a.RoundMaximum);
  w.B(a.RoundMinimum);
  w.I32(a.MaximumOffset);
  w.I32(a.MinimumOffset);
  w.Str(a.ValueFormat);
  w.F64(a.Increment);
  w.I32(a.LabelSeparation);
  w.B(a.Inverted);
  w.B(a.Logarithmic);
  w.B(a.GridVisible);
  w.B(a.MinorGridVisible);
  w.U32(a.GridColor);
  w.Str(a.Title);
  w.B(a.TitleVisible);
  w.I32(a.TitleAngle);
  w.U32(a.TitleColor);
  w.U32(a.LineColor);
  w.I32(a.LineWidth);
  w.B(a.Visible);
  w.B(a.OtherSide);
  w.I32(a.Position);
  w.F64(a.StartPosition);
  w.F64(a.EndPosition);
}

// Takes the values as they come; AxisInRange judges them after the whole chart has been read.
TQXAxisSettings ReadAxis(Reader& r) {
  TQXAxisSettings a;
  a.AutomaticMaximum = r.B();
  a.AutomaticMinimum = r.B();
  a.Maximum = r.F64();
  a.Minimum = r.F64();
  a.RoundMaximum = r.B();
  a.RoundMinimum = r.B();
  a.MaximumOffset = r.I32();
  a.MinimumOffset = r.I32();
  a.ValueFormat = r.Str();
  a.Increment = r.F64();
  a.LabelSeparation = r.I32();
  a.Inverted = r.B();
  a.Logarithmic = r.B();
  a.GridVisible = r.B();
  a.MinorGridVisible = r.B();
  a.GridColor = r.U32();
  a.Title = r.Str();
  a.TitleVisible = r.B();
  a.TitleAngle = r.I32();
  a.TitleColor = r.U32();
  a.LineColor = r.U32();
  a.LineWidth = r.I32();
  a.Visible = r.B();
  a.OtherSide = r.B();
  a.Position = r.I32();
  a.StartPosition = r.F64();
  a.EndPosition = r.F64();
  return a;
}

// VertAxis is an index into the chart's Axes list, with -1 allowed for a curve that uses none of
// them. The order must match ReadSeries.
void WriteSeries(Writer& w, const TQXSeriesSettings& s) {
  w.Str(s.Title);
  w.U32(s.Color);
  w.I32(s.LineWidth);
  w.B(s.Active);
  w.I32(s.VertAxis);
  w.B(s.Stairs);
  w.B(s.InvertedStairs);
  w.B(s.DrawAllPoints);
  w.U8(static_cast<uint8_t>(s.Order));
}

TQXSeriesSettings ReadSeries(Reader& r) {
  TQXSeriesSettings s;
  s.Title = r.Str();
  s.Color = r.U32();
  s.LineWidth = r.I32();
  s.Active = r.B();
  s.VertAxis = r.I32();
  s.Stairs = r.B();
  s.InvertedStairs = r.B();
  s.DrawAllPoints = r.B();
  s.Order = r.Enum<TQXSeriesOrder>(0, 1);
  return s;
}

// Must stay in step with ReadTool, field by field. Series is an index into the curve list, or -1.
void WriteTool(Writer& w, const TQXToolSettings& t) {
  w.I32(t.Tag);
  w.U8(static_cast<uint8_t>(t.Kind));
  w.Str(t.Name);
  w.B(t.Active);
  w.U8(static_cast<uint8_t>(t.CursorStyle));
  w.I32(t.Series);
  w.F64(t.X1);
  w.F64(t.Y1);
  w.F64(t.X2);
  w.F64(t.Y2);
  w.I32(t.Left);
  w.I32(t.Top);
  w.B(t.CalloutVisible);
  w.I32(t.CalloutX);
  w.I32(t.CalloutY);
  w.Str(t.Text);
  w.U32(t.PenColor);
  w.I32(t.PenWidth);
  w.B(t.PenVisible);
  w.U32(t.BrushColor);
  w.B(t.Transparent);
  w.U32(t.TextColor);
}

TQXToolSettings ReadTool(Reader& r) {
  TQXToolSettings t;
  t.Tag = r.I32();
  // The bounds are those of the stored enumeration values. A new kind above 5 would be written
  // without complaint but refused here until the bound is raised.
  t.Kind = r.Enum<TQXToolKind>(1, 5);
  t.Name = r.Str();
  t.Active = r.B();
  t.CursorStyle = r.Enum<TQXCursorStyle>(0, 3);
  t.Series = r.I32();
  t.X1 = r.F64();
  t.Y1 = r.F64();
  t.X2 = r.F64();
  t.Y2 = r.F64();
  t.Left = r.I32();
  t.Top = r.I32();
  t.CalloutVisible = r.B();
  t.CalloutX = r.I32();
  t.CalloutY = r.I32();
  t.Text = r.Str();
  t.PenColor = r.U32();
  t.PenWidth = r.I32();
  t.PenVisible = r.B();
  t.BrushColor = r.U32();
  t.Transparent = r.B();
  t.TextColor = r.U32();
  return t;
}
bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
bool Finite(double v) { return std::isfinite(v); }

// The doubles are tested for being finite, as NaN and infinity have no use as limits or
// increments. Start and end position must each lie within 0 to 100.
bool AxisInRange(const TQXAxisSettings& a) {
  return Finite(a.Maximum) && Finite(a.Minimum) && In(a.MaximumOffset, -kMaxPixels, kMaxPixels) &&
         In(a.MinimumOffset, -kMaxPixels, kMaxPixels) && a.ValueFormat.size() <= kMaxFormat && Finite(a.Increment) &&
         a.Increment >= 0 && In(a.LabelSeparation, 0, 1000) && In(a.TitleAngle, -360, 360) &&
         In(a.LineWidth, 0, kMaxPenWidth) && In(a.Position, -kMaxPixels, kMaxPixels) && Finite(a.StartPosition) &&
         Finite(a.EndPosition) &&
         a.StartPosition >= 0 && a.StartPosition <= 100 && a.EndPosition >= 0 && a.EndPosition <= 100;
}

// Every count, index, position and size of a read chart within what the chart layer can draw.
bool ChartInRange(const TQXChartDescription& d) {
  // The list sizes come first, so the casts to int32_t below cannot overflow and the loops stay
  // short.
  if (d.Axes.size() > kMaxAxes || d.Series.size() > kMaxSeries || d.Tools.size() > kMaxTools ||
      d.Look.Palette.size() > kMaxPalette || !In(d.Look.ZoomPenWidth, 0, kMaxPenWidth))
    return false;
  if (!AxisInRange(d.BottomAxis) || !AxisInRange(d.LeftAxis)) return false;
  for (const auto& a : d.Axes)
    if (!AxisInRange(a)) return false;
  // Signed counts make the index checks work for empty lists: without axes the range becomes -1 to
  // -1, and a curve may then only say -1.
  const auto nAxes = static_cast<int32_t>(d.Axes.size());
  const auto nSeries = static_cast<int32_t>(d.Series.size());
  for (const auto& s : d.Series)
    if (!In(s.VertAxis, -1, nAxes - 1) || !In(s.LineWidth, 0, kMaxPenWidth)) return false;
  // Unlike curve points, tool coordinates may not be NaN.
  for (const auto& t : d.Tools)
    if (!In(t.Series, -1, nSeries - 1) || !Finite(t.X1) || !Finite(t.Y1) || !Finite(t.X2) || !Finite(t.Y2) ||
        !In(t.Left, -kMaxPixels, kMaxPixels) || !In(t.Top, -kMaxPixels, kMaxPixels) ||
        !In(t.CalloutX, -kMaxPixels, kMaxPixels) || !In(t.CalloutY, -kMaxPixels, kMaxPixels) ||
        !In(t.PenWidth, 0, kMaxPenWidth))
      return false;
  // Gaps are stored as NaN; infinite values are not.
  for (const auto& pts : d.Points)
    for (const auto& p : pts)
      if (std::isinf(p.X) || std::isinf(p.Y)) return false;
  return true;
}
}  // namespace

// Writes the newest version in one fixed sequence that LoadChartDescription repeats: look, the two
// standard axes, further axes, curves, tools, points, drawing order, size. Each list is preceded
// by its count.
Bytes SaveChartDescription(const TQXChartDescription& d) {
  Writer w;
  w.out.assign(kSignature, kSignatureLen);
  // Low byte first, so version 3 is stored as 03 00.
  w.U8(kVersion & 0xFF);
  w.U8(kVersion >> 8);
  const auto& l = d.Look;
  w.Str(l.Title);
  w.B(l.TitleVisible);
  w.B(l.LegendVisible);
  w.B(l.View3D);
  w.U32(l.ChartColor);
  w.U32(l.BackWallColor);
  w.B(l.BackWallTransparent);
  w.B(l.BackWallFrameVisible);
  w.U32(l.BackWallFrameColor);
  w.U32(l.ZoomPenColor);
  w.I32(l.ZoomPenWidth);
  w.U32(static_cast<uint32_t>(l.Palette.size()));
  for (uint32_t c : l.Palette) w.U32(c);
  WriteAxis(w, d.BottomAxis);
  WriteAxis(w, d.LeftAxis);
  w.U32(static_cast<uint32_t>(d.Axes.size()));
  for (const auto& a : d.Axes) WriteAxis(w, a);
  w.U32(static_cast<uint32_t>(d.Series.size()));
  for (const auto& s : d.Series) WriteSeries(w, s);
  w.U32(static_cast<uint32_t>(d.Tools.size()));
  for (const auto& t : d.Tools) WriteTool(w, t);
  w.B(d.HasData);
  if (d.HasData) {
    // The loop runs over the curves, not over Points, because the loader expects one point count
    // per curve. A curve without an entry in Points gets a count of 0, and surplus entries are not
    // written.
    for (size_t i = 0; i < d.Series.size(); ++i) {
      const auto* pts = i < d.Points.size() ? &d.Points[i] : nullptr;
      w.U64(pts ? pts->size() : 0);
      if (pts)
        for (const auto& p : *pts) {
          w.F64(p.X);
          w.F64(p.Y);
        }
    }
  }
  w.U32(static_cast<uint32_t>(d.DrawOrder.size()));
  for (int32_t k : d.DrawOrder) w.I32(k);
  w.I32(d.StoredWidth);
  w.I32(d.StoredHeight);
  return w.out;
}

// Everything is read into a local description and moved to out only after the last check, so a
// failed load leaves the caller's chart as it was.
bool LoadChartDescription(const Bytes& bytes, TQXChartDescription& out) {
  if (bytes.size() < kSignatureLen + 2 || bytes.compare(0, kSignatureLen, kSignature) != 0) return false;
  Reader r(bytes);
  // The signature was compared above; this only moves the reader past it.
  for (size_t i = 0; i < kSignatureLen; ++i) r.U8();
  const uint8_t lo = r.U8();
  const uint8_t hi = r.U8();
  const uint16_t version = static_cast<uint16_t>(lo | (hi << 8));
  if (version < 1 || version > kVersion) return false;
  TQXChartDescription d;
  auto& l = d.Look;
  l.Title = r.Str();
  l.TitleVisible = r.B();
  l.LegendVisible = r.B();
  l.View3D = r.B();
  l.ChartColor = r.U32();
  l.BackWallColor = r.U32();
  l.BackWallTransparent = r.B();
  l.BackWallFrameVisible = r.B();
  l.BackWallFrameColor = r.U32();
  l.ZoomPenColor = r.U32();
  l.ZoomPenWidth = r.I32();
  const uint32_t nPal = r.Count(4);
  for (uint32_t i = 0; i < nPal && r.ok; ++i) l.Palette.push_back(r.U32());
  d.BottomAxis = ReadAxis(r);
  d.LeftAxis = ReadAxis(r);
  // The 16 is a lower bound, not the real size: an axis with empty texts already takes 95 bytes.
  // The 8 for curves and 16 for tools below are likewise less than their 21 and 86.
  const uint32_t nAxes = r.Count(16);
  for (uint32_t i = 0; i < nAxes && r.ok; ++i) d.Axes.push_back(ReadAxis(r));
  const uint32_t nSeries = r.Count(8);
  for (uint32_t i = 0; i < nSeries && r.ok; ++i) d.Series.push_back(ReadSeries(r));
  const uint32_t nTools = r.Count(16);
  for (uint32_t i = 0; i < nTools && r.ok; ++i) d.Tools.push_back(ReadTool(r));
  d.HasData = r.B();
  if (d.HasData && r.ok) {
    // Gives each curve an entry, even one with no points, so Points and Series share their index.
    d.Points.resize(d.Series.size());
    for (size_t i = 0; i < d.Series.size() && r.ok; ++i) {
      const uint64_t n = r.U64();
      // A point takes 16 bytes, so 40 remaining bytes allow at most 2. Dividing the rest, rather
      // than multiplying n, avoids an overflow with a huge 64-bit count, and the reads in the loop
      // below cannot run short.
      if (n > r.Remaining() / 16) {
        r.ok = false;
        break;
      }
      d.Points[i].resize(static_cast<size_t>(n));
      for (auto& p : d.Points[i]) {
        p.X = r.F64();
        p.Y = r.F64();
      }
    }
  }
  if (version >= 2 && r.ok) {
    const uint32_t n = r.Count(4);
    for (uint32_t i = 0; i < n && r.ok; ++i) d.DrawOrder.push_back(r.I32());
    // Only a full order of the series counts.
    std::vector<int32_t> sorted = d.DrawOrder;
    // Sorted, a full order must read 0, 1, 2 and so on: 2, 0, 1 passes for three curves, while 0,
    // 0, 1 fails at the second entry. An empty list skips the loop and is accepted.
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i)
      if (sorted.size() != d.Series.size() || sorted[i] != static_cast<int32_t>(i)) r.ok = false;
  }
  // Older versions end before this point and keep the description's default size. A stored 0 is
  // allowed.
  if (version >= 3 && r.ok) {
    d.StoredWidth = r.I32();
    d.StoredHeight = r.I32();
    if (!In(d.StoredWidth, 0, kMaxPixels) || !In(d.StoredHeight, 0, kMaxPixels)) r.ok = false;
  }
  // Leftover bytes count as damage too, since a matching chart is used up exactly.
  if (!r.ok || r.Remaining() != 0) return false;
  if (!ChartInRange(d)) return false;
  out = std::move(d);
  return true;
}
