#pragma once
// A cash register's own overrides of the year's cash-register posting settings, as the
// register's editor shows them: one text per setting, empty where the register keeps the
// year's value. Stored as the XML of TFeladasPenztargep in PENZTARGEPEK.PARAMETERS.
#include <QList>
#include <QString>

class TFeladasPenztargep;

struct TPenztargepOverrides
{
  enum TKind { okName, okAccount };
  struct TItem
  {
    const char *Key; // the setting's name
    QString Caption;
    TKind Kind;
    QString Group;   // the editor's group box
  };
  // The editor's rows in order: the five accounts, the two payment methods, the eight
  // other means, then the collectors' name.
  static const QList<TItem> &Items();

  QList<QString> Values;     // one per item, empty: no override
  int DefaultSimpleUser = 0; // 0: no override

  TPenztargepOverrides();
  // From PARAMETERS (empty: nothing overridden).
  static TPenztargepOverrides Read(const QString &AXml);
  // The year's values of the same settings (the editor's placeholders).
  static TPenztargepOverrides Defaults(const TFeladasPenztargep &AYear);
  QString ToXml() const;
};
