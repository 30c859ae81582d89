#pragma once

// Input masks written as regular expressions. The whole text must match; while typing, a
// text that can still grow into a match is let through (PCRE2 partial matching).
//
// How a mask is read (the masks were written for an editor that treats them so):
// - a blank outside a character class is layout and matches nothing; write "\x20" or
//   "[ ]" for a real blank. Inside a class a blank and "|" are members as written;
// - a counted repetition followed by "?" ("(…){1,}?") makes the repetition optional
//   rather than lazy: "X{1,}?" reads "(?:X{1,})?".

#include <QString>
#include <QValidator>
#include <memory>

namespace zef {

enum class TzefMaskMatch { mmNoMatch, mmPartial, mmFull };

class TzefRegExprMask
{
public:
  // EZEFException with PCRE2's message when the mask cannot be compiled.
  explicit TzefRegExprMask(const QString &AMask);
  ~TzefRegExprMask();
  TzefRegExprMask(const TzefRegExprMask &) = delete;
  TzefRegExprMask &operator=(const TzefRegExprMask &) = delete;

  const QString &Mask() const { return FMask; }
  // The pattern handed to PCRE2 after the reading rules above.
  const QString &Pattern() const { return FPattern; }
  TzefMaskMatch Match(const QString &AText) const;
  bool IsFullMatch(const QString &AText) const { return Match(AText) == TzefMaskMatch::mmFull; }

  static QString ToPcrePattern(const QString &AMask);

private:
  struct Impl;
  QString FMask;
  QString FPattern;
  std::unique_ptr<Impl> FImpl;
};

// An editor's validator over a mask: complete matches are Acceptable, texts that can
// still match are Intermediate, the rest is refused. The empty text is Intermediate.
class TzefRegExprMaskValidator : public QValidator
{
  Q_OBJECT
public:
  TzefRegExprMaskValidator(const QString &AMask, QObject *AParent = nullptr);
  ~TzefRegExprMaskValidator() override;
  State validate(QString &AInput, int &APos) const override;
  const TzefRegExprMask &Mask() const { return *FMask; }

private:
  std::unique_ptr<TzefRegExprMask> FMask;
};

} // namespace zef
