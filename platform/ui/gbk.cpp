#include "platform/ui/gbk.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qxfw {
namespace {

// A converter of one direction for the calling thread, opened on its first
// use: opening one costs far more than converting the text of a list cell.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      std::fprintf(stderr, "qxfw: no iconv converter from %s to %s\n", from, to);
      std::abort();
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts, replacing an unconvertible input unit by `fallback`; each
  // conversion starts in the initial state.
  std::string Convert(const char* in, size_t inLen, size_t unit, const char* fallback, size_t fallbackLen) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    std::vector<char> buf(4 * inLen + 16);
    char* src = const_cast<char*>(in);
    size_t left = inLen;
    while (left > 0) {
      char* dst = buf.data();
      size_t room = buf.size();
      size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buf.data(), dst - buf.data());
      if (r == static_cast<size_t>(-1)) {
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: skip one input unit and put the fallback in its place.
        size_t skip = left < unit ? left : unit;
        src += skip;
        left -= skip;
        out.append(fallback, fallbackLen);
      }
    }
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

QString FromGbk(const char* text, size_t size) {
  if (!text) return QString();
  size_t len = 0;
  bool ascii = true;
  for (; len < size && text[len] != '\0'; ++len) ascii = ascii && static_cast<unsigned char>(text[len]) < 0x80;
  // GBK keeps the bytes below 0x80 as they are.
  if (ascii) return QString::fromLatin1(text, static_cast<qsizetype>(len));
  // Unicode replacement character in UTF-16LE for a byte that is not GBK.
  static const char kReplacement[] = {'\xFD', '\xFF'};
  thread_local Converter fromGbk("UTF-16LE", "GBK");
  std::string utf16 = fromGbk.Convert(text, len, 1, kReplacement, 2);
  return QString(reinterpret_cast<const QChar*>(utf16.data()), static_cast<int>(utf16.size() / 2));
}

std::string ToGbk(const QString& text) {
  const char* data = reinterpret_cast<const char*>(text.utf16());
  thread_local Converter toGbk("GBK", "UTF-16LE");
  return toGbk.Convert(data, static_cast<size_t>(text.size()) * 2, 2, "?", 1);
}

size_t GbkLength(const QString& text) { return ToGbk(text).size(); }

void CheckGbkConverter() {
  // "装" is D7 B0 in GBK.
  if (ToGbk(QString::fromUtf16(u"\u88C5")) != "\xD7\xB0") {
    std::fprintf(stderr, "qxfw: the GBK converter does not work\n");
    std::abort();
  }
}

}  // namespace qxfw
