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

// Builds the image from a head that passed HeadValid and the line records
// that follow it in the file; false when a line record cannot be read whole.
bool BuildImage(const CON1_HEAD& v, qxcore::File& file, ConImage& img) {
  const uint8_t dsps = static_cast<uint8_t>(v.nDSP);
  const uint8_t nBuses = static_cast<uint8_t>(v.nBuses);
  const uint8_t nLines = v.nLines;
  const size_t nAnalog = kConAChnlsPerDSP * dsps, nDigital = kConDChnlsPerDSP * dsps;

  std::memset(&img.head, 0, sizeof img.head);
  img.buses.assign(nBuses, CON_BUS{});
  img.lines.assign(nLines, CON_LINE{});
  img.chnls.assign(nAnalog + nDigital, CON_CHNL{});

  CON_HEAD& h = img.head;
  h.nDSP = dsps;
  h.nBuses = nBuses;
  h.nLines = nLines;
  h.wBusOffset = static_cast<uint16_t>(kConHeadSize);
  h.wLineOffset = static_cast<uint16_t>(h.wBusOffset + nBuses * sizeof(CON_BUS));
  h.wAChnlOffset = static_cast<uint16_t>(h.wLineOffset + nLines * sizeof(CON_LINE));
  h.wDChnlOffset = static_cast<uint16_t>(h.wAChnlOffset + nAnalog * sizeof(CON_CHNL));
  h.dSysFreq = v.fSysFreq;
  const double x = v.fScaleX, y = v.fScaleY, z = v.fScaleZ;
  h.dScale[0] = x;                         // +120
  h.dScale[1] = x / std::sqrt(2.0) * 5;    // +128, range of 3Uo channels
  h.dScale[2] = 5.0;                       // +136
  h.dScale[3] = y;                         // +144
  h.dScale[4] = y / std::sqrt(2.0) * 5;    // +152, range of the other voltages
  h.dScale[5] = 5.0;                       // +160
  // A current scale of 20 x sqrt(2) (28 when truncated) marks 5 A inputs.
  const double rated = TruncClamp(z, -1, 1000) == 28 ? 5.0 : 1.0;
  h.dScale[6] = z;                         // +168
  h.dScale[7] = z / std::sqrt(2.0) * rated;  // +176
  h.dScale[8] = rated;                     // +184
  h.dRatedI = rated;                       // +200
  SetName(h.szVersion, "3.00");
  SetName(h.szMarker, kConImageMarker);
  CopyField(h.szStation, v.szStation);
  char text[64];
  std::snprintf(text, sizeof text, "%04u", static_cast<unsigned>(v.wStationNo));
  SetName(h.szStationNo, text);
  std::snprintf(text, sizeof text, "%d/U%dI%d-%dA录波器", int(16 * dsps), int(nBuses), int(nLines),
                static_cast<int>(rated));
  SetField(h.szRecorder, text);

  for (CON_CHNL& c : img.chnls) c.byOwner = 0xFF;  // no bus or line

  for (uint8_t b = 0; b < nBuses; ++b) {
    CON_BUS& bus = img.buses[b];
    SetField(bus.szName, kBusNames[b]);
    bus.byNumber = b;
    bus.dPrimary = v.fBusU[b];
    bus.dSecondary = 0.1;
    bus.dRatio = bus.dPrimary * 10;
  }
  std::vector<bool> busNamed(nBuses, false);

  CON1_LINE rec;
  for (uint8_t l = 0; l < nLines; ++l) {
    if (!ReadExact(file, &rec, sizeof rec)) return false;
    CON_LINE& line = img.lines[l];
    line.dLength = rec.fLength;
    line.dRatedU = rec.fRatedU;
    line.dRatio = rec.fRatio;
    line.dSecondary = rec.fSecondary != 0.0f ? double(rec.fSecondary) : rated;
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
    const uint8_t bus = static_cast<uint8_t>(rec.byBus - 1);
    line.byBus = bus;
    line.byNumber = l;
    line.byKind = CON_LINE_PLAIN;

    // Analog channel n (1-based) of the image, null outside 1..16 x D.
    auto analog = [&](uint8_t n) -> CON_CHNL* { return n >= 1 && n <= nAnalog ? &img.chnls[n - 1] : nullptr; };
    auto digital = [&](uint8_t n) -> CON_CHNL* {
      return n >= 1 && n <= nDigital ? &img.chnls[nAnalog + n - 1] : nullptr;
    };

    for (size_t k = 0; k < kCon1VoltEntries; ++k) {
      const auto e = Con1Entry<CON1_AENTRY>(rec, kCon1VoltOffset, k);
      CON_CHNL* c = e.byCode && e.byEnabled ? analog(e.byChnl) : nullptr;
      if (!c) continue;
      c->byCode = e.byCode;
      c->byKind = CON_CHK_VOLTAGE;
      c->byOwner = bus;
      c->wValue = 5770;  // 57.70 V
      CopyField(c->szName, e.szName);
      if (rec.byBus >= 1 && rec.byBus <= nBuses && !busNamed[bus]) {
        // The first line that gives the bus a voltage channel names it.
        char name[sizeof line.szName + 1];
        std::memcpy(name, line.szName, sizeof line.szName);
        name[sizeof line.szName] = 0;
        std::snprintf(text, sizeof text, "%s电压", name);
        SetField(img.buses[bus].szName, text);
        busNamed[bus] = true;
      }
    }
    const uint16_t currentValue = static_cast<uint16_t>(TruncClamp(line.dSecondary * 100, 0, 0xFFFF));
    for (size_t k = 0; k < kCon1CurEntries; ++k) {
      const auto e = Con1Entry<CON1_AENTRY>(rec, kCon1CurOffset, k);
      CON_CHNL* c = e.byCode && e.byEnabled ? analog(e.byChnl) : nullptr;
      if (!c) continue;
      c->byCode = e.byCode;
      c->byKind = CON_CHK_CURRENT;
      c->byOwner = l;
      c->wValue = currentValue;
      CopyField(c->szName, e.szName);
    }
    const size_t nHF = std::min<size_t>(rec.nHF, kCon1HFEntries);
    for (size_t k = 0; k < nHF; ++k) {
      const auto e = Con1Entry<CON1_AENTRY>(rec, kCon1HFOffset, k);
      CON_CHNL* c = analog(e.byChnl);
      if (!c) continue;
      c->byCode = static_cast<uint8_t>(e.byCode + 1);
      c->byKind = CON_CHK_HF;
      c->byOwner = l;
      c->wValue = 1000;  // 10.00
      CopyField(c->szName, e.szName);
    }
    const size_t nDig = std::min<size_t>(rec.nDigital, kCon1DigEntries);
    for (size_t k = 0; k < nDig; ++k) {
      const auto e = Con1Entry<CON1_DENTRY>(rec, kCon1DigOffset, k);
      CON_CHNL* c = digital(e.byChnl);
      if (!c) continue;
      c->byCode = e.byCode;
      c->byOwner = l;
      CopyField(c->szName, e.szName);
    }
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
