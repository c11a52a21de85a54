#pragma once
// What the editor's boxes say about a file that cannot be opened, read or
// written: the file's name as the user gave it, and the reason, taken from
// the error code of the call that failed.
#include <string>

// The path as the user typed or chose it, as GBK text for a box: a name in
// UTF-8 (the file system's encoding) is converted, a name already in GBK
// bytes is shown as it is.
std::string ShownPath(const std::string& path);

// The reasons, one sentence each.
extern const char kFileMissing[];      // "文件不存在。"
extern const char kFileNotWiring[];    // "不是配线文件。"
extern const char kFileDamaged[];      // "文件已损坏或不完整。"

// Why a file cannot be read, from the error code of the failed stat, open or
// read; why one cannot be written, from that of the failed save.
const char* ReadProblemOf(int err);
const char* WriteProblemOf(int err);

// Why the wiring file at path cannot be opened; empty when it can. A file
// that begins with a format's marker but fails its check, and one whose
// bytes are all zero (the usual remains of a file lost in a power failure),
// are damaged; anything else that fails the check is not a wiring file.
std::string OpenProblem(const std::string& path);

// True when the plain file at path holds nothing but zero bytes (holes of a
// sparse file are skipped without reading them); false for an empty file and
// for one that cannot be read.
bool IsAllZeroFile(const std::string& path);

// The box of a refused open: "无法打开配线文件“<path>”：" and the reason.
void ReportOpenProblem(const std::string& path, const std::string& problem);
