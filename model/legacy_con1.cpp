// The unmarked older variant: CheckCon1 and ReadCon1. The variant is turned
// into a .con image in memory, and the .con reader converts that image.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "model/legacy_con.h"
#include "model/wirfile.h"
#include "platform/core/file.h"

using namespace wir;
using namespace wir::legacy;

namespace {

// The head passes the format's tests; `remaining` is the number of bytes
// from the start of the head to the end of the file.
bool HeadValid(const CON1_HEAD& h, uint64_t remaining) {
  return h.nDSP >= 0 && h.nDSP <= kCon1MaxDSP && h.wCheck5 <= kCon1MaxCheck5 && h.nBuses <= kCon1MaxBuses &&
         h.nLines <= kCon1MaxLines && h.wCheck < remaining &&
         kCon1HeadSize + uint64_t(h.nLines) * kCon1LineSize <= remaining &&
         NameLen(h.szStation, sizeof h.szStation) < sizeof h.szStation;
}

// Copies a 40-byte legacy text field into a 40-byte image field, bounded by
// the source field; the image field need not be terminated, as in a file.
void CopyField(char (&dst)[40], const char (&src)[40]) {
  const size_t n = NameLen(src, sizeof src);
  std::memcpy(dst, src, n);
  std::memset(dst + n, 0, sizeof dst - n);
}

// Writes text into a 40-byte image field, cut to 39 bytes at a character
// boundary.
void SetField(char (&dst)[40], const char* text) { SetName(dst, sizeof dst, text); }

const char* const kBusNames[kCon1MaxBuses] = {"Ⅰ段母线", "Ⅱ段母线", "Ⅲ段母线", "Ⅳ段母线"};

// The .con image of a variant file: its head, buses, lines and channel
// records (16 x D analog, then 32 x D digital), zero-filled when created.
struct ConImage {
  CON_HEAD head;
  std::vector<CON_BUS> buses;
  std::vector<CON_LINE> lines;
  std::vector<CON_CHNL> chnls;

  bool WriteTo(qxcore::File& file) const {
    return file.Write(&head, sizeof head) &&
           file.Write(buses.data(), static_cast<uint32_t>(buses.size() * sizeof(CON_BUS))) &&
           file.Write(lines.data(), static_cast<uint32_t>(lines.size() * sizeof(CON_LINE))) &&
           file.Write(chnls.data(), static_cast<uint32_t>(chnls.size() * sizeof(CON_CHNL)));
  }
};

// The image of a variant file as it is built: sized from a head that passed
// HeadValid, then filled by its steps.
class ImageBuilder {
 public:
  ImageBuilder(const CON1_HEAD& v, ConImage& img)
      : v_(v),
        img_(img),
        dsps_(static_cast<uint8_t>(v.nDSP)),
        nBuses_(static_cast<uint8_t>(v.nBuses)),
        nAnalog_(kConAChnlsPerDSP * dsps_),
        nDigital_(kConDChnlsPerDSP * dsps_),
        // A current scale of 20 x sqrt(2) (28 when truncated) marks 5 A inputs.
        rated_(TruncClamp(v.fScaleZ, -1, 1000) == 28 ? 5.0 : 1.0),
        busNamed_(nBuses_, false) {
    std::memset(&img.head, 0, sizeof img.head);
    img.buses.assign(nBuses_, CON_BUS{});
    img.lines.assign(v.nLines, CON_LINE{});
    img.chnls.assign(nAnalog_ + nDigital_, CON_CHNL{});
    for (CON_CHNL& c : img.chnls) c.byOwner = 0xFF;  // no bus or line
  }

  void Head();
  void Buses();
  // Line l of the file, with the channels that its entries give.
  void Line(const CON1_LINE& rec, uint8_t l);

 private:
  void VoltageChannels(const CON1_LINE& rec, const CON_LINE& line);
  void CurrentChannels(const CON1_LINE& rec, const CON_LINE& line, uint8_t l);
  void HFChannels(const CON1_LINE& rec, uint8_t l);
  void DigitalChannels(const CON1_LINE& rec, uint8_t l);
  // Gives the channel of an entry its code, kind, owner, value and name.
  static void Take(CON_CHNL& c, const CON1_AENTRY& e, uint8_t code, uint8_t kind, uint8_t owner, uint16_t value);
  // Analog (digital) channel n, 1-based, of the image; null outside 1..16 x D (32 x D).
  CON_CHNL* Analog(uint8_t n) { return n >= 1 && n <= nAnalog_ ? &img_.chnls[n - 1] : nullptr; }
  CON_CHNL* Digital(uint8_t n) { return n >= 1 && n <= nDigital_ ? &img_.chnls[nAnalog_ + n - 1] : nullptr; }

  const CON1_HEAD& v_;
  ConImage& img_;
  const uint8_t dsps_, nBuses_;
  const size_t nAnalog_, nDigital_;
  const double rated_;
  std::vector<bool> busNamed_;
};

void ImageBuilder::Head() {
  CON_HEAD& h = img_.head;
  const uint8_t nLines = v_.nLines;
  h.nDSP = dsps_;
  h.nBuses = nBuses_;
  h.nLines = nLines;
  h.wBusOffset = static_cast<uint16_t>(kConHeadSize);
  h.wLineOffset = static_cast<uint16_t>(h.wBusOffset + nBuses_ * sizeof(CON_BUS));
  h.wAChnlOffset = static_cast<uint16_t>(h.wLineOffset + nLines * sizeof(CON_LINE));
  h.wDChnlOffset = static_cast<uint16_t>(h.wAChnlOffset + nAnalog_ * sizeof(CON_CHNL));
  h.dSysFreq = v_.fSysFreq;
  const double x = v_.fScaleX, y = v_.fScaleY, z = v_.fScaleZ;
  h.dScale[0] = x;                         // +120
  h.dScale[1] = x / std::sqrt(2.0) * 5;    // +128, range of 3Uo channels
  h.dScale[2] = 5.0;                       // +136
  h.dScale[3] = y;                         // +144
  h.dScale[4] = y / std::sqrt(2.0) * 5;    // +152, range of the other voltages
  h.dScale[5] = 5.0;                       // +160
  h.dScale[6] = z;                         // +168
  h.dScale[7] = z / std::sqrt(2.0) * rated_;  // +176
  h.dScale[8] = rated_;                    // +184
  h.dRatedI = rated_;                      // +200
  SetName(h.szVersion, "3.00");
  SetName(h.szMarker, kConImageMarker);
  CopyField(h.szStation, v_.szStation);
  char text[64];
  std::snprintf(text, sizeof text, "%04u", static_cast<unsigned>(v_.wStationNo));
  SetName(h.szStationNo, text);
  std::snprintf(text, sizeof text, "%d/U%dI%d-%dA录波器", int(16 * dsps_), int(nBuses_), int(nLines),
                static_cast<int>(rated_));
  SetField(h.szRecorder, text);
}

void ImageBuilder::Take(CON_CHNL& c, const CON1_AENTRY& e, uint8_t code, uint8_t kind, uint8_t owner,
                        uint16_t value) {
  c.byCode = code;
  c.byKind = kind;
  c.byOwner = owner;
  c.wValue = value;
  CopyField(c.szName, e.szName);
}

void ImageBuilder::Buses() {
  for (uint8_t b = 0; b < nBuses_; ++b) {
    CON_BUS& bus = img_.buses[b];
    SetField(bus.szName, kBusNames[b]);
    bus.byNumber = b;
    bus.dPrimary = v_.fBusU[b];
    bus.dSecondary = 0.1;
    bus.dRatio = bus.dPrimary * 10;
  }
}

void ImageBuilder::Line(const CON1_LINE& rec, uint8_t l) {
  CON_LINE& line = img_.lines[l];
  line.dLength = rec.fLength;
  line.dRatedU = rec.fRatedU;
  line.dRatio = rec.fRatio;
  line.dSecondary = rec.fSecondary != 0.0f ? double(rec.fSecondary) : rated_;
  line.dPrimary = line.dRatio * line.dSecondary;
  line.dR1 = rec.fR1;
  line.dR0 = rec.fR0;
  line.dX1 = rec.fX1;
  line.dX0 = rec.fX0;
  line.dC1 = rec.fC1;
  line.dC0 = rec.fC0;
  line.dRm = rec.fRm;
  line.dXm = rec.fXm;
  CopyField(line.szName, rec.szName);
  // Bus numbers are 1-based here and 0-based in the image; 0 becomes 0xFF,
  // which names no bus.
  line.byBus = static_cast<uint8_t>(rec.byBus - 1);
  line.byNumber = l;
  line.byKind = CON_LINE_PLAIN;
  VoltageChannels(rec, line);
  CurrentChannels(rec, line, l);
  HFChannels(rec, l);
  DigitalChannels(rec, l);
}

// The voltage entries: channels of the line's bus, which the first line
// that gives it one names.
void ImageBuilder::VoltageChannels(const CON1_LINE& rec, const CON_LINE& line) {
  const uint8_t bus = line.byBus;
  for (size_t k = 0; k < kCon1VoltEntries; ++k) {
    const auto e = Con1Entry<CON1_AENTRY>(rec, kCon1VoltOffset, k);
    CON_CHNL* c = e.byCode && e.byEnabled ? Analog(e.byChnl) : nullptr;
    if (!c) continue;
    Take(*c, e, e.byCode, CON_CHK_VOLTAGE, bus, 5770);  // 57.70 V
    if (rec.byBus >= 1 && rec.byBus <= nBuses_ && !busNamed_[bus]) {
      char name[sizeof line.szName + 1];
      std::memcpy(name, line.szName, sizeof line.szName);
      name[sizeof line.szName] = 0;
      char text[64];
      std::snprintf(text, sizeof text, "%s电压", name);
      SetField(img_.buses[bus].szName, text);
      busNamed_[bus] = true;
    }
  }
}

void ImageBuilder::CurrentChannels(const CON1_LINE& rec, const CON_LINE& line, uint8_t l) {
  const uint16_t currentValue = static_cast<uint16_t>(TruncClamp(line.dSecondary * 100, 0, 0xFFFF));
  for (size_t k = 0; k < kCon1CurEntries; ++k) {
    const auto e = Con1Entry<CON1_AENTRY>(rec, kCon1CurOffset, k);
    CON_CHNL* c = e.byCode && e.byEnabled ? Analog(e.byChnl) : nullptr;
    if (c) Take(*c, e, e.byCode, CON_CHK_CURRENT, l, currentValue);
  }
}

void ImageBuilder::HFChannels(const CON1_LINE& rec, uint8_t l) {
  const size_t nHF = std::min<size_t>(rec.nHF, kCon1HFEntries);
  for (size_t k = 0; k < nHF; ++k) {
    const auto e = Con1Entry<CON1_AENTRY>(rec, kCon1HFOffset, k);
    CON_CHNL* c = Analog(e.byChnl);
    if (c) Take(*c, e, static_cast<uint8_t>(e.byCode + 1), CON_CHK_HF, l, 1000);  // 10.00
  }
}

void ImageBuilder::DigitalChannels(const CON1_LINE& rec, uint8_t l) {
  const size_t nDig = std::min<size_t>(rec.nDigital, kCon1DigEntries);
  for (size_t k = 0; k < nDig; ++k) {
    const auto e = Con1Entry<CON1_DENTRY>(rec, kCon1DigOffset, k);
    CON_CHNL* c = Digital(e.byChnl);
    if (!c) continue;
    c->byCode = e.byCode;
    c->byOwner = l;
    CopyField(c->szName, e.szName);
  }
}

// Builds the image from a head that passed HeadValid and the line records
// that follow it in the file; false when a line record cannot be read whole.
bool BuildImage(const CON1_HEAD& v, qxcore::File& file, ConImage& img) {
  ImageBuilder build(v, img);
  build.Head();
  build.Buses();
  CON1_LINE rec;
  for (uint8_t l = 0; l < v.nLines; ++l) {
    if (!ReadExact(file, &rec, sizeof rec)) return false;
    build.Line(rec, l);
  }
  return true;
}

}  // namespace

// ----------------------------------------------------------------- CheckCon1

int CWIRFile::CheckCon1(const char* path) {
  if (!path) return 0;
  qxcore::FileStatus st;
  if (!qxcore::GetFileStatus(path, st)) return 0;
  qxcore::DiskFile file;
  if (!file.Open(path, qxcore::OpenMode::Read)) return 0;
  CON1_HEAD head;
  std::memset(&head, 0, sizeof head);
  file.Read(&head, sizeof head);
  file.Close();
  return HeadValid(head, st.size) ? 1 : 0;
}

// ------------------------------------------------------------------ ReadCon1

int CWIRFile::ReadCon1(int fd) {
  if (!qxcore::IsOpenDescriptor(fd)) return 0;
  qxcore::DiskFile file;
  file.Attach(fd);
  return ReadCon1(file);
}

int CWIRFile::ReadCon1(qxcore::File& file) {
  if (!file.IsOpen()) return 0;
  const uint64_t length = file.GetLength(), pos = file.GetPosition();
  const uint64_t remaining = length > pos ? length - pos : 0;
  int ok = 0;
  try {
    CON1_HEAD head;
    ConImage img;
    qxcore::MemFile mem;
    if (ReadExact(file, &head, sizeof head) && HeadValid(head, remaining) && BuildImage(head, file, img) &&
        img.WriteTo(mem) && mem.Seek(0, SEEK_SET) == 0)
      ok = ReadCon(mem);
  } catch (const std::bad_alloc&) {
    ok = 0;
  }
  if (!ok) Empty();
  return ok;
}
