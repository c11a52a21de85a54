#pragma once
// Small helpers of the interchange and report tests: a temporary file and a
// configuration built through the public operations of CWIRFile.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "model/records.h"
#include "model/wirfile.h"
#include "tests/fixtures/wirbuilder.h"

namespace qxtest {

// The whole file as text (wirfix::ReadBytes); empty when it cannot be read.
inline std::string FileText(const std::string& path) {
  const std::vector<uint8_t> bytes = wirfix::ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

class TempFile {
 public:
  explicit TempFile(const std::string& text = "") {
    char name[] = "/tmp/qx_interchange_XXXXXX";
    int fd = mkstemp(name);
    path_ = name;
    FILE* f = fdopen(fd, "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  ~TempFile() { unlink(path_.c_str()); }
  const std::string& path() const { return path_; }
  std::string Read() const { return FileText(path_); }

 private:
  std::string path_;
};

// A configuration with the given board counts and all channels free.
class Config {
 public:
  Config(int analogBoards, int digitalBoards) {
    wir.SetDSPCount(static_cast<unsigned char>(analogBoards), static_cast<unsigned char>(digitalBoards));
    // The head's channel counts must match the boards, at 16 analog and 32 digital each: two
    // analog boards give 32 channels.
    wir.GetHead()->nAC = static_cast<uint16_t>(16 * analogBoards);
    wir.GetHead()->nDC = static_cast<uint16_t>(32 * digitalBoards);
  }

  // Stores a zero-filled unit record of `type` after `fill`; returns its ID.
  template <typename Fill>
  uint32_t Unit(uint8_t type, uint8_t subtype, const char* name, Fill fill) {
    UNIT1_STRUCT u;
    memset(&u, 0, sizeof u);
    u.byType = type;
    u.bySubType = subtype;
    wir::SetName(u.szName, sizeof u.szName, name);
    // Runs after the defaults and before saving, so it can override any field set above.
    fill(u);
    wir.SaveUnit(u);
    // The ID is read only after SaveUnit, since the record starts zeroed.
    return u.dwID;
  }
  uint32_t Unit(uint8_t type, uint8_t subtype, const char* name) {
    return Unit(type, subtype, name, [](UNIT1_STRUCT&) {});
  }

  template <typename Fill>
  uint32_t Sensor(uint8_t kind, uint32_t owner, const char* name, Fill fill) {
    UNIT2_STRUCT s;
    memset(&s, 0, sizeof s);
    s.byKind = kind;
    s.dwOwner = owner;
    wir::SetName(s.szName, sizeof s.szName, name);
    fill(s);
    wir.SaveUnit(s);
    return s.dwID;
  }
  // A voltage (kind 1, kV) or current (kind 2, A) transformer.
  uint32_t Transformer(uint8_t kind, uint32_t owner, const char* name, double primary, double secondary,
                       uint8_t side = 0) {
    UNIT2_STRUCT s = wirfix::InstrumentTransformer(kind, owner, name, side, 0, primary, secondary);
    wir.SaveUnit(s);
    return s.dwID;
  }

  CHNL_STRUCT& Analog(int i, const char* name, uint8_t kind, uint8_t code, uint32_t sensor) {
    // The pointer is dereferenced unchecked, so i must be an existing channel. The returned
    // reference lets a test set further fields.
    CHNL_STRUCT& ch = *wir.GetAChnl(i);
    wir::SetName(ch.szName, sizeof ch.szName, name);
    ch.byUsed = 1;
    ch.byKind = kind;
    ch.byCode = code;
    ch.dwU2ID = sensor;
    ch.dCoef = 1.0;
    return ch;
  }
  CHNL_STRUCT& Digital(int i, const char* name, uint8_t cls, uint8_t code, uint32_t sensor) {
    CHNL_STRUCT& ch = *wir.GetDChnl(i);
    wir::SetName(ch.szName, sizeof ch.szName, name);
    ch.byUsed = 1;
    ch.byKind = 6;
    ch.byClass = cls;
    ch.byCode = code;
    ch.dwU2ID = sensor;
    return ch;
  }

  CWIRFile wir;
};

}  // namespace qxtest
