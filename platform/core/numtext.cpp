#include "platform/core/numtext.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <string>

namespace qxcore {

std::string FormatG(double v) {
  char buf[64];
  // to_chars with a precision prints as printf("%g") does in the C locale.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  if (r.ec != std::errc()) return std::string();
  return std::string(buf, r.ptr);
}

namespace {

locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

double ParseDouble(const char* text) {
  if (!text) return 0.0;
  const char* p = text;
  while (IsSpace(*p)) ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  bool digits = false;
  while (IsDigit(*p)) ++p, digits = true;
  if (*p == '.') {
    ++p;
    while (IsDigit(*p)) ++p, digits = true;
  }
  if (!digits) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (IsDigit(*q)) {
      while (IsDigit(*q)) ++q;
      p = q;
    }
  }
  std::string number(start, p);
  // Both the decimal point and "0x" are out of the way: the span is plain
  // decimal, and the C locale reads '.' whatever the process locale says.
  locale_t loc = CLocale();
  if (loc) return strtod_l(number.c_str(), nullptr, loc);
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace qxcore
