/*
 * Turns a word list into a table of upper-cased switches and numbered loose values, and looks
 * names up in it without regard to case.
 */
#include "zefcommandline.h"

#include <QCoreApplication>

namespace zef {

void TzefCommandLine::ParseParams()
{
  ParseParams(QCoreApplication::arguments().mid(1));
}

void TzefCommandLine::ParseParams(const QStringList &AWords)
{
  QString pending;
  for (const QString &word : AWords) {
    if (!word.isEmpty() && word[0] == FCommandSeparator) {
      pending = word.mid(1).toUpper();
      FParams.insert(pending, QString());
      continue;
    }
    // With "-db x y", "-db" stores DB empty, x then replaces that empty value, and y, with no
    // switch pending, becomes "@1".
    QString key = pending;
    if (key.isEmpty())
      key = QStringLiteral("@") + QString::number(++FLooseCount);
    FParams.insert(key, word);
    pending.clear();
  }
}

bool TzefCommandLine::ParamExists(const QString &AParamName) const
{
  return FParams.contains(AParamName.toUpper());
}

QString TzefCommandLine::GetParam(const QString &AName) const
{
  return FParams.value(AName.toUpper());
}

bool TzefCommandLine::GetIsEmptyParam(const QString &AName) const
{
  return GetParam(AName).isEmpty();
}

} // namespace zef
