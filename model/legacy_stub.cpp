// Placeholder for the legacy readers: refuses every file.
#include "model/wirfile.h"

int CWIRFile::CheckCon(const char*) { return 0; }
int CWIRFile::CheckCon1(const char*) { return 0; }
int CWIRFile::ReadCon(int) { return 0; }
int CWIRFile::ReadCon(qxcore::File&) { return 0; }
int CWIRFile::ReadCon1(int) { return 0; }
int CWIRFile::ReadCon1(qxcore::File&) { return 0; }
