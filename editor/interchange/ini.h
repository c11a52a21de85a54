#pragma once
// INI line functions. They work in place on the caller's buffer and hand back
// pointers into it; nothing is allocated.
class CFileStream;

// Item classes of IniParseLine and IniReadItem.
enum { INI_NONE = 0, INI_SECTION = 1, INI_KEYVALUE = 2, INI_END = 3 };

// Blanks are space, tab, CR and LF. *start receives the first non-blank byte;
// a terminator is written after the last non-blank byte.
void IniTrim(char* text, char** start);

// Classifies one line: 1 "[name]" (name trimmed, the closing bracket
// optional), 2 "key = value" (both trimmed and non-empty), 0 anything else,
// including lines shorter than 3 bytes after trimming. Outs are null unless set.
int IniParseLine(char* line, char** name, char** value);

// Reads lines until one classifies as a section (1) or a key/value (2);
// everything from "//" to the line end is a comment. 3 at the end of the
// stream or on a read error. *lineCounter counts the lines read.
int IniReadItem(int* lineCounter, CFileStream& stream, char* buffer, int bufferSize,
                char** name, char** value);

// Splits text at every separator byte into at most `maximum` fields (the rest
// of the text behind the maximum-th separator is dropped); the number of
// fields, 0 for null arguments or a maximum below 1.
int IniSplit(char* text, char** fields, int maximum, char separator);
// IniSplit, and every field trimmed.
int IniSplitTrim(char* text, char** fields, int maximum, char separator);
