/*
 * Turns text lines into section names and key/value pairs by writing terminators into the caller's
 * buffer. IniReadItem fetches a line, cuts its comment and passes the rest to IniParseLine, which
 * trims each part; the pointers it returns hold only until the buffer is filled again. IniSplit
 * and IniSplitTrim cut up a single string in the same way.
 */
#include "editor/interchange/ini.h"

#include <cstring>

#include "editor/interchange/filestream.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

void IniTrim(char* text, char** start) {
  while (IsBlank(*text)) ++text;
  char* end = text + strlen(text);
  while (end > text && IsBlank(end[-1])) --end;
  *end = 0;
  *start = text;
}

int IniParseLine(char* line, char** name, char** value) {
  *name = nullptr;
  *value = nullptr;
  char* text;
  IniTrim(line, &text);
  // The shortest lines that pass have 3 bytes, such as "a=b" or "[x]".
  if (strlen(text) < 3) return INI_NONE;
  if (text[0] == '[') {
    if (char* close = strchr(text, ']')) *close = 0;
    char* section;
    IniTrim(text + 1, &section);
    if (!*section) return INI_NONE;
    *name = section;
    return INI_SECTION;
  }
  // The first equals sign divides the line, so "a=b=c" gives the key "a" and the value "b=c".
  char* equals = strchr(text, '=');
  if (!equals) return INI_NONE;
  *equals = 0;
  char* key;
  char* val;
  IniTrim(text, &key);
  IniTrim(equals + 1, &val);
  if (!*key || !*val) return INI_NONE;
  *name = key;
  *value = val;
  return INI_KEYVALUE;
}

int IniReadItem(int* lineCounter, CFileStream& stream, char* buffer, int bufferSize,
                char** name, char** value) {
  *name = nullptr;
  *value = nullptr;
  if (stream.IsEOF()) return INI_END;
  for (;;) {
    ++*lineCounter;
    memset(buffer, 0, static_cast<size_t>(bufferSize));
    int got = stream.ReadLine(buffer, bufferSize);
    if (strlen(buffer) >= 3) {
      // The cut comes before classification, so "//" inside a value ends it too: "p=a//b" yields
      // "a".
      if (char* comment = strstr(buffer, "//")) *comment = 0;
      if (strlen(buffer) >= 3) {
        int kind = IniParseLine(buffer, name, value);
        if (kind != INI_NONE) return kind;
      }
    }
    // Tested after parsing, so a last line without a line end is still returned before INI_END.
    if (stream.IsEOF() || got == 0) return INI_END;
  }
}

int IniSplit(char* text, char** fields, int maximum, char separator) {
  if (!text || !fields || maximum < 1) return 0;
  int count = 0;
  char* field = text;
  for (char* p = text; *p; ++p) {
    if (*p != separator) continue;
    *p = 0;
    fields[count++] = field;
    if (count == maximum) return count;
    field = p + 1;
  }
  // The tail counts even when empty: "a," gives two fields and an empty text gives one.
  fields[count++] = field;
  return count;
}

int IniSplitTrim(char* text, char** fields, int maximum, char separator) {
  int count = IniSplit(text, fields, maximum, separator);
  for (int i = 0; i < count; ++i) IniTrim(fields[i], &fields[i]);
  return count;
}
