// wircli: a command-line program on CWIRFile, built against the installed
// package only (<qx2wir/...>, pkg-config qx2wir), as another program of the
// series would use the library.
//
//   wircli sample.wirf legacy.con out.wirf
//
// Reads the wiring file by path and by descriptor, derives the criterion
// blocks of every unit in one batch, converts the legacy .con file and saves
// it as out.wirf, which must read back as it was converted. Prints what it
// found; exits 0 when every step did what the header promises, else 1.
#include <fcntl.h>
#include <unistd.h>

#include <qx2wir/wirfile.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int failures = 0;

void Expect(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "wircli: FAILED %s\n", what);
    ++failures;
  }
}

// A block is computed when the low byte of its first flag word is set.
template <typename Block>
bool Computed(const Block& blk) {
  return (blk.flags1 & 0xFF) != 0;
}
bool Computed(const RE3R_FDZ_PWR_Oth& blk) { return (blk.flags & 0xFF) != 0; }

// The blocks of every unit; gives the number of computed blocks.
int DeriveBlocks(CWIRFile& f) {
  CWIRFile::FdzBatch batch(f);
  int computed = 0;
  const auto* units = static_cast<const UNIT1_STRUCT*>(f.GetUnit(1));
  for (int i = 0; i < f.GetCount(1); ++i) {
    const uint32_t id = units[i].dwID;
    switch (units[i].byType) {
      case wir::UNIT_TRANSFORMER: {
        DU3R_FDZ_TRM_Id id3;
        DU3R_FDZ_TRM_Idcw idcw;
        DU3R_FDZ_TRM_Uf uf;
        RE3R_FDZ_TRMA_Id trma;
        f.FdzTrmId_Init(id, &id3);
        f.FdzTrmIdcw_Init(id, &idcw);
        f.FdzTrmUf_Init(id, &uf);
        f.FdzTrmId_Init(id, &trma);
        computed += Computed(id3) + Computed(idcw) + Computed(uf) + Computed(trma);
        std::printf("transformer %u: differential %d, over-excitation %d\n", id, Computed(id3), Computed(uf));
        break;
      }
      case wir::UNIT_GENERATOR: {
        RE3R_FDZ_PWR_Id pwr;
        RE3R_FDZ_PTG_Id ptg;
        RE3R_FDZ_PWR_Oth oth;
        f.FdzPwrId_Init(id, &pwr);
        f.FdzPTGId_Init(id, &ptg);
        f.FdzPwrOth_Init(id, &oth);
        computed += Computed(pwr) + Computed(ptg) + Computed(oth);
        std::printf("generator %u: differential %d, unit differential %d\n", id, Computed(pwr), Computed(ptg));
        break;
      }
      default: {
        uint8_t slots[4];
        const int mask = f.FdzSq_InitChns(f.GetUnit1(id), slots);
        std::printf("unit %u (type %u): phase channels mask 0x%X\n", id, unsigned(units[i].byType), unsigned(mask));
      }
    }
  }
  return computed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: wircli sample.wirf legacy.con out.wirf\n");
    return 2;
  }
  const char* sample = argv[1];
  const char* con = argv[2];
  const char* out = argv[3];

  Expect(CWIRFile::CheckFile(sample) == 1 && CWIRFile::CheckWirf(sample) == 1, "the sample passes the checks");
  CWIRFile byPath;
  Expect(byPath.Read(sample) == 1, "the sample reads by path");
  std::printf("sample: %u units, %u sensors, %u of %u analog channels used, %u map entries\n", byPath.GetCount(1),
              byPath.GetCount(2), byPath.GetUsedACCount(), byPath.GetCount(3), byPath.GetCount(12));
  Expect(byPath.GetCount(1) > 0 && byPath.GetUsedACCount() > 0, "the sample has units and channels");

  // By descriptor: left after the file; from inside it, refused.
  const int fd = ::open(sample, O_RDONLY);
  Expect(fd >= 0, "the sample opens");
  if (fd >= 0) {
    CWIRFile byFd;
    Expect(byFd.Read(fd) == 1, "the sample reads by descriptor");
    const off_t after = ::lseek(fd, 0, SEEK_CUR);
    Expect(after == ::lseek(fd, 0, SEEK_END), "the descriptor is left after the file");
    Expect(::lseek(fd, 7, SEEK_SET) == 7 && byFd.Read(fd) == 0 && ::lseek(fd, 0, SEEK_CUR) == 7,
           "a read from inside the file is refused and the descriptor stays");
    Expect(byFd.GetCount(1) == 0, "a refused read leaves the object empty");
    ::close(fd);
  }

  const int computed = DeriveBlocks(byPath);
  std::printf("computed criterion blocks: %d\n", computed);
  Expect(computed > 0, "the sample's transformer and generator blocks are computed");

  char unit[8] = "";
  const double k = byPath.GetK_2to1(0, unit);
  std::printf("channel 1: secondary to primary x%g %s\n", k, unit);
  Expect(k > 0.0 && unit[0] != '\0', "channel 1 converts to primary values");

  // The legacy .con file: read (converted and normalised), saved as .wirf.
  Expect(CWIRFile::CheckFile(con) == 1 && CWIRFile::CheckCon(con) == 1, "the .con file passes the checks");
  CWIRFile legacy;
  Expect(legacy.Read(con) == 1, "the .con file reads");
  std::printf("legacy: %u units, %u sensors, %u analog channels used\n", legacy.GetCount(1), legacy.GetCount(2),
              legacy.GetUsedACCount());
  Expect(legacy.GetCount(1) > 0, "the .con file has units");
  Expect(legacy.Save(out) == 1, "the converted configuration saves");
  Expect(CWIRFile::CheckWirf(out) == 1, "the saved file is a .wirf file");
  CWIRFile back;
  Expect(back.Read(out) == 1, "the saved file reads");
  Expect(back.GetCount(1) == legacy.GetCount(1) && back.GetCount(2) == legacy.GetCount(2) &&
             back.GetUsedACCount() == legacy.GetUsedACCount() && back.GetUsedDCCount() == legacy.GetUsedDCCount(),
         "the saved file reads back as converted");
  Expect(std::memcmp(back.GetAChnl(0), legacy.GetAChnl(0), sizeof(CHNL_STRUCT)) == 0,
         "the first analog channel reads back byte for byte");

  Expect(CWIRFile::CheckFile("/nonexistent/file.wirf") == 0 && byPath.Read(static_cast<const char*>(nullptr)) == 0,
         "absent and null paths are refused");
  std::printf(failures ? "wircli: %d failures\n" : "wircli: all steps passed\n", failures);
  return failures ? 1 : 0;
}
