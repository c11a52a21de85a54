/*
 * Wraps one C runtime FILE handle so that transfers, moves and queries on a stream without a file
 * give a failure value or do nothing. Open and Attach give up the previous file through Close
 * before they take a new one, and Detach empties the handle so that the destructor leaves the file
 * open. ReadAll and WriteAll succeed or fail as a whole, while Read and Write report how far they
 * got. Offsets pass through long and are narrowed to int on return.
 */
#include "editor/interchange/filestream.h"

#include <cstdarg>

namespace {
constexpr int kPiece = 0x100000;
}

CFileStream::~CFileStream() { Close(); }

int CFileStream::Close() {
  // A repeated call ends here with 0, so the destructor may follow an explicit Close.
  if (!m_file) return 0;
  fflush(m_file);
  int result = fclose(m_file);
  m_file = nullptr;
  return result;
}

void CFileStream::Flush() {
  if (m_file) fflush(m_file);
}

bool CFileStream::ReadAll(void* buffer, int count) {
  if (!m_file) return false;
  if (count < 1) return count == 0;
  char* p = static_cast<char*>(buffer);
  while (count > 0) {
    int piece = count < kPiece ? count : kPiece;
    // The piece goes in as one element, so a short read returns 0 and fails the call, though
    // earlier pieces already lie in the buffer. A count of 0x100001 takes two rounds: 0x100000
    // bytes, then 1.
    if (fread(p, static_cast<size_t>(piece), 1, m_file) != 1) return false;
    p += piece;
    count -= piece;
  }
  return true;
}

bool CFileStream::WriteAll(const void* buffer, int count) {
  if (!m_file) return false;
  if (count < 1) return count == 0;
  const char* p = static_cast<const char*>(buffer);
  while (count > 0) {
    int piece = count < kPiece ? count : kPiece;
    if (fwrite(p, static_cast<size_t>(piece), 1, m_file) != 1) return false;
    p += piece;
    count -= piece;
  }
  return true;
}

int CFileStream::Read(void* buffer, int count) {
  if (!m_file) return -1;
  if (count < 1) return 0;
  char* p = static_cast<char*>(buffer);
  int done = 0;
  while (done < count) {
    int want = count - done < kPiece ? count - done : kPiece;
    size_t got = fread(p + done, 1, static_cast<size_t>(want), m_file);
    // A short piece does not end the loop, only one that moves nothing does; end of file and a
    // read error both give the partial total.
    if (got == 0) break;
    done += static_cast<int>(got);
  }
  return done;
}

int CFileStream::Write(const void* buffer, int count) {
  if (!m_file) return -1;
  if (count < 1) return 0;
  const char* p = static_cast<const char*>(buffer);
  int done = 0;
  while (done < count) {
    int want = count - done < kPiece ? count - done : kPiece;
    size_t put = fwrite(p + done, 1, static_cast<size_t>(want), m_file);
    if (put == 0) break;
    done += static_cast<int>(put);
  }
  return done;
}

int CFileStream::Seek(int offset, int origin) {
  if (!m_file) return -1;
  // Taken before the move because it is the result: SeekToBegin returns where the stream stood,
  // not 0.
  long old = ftell(m_file);
  if (old < 0) return -1;
  if (fseek(m_file, offset, origin) != 0) return -1;
  return static_cast<int>(old);
}

int CFileStream::SeekToBegin() { return Seek(0, SEEK_SET); }
int CFileStream::SeekToEnd() { return Seek(0, SEEK_END); }

int CFileStream::GetLength() {
  if (!m_file) return -1;
  long pos = ftell(m_file);
  if (pos < 0) return -1;
  if (fseek(m_file, 0, SEEK_END) != 0) return -1;
  long end = ftell(m_file);
  // fseek stands first in the condition, so the old position is restored even when the ftell at
  // the end failed.
  if (fseek(m_file, pos, SEEK_SET) != 0 || end < 0) return -1;
  return static_cast<int>(end);
}

int CFileStream::GetPosition() {
  if (!m_file) return -1;
  long pos = ftell(m_file);
  return pos < 0 ? -1 : static_cast<int>(pos);
}

void CFileStream::Printf(const char* format, ...) {
  if (!m_file) return;
  va_list args;
  va_start(args, format);
  vfprintf(m_file, format, args);
  va_end(args);
}

bool CFileStream::Open(const char* path, const char* mode) {
  Close();
  if (!path || !mode) return false;
  m_file = fopen(path, mode);
  return m_file != nullptr;
}

bool CFileStream::Attach(FILE* file) {
  Close();
  m_file = file;
  return m_file != nullptr;
}

FILE* CFileStream::Detach() {
  FILE* file = m_file;
  m_file = nullptr;
  return file;
}

// feof turns true only after a read has hit the end, so a stream standing right behind its last
// byte still answers false.
bool CFileStream::IsEOF() { return !m_file || feof(m_file) != 0; }

void CFileStream::NewLine() {
  if (m_file) fputs("\r\n", m_file);
}

int CFileStream::ReadLine(char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  buffer[0] = 0;
  if (!m_file) return 0;
  // Byte by byte rather than fgets, so that the count stays right when the
  // line holds NUL bytes.
  int n = 0;
  // One byte stays free for the terminator. With size 4, "abcde\n" arrives as "abc" and then
  // "de\n"; with size 1 nothing is read and the result is 0, as at the end of the file.
  while (n < size - 1) {
    int c = getc(m_file);
    if (c == EOF) break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[n] = 0;
  return n;
}
