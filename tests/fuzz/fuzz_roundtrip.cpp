// A configuration built from the fuzz bytes goes through Save, Read and
// Save (tests/fuzz/roundtrip_case.h); what breaks is a finding.
#include "tests/fuzz/roundtrip_case.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const char* failure = qxfuzz::RoundTripCase(data, size, true)) qxfuzz::Fail(failure);
  return 0;
}
