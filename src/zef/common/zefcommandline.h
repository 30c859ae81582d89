#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace zef {

// The program's command line as switches and loose values. A switch word starts with the
// separator; the word after a switch is its value; other words are loose values keyed
// "@1", "@2", ... in order. Switch names are upper-cased, values keep their case.
class TzefCommandLine
{
public:
  TzefCommandLine() = default;

  QChar CommandSeparator() const { return FCommandSeparator; }
  void SetCommandSeparator(QChar value) { FCommandSeparator = value; }
  int Count() const { return int(FParams.size()); }

  // The running program's parameters (not its name); calling it again adds to them.
  void ParseParams();
  void ParseParams(const QStringList &AWords);

  bool ParamExists(const QString &AParamName) const;
  QString GetParam(const QString &AName) const;
  bool GetIsEmptyParam(const QString &AName) const;

private:
  QHash<QString, QString> FParams;
  QChar FCommandSeparator = u'-';
  int FLooseCount = 0;
};

} // namespace zef
