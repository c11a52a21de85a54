/*
 * Builds the text that accompanies an exported configuration and writes it to a file. BuildExtText
 * first collects the used channels and the transformers that are complete enough to export,
 * numbers them and links the TAs to their TVs, and only then writes lines, because the counts
 * precede the details. FillSlots finds the phase channels for the TV and TA records, and TAKindOf
 * decides what a TA's unit requires. Channel numbers in the channel and action sections count used
 * channels, whereas the slots of a TV or TA hold one-based positions in the full analog array.
 */
#include "editor/interchange/extfile.h"

#include "platform/core/file.h"
#include "platform/core/numtext.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "common/textutil.h"
#include "model/records.h"
#include "model/wirfile.h"

namespace {

using qxcore::FormatG;
using wir::FieldText;

const char kHeader[] =
    "COMTRADE_EXT,QX2FCON.EXE(8.0.0.0) Kestrana wiring configuration export fromCFG/WIRF,V6";

// Fills the four slots of a TV or TA entry from the analog channels of every
// transformer of T's unit, kind and side (T included), in array order; with
// `sameRole`, of those with T's role only (the branch CTs of one side are
// told apart by their role). Quantity codes first .. first + 3 map to slots
// 0 .. 3. False when no slot was filled.
bool FillSlots(CWIRFile& wir, const UNIT2_STRUCT& t, int firstCode, bool sameRole, uint8_t chn[4],
               EXT_SLOT_RATING slot[4]) {
  const int nSensors = wir.GetCount(2);
  const UNIT2_STRUCT* sensors = static_cast<const UNIT2_STRUCT*>(wir.GetUnit(2));
  const int nAnalog = wir.GetCount(3);
  int filled = 0;
  for (int r = 0; r < nSensors && sensors; ++r) {
    const UNIT2_STRUCT& rec = sensors[r];
    if (rec.dwOwner != t.dwOwner || rec.byKind != t.byKind || rec.bySide != t.bySide) continue;
    if (sameRole && rec.byRole != t.byRole) continue;
    // Stops as soon as all four slots are taken; until then the later transformers of the same
    // group can still fill gaps.
    for (int i = 0; i < nAnalog && filled < 4; ++i) {
      const CHNL_STRUCT* ch = wir.GetAChnl(i);
      if (!ch || !ch->byUsed || ch->dwU2ID != rec.dwID) continue;
      const int s = ch->byCode - firstCode;
      // The first channel found for a slot keeps it. With firstCode 5, a channel of code 7 goes to
      // slot 2 and one of code 4 is passed over.
      if (s < 0 || s > 3 || chn[s]) continue;
      // Stored from 1, so that 0 can mean an empty slot both here and in the callers' completeness
      // tests.
      chn[s] = static_cast<uint8_t>(i + 1);
      // The ratings come from the transformer that carries this channel, which may be another one
      // than t when the phases are separate records.
      slot[s].dPrimary = rec.Pt.dPrimary;
      slot[s].dSecondary = rec.Pt.dSecondary;
      ++filled;
    }
  }
  return filled > 0;
}

// Class, phase or winding code, whether line values apply, and the phases
// (bit 0 A, bit 1 B, bit 2 C) that must be present, by the TA's unit.
struct TAKind {
  uint16_t wClass;
  uint16_t wPhase;
  bool line;
  unsigned required;
};

// A true line flag makes BuildExtTARecord read the unit's Line data, so it is set only for
// subtypes of byType 2. The side matters only for byType 3.
TAKind TAKindOf(const UNIT1_STRUCT& unit, uint8_t side) {
  // Masks of required phases: CA is 5, bits 0 and 2, so a missing phase B does not reject the TA.
  constexpr unsigned ABC = 7, AB = 3, BC = 6, CA = 5;
  switch (unit.byType) {
    case 2:
      switch (unit.bySubType) {
        case 0: return {1, 0, true, ABC};
        case 1: return {3, 0, false, ABC};
        case 2: return {2, 0, false, ABC};
        case 3: return {0, 0x1011, true, AB};
        case 4: return {0, 0x1110, true, BC};
        case 5: return {0, 0x1101, true, CA};
        case 6: return {8, 0x1011, true, AB};
        case 7: return {8, 0x1110, true, BC};
        case 8: return {8, 0x1101, true, CA};
        default: return {1, 0, false, ABC};
      }
    case 3: {
      // The code is a base for the side plus that side's group number: side 0 with group 11 gives
      // 1035. A side above 2 leaves 0.
      uint16_t code = 0;
      if (side == 0) code = static_cast<uint16_t>(1024 + unit.Trn.Side[0].byGroup);
      else if (side == 1) code = static_cast<uint16_t>(256 + unit.Trn.Side[1].byGroup);
      else if (side == 2) code = static_cast<uint16_t>(512 + unit.Trn.Side[2].byGroup);
      return {4, code, false, ABC};
    }
    case 4: return {5, 0, false, ABC};
    case 5: return {7, 0, false, ABC};
    default: return {99, 0, false, ABC};
  }
}

void AppendLine(std::string& out, const std::string& line) {
  out += line;
  out += "\r\n";
}

// Writes all four slots, filled or not, to keep the number of columns fixed. The leading comma
// lets the callers append it straight to a line.
std::string SlotPairs(const EXT_SLOT_RATING slot[4]) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += "," + FormatG(slot[i].dPrimary) + "," + FormatG(slot[i].dSecondary);
  return s;
}

// n is the number among the used channels, not the position in the array. The line states the
// factor between the transformer's two sides with their units, and falls back to 1 to 1 when the
// transformer is absent or does not suit the channel's kind.
std::string ChannelInfoLine(CWIRFile& wir, int n, const CHNL_STRUCT& ch) {
  const UNIT2_STRUCT* t = wir.GetUnit2(ch.dwU2ID);
  // A kind of 0 matches none of the tests below, so t is not dereferenced when it is null.
  const int tk = t ? t->byKind : 0;
  const std::string num = NumD(n);
  // Must be called only after tk has been found to be 3 or 4, since it uses t without a test.
  // Without byRealUnit the slope and intercept are written as 1 and 0 and the unit is left empty.
  auto dc = [&](const char* kindText, const char* factorUnit, const char* realUnit) {
    // kindText: "3" or "4"; factorUnit: V for a voltage transducer, A for a current one
    if (t->Dc.byRealUnit)
      return num + "," + kindText + "," + FormatG(t->Dc.dFactor) + "," + factorUnit + ",1," + realUnit + "," +
             FormatG(t->Dc.dSlope) + "," + FormatG(t->Dc.dIntercept) + "," + FieldText(t->Dc.szUnit, sizeof t->Dc.szUnit);
    return num + "," + kindText + "," + FormatG(t->Dc.dFactor) + "," + factorUnit + ",1," + realUnit + ",1,0,";
  };
  switch (ch.byKind) {
    case 1:
      // The record holds kV on both sides while the line wants V for the secondary: 110 and 0.1
      // are written as 110,KV,100,V.
      if (tk == 1) return num + ",1," + FormatG(t->Pt.dPrimary) + ",KV," + FormatG(t->Pt.dSecondary * 1000) + ",V,1,0,";
      return num + ",1,1,V,1,V,1,0,";
    case 2:
      // The primary goes from A to KA, so 600 and 5 are written as 0.6,KA,5,A.
      if (tk == 2) return num + ",2," + FormatG(t->Pt.dPrimary * 0.001) + ",KA," + FormatG(t->Pt.dSecondary) + ",A,1,0,";
      return num + ",2,1,A,1,A,1,0,";
    case 3:
      if (tk == 3) return dc("3", "V", "V");
      if (tk == 4) return dc("3", "A", "V");
      return num + ",3,1,V,1,V,1,0,";
    case 4:
      if (tk == 3) return dc("4", "V", "A");
      if (tk == 4) return dc("4", "A", "A");
      return num + ",4,1,A,1,A,1,0,";
    case 5:
      // This kind writes the slope, intercept and unit without looking at byRealUnit.
      if (tk == 3)
        return num + ",5," + FormatG(t->Dc.dFactor) + ",V,1,V," + FormatG(t->Dc.dSlope) + "," + FormatG(t->Dc.dIntercept) + "," +
               FieldText(t->Dc.szUnit, sizeof t->Dc.szUnit);
      return num + ",5,1,V,1,V,1,0,";
    default:
      return num + ",0,1, ,1, ,1,0,";
  }
}

}  // namespace

// Puts both channel types in one index vector, analog first, so digital entry j is found at
// nAnalog + j. BuildExtText depends on this layout for ranks and numbers.
void BuildExtChannelList(CWIRFile& wir, EXT_CHANNEL_LIST& list) {
  list.index.clear();
  list.nAnalog = list.nDigital = 0;
  const int nAnalog = wir.GetCount(3);
  for (int i = 0; i < nAnalog; ++i) {
    const CHNL_STRUCT* ch = wir.GetAChnl(i);
    if (ch && ch->byUsed) {
      list.index.push_back(static_cast<uint8_t>(i));
      ++list.nAnalog;
    }
  }
  const int nDigital = wir.GetCount(4);
  for (int i = 0; i < nDigital; ++i) {
    const CHNL_STRUCT* ch = wir.GetDChnl(i);
    if (ch && ch->byUsed) {
      list.index.push_back(static_cast<uint8_t>(i));
      ++list.nDigital;
    }
  }
}

// Returns 1 when the TV can be exported. The entry may be partly or wholly filled on a 0 as well,
// so callers must go by the result.
int BuildExtTVRecord(CWIRFile& wir, const UNIT2_STRUCT& tv, EXT_TV_RECORD& entry) {
  entry = EXT_TV_RECORD();
  if (!wir.GetUnit1(tv.dwOwner)) return 0;
  // Codes 1 to 4 fill the slots, and the role is not compared.
  if (!FillSlots(wir, tv, 1, false, entry.chn, entry.slot)) return 0;
  entry.dwID = tv.dwID;
  entry.name = FieldText(tv.szName, sizeof tv.szName);
  entry.dPrimary = tv.Pt.dPrimary;
  entry.primaryUnit = "kV";
  entry.dSecondary = tv.Pt.dSecondary;
  entry.secondaryUnit = "kV";
  // The first three phases are required; the fourth slot may stay empty.
  return entry.chn[0] && entry.chn[1] && entry.chn[2] ? 1 : 0;
}

// Collects a TA's channels, ratings and, for a line, its parameters, and returns 1 only if what
// the unit's kind demands is present. As with the TV, a 0 can leave the entry partly filled.
int BuildExtTARecord(CWIRFile& wir, const UNIT2_STRUCT& ta, EXT_TA_RECORD& entry) {
  entry = EXT_TA_RECORD();
  const UNIT1_STRUCT* unit = wir.GetUnit1(ta.dwOwner);
  if (!unit) return 0;
  if (!FillSlots(wir, ta, 5, true, entry.chn, entry.slot)) return 0;
  entry.dwID = ta.dwID;
  entry.name = FieldText(ta.szName, sizeof ta.szName);
  entry.dPrimary = ta.Pt.dPrimary;
  entry.primaryUnit = "A";
  entry.dSecondary = ta.Pt.dSecondary;
  entry.secondaryUnit = "A";
  // Kept as an ID for now; BuildExtText turns it into a TV number once the exported TVs are known.
  entry.dwTVID = ta.Pt.dwPTID;

  const TAKind kind = TAKindOf(*unit, ta.bySide);
  entry.wClass = kind.wClass;
  entry.wPhase = kind.wPhase;
  if (kind.line) {
    const auto& ln = unit->Line;
    // Written as a negation so that a length that is not a number is refused along with zero and
    // negative ones.
    if (!(ln.dLength >= 0.000001)) return 0;
    // The order is that of the output line: the length stands alone and the other ten follow as
    // five pairs, the last of them zeros.
    const double values[11] = {ln.dLength, ln.dX1, ln.dX0, ln.dR1, ln.dR0, ln.dC1,
                               ln.dC0,     ln.dRm, ln.dXm, 0.0,    0.0};
    memcpy(entry.line, values, sizeof values);
    entry.bReactor = ln.byReactor;
    entry.dReactance = ln.fReactorX;
  }
  for (int p = 0; p < 3; ++p) {
    // Phases outside the mask are not checked: for AB, value 3, p = 2 is skipped and phase C may
    // be missing or unrated.
    if (!(kind.required & (1u << p))) continue;
    if (!entry.chn[p]) return 0;
    // A phase that has a channel but no positive ratings on both sides still rejects the TA.
    if (!(entry.slot[p].dPrimary > 0.000001) || !(entry.slot[p].dSecondary > 0.000001)) return 0;
  }
  return 1;
}

// Codes outside 41 to 57 share the result 51, which is also what a null channel gets, as the
// caller passes 0 for it.
int ToExtActionCode(uint8_t code) {
  switch (code) {
    case 41: return 25;
    case 42: return 26;
    case 43: return 27;
    case 44: return 28;
    case 45: return 29;
    case 46: return 38;
    case 47: return 36;
    case 48: return 30;
    case 49: return 35;
    case 50: return 37;
    case 51: return 40;
    case 52: return 39;
    case 53: return 41;
    case 54: return 31;
    case 55: return 32;
    case 56: return 33;
    case 57: return 34;
    default: return 51;
  }
}

// Returns the whole text in memory, so nothing has been written to disk while the records are
// being examined.
std::string BuildExtText(CWIRFile& wir) {
  EXT_CHANNEL_LIST used;
  BuildExtChannelList(wir, used);

  std::vector<EXT_TV_RECORD> tvs;
  std::vector<EXT_TA_RECORD> tas;
  const int nSensors = wir.GetCount(2);
  const UNIT2_STRUCT* sensors = static_cast<const UNIT2_STRUCT*>(wir.GetUnit(2));
  // Numbers are given only to accepted transformers, so they run from 1 without gaps: if the
  // second of three TVs is refused, the third becomes number 2.
  for (int i = 0; i < nSensors && sensors; ++i) {
    if (sensors[i].byKind == 1) {
      EXT_TV_RECORD tv;
      if (BuildExtTVRecord(wir, sensors[i], tv)) {
        tv.nNumber = static_cast<int>(tvs.size()) + 1;
        tvs.push_back(tv);
      }
    } else if (sensors[i].byKind == 2) {
      EXT_TA_RECORD ta;
      if (BuildExtTARecord(wir, sensors[i], ta)) {
        ta.nNumber = static_cast<int>(tas.size()) + 1;
        tas.push_back(ta);
      }
    }
  }
  // Needs its own pass, because a TA can come before its TV in the sensor array. A TA whose TV was
  // not exported keeps the initial nTVNumber.
  for (EXT_TA_RECORD& ta : tas) {
    for (const EXT_TV_RECORD& tv : tvs) {
      if (tv.dwID == ta.dwTVID) {
        ta.nTVNumber = static_cast<uint32_t>(tv.nNumber);
        break;
      }
    }
  }

  std::string out;
  AppendLine(out, kHeader);
  AppendLine(out, "YES");
  AppendLine(out, "0,0,0,0");
  AppendLine(out, "0,0,0,0");
  AppendLine(out, NumD(static_cast<long long>(tvs.size())) + "," + NumD(static_cast<long long>(tas.size())) + ",0");
  for (const EXT_TV_RECORD& tv : tvs) {
    AppendLine(out, NumD(tv.nNumber) + "," + tv.name + ", " + NumD(tv.chn[0]) + "," + NumD(tv.chn[1]) + "," +
                        NumD(tv.chn[2]) + "," + NumD(tv.chn[3]) + ", " + FormatG(tv.dPrimary) + "," + tv.primaryUnit +
                        ", " + FormatG(tv.dSecondary) + "," + tv.secondaryUnit + SlotPairs(tv.slot));
  }
  for (const EXT_TA_RECORD& ta : tas) {
    std::string line = NumD(ta.nNumber) + "," + ta.name + ", " + NumD(ta.chn[0]) + "," + NumD(ta.chn[1]) + "," +
                       NumD(ta.chn[2]) + "," + NumD(ta.chn[3]) + ", " + FormatG(ta.dPrimary) + "," + ta.primaryUnit +
                       ", " + FormatG(ta.dSecondary) + "," + ta.secondaryUnit + ", " + NumD(ta.nTVNumber) + ", " +
                       FormatG(ta.line[0]);
    // Takes line[1] to line[10] two at a time; the loop ends at k = 9, so k + 1 stays within the
    // eleven values.
    for (int k = 1; k < 11; k += 2) line += ", " + FormatG(ta.line[k]) + "," + FormatG(ta.line[k + 1]);
    line += SlotPairs(ta.slot);
    line += "," + NumD(ta.wClass) + "," + NumD(ta.wPhase) + "," + NumD(ta.bReactor) + "," + FormatG(ta.dReactance);
    AppendLine(out, line);
  }

  // Digital channels of each TA, numbered after the used analog channels by
  // their rank among the used digital channels.
  if (!tas.empty()) {
    // The lists are gathered for all TAs first, since the line of counts comes before the lines of
    // channels.
    std::vector<std::vector<uint16_t>> digital(tas.size());
    std::string counts;
    for (size_t k = 0; k < tas.size(); ++k) {
      wir.GetDChnlsOnU2(tas[k].dwID, digital[k]);
      if (k) counts += ",";
      counts += NumD(static_cast<long long>(digital[k].size()));
    }
    AppendLine(out, counts);
    for (size_t k = 0; k < tas.size(); ++k) {
      // Such a TA appears as 0 in the line of counts and gets no line of its own.
      if (digital[k].empty()) continue;
      std::string line = NumD(tas[k].nNumber);
      for (uint16_t index : digital[k]) {
        int rank = 0;
        // Finds the channel's place among the used digital ones. With 10 used analog channels, the
        // third used digital channel is written as 13.
        for (int j = 0; j < used.nDigital; ++j) {
          if (used.index[static_cast<size_t>(used.nAnalog + j)] == index) {
            rank = j + 1;
            break;
          }
        }
        const CHNL_STRUCT* ch = wir.GetDChnl(index);
        line += "," + NumD(used.nAnalog + rank) + ":" + NumD(ToExtActionCode(ch ? ch->byCode : 0));
      }
      AppendLine(out, line);
    }
  }

  AppendLine(out, "[CHANNELS_INFO_BEGIN]");
  AppendLine(out, NumD(used.nAnalog));
  for (int n = 0; n < used.nAnalog; ++n) {
    const CHNL_STRUCT* ch = wir.GetAChnl(used.index[static_cast<size_t>(n)]);
    // The pointer needs no test, as BuildExtChannelList lists only channels that it found non-null
    // and in use.
    AppendLine(out, ChannelInfoLine(wir, n + 1, *ch));
  }
  AppendLine(out, "[CHANNELS_INFO_END]");
  AppendLine(out, "[ACTION_INFO_BEGIN]");
  AppendLine(out, "1,0,0");
  AppendLine(out, "[ACTION_INFO_END]");
  return out;
}

// The text is complete before the file is opened, and Commit is reached only after Open and Write
// have both succeeded; a failure at any step gives false.
bool WriteExtFile(CWIRFile& wir, const std::string& path) {
  const std::string text = BuildExtText(wir);
  qxcore::AtomicFile f;
  return f.Open(path) && f.Write(text.data(), static_cast<uint32_t>(text.size())) && f.Commit();
}
