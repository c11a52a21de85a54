#pragma once
// A small stream over the C runtime's buffered files, behind an abstract
// stream interface. Positions, lengths and counts are signed 32-bit; the
// origin of Seek is that of fseek (0 begin, 1 current, 2 end).
#include <cstdio>

class CStreamBase {
 public:
  virtual ~CStreamBase() {}
  virtual int Close() { return 0; }
  virtual void Flush() {}
  virtual bool ReadAll(void* /*buffer*/, int /*count*/) { return false; }
  virtual bool WriteAll(const void* /*buffer*/, int /*count*/) { return false; }
  virtual int Read(void* /*buffer*/, int /*count*/) { return 0; }
  virtual int Write(const void* /*buffer*/, int /*count*/) { return 0; }
  virtual int Seek(int /*offset*/, int /*origin*/) { return 0; }
  virtual int SeekToBegin() { return 0; }
  virtual int SeekToEnd() { return 0; }
  virtual int GetLength() { return 0; }
  virtual int GetPosition() { return 0; }
  virtual void Printf(const char* /*format*/, ...) {}
};

class CFileStream : public CStreamBase {
 public:
  CFileStream() : m_file(nullptr) {}
  ~CFileStream() override;
  CFileStream(const CFileStream&) = delete;
  CFileStream& operator=(const CFileStream&) = delete;

  // Flushes and closes an open file; the result of fclose, 0 when none is open.
  int Close() override;
  void Flush() override;
  // The whole count in pieces of at most 1 MiB; true when every byte moved.
  bool ReadAll(void* buffer, int count) override;
  bool WriteAll(const void* buffer, int count) override;
  // Bytes transferred; -1 when no file is open.
  int Read(void* buffer, int count) override;
  int Write(const void* buffer, int count) override;
  // Moves to the new position and returns the old one; -1 on failure.
  int Seek(int offset, int origin) override;
  int SeekToBegin() override;
  int SeekToEnd() override;
  int GetLength() override;
  int GetPosition() override;
  void Printf(const char* format, ...) override __attribute__((format(printf, 2, 3)));

  // Closes any open file first; mode as for fopen ("r", "wb", ...).
  virtual bool Open(const char* path, const char* mode);
  // Closes any open file first and takes over `file`; true when not null.
  virtual bool Attach(FILE* file);
  // Hands the file back without closing it.
  virtual FILE* Detach();
  // True when no file is open or its end-of-file indicator is set.
  virtual bool IsEOF();
  virtual void NewLine();
  // One line of at most size - 1 bytes with its line end kept, terminated;
  // the number of bytes read, 0 at the end, on error or without a file.
  // A longer line comes in pieces on successive calls.
  virtual int ReadLine(char* buffer, int size);

 private:
  FILE* m_file;
};
