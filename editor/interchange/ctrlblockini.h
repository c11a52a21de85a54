#pragma once
// Channel definitions from the control-block INI file of a message
// concentrator: sampled-value blocks ("SVCB") become analog channels, GOOSE
// blocks ("GOCB") digital channels, filled from channel 0 upward in file order.
class CFileStream;
class CWIRFile;

enum : int {
  CTRLBLOCK_IMPORT_SV = 0x1,        // analog channels from "SVCB" blocks
  CTRLBLOCK_IMPORT_GOOSE = 0x2,     // digital channels from "GOCB" blocks
  CTRLBLOCK_FREE_REST = 0x8000,     // afterwards free the channels the file left out
};

// Reads the whole stream and writes the channel records (and the ratings of
// the instrument transformers of imported analog channels) in place; gives
// the number of channels that the file defined.
int ImportCtrlBlockIni(CFileStream& stream, CWIRFile& wir, int mode);
