#pragma once
// Inventory counts: the firm's counts and their lines, the checks before a count is opened
// (later and unclosed documents of the warehouse), opening through SP_NEWLELTAR, the
// counted quantities entered additively or replacing, closing through SP_CLOSELELTAR and the
// count sheet and list prints.
#include "invoicing/invoices/szamladialogs.h"

#include "zef/common/variant.h"

#include <QDate>
#include <QObject>
#include <functional>
#include <memory>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
class TzefFiredacQuery;
class TzefDataSource;
} // namespace zef

class Tdm_LELTARAK : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 400;
  static constexpr int TetelRightCode = 401, LeltarivRightCode = 402, LezarasRightCode = 403;
  explicit Tdm_LELTARAK(zef::TzefDatabaseController *AController = nullptr, QObject *AOwner = nullptr);
  ~Tdm_LELTARAK() override;

  zef::TzefDatabaseController *Controller() const { return FController; }
  zef::TzefTransaction *tr_LELTARAK() const { return FTr.get(); }
  zef::TzefTransaction *tr_LELTARWAIT() const { return FTrWait.get(); }
  zef::TzefFiredacQuery *uds_LELTARAK() const { return FLeltarak.get(); }
  zef::TzefFiredacQuery *uds_LELTARTETELEK() const { return FTetelek.get(); }
  zef::TzefDataSource *ds_LELTARAK = nullptr;
  zef::TzefDataSource *ds_LELTARTETELEK = nullptr;

  // True: an entered quantity is added to the counted stock; false: it is the counted stock.
  bool Additive() const { return FAdditive; }
  void SetAdditive(bool AValue);

  TSzamlaDialogs Dialogs = TSzamlaDialogs::Default();
  std::function<void(const QString &)> SendEvent;
  // The prints (report, whether it is the non-public count list, caption, count).
  std::function<void(const QString &AReport, bool ANemPublikus, const QString &ACaption, int ALeltarID)> Nyomtatas;

  void Open();
  // What keeps a count of the warehouse from opening on the day (empty: nothing).
  QString NyitasAkadaly(int ARaktarID, const QDate &ADatum) const;
  static QString KesobbiSzoveg(int AKod, const zef::Variant &ADatum);
  static QString LezaratlanSzoveg(int AKod);
  static QString FormatLeltarDatum(const QDate &ADatum);
  // Opens the count after the checks and the question; asks for the count sheet. The new
  // count's key (0: none).
  int UjLeltar(int ARaktarID, const QDate &ADatum, bool ANullKeszlet, bool ANeedNullaKeszlet);
  // Opens the count in tr_LELTARAK and shows it (no questions).
  int NewLeltar(int ARaktarID, const QDate &ADatum, bool ANullKeszlet, bool ANeedNullaKeszlet);
  // The date question before closing.
  bool ConfirmCloseLeltar();
  // Closes the current count in the wait transaction; any error rolls it back.
  void CloseLeltar();
  // The close command: question, closing, the list print question.
  bool Lezaras();
  void PrintLeltariv();
  void PrintLeltar();
  bool Aktualis() const;
  bool Lezart() const;
  // Saves the current line (the entered quantity by the mode) and commits.
  void PostTetel();
  // The deleting of an open count.
  void Torles();

private:
  zef::TzefDatabaseController *FController;
  std::unique_ptr<zef::TzefTransaction> FTr, FTrWait;
  std::unique_ptr<zef::TzefFiredacQuery> FLeltarak, FTetelek;
  bool FAdditive = true;
};

extern QObject *dm_LELTARAK;
