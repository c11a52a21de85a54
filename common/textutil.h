#pragma once
// Small stateless helpers of the editor and the dialogs: the name rule, GBK
// aware text scans, trimming, the worker thread start and lookups in arrays,
// code tables, combo boxes and the instrument-transformer records.
//
// The name rule for every station, device, unit, sensor and channel name the
// user types: TrimRight it; an empty result is refused with the caller's own
// message; CheckNameChars must accept it; it is stored with wir::SetName
// (model/records.h: at most 47 bytes, cut at a GBK character boundary).
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/codetexts.h"

class QComboBox;
class CWIRFile;
struct UNIT1_STRUCT;
struct UNIT2_STRUCT;
struct CHNL_STRUCT;

// The forbidden name characters as shown to the user: every character at an
// even position is forbidden, the blank after it only separates them.
extern const char g_ForbiddenNameChars[];

// Bytes of the GBK character at `p`: 2 for a lead byte (0x81 to 0xFE) that is
// followed by a byte other than the terminator, 1 otherwise (0 at the end).
size_t GbkCharSize(const char* p);

// The name-check message for `name`, or the empty text when the name holds
// none of the forbidden single-byte characters (double-byte characters,
// full-width forms included, never match; an empty name is acceptable).
std::string NameCharsMessage(const char* name);

// Name check: 1 acceptable; 0 rejected after the message of NameCharsMessage
// was shown in the framework's message box with the error icon.
int CheckNameChars(const char* name);

// Removes trailing blanks (the space character only) in place.
void TrimRight(char* text);
void TrimRight(std::string& text);

// vsnprintf into a std::string of at most `cap` - 1 bytes (cut where
// vsnprintf cuts); `cap` must be at least 1.
std::string FormatCapped(size_t cap, const char* format, va_list args);

// A whole number in decimal, for the exported files and the printed report
// ("%g" numbers: qxcore::FormatG; name fields: wir::FieldText).
std::string NumD(long long v);

// Starts `proc(arg)` on a new detached POSIX thread; `flags` must be 0 (run
// at once). Returns a non-zero handle, 0 on failure; stores a non-zero
// thread id in *threadId when threadId is not null.
using ThreadProc = unsigned (*)(void*);
uintptr_t BeginThread(ThreadProc proc, void* arg, unsigned flags, unsigned* threadId);

// Index of the first element equal to `value`, -1 when none.
int FindDWord(const std::vector<uint32_t>& values, uint32_t value);

// Index of the first of `count` rows whose code equals `code`; -1 when none,
// when `count` is below 1 or `rows` is null.
int FindCode5(const CodeTextRow* rows, int count, int code);

// Row of g_DevModelTable with that recorder type, -1 when none.
int FindDevModel(uint16_t type);

// Selects the first item whose GBK text equals `text` byte for byte (or
// clears the selection when none does) and then shows `text` in the edit part
// of an editable box. Returns the item's index or -1 (also for an empty box).
int SelectComboString(QComboBox* box, const char* text);

// Compares two GBK names of at most `aMax` / `bMax` bytes (they stop at a
// terminator or there), folding the case of ASCII letters in single-byte
// characters only: the bytes of a double-byte character compare exactly.
bool GbkNamesEqualNoCase(const char* a, size_t aMax, const char* b, size_t bMax);

// The first instrument-transformer record, in array order, whose name equals
// `name` up to the case of ASCII letters (GbkNamesEqualNoCase); null when none.
UNIT2_STRUCT* FindU2ByName(CWIRFile& file, const char* name);

// The unit a digital channel is tied to: the owner of the sensor its sensor
// field names, else (for a unit without sensors, whose own ID the field then
// carries) the unit with that ID; null when neither exists.
const UNIT1_STRUCT* DigitalChannelUnit(CWIRFile& file, const CHNL_STRUCT& channel);

// The connection text of a transformer side's connection-group code (only
// its low byte counts); the empty text for a code without one.
const char* GetWindingText(unsigned code);
