#pragma once
// The one place where GBK text (records, files, the system's literals) and
// the toolkit's Unicode strings meet.
#include <QString>
#include <string>

namespace qxfw {

// GBK bytes, up to the first NUL or `size` bytes, whichever comes first.
QString FromGbk(const char* text, size_t size = static_cast<size_t>(-1));
inline QString FromGbk(const std::string& text) { return FromGbk(text.data(), text.size()); }

// GBK bytes of `text`; a character with no GBK form becomes '?'.
std::string ToGbk(const QString& text);

// A file name's bytes as text: UTF-8 (the file system's encoding) when they
// are valid UTF-8, else GBK (a name made by a GBK program).
QString FromPathBytes(const std::string& path);

// Number of GBK bytes of `text` (what the edits' byte limits count).
size_t GbkLength(const QString& text);

// False when the C library has no working GBK converter (iconv); the
// conversions above then give empty texts.
bool HasGbkConverter();

}  // namespace qxfw
