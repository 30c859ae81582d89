#pragma once
// The older persons register (SZEMELYEK_OLD, "Személyek"): the current firm's persons
// with code, title, name parts and identity card number; cashiers and authorisers are
// picked from it. A second person with the same code is refused before the database's
// unique index is reached.
#include "registers/registerquery.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_SZEMELYEK_OLD : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 801;
  static QString DuplicateCodeText(const QString &ACode)
  {
    return QStringLiteral("Ez a személykód \"%1\" már létezik!").arg(ACode);
  }

  explicit Tdm_SZEMELYEK_OLD(QObject *AOwner = nullptr);
  Tdm_SZEMELYEK_OLD(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_SZEMELYEK_OLD() override;

  zef::TzefFiredacQuery *uds_SZEMELYEK_OLD() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_SZEMELYEK_OLD() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_SZEMELYEK_OLD = nullptr;
  void Commit() { FQuery.Commit(); }
  // The dialog focuses its code editor when a post is refused for a taken code.
  std::function<void()> OnDuplicateCode;

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_SZEMELYEK_OLD;
