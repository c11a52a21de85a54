#pragma once
// The lines of the configuration report. A line "@<level><text>" is a heading
// (level 0 section, 1 item, 2 sub-block; only <text> is printed); every other
// line is an item line, printed two to a row. Texts are GBK.
#include <string>
#include <vector>

class CWIRFile;

// Empties `lines` and fills them from the configuration, which stays
// unchanged; returns the number of lines.
int BuildReportLines(CWIRFile& wir, std::vector<std::string>& lines);
