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

// Converts with iconv, replacing an unconvertible input unit by `fallback`.
std::string Convert(const char* to, const char* from, const char* in, size_t inLen,
                    size_t unit, const char* fallback, size_t fallbackLen) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // Said once: the process goes on with empty texts.
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) std::fprintf(stderr, "qxfw: no iconv converter from %s to %s\n", from, to);
    return std::string();
  }
  std::string out;
  std::vector<char> buf(4 * inLen + 16);
  char* src = const_cast<char*>(in);
  size_t left = inLen;
  while (left > 0) {
    char* dst = buf.data();
    size_t room = buf.size();
    size_t r = iconv(cd, &src, &left, &dst, &room);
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
  iconv_close(cd);
  return out;
}

}  // namespace

QString FromGbk(const char* text, size_t size) {
  if (!text) return QString();
  size_t len = 0;
  while (len < size && text[len] != '\0') ++len;
  // Unicode replacement character in UTF-16LE for a byte that is not GBK.
  static const char kReplacement[] = {'\xFD', '\xFF'};
  std::string utf16 = Convert("UTF-16LE", "GBK", text, len, 1, kReplacement, 2);
  return QString(reinterpret_cast<const QChar*>(utf16.data()), static_cast<int>(utf16.size() / 2));
}

std::string ToGbk(const QString& text) {
  const char* data = reinterpret_cast<const char*>(text.utf16());
  return Convert("GBK", "UTF-16LE", data, static_cast<size_t>(text.size()) * 2, 2, "?", 1);
}

size_t GbkLength(const QString& text) { return ToGbk(text).size(); }

bool HasGbkConverter() {
  // "装" is D7 B0 in GBK, both ways.
  return ToGbk(QString::fromUtf16(u"\u88C5")) == "\xD7\xB0" && FromGbk("\xD7\xB0") == QString::fromUtf16(u"\u88C5");
}

QString FromPathBytes(const std::string& path) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(QByteArray::fromStdString(path));
  return utf8.hasError() ? FromGbk(path) : text;
}

}  // namespace qxfw
