#include "common/textutil.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QComboBox>
#include <cstdio>
#include <cstring>
#include <future>

#include "model/records.h"
#include "platform/core/numtext.h"
#include "platform/ui/gbk.h"
#include "platform/ui/prompt.h"

const char g_ForbiddenNameChars[] = ", < > ? * | \\ / . : ";

namespace {

// The forbidden characters stand at even positions with spaces between them, hence the step of 2;
// a space itself is not forbidden.
bool IsForbiddenNameChar(char c) {
  for (const char* p = g_ForbiddenNameChars; *p != '\0'; p += 2) {
    if (*p == c) return true;
    if (p[1] == '\0') break;
  }
  return false;
}

}  // namespace

std::string FormatCapped(size_t cap, const char* format, va_list args) {
  std::vector<char> buf(cap);
  std::vsnprintf(buf.data(), cap, format, args);
  return buf.data();
}

std::string NumD(long long v) { return std::to_string(v); }

// Returns 0 at the terminator, and 1 for a lead byte right before it, so a caller's step cannot
// jump past the end.
size_t GbkCharSize(const char* p) {
  if (p[0] == '\0') return 0;
  return wir::IsGbkLeadByte(static_cast<unsigned char>(p[0])) && p[1] != '\0' ? 2 : 1;
}

std::string NameCharsMessage(const char* name) {
  if (name == nullptr) return {};
  for (const char* p = name; *p != '\0'; p += GbkCharSize(p)) {
    if (GbkCharSize(p) == 1 && IsForbiddenNameChar(*p)) {
      // "名称［%s］中不能包含下列字符：\n\n    %s\n\n如果一定要用，请换成全角字符。"
      // filled with the name and the forbidden characters.
      return std::string("名称［") + name + "］中不能包含下列字符：\n\n    " + g_ForbiddenNameChars +
             "\n\n如果一定要用，请换成全角字符。";
    }
  }
  return {};
}

// An empty message means the name is accepted, which includes a null name.
int CheckNameChars(const char* name) {
  const std::string message = NameCharsMessage(name);
  if (message.empty()) return 1;
  qxfw::prompt::AfxMessageBox(message, qxfw::MB_ICONERROR);
  return 0;
}

// Going back byte by byte cannot split a GBK character, because a second byte is never 0x20.
void TrimRight(char* text) {
  if (text == nullptr) return;
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') --n;
  text[n] = '\0';
}

void TrimRight(std::string& text) {
  const size_t keep = text.find_last_not_of(' ');
  text.erase(keep == std::string::npos ? 0 : keep + 1);
}

namespace {

struct ThreadStart {
  ThreadProc proc;
  void* arg;
  std::promise<unsigned> id;
};

// Both fields are copied before set_value, which releases BeginThread and with it the stack frame
// that holds `start`.
void* RunThread(void* raw) {
  ThreadStart* start = static_cast<ThreadStart*>(raw);
  ThreadProc proc = start->proc;
  void* arg = start->arg;
  start->id.set_value(static_cast<unsigned>(syscall(SYS_gettid)));
  // `start` belongs to the starting thread from here on.
  proc(arg);
  return nullptr;
}

}  // namespace

uintptr_t BeginThread(ThreadProc proc, void* arg, unsigned flags, unsigned* threadId) {
  if (proc == nullptr || flags != 0) return 0;
  ThreadStart start{proc, arg, {}};
  std::future<unsigned> id = start.id.get_future();
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return 0;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, &RunThread, &start);
  pthread_attr_destroy(&attr);
  // Must return before id.get(): without a thread nobody sets the id, and the wait would not end.
  if (rc != 0) return 0;
  const unsigned tid = id.get();
  if (threadId != nullptr) *threadId = tid;
  static_assert(sizeof(pthread_t) <= sizeof(uintptr_t), "thread handle fits");
  return static_cast<uintptr_t>(thread);
}

int FindDWord(const std::vector<uint32_t>& values, uint32_t value) {
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i] == value) return static_cast<int>(i);
  }
  return -1;
}

int FindCode5(const CodeTextRow* rows, int count, int code) {
  if (rows == nullptr) return -1;
  for (int i = 0; i < count; ++i) {
    if (rows[i].code == code) return i;
  }
  return -1;
}

int FindDevModel(uint16_t type) {
  for (int i = 0; i < kDevModelCount; ++i) {
    if (g_DevModelTable[i].wType == type) return i;
  }
  return -1;
}

// Compares exact GBK bytes; null text counts as empty. Without a match the selection is cleared,
// but an editable box still shows the wanted text, set last because changing the index can replace
// it.
int SelectComboString(QComboBox* box, const char* text) {
  if (box == nullptr) return -1;
  const std::string wanted = text != nullptr ? text : "";
  int found = -1;
  for (int i = 0; i < box->count(); ++i) {
    if (qxfw::ToGbk(box->itemText(i)) == wanted) {
      found = i;
      break;
    }
  }
  box->setCurrentIndex(found);
  if (box->isEditable()) box->setEditText(qxfw::FromGbk(wanted));
  return found;
}

// strnlen bounds each name by its field size, so a field filled to its last byte needs no
// terminator.
bool GbkNamesEqualNoCase(const char* a, size_t aMax, const char* b, size_t bMax) {
  return wir::GbkEqualNoCase(a, strnlen(a, aMax), b, strnlen(b, bMax));
}

// Only the low byte counts: 357 is 256 + 101 and gives "Y".
const char* GetWindingText(unsigned code) {
  const unsigned low = code & 0xFFu;
  for (const WindingTextRow& row : g_WindingTexts) {
    if (row.code == low) return row.text;
  }
  return "";
}
