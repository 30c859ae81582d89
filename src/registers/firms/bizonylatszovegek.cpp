/*
 * Picks the default remark and footer of a document by turning its kind and properties into
 * statement parameters, and builds a display form of a folder path. Both text getters go through
 * defaultText, which runs one statement and takes the column asked for.
 */
#include "bizonylatszovegek.h"

#include "shell/shellsql.h"

#include "zef/database/zefsqlgroupedstore.h"

#include <QFileInfo>

using zef::Variant;

void BizonylatSzovegParams(int AKind, const TCommentAndFooterDataFlags &AFlags, QStringList &ANames,
                           QList<Variant> &AValues)
{
  ANames = {QStringLiteral("BIZTIPUS")};
  // Kind 1 becomes type 2; any other kind counts as an invoice, type 1.
  AValues = {Variant(AKind == 1 ? 2 : 1)};
  const std::pair<const char *, TCommentAndFooterDataFlag> bits[] = {
      {"KP", TCommentAndFooterDataFlag::cfKp},         {"UTALASOS", TCommentAndFooterDataFlag::cfUtalasos},
      {"PROFORMA", TCommentAndFooterDataFlag::cfProforma}, {"EU", TCommentAndFooterDataFlag::cfEU},
      {"EXPORT", TCommentAndFooterDataFlag::cfExport}, {"FAD", TCommentAndFooterDataFlag::cfFAD}};
  int bit = 1;
  for (const auto &[name, flag] : bits) {
    ANames << QString::fromLatin1(name);
    // The bit doubles on each pass, whether the property is set or not, so the table order fixes
    // the values: cfKp with cfEU gives 1, -1, -1, 8, -1, -1.
    AValues << Variant(AFlags.count(flag) ? bit : -1);
    bit *= 2;
  }
}

namespace {
// Both texts come from one statement; each caller takes its own column.
Variant defaultText(const char *AField, int AKind, const TCommentAndFooterDataFlags &AFlags)
{
  QStringList names;
  QList<Variant> values;
  BizonylatSzovegParams(AKind, AFlags, names, values);
  const Variant v = ShellSQLStore().ExecSQLResult(QStringLiteral("Megjegyzes\\bizonylat_getcommentsandfooters"), false,
                                                  QStringList{QString::fromLatin1(AField)}, names, values);
  if (v.IsNull() || v.IsEmpty())
    return Variant::Null();
  return Variant(v.AsString());
}
} // namespace

Variant GetBizonylatMegjegyzes(int AKind, const TCommentAndFooterDataFlags &AFlags)
{
  return defaultText("GETMEGJEGYZES", AKind, AFlags);
}

Variant GetBizonylatFooter(int AKind, const TCommentAndFooterDataFlags &AFlags)
{
  return defaultText("GETFOOTER", AKind, AFlags);
}

QString GetShellDisplayPath(const QString &APath, bool AShowFirst)
{
  QString path = APath;
  // Without this, splitting "/srv/a/" would yield an empty last part and the result would end in
  // two separators.
  if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
    path.chop(1);
  const QStringList parts = path.split(QLatin1Char('/'));
  QString prefix, result;
  for (int i = 0; i < parts.size(); ++i) {
    prefix += parts[i] + QLatin1Char('/');
    // The first part skips the existence test too, though it still counts in the prefix of the
    // later ones.
    if (i == 0 && !AShowFirst) {
      result += parts[i] + QLatin1Char('/');
      continue;
    }
    // A folder shows under its own name here (no shell names to look up); one that is
    // not there gives the path back unchanged.
    if (!QFileInfo::exists(prefix))
      return APath;
    result += parts[i] + QLatin1Char('/');
  }
  return result;
}
