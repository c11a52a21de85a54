#pragma once
// The COMTRADE extension file (.ext): the voltage and current transformers of
// the configuration with their channels and ratings, the line and winding data
// behind each current transformer, its digital channels with their action
// codes, and the scaling of every used analog channel. Written only.
#include <cstdint>
#include <string>
#include <vector>

class CWIRFile;
struct UNIT2_STRUCT;

// Indexes of the used analog channels, then of the used digital channels,
// each ascending.
struct EXT_CHANNEL_LIST {
  std::vector<uint8_t> index;
  int nAnalog = 0;
  int nDigital = 0;
};

struct EXT_SLOT_RATING {
  double dPrimary = 0;
  double dSecondary = 0;
};

struct EXT_TV_RECORD {
  int nNumber = 0;
  uint32_t dwID = 0;
  std::string name;
  uint8_t chn[4] = {};  // Ua, Ub, Uc, 3Uo: channel index + 1, 0 for none
  double dPrimary = 0;
  std::string primaryUnit;
  double dSecondary = 0;
  std::string secondaryUnit;
  EXT_SLOT_RATING slot[4];
};

struct EXT_TA_RECORD {
  int nNumber = 0;
  uint32_t dwID = 0;
  std::string name;
  uint8_t chn[4] = {};  // Ia, Ib, Ic, 3Io
  double dPrimary = 0;
  std::string primaryUnit;
  double dSecondary = 0;
  std::string secondaryUnit;
  uint32_t dwTVID = 0;
  uint32_t nTVNumber = 0;
  // length, X1, X0, R1, R0, C1, C0, mutual R, mutual X, 0, 0
  double line[11] = {};
  EXT_SLOT_RATING slot[4];
  uint16_t wClass = 0;
  uint16_t wPhase = 0;
  uint8_t bReactor = 0;
  double dReactance = 0;
};

void BuildExtChannelList(CWIRFile& wir, EXT_CHANNEL_LIST& list);
// 1 when the entry qualifies to be written, else 0.
int BuildExtTVRecord(CWIRFile& wir, const UNIT2_STRUCT& tv, EXT_TV_RECORD& entry);
int BuildExtTARecord(CWIRFile& wir, const UNIT2_STRUCT& ta, EXT_TA_RECORD& entry);
// Action code of a digital channel's function code.
int ToExtActionCode(uint8_t code);

// The whole file, lines ended by CR LF.
std::string BuildExtText(CWIRFile& wir);
// Writes BuildExtText to `path` through a temporary file in the same folder;
// an existing file is replaced only when the write succeeded.
bool WriteExtFile(CWIRFile& wir, const std::string& path);
