/*
 * Turns an input mask into a PCRE2 pattern, compiles it and sorts texts into full, partial or no
 * match. The mask is rewritten in one pass that remembers where the last repeatable atom begins in
 * the output, since an optional counted repetition has to wrap that atom. The constructor compiles
 * the result once or raises, so Match can rely on a compiled pattern. The validator translates the
 * three outcomes into Qt's validator states.
 */
#include "zefregexprmask.h"

#include "zef/common/zefexception.h"

// Has to precede the include: it selects the 16-bit PCRE2 functions, which read QString's UTF-16
// units without conversion.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace zef {

struct TzefRegExprMask::Impl
{
  pcre2_code *Code = nullptr;
  pcre2_match_data *MatchData = nullptr;
  ~Impl()
  {
    // Both calls accept null, as happens when a failed compilation throws out of the constructor.
    pcre2_match_data_free(MatchData);
    pcre2_code_free(Code);
  }
};

// Example: "\d{2} (-\d{4}){1,}?" becomes "\d{2}(?:(-\d{4}){1,})?". The blank is dropped, ")" makes
// the group starting at output position 5 the last atom, and the "?" after the count wraps it.
QString TzefRegExprMask::ToPcrePattern(const QString &AMask)
{
  QString out;
  out.reserve(AMask.size() + 8);
  qsizetype atomStart = -1; // where the last complete atom begins in out
  std::vector<qsizetype> groupStarts;
  bool inClass = false;
  for (qsizetype i = 0; i < AMask.size(); ++i) {
    const QChar c = AMask[i];
    if (inClass) {
      out += c;
      if (c == u'\\' && i + 1 < AMask.size())
        out += AMask[++i];
      else if (c == u']')
        inClass = false;
      continue;
    }
    switch (c.unicode()) {
    case u' ':
      continue; // layout
    case u'\\': {
      atomStart = out.size();
      out += c;
      if (i + 1 < AMask.size()) {
        const QChar n = AMask[++i];
        out += n;
        // \x{…} and \xhh stay one atom.
        if (n == u'x' && i + 1 < AMask.size()) {
          if (AMask[i + 1] == u'{') {
            // Starts on the "x" and copies through "}", so the braces of "\x{20}" are not taken
            // for a repetition count.
            while (i + 1 < AMask.size() && AMask[i] != u'}')
              out += AMask[++i];
          } else {
            for (int k = 0; k < 2 && i + 1 < AMask.size() && isxdigit(AMask[i + 1].toLatin1()); ++k)
              out += AMask[++i];
          }
        }
      }
      break;
    }
    case u'[':
      atomStart = out.size();
      out += c;
      inClass = true;
      // A "]" right after "[" or "[^" is a member.
      if (i + 1 < AMask.size() && AMask[i + 1] == u'^')
        out += AMask[++i];
      if (i + 1 < AMask.size() && AMask[i + 1] == u']')
        out += AMask[++i];
      break;
    case u'(':
      groupStarts.push_back(out.size());
      out += c;
      atomStart = -1;
      break;
    case u')':
      out += c;
      if (!groupStarts.empty()) {
        atomStart = groupStarts.back();
        groupStarts.pop_back();
      }
      break;
    case u'{': {
      const qsizetype close = AMask.indexOf(u'}', i);
      const QString body = close > i ? AMask.mid(i + 1, close - i - 1) : QString();
      bool counted = !body.isEmpty();
      for (QChar b : body)
        if (!(b.isDigit() || b == u','))
          counted = false;
      // Anything but digits and commas, or a missing "}", makes the brace a literal character:
      // "{1,}" counts, "{a}" does not.
      if (!counted) {
        out += c;
        atomStart = out.size() - 1;
        break;
      }
      const QString q = AMask.mid(i, close - i + 1);
      i = close;
      if (i + 1 < AMask.size() && AMask[i + 1] == u'?' && atomStart >= 0) {
        ++i;
        const QString atom = out.mid(atomStart);
        out.truncate(atomStart);
        out += QStringLiteral("(?:") + atom + q + QStringLiteral(")?");
      } else {
        out += q;
      }
      atomStart = -1;
      break;
    }
    case u'*':
    case u'+':
    case u'?':
    case u'|':
    case u'^':
    case u'$':
      out += c;
      atomStart = -1;
      break;
    default:
      atomStart = out.size();
      out += c;
      break;
    }
  }
  return out;
}

TzefRegExprMask::TzefRegExprMask(const QString &AMask)
    : FMask(AMask), FPattern(ToPcrePattern(AMask)), FImpl(std::make_unique<Impl>())
{
  int error = 0;
  PCRE2_SIZE offset = 0;
  // Anchored at both ends: the mask describes the whole text (the end as "\z", since
  // PCRE2 refuses partial matching with an end-anchored pattern). \d stays ASCII (no UCP).
  const QString anchored = QStringLiteral("(?:") + FPattern + QStringLiteral(")\\z");
  // The group keeps alternatives under the end anchor: "a|b" gives "(?:a|b)\z", where a bare
  // "a|b\z" would tie only b to the end.
  FImpl->Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(anchored.utf16()), PCRE2_SIZE(anchored.size()),
                              PCRE2_UTF | PCRE2_ANCHORED | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
  if (!FImpl->Code) {
    PCRE2_UCHAR buffer[256];
    pcre2_get_error_message(error, buffer, 256);
    ZEF_RAISE(EZEFException, QStringLiteral("Invalid edit mask %1: %2")
                               .arg(AMask, QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer))));
  }
  // Every Match call writes into this one block, so calls on the same object must not run at the
  // same time.
  FImpl->MatchData = pcre2_match_data_create_from_pattern(FImpl->Code, nullptr);
}

TzefRegExprMask::~TzefRegExprMask() = default;

// For the mask "\d{8}", the text "12345678" is full, "1234" partial and "12a" no match.
TzefMaskMatch TzefRegExprMask::Match(const QString &AText) const
{
  const auto subject = reinterpret_cast<PCRE2_SPTR>(AText.utf16());
  const int rc = pcre2_match(FImpl->Code, subject, PCRE2_SIZE(AText.size()), 0, PCRE2_PARTIAL_HARD,
                             FImpl->MatchData, nullptr);
  if (rc >= 0)
    return TzefMaskMatch::mmFull;
  if (rc == PCRE2_ERROR_PARTIAL) {
    // A hard partial result can hide a complete match ("\d{8}(-\d{8}){1,2}" after two
    // groups): ask again without partial matching.
    const int full = pcre2_match(FImpl->Code, subject, PCRE2_SIZE(AText.size()), 0, 0, FImpl->MatchData, nullptr);
    return full >= 0 ? TzefMaskMatch::mmFull : TzefMaskMatch::mmPartial;
  }
  // PCRE2's error codes other than a partial match land here too.
  return TzefMaskMatch::mmNoMatch;
}

TzefRegExprMaskValidator::TzefRegExprMaskValidator(const QString &AMask, QObject *AParent)
    : QValidator(AParent), FMask(std::make_unique<TzefRegExprMask>(AMask))
{
}

TzefRegExprMaskValidator::~TzefRegExprMaskValidator() = default;

QValidator::State TzefRegExprMaskValidator::validate(QString &AInput, int &) const
{
  // Answered before the mask is asked, so even "\d*", which matches empty text, gives Intermediate
  // here.
  if (AInput.isEmpty())
    return Intermediate;
  switch (FMask->Match(AInput)) {
  case TzefMaskMatch::mmFull:
    return Acceptable;
  case TzefMaskMatch::mmPartial:
    return Intermediate;
  default:
    return Invalid;
  }
}

} // namespace zef
