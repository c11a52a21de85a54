#include "platform/ui/gbk.h"

#include <iconv.h>

#include <QStringDecoder>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace qxfw {
namespace {

// A converter of one direction for the calling thread, opened on its first
// use: opening one costs far more than converting the text of a list cell.
// Without a converter a conversion gives an empty text (said once on stderr)
// and the next conversion tries to open one again.
class Converter {
 public:
  Converter(const char* to, const char* from) : to_(to), from_(from) {}
  ~Converter() {
    if (IsOpen()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts, replacing an unconvertible input unit by `fallback`; each
  // conversion starts in the initial state.
  std::string Convert(const char* in, size_t inLen, size_t unit, const char* fallback, size_t fallbackLen) {
    if (!IsOpen()) cd_ = iconv_open(to_, from_);
    if (!IsOpen()) {
      static std::atomic<bool> told{false};
      if (!told.exchange(true)) std::fprintf(stderr, "qxfw: no iconv converter from %s to %s\n", from_, to_);
      return std::string();
    }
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
  bool IsOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  const char* to_;
  const char* from_;
  iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

}  // namespace

namespace {

// Unicode replacement character in UTF-16LE for a byte that is not GBK.
const char kReplacement[] = {'\xFD', '\xFF'};

std::string GbkToUtf16(Converter& cd, const char* text, size_t len) { return cd.Convert(text, len, 1, kReplacement, 2); }

std::string Utf16ToGbk(Converter& cd, const QString& text) {
  const char* data = reinterpret_cast<const char*>(text.utf16());
  return cd.Convert(data, static_cast<size_t>(text.size()) * 2, 2, "?", 1);
}

}  // namespace

QString FromGbk(const char* text, size_t size) {
  if (!text) return QString();
  size_t len = 0;
  bool ascii = true;
  for (; len < size && text[len] != '\0'; ++len) ascii = ascii && static_cast<unsigned char>(text[len]) < 0x80;
  // GBK keeps the bytes below 0x80 as they are.
  if (ascii) return QString::fromLatin1(text, static_cast<qsizetype>(len));
  thread_local Converter fromGbk("UTF-16LE", "GBK");
  std::string utf16 = GbkToUtf16(fromGbk, text, len);
  return QString(reinterpret_cast<const QChar*>(utf16.data()), static_cast<int>(utf16.size() / 2));
}

std::string ToGbk(const QString& text) {
  thread_local Converter toGbk("GBK", "UTF-16LE");
  return Utf16ToGbk(toGbk, text);
}

size_t GbkLength(const QString& text) { return ToGbk(text).size(); }

bool HasGbkConverter() {
  // Converters of its own, so that the answer is the C library's now and not
  // that of a converter this thread opened earlier. "装" is D7 B0 in GBK
  // (C5 88 in UTF-16LE), both ways.
  Converter toGbk("GBK", "UTF-16LE"), fromGbk("UTF-16LE", "GBK");
  return Utf16ToGbk(toGbk, QString::fromUtf16(u"\u88C5")) == "\xD7\xB0" &&
         GbkToUtf16(fromGbk, "\xD7\xB0", 2) == "\xC5\x88";
}

QString FromPathBytes(const std::string& path) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(QByteArray::fromStdString(path));
  return utf8.hasError() ? FromGbk(path) : text;
}

}  // namespace qxfw
