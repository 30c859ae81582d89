/*
 * Splits delimited text into rows of cell texts by running the general tokenizer over it and
 * joining the tokens between separators again. Parse and ParseText clear the old rows, set up a
 * tokenizer and hand its token list to buildRows, which fills FLines for the getters. Delimiter,
 * skip count, encoding and string literal settings are read while parsing, so they must be set
 * before. Cells stay text, so format settings may still change afterwards.
 */
#include "zeftokencsv.h"

#include "zeftokenizer.h"

namespace zef {

QString DequoteCSVValue(const QString &cell)
{
  if (cell.size() < 2 || !cell.startsWith(u'"') || !cell.endsWith(u'"'))
    return cell;
  QString out;
  bool dropped = false;
  for (qsizetype i = 1; i + 1 < cell.size(); ++i) {
    const QChar c = cell[i];
    // The first quote of a pair is dropped and the flag lets the second through: the cell "a""b"
    // gives a"b, and "" gives an empty text.
    if (c == u'"' && !dropped) {
      dropped = true;
      continue;
    }
    dropped = false;
    out += c;
  }
  return out;
}

namespace {

void prepare(TzefTokenizer &t, bool stringLiterals)
{
  // An empty marker switches comment recognition off in scan; with the default // or { part of a
  // line, delimiters included, would become one comment token.
  t.SetLineComment(QString());
  t.SetBlockCommentBegin(QString());
  t.SetBlockCommentEnd(QString());
  t.SetEnabledStringLiteral(stringLiterals);
}

} // namespace

TzefTokenCSV::TzefTokenCSV() : FormatSettings(zef::FormatSettings())
{
}

void TzefTokenCSV::SetDelimiter(QChar value)
{
  if (value == FDelimiter)
    return;
  FDelimiter = value;
  TzefTokenizer t;
  t.Tokenize(QString(value));
  // Cells are split by token kind, not by character, so the kind is found by tokenizing the
  // delimiter itself.
  FDelimiterToken = t.GetToken(0).TokenType;
}

void TzefTokenCSV::Parse(const QString &AFileName)
{
  FLines.clear();
  TzefTokenizer t;
  prepare(t, FEnableStringLiteral);
  t.TokenizeFromFile(AFileName, FEncoding);
  buildRows(t);
}

void TzefTokenCSV::Parse(QIODevice &Stream)
{
  FLines.clear();
  TzefTokenizer t;
  prepare(t, FEnableStringLiteral);
  t.Tokenize(Stream);
  buildRows(t);
}

void TzefTokenCSV::ParseText(const QString &AText)
{
  FLines.clear();
  TzefTokenizer t;
  prepare(t, FEnableStringLiteral);
  t.Tokenize(AText);
  buildRows(t);
}

void TzefTokenCSV::buildRows(const TzefTokenizer &tokenizer)
{
  FLines.clear();
  const TzefTokenList &tokens = tokenizer.Tokens();
  int lastDelimiter = -1;
  for (int i = int(tokens.size()) - 1; i >= 0; --i)
    if (tokens[i].TokenType == FDelimiterToken) {
      lastDelimiter = i;
      break;
    }
  int skip = FSkipRowCount;
  bool dropped = false;
  auto openRow = [&] {
    if (skip > 0) {
      --skip;
      dropped = true;
    } else {
      FLines.append(QStringList());
      dropped = false;
    }
  };
  openRow();
  QString cell;
  for (int i = 0; i < tokens.size(); ++i) {
    const TzefToken &t = tokens[i];
    if (t.TokenType == ttEOF || t.TokenType == ttNL || t.TokenType == FDelimiterToken) {
      // Cells of a skipped row are discarded; FLines may still be empty then, and last() needs an
      // element.
      if (!dropped)
        FLines.last().append(DequoteCSVValue(cell));
      cell.clear();
      // A line break opens a row only while a delimiter still follows somewhere.
      if (t.TokenType == ttNL && i != tokens.size() - 1 && lastDelimiter > i)
        openRow();
      if (t.TokenType == ttEOF)
        break;
    } else {
      // Double-quoted text arrives as one token, so a delimiter or line break inside the quotes
      // lands here and does not end the cell.
      cell += t.Value;
    }
  }
}

QString TzefTokenCSV::GetDataValue(int ARow, int ACol) const
{
  if (ARow < 0 || ARow >= FLines.size() || ACol < 0 || ACol >= FLines[ARow].size())
    ZEF_RAISE(EArgumentOutOfRangeException, QStringLiteral("Cell (%1, %2) is out of range").arg(ARow).arg(ACol));
  return FLines[ARow][ACol];
}

QStringList TzefTokenCSV::GetLine(int Row) const
{
  if (Row < 0 || Row >= FLines.size())
    ZEF_RAISE(EArgumentOutOfRangeException, QStringLiteral("Row %1 is out of range").arg(Row));
  return FLines[Row];
}

bool TzefTokenCSV::IsNull(int ARow, int ACol) const
{
  // With the option off the cell is not looked up, so no range error is raised.
  return FEmptyStrToNull && GetDataValue(ARow, ACol).isEmpty();
}

Variant TzefTokenCSV::GetDataValueAsVariant(int ARow, int ACol) const
{
  if (IsNull(ARow, ACol))
    return Variant::Null();
  return Variant(GetDataValue(ARow, ACol));
}

QString TzefTokenCSV::RemoveSpaceCars(const QString &Value)
{
  QString s = Value;
  s.remove(u' ');
  s.remove(QChar(0x00A0));
  return s;
}

QString TzefTokenCSV::NormalizeDecimalSeparator(const QString &Value, bool AUseBothDecimalSeparator,
                                                const TFormatSettings &AFormatSettings)
{
  // If the thousand separator is a comma or period, swapping could turn a grouping mark into a
  // decimal one. Otherwise, with a decimal comma, 1.5 becomes 1,5.
  if (!AUseBothDecimalSeparator || AFormatSettings.ThousandSeparator == u',' ||
      AFormatSettings.ThousandSeparator == u'.')
    return Value;
  QString s = Value;
  if (AFormatSettings.DecimalSeparator == u',')
    s.replace(u'.', u',');
  else
    s.replace(u',', AFormatSettings.DecimalSeparator);
  return s;
}

QString TzefTokenCSV::NormalizeDecimalSeparator(const QString &Value) const
{
  return NormalizeDecimalSeparator(Value, FUseBothDecimalSeparator, FormatSettings);
}

void TzefTokenCSV::raiseBadFormat(const QString &text) const
{
  ZEF_RAISE(EZEFCSVException, QStringLiteral("Nem megfelelő adatforma: ") + text);
}

void TzefTokenCSV::raiseUnsupported(const char *typeName)
{
  ZEF_RAISE(EZEFCSVException, QStringLiteral("Nem támogatatott típus: ") + QString::fromLatin1(typeName));
}

} // namespace zef
