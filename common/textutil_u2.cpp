// FindU2ByName lives apart from the other text helpers so that users of
// those do not pull in the configuration object.
#include "common/textutil.h"
#include "model/wirfile.h"

#include <cstring>

UNIT2_STRUCT* FindU2ByName(CWIRFile& file, const char* name) {
  if (name == nullptr) return nullptr;
  auto* sensors = static_cast<UNIT2_STRUCT*>(file.GetUnit(2));
  if (sensors == nullptr) return nullptr;
  const int count = file.GetCount(2);
  for (int i = 0; i < count; ++i) {
    if (GbkNamesEqualNoCase(sensors[i].szName, sizeof sensors[i].szName, name, std::strlen(name))) {
      return &sensors[i];
    }
  }
  return nullptr;
}

const UNIT1_STRUCT* DigitalChannelUnit(CWIRFile& file, const CHNL_STRUCT& channel) {
  if (const UNIT2_STRUCT* sensor = file.GetUnit2(channel.dwU2ID)) return file.GetUnit1(sensor->dwOwner);
  return file.GetUnit1(channel.dwU2ID);
}
