#pragma once
// "Számlák", "Proforma számlák", "Bejövő számlák": the invoices of one kind and direction
// over the window's own Tdm_SZAMLA, with their lines and settlements, the closing,
// printing, deleting and settlement commands, and the invoice dialog reached through
// TSzamlaEditors. The same windows serve as the invoice pickers.
#include "common/common_selector.h"
#include "common/frm_basedbclientmulti.h"
#include "szamlaeditors.h"
#include "szamlakakciok.h"
#include "szamlamuveletek.h"

#include <QString>
#include <functional>
#include <memory>

namespace zef {
class TZefDBRefreshClient;
}

class QFrame;
class QLabel;
class QKeyEvent;
class Tdm_SZAMLA;
class Tfrm_SZAMLAMOD;

class Tfrm_SZAMLAK : public Tfrm_EBASEDBCLIENTMULTI
{
  Q_OBJECT
public:
  explicit Tfrm_SZAMLAK(QWidget *AOwner = nullptr);
  ~Tfrm_SZAMLAK() override;

  zef::TzefuiDataSegment *seg_SZAMLA = nullptr, *seg_TETELEK = nullptr, *seg_KIEGYENLITESEK = nullptr;
  zef::TzefGrid *gr_TETELEK = nullptr, *gr_KIEGYENLITESEK = nullptr;
  QFrame *pop_KIEGYENLITESEK = nullptr;
  QWidget *pnl_DETAIL = nullptr; // the detail page's panel that holds the docked dialog
  QLabel *lbl_PENZNEMOSSZESITO = nullptr; // what is to be paid, per currency
  QAction *a_CLOSE = nullptr, *a_CURRENTCLOSURE = nullptr, *a_GROUPEDCLOSURE = nullptr, *a_PRINT = nullptr,
          *a_GROUPEDPRINT = nullptr, *a_COPY = nullptr, *a_HELYESBIT = nullptr, *a_INSERTELOLEG = nullptr,
          *a_SZAMLAFROMPROFORMA = nullptr, *a_SZAMLAFROMVISZARU = nullptr, *a_SZAMLAFROMSZALLITO = nullptr,
          *a_SZAMLAFROMRENDELES = nullptr, *a_SZAMLAFROMAJANLAT = nullptr, *a_SZAMLAFROMBEVETELEZES = nullptr,
          *a_SZAMLAFROMSZALLRENDELES = nullptr, *a_KIEGYENLITES = nullptr, *a_KIEGYENLITESEK = nullptr,
          *a_ETIKETT = nullptr, *a_Szamla_SaveToPDF = nullptr, *a_Szamla_SaveToPDF_ActualPartner = nullptr,
          *a_Szamla_SaveToPDF_PartnerSelect = nullptr, *a_SENDEMAIL = nullptr, *a_SENDGROUPEDEMAIL = nullptr,
          *a_GOTOORIGINAL = nullptr, *a_BtnGroupExecute = nullptr;

  // The names the group actions use.
  QString SzamlaNev() const { return FSzamlaNev; }
  QString SzamlakNev() const { return FSzamlakNev; }
  int SelectorKind() const { return FSelectorKind; }

  Tdm_SZAMLA *DataModule() const;
  // The invoice dialog docked read-only in the detail page (none in a picker).
  Tfrm_SZAMLAMOD *DockedDialog() const;
  int WindowMode() const;
  TSzamlaSor CurrentSor() const;
  // The settled percentage of a row of the list (view index), as the bar shows it.
  int KiegyenlitvePercent(int ADataIndex) const;
  // The cell text of a code or status column (view index, column name).
  QString CellText(int ADataIndex, const QString &AColumn) const;
  bool RowGrey(int ADataIndex) const;
  // The sums to be paid of the rows the list holds, one per currency.
  QString PenznemOsszesito() const;

  void Loaded() override;
  void UpdateActions();

  // The commands.
  void oe_CLOSE();
  void oe_PRINT();
  void oe_KIEGYENLITES();
  void oe_INSERTELOLEG();
  void oe_GOTOORIGINAL();
  void OpenEditor(TSzamlaEditMode AMode);
  // The short cuts of the list: Ctrl+M copy, Ctrl+Alt+Shift+P a fresh original,
  // Ctrl+Alt+Shift+Enter the limited update of a closed invoice. True when consumed.
  bool HandleKey(QKeyEvent *AEvent);

  // Messages and questions; tests put in their own.
  std::function<void(const QString &)> Message;
  std::function<bool(const QString &)> Confirm;

  // ---- Storno, copy, correction, conversions and the group actions (szamlamuveletek.cpp).
  void oe_STORNO();
  void oe_COPY();
  void oe_HELYESBIT();
  void oe_SZAMLAFROMPROFORMA();
  // One invoice (a pro-forma on the pro-forma list) of closed stock documents of a kind
  // picked in their list (quote, receipt, customer or supplier order, delivery note,
  // customer return).
  void SzamlaFromBizonylat(TKnowSelectorForm ASzallitoClass);
  void oe_GROUPEDCLOSURE();
  void oe_GROUPEDPRINT();
  void oe_SENDEMAIL();
  void a_SENDGROUPEDEMAILExecute();
  void SelectDataAndSaveToPDF(int APartnerID);
  void a_Szamla_SaveToPDF_PartnerSelectExecute();
  // Address labels of invoices picked in the list (pro-formas on a pro-forma row).
  void oe_ETIKETT_VALASZT();
  zef::report::TzefFRXMemTable mt_EtikettLista{QStringLiteral("mt_EtikettLista")};
  // Prints the label list (data, text format, caption); tests put in their own.
  std::function<void(zef::report::TzefFRXMemTable &, const QString &, const QString &)> EtikettNyomtatas;
  // The storno question "Számla sztornózása" (instruction, whether the reason memo is
  // shown): true for Yes, with the reason typed.
  std::function<bool(const QString &AInstruction, bool AOkMezo, QString &AOka)> StornoKerdes;
  // The invoices picked in another instance of the list opened as a multi-select picker
  // with the given creation record and start filter (SZAMLA_ID, SZ_KELTE, KP, PENZTAR_ID,
  // IRANY, ONSZAMLA, EV, SZAMLASZAM, NEV). Empty: nothing picked.
  std::function<QList<TSzamlaData>(const TSzamlaCreateParams &AParams, int ASelectorKind, const QString &AFilter)>
      SzamlaValasztas;
  // One pro-forma (its key, 0: cancelled) and one partner (0: cancelled).
  std::function<int(const TSzamlaCreateParams &AParams)> ProformaValasztas;
  std::function<int()> PartnerValasztas;
  // The stock documents of a kind picked for an invoice (their keys in picking order);
  // false: cancelled. Unset: the kind's list opened as a multi-select picker.
  std::function<bool(TKnowSelectorForm AForm, QList<int> &AKeys)> BizonylatValasztas;
  // The system printer dialog of a group action, the printer read last preselected; false
  // on Cancel, else the printer chosen.
  std::function<bool(QString &APrinter)> NyomtatoValasztas;
  // The save dialog of the PDF file; false on Cancel.
  std::function<bool(QString &AFileName)> PdfFajlnev;
  // A yes/no/ask setting of the firm: Yes for bcYes, the question for bcQuestion.
  bool Konvertal(int ABizConvert, const QString &AKerdes);
  void UpdatePenznemOsszesito();

protected:
  struct TKind
  {
    bool Bejovo;
    TSzamlaClass Class;
  };
  Tfrm_SZAMLAK(QWidget *AOwner, TKind AKind);
  void keyPressEvent(QKeyEvent *AEvent) override;

private:
  void Build(TKind AKind);
  QAction *Action(const char *AName, const QString &ACaption, std::function<void()> AOnTrigger, int ARight = 0,
                  bool APrintRight = false);
  void NotAvailable(const QString &AWhat);
  bool DeleteCurrent();
  void SendEvents(bool AKeszlet);
  zef::Variant Value(int ADataIndex, const char *AField) const;
  TKind FKind;
  QString FSzamlaNev, FSzamlakNev;
  int FSelectorKind = 0;
  // The list's "SZAMLAK" events of the hub: other windows' and other workstations' changes.
  std::unique_ptr<zef::TZefDBRefreshClient> rc_SZAMLA;
};

class Tfrm_PROFORMASZAMLAK : public Tfrm_SZAMLAK
{
  Q_OBJECT
public:
  explicit Tfrm_PROFORMASZAMLAK(QWidget *AOwner = nullptr);
};

class Tfrm_BEJOVOSZAMLAK : public Tfrm_SZAMLAK
{
  Q_OBJECT
public:
  explicit Tfrm_BEJOVOSZAMLAK(QWidget *AOwner = nullptr);
};
